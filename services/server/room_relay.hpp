#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/server/store_thread.hpp"

namespace services::server {

struct RelayOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string server_id;
  /// Peers the relay accepts at once.
  size_t max_peers = 4000;
};

class RelayState;

/// The rooms this server holds, relayed over ENet on one thread. Clients enter with a one-use ticket from the
/// lobby; the relay keeps each room's players, master and live objects, and reports the room's count and flags
/// to the shared room list.
class RoomRelay {
 public:
  RoomRelay(StoreThread& store, RelayOptions options, std::function<void(const std::string&)> log);
  ~RoomRelay();
  bool Start(std::string* error);
  void Stop();
  uint16_t Port() const;
  /// A room whose name the lobby has taken for a creator; dropped when nobody enters it before `expires_ms`.
  void Reserve(const std::string& name, int64_t expires_ms);
  size_t Peers() const;
  /// CPU seconds the relay thread has used.
  double CpuSeconds() const;

 private:
  std::unique_ptr<RelayState> state_;
};

int64_t NowMs();

}  // namespace services::server

#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/identity/login_verifier.hpp"
#include "services/server/http_listener.hpp"
#include "services/server/room_relay.hpp"
#include "services/server/store_thread.hpp"

namespace services::server {

struct LobbyOptions {
  std::string host = "127.0.0.1";
  std::string public_host = "127.0.0.1";
  /// The value the `hex` parameter must carry; empty accepts any.
  std::string room_code;
  std::string server_id;
};

class LobbySession;

/// The lobby of the room service: greets room clients, keeps the shared room list, and hands out one-use tickets
/// for the relay that holds a room.
class LobbyService {
 public:
  LobbyService(StoreThread& store, const identity::Verifiers& verifiers, LobbyOptions options,
               std::function<void(const std::string&)> log);
  ~LobbyService();

  /// Opens the relay on UDP `port` and starts keeping the room list.
  bool Start(uint16_t port, std::string* error);
  void Stop();

  void Open(const std::shared_ptr<Connection>& connection, const std::string& hello);
  bool Message(const std::shared_ptr<Connection>& connection, const std::string& text);
  void Closed(const std::shared_ptr<Connection>& connection);
  size_t Sessions() const;
  RoomRelay& Relay() { return *relay_; }

 private:
  void Refresh();
  void Loop();
  void SendList(LobbySession& session, bool full);

  StoreThread& store_;
  const identity::Verifiers& verifiers_;
  LobbyOptions options_;
  std::function<void(const std::string&)> log_;
  std::unique_ptr<RoomRelay> relay_;
  std::string relay_address_;
  mutable std::mutex mutex_;
  std::map<uint64_t, std::shared_ptr<LobbySession>> sessions_;
  std::map<std::string, RoomRow> rooms_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> refreshing_{false};
};

}  // namespace services::server

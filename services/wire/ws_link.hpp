#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace services::wire {

/// The parts of a ws:// or wss:// address.
struct Url {
  bool secure = false;
  std::string host;
  uint16_t port = 0;
  std::string target = "/";
};
/// False when `text` is not a ws:// or wss:// address with a host and a port.
bool ParseUrl(const std::string& text, Url* url);

struct WsLinkOptions {
  std::string url;
  /// Extra authority for wss://; the system's are trusted as well.
  std::string ca_file;
  std::chrono::milliseconds connect_timeout{5000};
  /// A link that hears nothing for this long, pings included, is closed.
  std::chrono::milliseconds idle_timeout{6000};
  size_t max_message_bytes = 1024 * 1024;
};

/// What a link reports, on the shared network thread. `closed` runs exactly once, also when opening failed.
struct WsLinkHandlers {
  std::function<void()> opened;
  std::function<void(std::string)> message;
  std::function<void(const std::string& reason)> closed;
};

class WsLinkImpl;

/// One client WebSocket of text messages. All links of the process share one network thread.
class WsLink {
 public:
  static std::shared_ptr<WsLink> Open(WsLinkOptions options, WsLinkHandlers handlers);
  ~WsLink();
  /// Queues a message; messages go out in the order they were sent. Any thread.
  void Send(std::string text);
  /// Closes the link; `closed` follows. Any thread; repeatable.
  void Close();

 private:
  explicit WsLink(std::shared_ptr<WsLinkImpl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<WsLinkImpl> impl_;
};

}  // namespace services::wire

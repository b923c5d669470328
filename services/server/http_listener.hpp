#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace services::server {

/// One accepted WebSocket. Safe to use from any thread.
class Connection {
 public:
  virtual ~Connection() = default;
  /// Queues a text message. A client that lets its queue grow past the limit is disconnected.
  virtual void Send(std::string text) = 0;
  virtual void Close() = 0;
  virtual uint64_t Id() const = 0;
  /// The path the client asked for in its handshake.
  virtual const std::string& Target() const = 0;
};

struct ListenerHandlers {
  std::function<void(const std::shared_ptr<Connection>&)> opened;
  /// Runs on the listener's thread; one connection's messages arrive in order.
  std::function<void(const std::shared_ptr<Connection>&, std::string)> message;
  std::function<void(const std::shared_ptr<Connection>&)> closed;
  /// The body of the answer to GET /health.
  std::function<std::string()> health;
};

struct ListenerOptions {
  std::string host = "127.0.0.1";
  uint16_t port = 0;
  std::string tls_cert;
  std::string tls_key;
  size_t max_message_bytes = 1024 * 1024;
  size_t max_queued_bytes = 8 * 1024 * 1024;
  size_t max_connections = 20000;
};

class ListenerImpl;

/// Accepts HTTP and WebSocket connections on one port, with TLS when a certificate is given.
class HttpListener {
 public:
  static std::unique_ptr<HttpListener> Start(ListenerOptions options, ListenerHandlers handlers, std::string* error);
  ~HttpListener();
  uint16_t Port() const;
  bool Secure() const;
  /// Closes the port and every connection; the handlers are not called afterwards.
  void Stop();

 private:
  explicit HttpListener(std::unique_ptr<ListenerImpl> impl);
  std::unique_ptr<ListenerImpl> impl_;
};

}  // namespace services::server

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace services::server {

struct ServerOptions {
  /// HOST:PORT for the WebSocket listener; the room relay takes the same port over UDP. Port 0 picks a free one.
  std::string listen = "127.0.0.1:7350";
  /// An SQLite file path or a postgresql:// URL.
  std::string store = "tarnmain.db";
  /// PEM certificate chain and key; required when `listen` is not a loopback address.
  std::string tls_cert;
  std::string tls_key;
  /// The client version written to "vr" at start.
  int required_version = 2404;
  /// The value the room service's `hex` parameter must carry; empty accepts any.
  std::string room_code;
  /// Accepts the development stand-in's login proofs.
  bool dev_logins = false;
  /// The host that other servers and clients are told to reach the relay at; defaults to the listen host.
  std::string public_host;
  /// Log lines go here (never secrets); empty writes them to standard error.
  std::function<void(const std::string&)> log;

  /// What a game starts inside its own process: loopback, a free port, SQLite in `data_folder`, stand-in logins.
  static ServerOptions Embedded(const std::string& data_folder);
};

class ServerCore;

/// The database, lobby and room relay in one. `Start` returns once the listeners are open.
class Server {
 public:
  /// Null with `error` set when the store or a listener cannot be opened.
  static std::unique_ptr<Server> Start(ServerOptions options, std::string* error);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// ws://host:port (wss:// with TLS), for `--server`.
  std::string Url() const;
  uint16_t Port() const;
  /// Closes the listeners and every connection, after the last acknowledged write is stored. Repeatable.
  void Stop();

 private:
  explicit Server(std::unique_ptr<ServerCore> core);
  std::unique_ptr<ServerCore> core_;
};

}  // namespace services::server

/*
 * Assembles the server from a store, a data tree service, a lobby and a WebSocket listener, and
 * ties their lifetimes together. Starting checks the options, opens the store, builds the services
 * on it and then opens the listener and the relay on one port number. Each connection is bound to
 * a service by its first message, and later messages go to the service that claims them. Stopping
 * runs in dependency order, with network input first and the store after everything that writes to
 * it.
 */
#include "services/server/server.hpp"

#include <fmt/core.h>
#include <openssl/rand.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <unordered_map>

#include "services/identity/login_verifier.hpp"
#include "services/server/http_listener.hpp"
#include "services/server/lobby_service.hpp"
#include "services/server/store_thread.hpp"
#include "services/server/tree_service.hpp"
#include "services/wire/json_fields.hpp"

namespace services::server {
namespace {

// Eight random bytes become 16 hex digits; the padding keeps two digits per byte, so 10 gives
// "0a".
std::string RandomId() {
  unsigned char raw[8];
  RAND_bytes(raw, sizeof raw);
  std::string id;
  for (unsigned char c : raw) id += fmt::format("{:02x}", c);
  return id;
}

/// How many ports a server asked for any port tries before it gives up.
constexpr int kPortAttempts = 20;

bool IsLoopback(const std::string& host) { return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0; }

bool SplitHostPort(const std::string& listen, std::string* host, uint16_t* port) {
  // The last colon separates the port, as an IPv6 host has colons of its own: "[::1]:7350" splits
  // into "[::1]" and 7350, and the brackets are removed below.
  size_t colon = listen.rfind(':');
  if (colon == std::string::npos) return false;
  *host = listen.substr(0, colon);
  if (host->size() > 2 && host->front() == '[') *host = host->substr(1, host->size() - 2);
  // std::stoi throws on text without a number and on one too large for an int; both count as a bad
  // address.
  try {
    int number = std::stoi(listen.substr(colon + 1));
    if (number < 0 || number > 65535) return false;
    *port = static_cast<uint16_t>(number);
  } catch (...) {
    return false;
  }
  // The room relay accepts only an IPv4 address in digits, so the name is replaced here.
  if (*host == "localhost") *host = "127.0.0.1";
  return !host->empty();
}

/// Where the store is, as a line may tell it: an SQLite file by its full path, a database URL without the user, the
/// password or the parameters that may carry them.
std::string StorePlace(const std::string& store) {
  size_t scheme = store.find("://");
  if (scheme == std::string::npos) {
    std::error_code failed;
    auto absolute = std::filesystem::absolute(store, failed);
    // If the full path cannot be worked out, the name is shown as given.
    return failed ? store : absolute.string();
  }
  // The user and password end at the last '@', whatever they hold; the parameters begin after it.
  std::string rest = store.substr(scheme + 3);
  size_t at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  return store.substr(0, scheme + 3) + rest.substr(0, rest.find('?'));
}

}  // namespace

ServerOptions ServerOptions::Embedded(const std::string& data_folder) {
  ServerOptions options;
  options.listen = "127.0.0.1:0";
  options.store = (std::filesystem::path(data_folder) / "server.db").string();
  options.dev_logins = true;
  return options;
}

class ServerCore {
 public:
  // The id is new for each run, so room rows written under an earlier run's id do not count as
  // this server's own.
  explicit ServerCore(ServerOptions options) : options_(std::move(options)), server_id_(RandomId()) {}

  ~ServerCore() { Stop(); }

  // Called from several threads. The lock is held while the caller's log function runs, so that
  // function must not log through this server again, or it would deadlock.
  void Log(const std::string& line) {
    std::lock_guard lock(log_mutex_);
    if (options_.log) return options_.log(line);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", std::localtime(&now));
    std::cerr << stamp << " tarnmain-server: " << line << std::endl;
  }

  bool Start(std::string* error) {
    std::string host;
    uint16_t port = 0;
    if (!SplitHostPort(options_.listen, &host, &port)) {
      *error = "bad listen address " + options_.listen;
      return false;
    }
    // True if either half is given, so that a lone certificate or key is reported instead of being
    // ignored.
    bool tls = !options_.tls_cert.empty() || !options_.tls_key.empty();
    if (tls && (options_.tls_cert.empty() || options_.tls_key.empty())) {
      *error = "TLS needs both a certificate and a key";
      return false;
    }
    if (!IsLoopback(host) && !tls) {
      *error = "listening on " + host + " needs a TLS certificate and key";
      return false;
    }
    auto store = OpenStore(options_.store, error);
    if (!store) return false;
    // The store is used directly here, which works only before the next line hands it over to the
    // store thread.
    SeedVersion(*store);
    store_ = std::make_unique<StoreThread>(std::move(store));
    if (options_.dev_logins) {
      auto stand_in = std::make_shared<identity::StandInVerifier>();
      verifiers_.Install("FB", stand_in);
      verifiers_.Install("GPC", stand_in);
      Log("development stand-in logins are accepted");
    }
    auto log = [this](const std::string& line) { Log(line); };
    tree_ = std::make_unique<TreeService>(*store_, verifiers_, server_id_, log);

    LobbyOptions lobby_options;
    lobby_options.host = host;
    // The address told to others may differ from the one listened on.
    lobby_options.public_host = options_.public_host.empty() ? host : options_.public_host;
    lobby_options.room_code = options_.room_code;
    lobby_options.server_id = server_id_;
    lobby_ = std::make_unique<LobbyService>(*store_, verifiers_, lobby_options, log);

    ListenerOptions listener_options;
    listener_options.host = host;
    listener_options.port = port;
    listener_options.tls_cert = options_.tls_cert;
    listener_options.tls_key = options_.tls_key;
    ListenerHandlers handlers;
    handlers.message = [this](const std::shared_ptr<Connection>& connection, std::string text) {
      // One client's message, however it is made, must not end the server for everybody.
      try {
        Route(connection, std::move(text));
      } catch (const std::exception& e) {
        Log(std::string("closed a connection whose message could not be handled: ") + e.what());
        connection->Close();
      }
    };
    // A connection may belong to either service or to none, so both are told, and Left ignores one
    // that never greeted.
    handlers.closed = [this](const std::shared_ptr<Connection>& connection) {
      tree_->Closed(connection);
      lobby_->Closed(connection);
      Left(*connection);
    };
    handlers.health = [this] { return Health(); };
    // The relay takes the listener's port number over UDP; with a free port picked for us, that number may be
    // taken over UDP, so pick again.
    for (int attempt = 1;; ++attempt) {
      listener_ = HttpListener::Start(listener_options, handlers, error);
      if (!listener_) return false;
      // Passes on the port the listener really got, which matters when port 0 was asked for.
      if (lobby_->Start(listener_->Port(), error)) break;
      listener_->Stop();
      listener_.reset();
      // A fixed port gets one try; port 0 gets up to 20, each with a newly picked port.
      if (port != 0 || attempt == kPortAttempts) return false;
      Log(*error + "; trying another port");
      lobby_ = std::make_unique<LobbyService>(*store_, verifiers_, lobby_options, log);
    }

    if (auto notices = ListenForNotices(options_.store, error)) {
      notices_ = std::move(notices);
      notice_thread_ = std::thread([this] { WatchNotices(); });
    } else if (!error->empty()) {
      return false;
    }
    // A host containing a colon is an IPv6 address and gets back the brackets that SplitHostPort
    // removed.
    url_ = fmt::format("{}://{}:{}", listener_->Secure() ? "wss" : "ws",
                       host.find(':') != std::string::npos ? "[" + host + "]" : host, listener_->Port());
    Log(fmt::format("listening on {} with the {} store {}; the room relay is on UDP port {}", url_, store_->Kind(),
                    StorePlace(options_.store), listener_->Port()));
    return true;
  }

  // Also runs from the destructor after a failed Start, hence the null checks. The listener goes
  // first so that no new messages arrive; the lobby stops while the store can still take its last
  // work.
  void Stop() {
    if (stopped_.exchange(true)) return;
    if (listener_) listener_->Stop();
    if (lobby_) lobby_->Stop();
    // The thread uses the tree, so it must end before the tree is destroyed. Setting `stopped_`
    // above ends its loop after the current wait.
    if (notice_thread_.joinable()) notice_thread_.join();
    if (store_) store_->Stop();
    // The tree and the lobby were built with references to the store thread, so they are destroyed
    // before it.
    tree_.reset();
    lobby_.reset();
    listener_.reset();
    store_.reset();
    Log("stopped");
  }

  std::string Url() const { return url_; }
  uint16_t Port() const { return listener_ ? listener_->Port() : 0; }

 private:
  void SeedVersion(Store& store) {
    store.Begin();
    store.SetLeaf("vr", true, std::to_string(options_.required_version));
    store.Commit();
  }

  // A service that returns true has dealt with the message. If neither does, the connection has
  // not greeted yet and this must be its hello.
  void Route(const std::shared_ptr<Connection>& connection, std::string text) {
    if (tree_->Message(connection, text)) return;
    if (lobby_->Message(connection, text)) return;
    // The first message names the service.
    auto hello = nlohmann::json::parse(text, nullptr, false);
    // Parsing was told not to throw, so malformed text yields a discarded value, which is not an
    // object and ends up here as well.
    if (!hello.is_object() || wire::TextField(hello, "op") != "hello") {
      connection->Send(R"({"op":"goodbye","error":"invalid: greet first"})");
      return connection->Close();
    }
    std::string service = wire::TextField(hello, "service");
    if (service == "tree") {
      // The service gets the whole hello text, as it reads its own fields from it.
      tree_->Open(connection, text);
      return Came(*connection, "the data tree");
    }
    if (service == "rooms") {
      lobby_->Open(connection, text);
      return Came(*connection, "the lobby");
    }
    connection->Send(R"({"op":"goodbye","error":"invalid: unknown service"})");
    connection->Close();
  }

  /// A game's connection to a service: a line for the user who runs the server, by the connection's number alone
  /// (what the hello carries, as its proofs, stays unsaid).
  void Came(const Connection& connection, const std::string& service) {
    size_t games = 0;
    {
      std::lock_guard lock(games_mutex_);
      games_[connection.Id()] = service;
      games = games_.size();
    }
    // Logged after the lock is released, so the games lock is never held while a log function
    // runs.
    Log(fmt::format("a game connected to {} (connection {}; {} open)", service, connection.Id(), games));
  }
  void Left(const Connection& connection) {
    std::string service;
    size_t games = 0;
    {
      std::lock_guard lock(games_mutex_);
      auto found = games_.find(connection.Id());
      // A connection closed before it greeted a service was never recorded, so nothing is logged
      // for it.
      if (found == games_.end()) return;
      service = found->second;
      games_.erase(found);
      games = games_.size();
    }
    Log(fmt::format("a game left {} (connection {}; {} open)", service, connection.Id(), games));
  }

  std::string Health() {
    // Doubled braces are fmt's escape for single ones, so the result is a JSON object on one line.
    return fmt::format("{{\"status\":\"ok\",\"store\":\"{}\",\"tree_clients\":{},\"room_clients\":{}}}\n",
                       store_->Kind(), tree_->Sessions(), lobby_->Sessions());
  }

  // Runs on its own thread and hands each changed path to the tree. The limited wait lets it
  // notice a stop even when no notices come.
  void WatchNotices() {
    while (!stopped_) {
      for (const auto& path : notices_->Wait(200)) tree_->RemoteChange(path);
    }
  }

  ServerOptions options_;
  std::string server_id_;
  std::string url_;
  std::mutex log_mutex_;
  /// The connections that greeted a service, by number, with the service's name.
  std::mutex games_mutex_;
  std::unordered_map<uint64_t, std::string> games_;
  identity::Verifiers verifiers_;
  std::unique_ptr<StoreThread> store_;
  std::unique_ptr<TreeService> tree_;
  std::unique_ptr<LobbyService> lobby_;
  std::unique_ptr<HttpListener> listener_;
  std::unique_ptr<NoticeListener> notices_;
  std::thread notice_thread_;
  // Shared by Stop, which must run once, and the notice thread, which polls it.
  std::atomic<bool> stopped_{false};
};

// A null `error` is replaced by a local string, so the code below can write to it freely. On
// failure the core's destructor closes whatever was already opened.
std::unique_ptr<Server> Server::Start(ServerOptions options, std::string* error) {
  auto core = std::make_unique<ServerCore>(std::move(options));
  std::string ignored;
  if (!error) error = &ignored;
  error->clear();
  if (!core->Start(error)) return nullptr;
  // The constructor is private, which rules out std::make_unique.
  return std::unique_ptr<Server>(new Server(std::move(core)));
}

Server::Server(std::unique_ptr<ServerCore> core) : core_(std::move(core)) {}
// The core's own destructor calls Stop again, which then does nothing.
Server::~Server() { Stop(); }
std::string Server::Url() const { return core_->Url(); }
uint16_t Server::Port() const { return core_->Port(); }
void Server::Stop() { core_->Stop(); }

}  // namespace services::server

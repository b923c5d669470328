// The server's JSON messages over its WebSocket link: one connection per input, whose lines are its messages in
// order, the first of them the greeting. They are routed as the server routes them, to the tree database or to the
// lobby, on a store of the fuzzer's own; every answer the server sends must be JSON.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "fuzz/server_setup.hpp"
#include "services/identity/login_verifier.hpp"
#include "services/server/http_listener.hpp"
#include "services/server/lobby_service.hpp"
#include "services/server/tree_service.hpp"

namespace {
using namespace services::server;

class FuzzConnection : public Connection {
 public:
  explicit FuzzConnection(uint64_t id) : id_(id) {}
  void Send(std::string text) override {
    if (!nlohmann::json::accept(text)) {
      std::fprintf(stderr, "the server sent no JSON: %s\n", text.c_str());
      std::abort();
    }
  }
  void Close() override { closed = true; }
  uint64_t Id() const override { return id_; }
  const std::string& Target() const override { return target_; }
  std::atomic<bool> closed{false};

 private:
  uint64_t id_;
  std::string target_ = "/";
};

struct Server {
  std::unique_ptr<StoreThread> store;
  services::identity::Verifiers verifiers;
  std::unique_ptr<TreeService> tree;
  std::unique_ptr<LobbyService> lobby;
};

Server* server = nullptr;
uint64_t next_id = 1;

/// Returns once the store thread has run everything posted so far, and what that posted in turn.
void Settle() {
  for (int round = 0; round < 3; ++round) {
    std::promise<void> ran;
    server->store->Post({[](Store&) {}, [&ran](const std::string&) { ran.set_value(); }});
    ran.get_future().wait();
  }
}

void Route(const std::shared_ptr<FuzzConnection>& connection, const std::string& text) {
  // As the server does: a message that cannot be handled closes its connection, never the server.
  try {
    if (server->tree->Message(connection, text)) return;
    if (server->lobby->Message(connection, text)) return;
    auto hello = nlohmann::json::parse(text, nullptr, false);
    if (!hello.is_object() || !hello.contains("service") || !hello["service"].is_string()) return connection->Close();
    std::string service = hello["service"].get<std::string>();
    if (service == "tree") return server->tree->Open(connection, text);
    if (service == "rooms") return server->lobby->Open(connection, text);
    connection->Close();
  } catch (const std::exception&) {
    connection->Close();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server = new Server;
  server->store = fuzzing::StartStore("server");
  std::string error;
  auto stand_in = std::make_shared<services::identity::StandInVerifier>();
  server->verifiers.Install("FB", stand_in);
  server->verifiers.Install("GPC", stand_in);
  auto quiet = [](const std::string&) {};
  server->tree = std::make_unique<TreeService>(*server->store, server->verifiers, "fuzz", quiet);
  server->lobby = std::make_unique<LobbyService>(*server->store, server->verifiers, LobbyOptions{}, quiet);
  if (!server->lobby->Start(0, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto connection = std::make_shared<FuzzConnection>(next_id++);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int count = 0; start <= text.size() && count < 32 && !connection->closed; ++count) {
    auto end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Route(connection, text.substr(start, end - start));
    Settle();
    start = end + 1;
  }
  server->tree->Closed(connection);
  server->lobby->Closed(connection);
  Settle();
  return 0;
}

/*
 * Keeps the process-wide connection state behind one lock: the device credentials, the database
 * client, the login services and, when no server URL is set, a server run inside the game. The
 * first call of Tree, Credentials or ServerUrl builds the connection through Prepare, and later
 * calls reuse it. Existing looks without building. Shutdown takes it all down and leaves the state
 * ready to be built again.
 */
#include "game/cloud/cloud_link.hpp"

#include <atomic>
#include <map>
#include <mutex>

#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "services/identity/credentials.hpp"
#include "services/identity/login_service.hpp"
#include "services/server/server.hpp"
#include "services/tree/tree_client.hpp"

namespace {

/// The id the stand-in login services use with the embedded server when none is configured.
constexpr const char* kEmbeddedStandInId = "local-player";

// Kept outside LinkState so that Closing can read it without the lock, which Shutdown holds while
// it takes the client down.
std::atomic<bool> closing{false};

/// Everything the link holds. The clients go before the server they talk to.
struct LinkState {
  std::recursive_mutex lock;
  // Set once a start has failed, so later calls return at once instead of trying and logging
  // again; Shutdown clears it.
  bool failed = false;
  std::unique_ptr<services::server::Server> server;
  std::string url;
  std::shared_ptr<services::identity::Credentials> credentials;
  std::unique_ptr<services::tree::TreeClient> tree;
  std::map<std::string, std::unique_ptr<services::identity::LoginService>> logins;

  ~LinkState() {
    closing = true;
    tree.reset();
    if (server) server->Stop();
  }
};

LinkState& State() {
  static LinkState state;
  return state;
}

// The caller must hold the lock. The client is made last, so a non-null tree means that the
// credentials and the URL are set too.
bool Prepare(LinkState& state) {
  if (state.failed) return false;
  if (state.tree) return true;
  const std::string& folder = engine::Settings::DataDir();
  std::string error;
  state.credentials = services::identity::Credentials::LoadOrCreate(folder, &error);
  if (!state.credentials) {
    engine::Log::Error("the device key cannot be kept in the data folder: {}", error);
    state.failed = true;
    return false;
  }
  // The settings are copied once, here and below; a new serverUrl or serverCaFile reaches the
  // client only after Shutdown.
  state.url = CloudLink::serverUrl;
  if (state.url.empty()) {
    auto options = services::server::ServerOptions::Embedded(folder);
    options.log = [](const std::string& line) { engine::Log::Info("server: {}", line); };
    state.server = services::server::Server::Start(std::move(options), &error);
    if (!state.server) {
      engine::Log::Error("the game's own server cannot start: {}", error);
      state.failed = true;
      return false;
    }
    state.url = state.server->Url();
    engine::Log::Info("the game's own server listens at {}; a second game joins with --server {}", state.url,
                      state.url);
  }
  services::tree::TreeClientOptions options;
  options.server_url = state.url;
  options.credentials = state.credentials;
  options.ca_file = CloudLink::serverCaFile;
  options.client_version = engine::text::FromInt(AppHelper::Version);
  state.tree = std::make_unique<services::tree::TreeClient>(std::move(options));
  return true;
}

}  // namespace

services::tree::TreeClient* CloudLink::Tree() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return Prepare(state) ? state.tree.get() : nullptr;
}

services::tree::TreeClient* CloudLink::Existing() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return state.tree.get();
}

std::shared_ptr<services::identity::Credentials> CloudLink::Credentials() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return Prepare(state) ? state.credentials : nullptr;
}

std::string CloudLink::ServerUrl() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  return Prepare(state) ? state.url : std::string();
}

services::identity::LoginService& CloudLink::Login(const std::string& provider) {
  auto& state = State();
  std::lock_guard guard(state.lock);
  auto& service = state.logins[provider];
  if (!service) {
    std::string id = standInLoginId;
    // With no id set, the embedded server gets local-player, while a configured server leaves the
    // id empty.
    if (id.empty() && serverUrl.empty()) id = kEmbeddedStandInId;
    engine::Log::Info("the {} login service cannot be reached from here: a development stand-in signs in as \"{}\"",
                      provider, id);
    service = std::make_unique<services::identity::StandInLoginService>(provider, id);
  }
  return *service;
}

void CloudLink::PollLogins() {
  auto& state = State();
  // Pointers are gathered under the lock and polled outside it, so a callback can call Login even
  // for a new provider: the map may grow, but the services stay where they are.
  std::vector<services::identity::LoginService*> services;
  {
    std::lock_guard guard(state.lock);
    for (auto& [provider, service] : state.logins) services.push_back(service.get());
  }
  for (auto* service : services) service->Poll();
}

bool CloudLink::Closing() { return closing; }

void CloudLink::Shutdown() {
  auto& state = State();
  std::lock_guard guard(state.lock);
  closing = true;
  // The client goes first, while the server still runs and closing is true, so that answers it
  // cancels can be dropped.
  state.tree.reset();
  if (state.server) state.server->Stop();
  state.server.reset();
  state.credentials.reset();
  // A login service signs in with the stand-in id it was made with: the next start makes it again.
  state.logins.clear();
  state.failed = false;
  closing = false;
}

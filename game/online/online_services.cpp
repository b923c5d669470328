#include "game/online/online_services.hpp"

#include <cstdlib>
#include <mutex>

#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/host/host.hpp"
#include "services/identity/credentials.hpp"
#include "services/server/server.hpp"

namespace {
/// The access code of builds that are given none; a setting, not a secret.
constexpr const char* kDefaultRoomCode = "T4R9MN";
constexpr const char* kAppVersion = "2404";
constexpr const char* kAppId = "tarnmain";

struct State {
  std::string serverOption;
  std::string roomCodeOption;
  std::unique_ptr<services::server::Server> embedded;
  std::shared_ptr<services::identity::Credentials> credentials;
  bool failed = false;
};

/// Before the stopper below, so that it is destroyed after it.
State online;
State& Online() { return online; }

std::string DataFolder() {
  const std::string& folder = engine::Settings::DataDir();
  return folder.empty() ? engine::Settings::DefaultDataDir() : folder;
}

/// Stops the embedded server when the process ends, after the last acknowledged write.
struct EmbeddedStopper {
  ~EmbeddedStopper() { OnlineServices::Stop(); }
} stopper;
}  // namespace

void OnlineServices::AddOptions(engine::Host& host) {
  host.AddOption("--server", "URL", "the online server (default: one run inside the game, on loopback)",
                 &Online().serverOption);
  host.AddOption("--room-code", "CODE", "the room service's access code", &Online().roomCodeOption);
}

std::string OnlineServices::ServerUrl() {
  auto& state = Online();
  if (!state.serverOption.empty()) return state.serverOption;
  if (const char* env = std::getenv("TARNMAIN_SERVER"); env && *env) return env;
  if (state.embedded) return state.embedded->Url();
  if (state.failed) return {};
  auto options = services::server::ServerOptions::Embedded(DataFolder());
  options.room_code = RoomCode();
  options.required_version = std::atoi(kAppVersion);
  options.log = [](const std::string& line) { engine::Log::Info("server: {}", line); };
  std::string error;
  state.embedded = services::server::Server::Start(options, &error);
  if (!state.embedded) {
    state.failed = true;
    engine::Log::Warning("The online server could not start: {}", error);
    return {};
  }
  engine::Log::Info("Online server at {} (join it with --server {})", state.embedded->Url(), state.embedded->Url());
  return state.embedded->Url();
}

std::shared_ptr<services::identity::Credentials> OnlineServices::Credentials() {
  auto& state = Online();
  if (state.credentials) return state.credentials;
  std::string error;
  state.credentials = services::identity::Credentials::LoadOrCreate(DataFolder(), &error);
  if (!state.credentials) engine::Log::Warning("No device key: {}", error);
  return state.credentials;
}

std::string OnlineServices::RoomCode() {
  auto& state = Online();
  if (!state.roomCodeOption.empty()) return state.roomCodeOption;
  if (const char* env = std::getenv("TARNMAIN_ROOM_CODE"); env && *env) return env;
  return kDefaultRoomCode;
}

std::string OnlineServices::AppVersion() { return kAppVersion; }
std::string OnlineServices::AppId() { return kAppId; }

void OnlineServices::Stop() {
  auto& state = Online();
  if (state.embedded) state.embedded->Stop();
  state.embedded.reset();
}

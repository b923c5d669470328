/*
 * Gathers the connection settings from environment variables, fixed values and CloudLink, whose
 * serverUrl it may fill in.
 */
#include "game/online/online_services.hpp"

#include <cstdlib>

#include "game/cloud/cloud_link.hpp"

namespace {
/// The access code of builds that are given none; a setting, not a secret.
constexpr const char* kDefaultRoomCode = "T4R9MN";
constexpr const char* kAppVersion = "2404";
constexpr const char* kAppId = "tarnmain";
}  // namespace

std::string OnlineServices::ServerUrl() {
  // An address already set in CloudLink wins over the variable, and an empty variable counts as
  // unset.
  if (const char* env = std::getenv("TARNMAIN_SERVER"); env && *env && CloudLink::serverUrl.empty())
    CloudLink::serverUrl = env;
  return CloudLink::ServerUrl();
}

std::shared_ptr<services::identity::Credentials> OnlineServices::Credentials() { return CloudLink::Credentials(); }

std::string OnlineServices::RoomCode() {
  // Read on each call; an empty variable falls back to the default.
  if (const char* env = std::getenv("TARNMAIN_ROOM_CODE"); env && *env) return env;
  return kDefaultRoomCode;
}

std::string OnlineServices::AppVersion() { return kAppVersion; }
std::string OnlineServices::AppId() { return kAppId; }

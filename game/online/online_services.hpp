#pragma once
#include <memory>
#include <string>

namespace services::identity {
class Credentials;
}

/// What the room service needs to know of the process: where the server is (the one the cloud link uses, which
/// the game runs itself when none was named), the installation's proofs, the access code, the application and its
/// version.
class OnlineServices {
 public:
  /// ws:// or wss:// address of the server; empty when it cannot be reached or started (logged).
  static std::string ServerUrl();
  /// The proofs of this installation; null when the data folder cannot be used.
  static std::shared_ptr<services::identity::Credentials> Credentials();
  /// The room service's six-character access code: `TARNMAIN_ROOM_CODE`, else the one of this build.
  static std::string RoomCode();
  /// The version the client announces to the room service.
  static std::string AppVersion();
  /// The application identity towards the room service.
  static std::string AppId();
};

#pragma once
#include <memory>
#include <string>

namespace engine {
class Host;
}
namespace services::identity {
class Credentials;
}

/// Where the game finds its online server: the one named with `--server URL`, or one that the game runs inside its
/// own process on loopback, with its store in the data folder. The embedded server starts on first use and stops
/// when the process ends. Main thread only.
class OnlineServices {
 public:
  /// Adds the game's online options to the command line: `--server URL` and `--room-code CODE`.
  static void AddOptions(engine::Host& host);
  /// ws:// or wss:// address of the server; starts the embedded one the first time when none was named. Empty when
  /// it cannot be started (logged).
  static std::string ServerUrl();
  /// The proofs of this installation (its device key in the data folder); null when the folder cannot be used.
  static std::shared_ptr<services::identity::Credentials> Credentials();
  /// The room service's six-character access code (`--room-code`, else `TARNMAIN_ROOM_CODE`, else the built
  /// default); the embedded server requires the same.
  static std::string RoomCode();
  /// The version the client announces to the room service and the database.
  static std::string AppVersion();
  /// The application identity towards the room service.
  static std::string AppId();
  /// Stops the embedded server, if one runs.
  static void Stop();
};

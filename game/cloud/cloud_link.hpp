#pragma once
#include <memory>
#include <string>

namespace services {
namespace identity {
class Credentials;
class LoginService;
}  // namespace identity
namespace tree {
class TreeClient;
}  // namespace tree
}  // namespace services

/// Where the online services are and who this installation is towards them, for the whole process. Without a
/// server URL the game runs the server inside its own process, on loopback, with its store in the data folder, the
/// first time anything goes online. Every connection shows the device key of the data folder (a 0600 file), and the
/// login proofs gathered since the start.
class CloudLink {
 public:
  /// The server to use (`--server URL`); empty runs the embedded one.
  static inline std::string serverUrl;
  /// A PEM file of the authority that signed a private server's certificate (`--server-ca FILE`), trusted beside
  /// the system's authorities for wss:// servers.
  static inline std::string serverCaFile;
  /// The user id that the stand-in login services sign in with (`--dev-login ID`). The real login services cannot
  /// be reached from here; a stand-in's proof is accepted only by the embedded server or one started with its
  /// development switch.
  static inline std::string standInLoginId;

  /// The database client, made on first use; null (and logged once) when the data folder or the embedded server
  /// cannot be used.
  static services::tree::TreeClient* Tree();
  /// The database client when one is made, without making one.
  static services::tree::TreeClient* Existing();
  /// The installation's proofs, shared by every client; null like `Tree`.
  static std::shared_ptr<services::identity::Credentials> Credentials();
  /// The URL every client talks to; starts the embedded server when it is the one in use. "" when it cannot start.
  static std::string ServerUrl();
  /// The login service of a link table ("FB" or "GPC").
  static services::identity::LoginService& Login(const std::string& provider);
  /// Runs the login services' due callbacks; called once a frame on the main thread.
  static void PollLogins();

  /// Closes the clients and the login services and stops the embedded server (after its last acknowledged write
  /// is stored).
  static void Shutdown();
  /// True while `Shutdown` runs: the answers it cancels must not reach a game that may be gone already.
  static bool Closing();
};

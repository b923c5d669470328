#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace services::identity {

/// `bytes` bytes from the system's secure random source, as lowercase hexadecimal digits, two a byte: keys and
/// secrets.
std::string RandomHex(std::size_t bytes);

/// What a login service hands to the server as proof that the player holds a login id. The server's verifier for
/// `provider` checks `token` and tells the id it stands for.
struct LoginProof {
  /// "FB" or "GPC": the name of the link table the id belongs to.
  std::string provider;
  std::string token;
  bool operator==(const LoginProof&) const = default;
};

/// The proofs one installation shows to the server: the device's random key, which reaches every account this
/// device registered, and the login proofs gathered since the process started. Shared by the database client and
/// the room client; safe to use from any thread.
class Credentials {
 public:
  /// Reads the device key from `folder`/device.key, or makes a new random one and writes it there with mode 0600.
  /// Gives null and sets `error` when the folder cannot be used.
  static std::shared_ptr<Credentials> LoadOrCreate(const std::string& folder, std::string* error);
  /// Credentials with the given key, kept nowhere (tests, tools).
  static std::shared_ptr<Credentials> InMemory(std::string device_key);

  /// 64 hexadecimal digits; never logged.
  std::string DeviceKey() const;
  /// Adds a proof, replacing an earlier one of the same provider.
  void AddProof(LoginProof proof);
  std::vector<LoginProof> Proofs() const;

 private:
  explicit Credentials(std::string device_key) : device_key_(std::move(device_key)) {}
  mutable std::mutex mutex_;
  std::string device_key_;
  std::vector<LoginProof> proofs_;
};

}  // namespace services::identity

#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/identity/credentials.hpp"

namespace services::identity {

/// The answer to a log-in: cancelled by the player, failed with an error text, or the user id.
struct LoginResult {
  bool cancelled = false;
  std::string error;
  std::string user_id;
  bool Succeeded() const { return !cancelled && error.empty() && !user_id.empty(); }
};

/// A square profile picture, rows from the top, 4 bytes (RGBA) per pixel.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  /// The size the game shows it at: 125 pixels per world unit, so 128 pixels are 1.024 units.
  static constexpr float kPixelsPerUnit = 125;
};

/// One outside login service as the game's sign-in sees it. Every callback runs inside `Poll`, which the caller
/// runs on its main thread each frame; none runs inside the call that asked for it.
class LoginService {
 public:
  virtual ~LoginService() = default;

  /// "FB" or "GPC": the link table of the ids this service gives.
  virtual std::string Provider() const = 0;
  virtual bool IsInitialized() const = 0;
  /// Brings the service up; `done(true)` once it is usable.
  virtual void Initialize(std::function<void(bool)> done) = 0;
  virtual bool IsLoggedIn() const = 0;
  /// Signs the player in; the result carries the user id.
  virtual void LogIn(std::function<void(const LoginResult&)> done) = 0;
  /// The id of the signed-in user, "" when none.
  virtual std::string UserId() const = 0;
  virtual void LogOut() = 0;
  /// The user's 128x128 picture, or nothing when the service has none.
  virtual void RequestPicture(std::function<void(std::optional<Picture>)> done) = 0;
  /// What the server checks before it lets this client read or write the user id's link.
  virtual std::optional<LoginProof> Proof() const = 0;
  /// Runs the callbacks that are due.
  virtual void Poll() = 0;
};

/// DEVELOPMENT STAND-IN for a real login service, which cannot be reached from here. It signs in at once with the
/// id it was configured with, and its proof is accepted only by an embedded server or one started with the
/// development switch. Log-in fails with an error when no id is configured.
class StandInLoginService final : public LoginService {
 public:
  StandInLoginService(std::string provider, std::string configured_id);

  std::string Provider() const override { return provider_; }
  bool IsInitialized() const override { return initialized_; }
  void Initialize(std::function<void(bool)> done) override;
  bool IsLoggedIn() const override { return logged_in_; }
  void LogIn(std::function<void(const LoginResult&)> done) override;
  std::string UserId() const override { return logged_in_ ? id_ : std::string(); }
  void LogOut() override { logged_in_ = false; }
  void RequestPicture(std::function<void(std::optional<Picture>)> done) override;
  std::optional<LoginProof> Proof() const override;
  void Poll() override;

  /// A picture drawn from the id, so that two ids look different.
  static Picture DrawPicture(const std::string& id);
  /// The token a stand-in proof carries for an id.
  static std::string TokenFor(const std::string& id);

 private:
  std::string provider_;
  std::string id_;
  bool initialized_ = false;
  bool logged_in_ = false;
  std::deque<std::function<void()>> due_;
};

}  // namespace services::identity

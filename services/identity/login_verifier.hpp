#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "services/identity/credentials.hpp"

namespace services::identity {

/// The server's side of one login service: tells whether a proof is good and which user id it stands for.
/// Called on the server's worker threads.
class LoginVerifier {
 public:
  virtual ~LoginVerifier() = default;
  virtual std::optional<std::string> Verify(const LoginProof& proof) const = 0;
};

/// DEVELOPMENT STAND-IN: accepts the tokens of `StandInLoginService`. Only an embedded server, or one started with
/// the development switch, installs it.
class StandInVerifier final : public LoginVerifier {
 public:
  std::optional<std::string> Verify(const LoginProof& proof) const override;
};

/// The verifiers by provider ("FB", "GPC"). A provider without one accepts no proof.
class Verifiers {
 public:
  void Install(const std::string& provider, std::shared_ptr<const LoginVerifier> verifier);
  /// The user id of a good proof, or nothing.
  std::optional<std::string> Verify(const LoginProof& proof) const;
  bool Empty() const { return by_provider_.empty(); }

 private:
  std::map<std::string, std::shared_ptr<const LoginVerifier>> by_provider_;
};

}  // namespace services::identity

/*
 * Turns a login proof into a user id by passing it to the verifier registered for its provider. An
 * unknown provider and a refused token give the same empty result.
 */
#include "services/identity/login_verifier.hpp"

#include <string_view>

namespace services::identity {
namespace {
constexpr std::string_view kStandInPrefix = "standin:";
constexpr size_t kMaxIdBytes = 128;

bool IsPlainId(std::string_view id) {
  if (id.empty() || id.size() > kMaxIdBytes) return false;
  for (char c : id) {
    bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}
}  // namespace

std::optional<std::string> StandInVerifier::Verify(const LoginProof& proof) const {
  std::string_view token = proof.token;
  // A token shorter than the prefix yields a shorter substring, so it compares unequal and is
  // refused without throwing.
  if (token.substr(0, kStandInPrefix.size()) != kStandInPrefix) return std::nullopt;
  std::string_view id = token.substr(kStandInPrefix.size());
  // "standin:ann_7" gives the id "ann_7"; "standin:" alone leaves an empty id, which is refused
  // here.
  if (!IsPlainId(id)) return std::nullopt;
  return std::string(id);
}

void Verifiers::Install(const std::string& provider, std::shared_ptr<const LoginVerifier> verifier) {
  by_provider_[provider] = std::move(verifier);
}

std::optional<std::string> Verifiers::Verify(const LoginProof& proof) const {
  auto found = by_provider_.find(proof.provider);
  if (found == by_provider_.end()) return std::nullopt;
  return found->second->Verify(proof);
}

}  // namespace services::identity

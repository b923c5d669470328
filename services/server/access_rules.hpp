#pragma once

#include <string>
#include <utility>
#include <vector>

#include "services/server/store.hpp"
#include "services/tree/tree_value.hpp"

namespace services::server {

/// What one connection has proven: the hash of its device key and the login ids its proofs stood for.
struct AccessContext {
  std::string device_hash;
  /// Pairs of link table ("FB", "GPC") and user id.
  std::vector<std::pair<std::string, std::string>> logins;
};

enum class Access { Read, Write, Remove, Subscribe };

/// The one place that knows the game's paths. Decides whether `context` may do `access` at `keys` (with `value`
/// for a write), and records the claims a write makes: the first writer of an account's list claims the account,
/// and the write of a character's list entry claims the character for that account. Runs on the store thread,
/// inside the request's savepoint; a refusal throws `StoreError` starting with "denied".
void Authorize(Store& store, const AccessContext& context, Access access, const std::vector<std::string>& keys,
               const tree::Leaf* value);

/// The 36-character form of a random GUID: 8-4-4-4-12 hexadecimal digits.
bool IsGuid(const std::string& text);

}  // namespace services::server

namespace services::server {
/// Whether the context reaches the account: by the device that claimed it, or by a proven login that names it.
bool HoldsAccount(Store& store, const AccessContext& context, const std::string& account);
}  // namespace services::server

/*
 * Decides whether a store request may go ahead from its path alone: Authorize picks a rule set by
 * the first key, and a plain return is the permission, since each refusal leaves through the
 * exception thrown by Deny. The account and character rules lean on Holds to tell whether the
 * connection reaches an account, while the link rules first want proof of the login itself. A
 * character is found through its recorded owner, so its list entry has to be written under the
 * account before its own record can be touched.
 */
#include "services/server/access_rules.hpp"

namespace services::server {
namespace {

constexpr char kVersion[] = "vr";
constexpr char kAccounts[] = "AccountsData";
constexpr char kCharacterList[] = "Protected";
constexpr char kReservedSlot[] = "_ReservedSlot";
constexpr char kCharacters[] = "Ch";
constexpr char kLinksFB[] = "FB";
constexpr char kLinksGPC[] = "GPC";

// Never returns, which the switches below rely on: a case that ends in Deny needs no break and
// cannot fall into the next one.
[[noreturn]] void Deny(const std::string& why) { throw StoreError("denied: " + why); }

bool IsLinkTable(const std::string& key) { return key == kLinksFB || key == kLinksGPC; }

bool ProvesLogin(const AccessContext& context, const std::string& table, const std::string& id) {
  for (const auto& [provider, user] : context.logins)
    if (provider == table && user == id) return true;
  return false;
}

/// The account is reached by the device that claimed it, or by a login whose link names it now.
bool Holds(Store& store, const AccessContext& context, const std::string& account) {
  // A claimed account whose stored device is empty matches no connection here, not even one with
  // an empty hash; it can then be reached only through a login.
  auto device = store.AccountDevice(account);
  if (device && !device->empty() && *device == context.device_hash) return true;
  for (const auto& [table, id] : context.logins) {
    // The subtree read may also return deeper rows, so the path is compared in full: a row at
    // FB/123 counts for login 123, one at FB/123/x does not.
    for (const auto& row : store.ReadTree(table + "/" + id))
      if (row.path == table + "/" + id && row.text == account) return true;
  }
  return false;
}

// Tests for a missing device record, not an empty one: an account stored with an empty device
// counts as claimed.
bool Unclaimed(Store& store, const std::string& account) { return !store.AccountDevice(account).has_value(); }

void AuthorizeAccount(Store& store, const AccessContext& context, Access access, const std::vector<std::string>& keys,
                      const tree::Leaf* value) {
  if (keys.size() < 2 || !IsGuid(keys[1])) Deny("not an account");
  const std::string& account = keys[1];
  if (keys.size() > 2 && keys[2] != kCharacterList) Deny("not an account's list");
  switch (access) {
    case Access::Read:
      if (keys.size() > 4) Deny("too deep");
      // An unclaimed account may be read by anyone, so a new client can look at its list before
      // its first write. Reading claims nothing.
      if (!Holds(store, context, account) && !Unclaimed(store, account)) Deny("another account");
      return;
    case Access::Subscribe: Deny("no subscription here");
    case Access::Write:
    case Access::Remove: break;
  }
  // The four keys are the table, the account, the list and the entry; a read may stop at two or
  // three of them, a write or removal may not.
  if (keys.size() != 4) Deny("only list entries are written");
  const std::string& entry = keys[3];
  if (access == Access::Write && (!value || !value->IsText())) Deny("a list entry is a text");
  if (!Holds(store, context, account)) {
    if (access != Access::Write || !Unclaimed(store, account)) Deny("another account");
    // The claim is made before the entry itself is checked, so a Deny further down counts on the
    // request's savepoint to undo it.
    store.ClaimAccount(account, context.device_hash);
  }
  // Handled ahead of the GUID test, which this name would fail. Writing it can claim the account
  // but never a character.
  if (entry == kReservedSlot) {
    if (access == Access::Remove) Deny("the reserved entry stays");
    return;
  }
  if (!IsGuid(entry)) Deny("not a character");
  auto owner = store.CharacterOwner(entry);
  if (owner && *owner != account) Deny("character of another account");
  // Only the first write of an entry records an owner. Writing it again finds the same owner and
  // changes nothing, and a removal leaves the record as it is.
  if (!owner && access == Access::Write) store.ClaimCharacter(entry, account);
}

void AuthorizeCharacter(Store& store, const AccessContext& context, Access access,
                        const std::vector<std::string>& keys) {
  if (keys.size() < 2 || !IsGuid(keys[1])) Deny("not a character");
  if (access == Access::Write && keys.size() < 3) Deny("a record is written field by field");
  if (access == Access::Subscribe && keys.size() < 3) Deny("subscribe to a field");
  auto owner = store.CharacterOwner(keys[1]);
  // A character with no recorded owner is refused as well, for reading too.
  if (!owner || !Holds(store, context, *owner)) Deny("another account's character");
}

void AuthorizeLink(Store& store, const AccessContext& context, Access access, const std::vector<std::string>& keys,
                   const tree::Leaf* value) {
  if (keys.size() != 2) Deny("a link is one leaf");
  if (!ProvesLogin(context, keys[0], keys[1])) Deny("no proof of that login");
  switch (access) {
    case Access::Read: return;
    case Access::Remove:
    case Access::Subscribe: Deny("links are only read and written");
    case Access::Write: break;
  }
  if (!value || !value->IsText() || !IsGuid(value->Text())) Deny("a link names an account");
  const std::string account = value->Text();
  if (!Holds(store, context, account) && !Unclaimed(store, account)) Deny("another account");
}

}  // namespace

bool IsGuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The groups of 8-4-4-4-12 put the dashes at 8, 13, 18 and 23: each is the previous dash plus
    // one plus the group's length, as in 8 + 1 + 4 = 13.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

void Authorize(Store& store, const AccessContext& context, Access access, const std::vector<std::string>& keys,
               const tree::Leaf* value) {
  if (keys.empty()) Deny("the root is not listed");
  const std::string& top = keys[0];
  if (top == kVersion) {
    if (access != Access::Read || keys.size() != 1) Deny("the version is only read");
    return;
  }
  if (top == kAccounts) return AuthorizeAccount(store, context, access, keys, value);
  if (top == kCharacters) return AuthorizeCharacter(store, context, access, keys);
  if (IsLinkTable(top)) return AuthorizeLink(store, context, access, keys, value);
  Deny("unknown path");
}

}  // namespace services::server

namespace services::server {
bool HoldsAccount(Store& store, const AccessContext& context, const std::string& account) {
  return Holds(store, context, account);
}
}  // namespace services::server

/*
 * Holds the player's account in memory as AccData and answers reads and writes on one character's
 * record, found by its key. LoadPlayerLocalData fills AccData from the settings, where it is kept
 * as JSON inside Base64; the setters then change memory only, and SavePlayerLocalData hands a copy
 * to the settings to be encoded later. Getters pass their result to a callback, which is called
 * before they return. For an unknown key a getter answers from a default record and a setter does
 * nothing. Numbers held as text are parsed on reading, with a fallback when the text is unusable.
 */
#include "game/progression/player_entity.hpp"

#include <algorithm>
#include <optional>

#include "engine/assets/json.hpp"
#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "game/app/sh.hpp"
#include "game/data/records/base64.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/progression/player_entity_operator.hpp"

// Both objects exist from start-up, because the accessors below dereference CurrentCharacter
// without a null check. Code that replaces either one has to put another object in its place.
std::shared_ptr<CharacterCalculator> PlayerEntity::CharacterCalcr = std::make_shared<CharacterCalculator>();
std::shared_ptr<CharInfo> PlayerEntity::CurrentCharacter = std::make_shared<CharInfo>();

namespace {

using engine::text::ToInt64;

/// A stored decimal as a signed 32-bit value; `fallback` for anything else.
int ParseInt(const std::string& text, int fallback) {
  // The parse is done in 64 bits so that the range can be checked before narrowing: "2147483647"
  // is returned as it is, while "2147483648" gives the fallback.
  auto value = ToInt64(text);
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return fallback;
  return static_cast<int>(*value);
}

/// Gold, experience and spell points are written from unsigned values, so they are read back unsigned.
std::uint32_t ParseUnsigned(const std::string& text) {
  auto value = ToInt64(text);
  // Negative texts down to INT32_MIN are accepted and wrap modulo 2^32, so "-1" is read as
  // 4294967295. "4294967296" is above the range and gives 0, as does text that is no number.
  if (!value || *value < INT32_MIN || *value > UINT32_MAX) return 0;
  return static_cast<std::uint32_t>(*value);
}

/// Keeps an unreadable stored text under a key of its own, so that the next save does not overwrite it.
void KeepAside(const char* key, const std::string& text, const std::string& why) {
  std::string aside = std::string(key) + ".unreadable";
  // Looks for the first free name, so texts set aside earlier stay as they are: "K.unreadable"
  // comes first, then "K.unreadable2", then "K.unreadable3".
  for (int n = 2; engine::Settings::HasKey(aside); ++n) aside = std::string(key) + ".unreadable" + std::to_string(n);
  engine::Settings::SetString(aside, text);
  engine::Log::Error("The stored {} could not be read ({}); it is kept as {} and a new one begins", key, why, aside);
}

/// True when the text was no JSON object at all, so that nothing of it could be read.
bool Unparsable(const engine::json::Report& report) {
  for (auto& problem : report.Problems()) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. One problem placed at a line, or at no place at all, is enough; problems placed
    // elsewhere leave the result false.
    if (problem.place.rfind("line ", 0) == 0 || problem.place.empty()) return true;
  }
  return false;
}

/// `now` as a copy that never changes, or `before` itself when that copy still holds the same.
template <class T>
std::shared_ptr<const T> Kept(const T& now, const std::shared_ptr<const T>* before) {
  // There are two levels of null here: no earlier copy at all, or an earlier copy whose pointer is
  // empty. The comparison is by value, so returning the old pointer shares memory without changing
  // what is stored.
  if (before && *before && **before == now) return *before;
  return std::make_shared<const T>(now);
}

/// One character of a stored copy of the account: its items and its equipment apart from the rest of its record,
/// each shared with the copy before while unchanged, so that a store copies what changed since the last one.
struct StoredCharacter {
  std::shared_ptr<const CharacterSlot> rest;  // its item and equipment lists empty
  // Set by Of and dereferenced by Whole without a check, so a StoredCharacter is usable only once
  // Of has filled it.
  std::shared_ptr<const std::vector<KeyValSlot>> inventory, equiped;

  // The slot is taken as non-const because its lists are moved out for a while; by the time this
  // returns they are back in place.
  static StoredCharacter Of(CharacterSlot& slot, const StoredCharacter* before) {
    StoredCharacter stored;
    // The two lists have to be compared before SetAside moves them out; afterwards they would be
    // seen as empty and stored that way.
    stored.inventory = Kept(slot.Inventory, before ? &before->inventory : nullptr);
    stored.equiped = Kept(slot.Equiped, before ? &before->equiped : nullptr);
    // The rest is compared and copied with the two lists set aside; moving them out and back copies no item.
    struct SetAside {
      // Members are initialised in the order they are declared, so the reference must stay first:
      // the two vectors below are built from it.
      CharacterSlot& slot;
      std::vector<KeyValSlot> inventory = std::move(slot.Inventory), equiped = std::move(slot.Equiped);
      // Restoring in the destructor puts the lists back on every way out of Of, including an
      // exception thrown while the rest is copied.
      ~SetAside() {
        slot.Inventory = std::move(inventory);
        slot.Equiped = std::move(equiped);
      }
    } aside{slot};
    // The rest must be compared with both lists empty. A changed item then leaves the rest equal
    // to its earlier copy, and only the list concerned is copied.
    slot.Inventory.clear();
    slot.Equiped.clear();
    stored.rest = Kept(slot, before ? &before->rest : nullptr);
    return stored;
  }

  // Reverses Of: copies the record with its empty lists, then fills both lists in. It only reads
  // shared constant data, so it can run on the writer's thread while the main thread goes on
  // changing the live record.
  CharacterSlot Whole() const {
    CharacterSlot slot = *rest;
    slot.Inventory = *inventory;
    slot.Equiped = *equiped;
    return slot;
  }
};

/// A copy of the account record as it stood at a store, for the settings writer's thread; nothing in it changes.
struct StoredAccount {
  std::string lockedOn;
  NullableText mainGUID;
  std::shared_ptr<const std::vector<KeyValSlot>> accountSlots;
  std::vector<StoredCharacter> characters;
  // Copied outright at each store, unlike the shared parts above.
  std::optional<CharacterSlot> current;

  /// The copy of `account`, sharing with `before` (the last store's) what has not changed since.
  static std::shared_ptr<const StoredAccount> Of(AccountData& account, const StoredAccount* before) {
    auto stored = std::make_shared<StoredAccount>();
    stored->lockedOn = account.LockedOn;
    stored->mainGUID = account.MainGUID;
    stored->accountSlots = Kept(account.AccountSlots, before ? &before->accountSlots : nullptr);
    stored->characters.reserve(account.CharacterSlots.size());
    for (std::size_t i = 0; i < account.CharacterSlots.size(); ++i) {
      // Characters are matched with the last store by position, not by key. If the first of three
      // is deleted, the second is compared with the old first and is probably copied afresh. The
      // result stays right, since a part is shared only when it is equal.
      bool had = before && i < before->characters.size();
      stored->characters.push_back(
          StoredCharacter::Of(account.CharacterSlots[i], had ? &before->characters[i] : nullptr));
    }
    stored->current = account.CurrentCharacter;
    return stored;
  }

  /// The record it stands for, as one `AccountData`.
  AccountData Whole() const {
    AccountData account;
    account.LockedOn = lockedOn;
    account.MainGUID = mainGUID;
    account.AccountSlots = *accountSlots;
    account.CharacterSlots.reserve(characters.size());
    // Keeps the stored order, so the rebuilt account lists its characters as the live one did.
    for (auto& character : characters) account.CharacterSlots.push_back(character.Whole());
    account.CurrentCharacter = current;
    return account;
  }
};

/// What the last store copied (main thread only).
std::shared_ptr<const StoredAccount> lastStored;

}  // namespace

const std::string& PlayerEntity::MainCharacterGUID() { return CurrentCharacter->GUID; }
// The reference points into the present CurrentCharacter. LoadPlayerLocalConfigs replaces that
// object, so fetch the reference again after a load instead of keeping it.
EquipmentSlots& PlayerEntity::GetEquipedItems() { return CurrentCharacter->Equiped; }
std::vector<ItemRef>& PlayerEntity::GetInventoryItems() { return CurrentCharacter->Inventory; }

ItemRef PlayerEntity::GetCurrentEquipedWeapon() {
  int slot = CurrentCharacter->CWSlot;
  // An index outside the equipment list, negative or too large, means no weapon and gives a null
  // item.
  if (slot < 0 || slot >= static_cast<int>(CurrentCharacter->Equiped.size())) return nullptr;
  return CurrentCharacter->Equiped[slot];
}

// Starts over with a new calculator, character and configuration each time it is called, so
// whatever the earlier ones held is dropped from here.
void PlayerEntity::LoadPlayerLocalConfigs() {
  CharacterCalcr = std::make_shared<CharacterCalculator>();
  CurrentCharacter = std::make_shared<CharInfo>();
  auto config = std::make_shared<PlayerData>();
  if (engine::Settings::HasKey(SH::ApplicationString::PrefsKey)) {
    std::string text = engine::Settings::GetString(SH::ApplicationString::PrefsKey);
    engine::json::Report report;
    // Reading fills config in place, so after a failed read the fields that could be read remain
    // and the others keep their defaults.
    if (!engine::json::Read(*config, text, SH::ApplicationString::PrefsKey, report)) {
      engine::Log::Warning("The stored settings had problems; the rest was kept:\n{}", report.Text());
    }
  }
  // Assigned last, so LocalConfig is not seen half read; it is non-null from here on even when
  // nothing was stored.
  LocalConfig = std::move(config);
}

void PlayerEntity::SavePlayerLocalConfigs() {
  // Saving before any load writes a default configuration instead of dereferencing null.
  if (!LocalConfig) LocalConfig = std::make_shared<PlayerData>();
  engine::Settings::SetString(SH::ApplicationString::PrefsKey, engine::json::Write(*LocalConfig));
}

void PlayerEntity::LoadPlayerLocalData() {
  // Set before the early return below, so the flag is renewed on each call even when the account
  // is already loaded.
  FirstPlayer = !engine::Settings::HasKey(SH::ApplicationString::fp);
  // The account is read once. A second call must not replace it, or changes not yet saved would be
  // lost.
  if (AccData) return;
  auto account = std::make_shared<AccountData>();
  if (engine::Settings::HasKey(SH::ApplicationString::PrefsKeyPD)) {
    std::string stored = engine::Settings::GetString(SH::ApplicationString::PrefsKeyPD);
    auto text = Base64::Decode(stored);
    engine::json::Report report;
    if (!text) {
      // The encoded text is set aside just as it was stored, and the account goes on as an empty
      // record.
      KeepAside(SH::ApplicationString::PrefsKeyPD, stored, "not Base64");
    } else if (!engine::json::Read(*account, *text, SH::ApplicationString::PrefsKeyPD, report)) {
      // What could be read is kept; the whole stored text stays aside in case something was lost.
      KeepAside(SH::ApplicationString::PrefsKeyPD, stored, report.Text());
      // When the text was no JSON object, a new record takes the place of whatever the reader left
      // in this one.
      if (Unparsable(report)) account = std::make_shared<AccountData>();
    }
  }
  // Earlier versions wrote an empty record here; nothing reads it, and the record writes it null again.
  account->CurrentCharacter.reset();
  AccData = std::move(account);
}

void PlayerEntity::SavePlayerLocalData() {
  // Without a loaded account nothing is written, so a save that comes too early leaves the stored
  // text alone.
  if (!AccData) return;
  // The record as it stands now, sharing what has not changed since the last store; making the whole record again
  // and writing it out as text, the costly parts, happen off the main thread.
  auto stored = StoredAccount::Of(*AccData, lastStored.get());
  // Replaced only after the new copy has been made from it. An earlier copy still waiting to be
  // written stays alive through the pointer its own lambda holds.
  lastStored = stored;
  // The lambda captures the shared pointer by value and does not touch AccData, so setters may go
  // on changing the account while the text is being made.
  engine::Settings::SetStringLater(SH::ApplicationString::PrefsKeyPD, [stored] {
    AccountData whole = stored->Whole();
    return Base64::Encode(engine::json::Write(whole));
  });
}

void PlayerEntity::NoFirstPlayer() {
  FirstPlayer = false;
  // Only the presence of this key matters: LoadPlayerLocalData tests HasKey and does not look at
  // the text.
  engine::Settings::SetString(SH::ApplicationString::fp, "passed");
  engine::Settings::Save();
}

void PlayerEntity::DoNotShowDtap() { engine::Settings::SetInt(SH::UIHelperString::ShowDtap, 1); }

bool PlayerEntity::CanShowDtap() {
  // A missing key and a stored 0 both mean it may be shown; the 1 written by DoNotShowDtap turns
  // it off.
  return !engine::Settings::HasKey(SH::UIHelperString::ShowDtap) ||
         engine::Settings::GetInt(SH::UIHelperString::ShowDtap) == 0;
}

// The pointer leads into the CharacterSlots vector, so CreateCharacter and DeleteCharacter can
// make it invalid; use it at once and don't keep it. If two records had the same key, the first
// would be found. Null means no account or no such key.
CharacterSlot* PlayerEntity::FindEquilCharSlot(const std::string& key) {
  if (!AccData) return nullptr;
  for (auto& slot : AccData->CharacterSlots)
    if (slot.key == key) return &slot;
  return nullptr;
}

const CharacterSlot& PlayerEntity::ReadSlot(const std::string& guid) {
  // One constant record serves every unknown key, which lets the getters read fields without a
  // null check. Being static, it can be returned by reference.
  static const CharacterSlot defaults;
  const CharacterSlot* slot = FindEquilCharSlot(guid);
  return slot ? *slot : defaults;
}

// Builds five parallel lists in which index i is the same character throughout. Without an account
// the lists are empty but are still handed on.
void PlayerEntity::UploadCharList() {
  std::vector<std::string> wrappers, names, guids;
  std::vector<std::vector<std::string>> equipment, slots;
  if (AccData) {
    for (auto& slot : AccData->CharacterSlots) {
      // Runs before any field is read, so the lists below show the record as this call leaves it.
      slot.HandleVersionChange(3);
      wrappers.push_back(TextOf(slot.CharacterWrapperData));
      names.push_back(TextOf(slot.CharacterName));
      guids.push_back(TextOf(slot.key));
      std::vector<std::string> values;
      for (auto& pair : slot.Equiped) values.push_back(pair.value);
      equipment.push_back(std::move(values));
      slots.push_back(slot.slotsEq);
    }
  }
  engine::Settings::Save();
  PlayerEntityOperator::SetCharacters(wrappers, names, guids, equipment, slots);
}

void PlayerEntity::CreateCharacter(const std::string& key, const std::string& name, const std::string& appearance,
                                   const std::vector<std::string>& equipment, const std::vector<std::string>& inventory,
                                   const std::vector<std::int32_t>& characteristics, int level,
                                   const std::vector<std::int32_t>& learnedSpells) {
  // Load the stored account before creating characters: once AccData exists, LoadPlayerLocalData
  // returns without reading the settings.
  if (!AccData) AccData = std::make_shared<AccountData>();
  // A character has an entry in both lists under the same key, and DeleteCharacter relies on that.
  // The key is not checked against existing ones, so the caller must pass a new one; lookups stop
  // at the first match.
  AccData->AccountSlots.emplace_back(key, name);
  AccData->CharacterSlots.emplace_back(key, name, appearance, equipment, inventory, characteristics, level,
                                       learnedSpells);
}

void PlayerEntity::DeleteCharacter(const std::string& guid) {
  if (!AccData) return;
  auto& pairs = AccData->AccountSlots;
  auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const KeyValSlot& p) { return p.key == guid; });
  // The lists are searched separately, so an entry found in just one of them is still removed. An
  // unknown key changes nothing.
  if (pair != pairs.end()) pairs.erase(pair);
  auto& records = AccData->CharacterSlots;
  auto record = std::find_if(records.begin(), records.end(), [&](const CharacterSlot& r) { return r.key == guid; });
  if (record != records.end()) records.erase(record);
}

void PlayerEntity::CheckCountOfCharacters(engine::Action<std::int64_t> callback) {
  callback(AccData ? static_cast<std::int64_t>(AccData->CharacterSlots.size()) : 0);
}

void PlayerEntity::GetCharacterData(
    const std::string& guid, engine::Action<std::string, std::vector<std::string>, std::vector<std::string>> callback) {
  CharacterSlot* slot = FindEquilCharSlot(guid);
  if (!slot) {
    const CharacterSlot& defaults = ReadSlot(guid);
    // An unknown character gets one "-1" for each slot name, so both lists in the answer have the
    // same length.
    std::vector<std::string> values(defaults.slotsEq.size(), "-1");
    callback(TextOf(defaults.CharacterWrapperData), values, defaults.slotsEq);
    return;
  }
  std::vector<std::string> values;
  for (auto& pair : slot->Equiped) values.push_back(pair.value);
  // This read also writes: the slot names in the record are rebuilt as "0" to "18", whatever was
  // there. The count of 19 is the limit UploadEquiped checks against, so change both together.
  slot->slotsEq.clear();
  for (int i = 0; i < 19; ++i) slot->slotsEq.push_back(std::to_string(i));
  auto wrapper = TextOf(slot->CharacterWrapperData);
  auto names = slot->slotsEq;
  callback(wrapper, values, names);
}

void PlayerEntity::GetClass(const std::string& guid, engine::Action<int> callback) {
  callback(ReadSlot(guid).MasterClass);
}
void PlayerEntity::SetClass(const std::string& guid, int masterClass) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->MasterClass = masterClass;
}

void PlayerEntity::GetMMpoints(const std::string& guid, engine::Action<int> callback) {
  callback(ReadSlot(guid).MMpoints);
}
void PlayerEntity::SetMMpoints(const std::string& guid, int points) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->MMpoints = points;
}

void PlayerEntity::GetCraftLine(const std::string& guid, engine::Action<std::string> callback) {
  // An empty line is replaced in the record itself, so the "-1" goes into the next save too.
  if (auto* slot = FindEquilCharSlot(guid); slot && slot->CraftLine.empty()) slot->CraftLine = "-1";
  std::string line = ReadSlot(guid).CraftLine;
  // Still needed for an unknown key, where the default record is read and the step above had
  // nothing to change.
  callback(line.empty() ? std::string("-1") : line);
}
void PlayerEntity::SetCraftLine(const std::string& guid, const std::string& line) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->CraftLine = line;
}

void PlayerEntity::GetBosses(const std::string& guid, engine::Action<std::string> callback) {
  callback(ReadSlot(guid).bosses);
}
void PlayerEntity::SetBosses(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->bosses = text;
}
void PlayerEntity::GetBoxes(const std::string& guid, engine::Action<std::string> callback) {
  callback(ReadSlot(guid).boxes);
}
void PlayerEntity::SetBoxes(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->boxes = text;
}
void PlayerEntity::GetKNCP(const std::string& guid, engine::Action<std::string> callback) {
  callback(ReadSlot(guid).kncp);
}
void PlayerEntity::SetKNCP(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->kncp = text;
}

void PlayerEntity::UploadCharacteristics(const std::string& guid, const std::vector<std::int32_t>& parameters,
                                         int freePoints) {
  if (auto* slot = FindEquilCharSlot(guid)) {
    slot->Characteristics = parameters;
    // The free points are kept as text, which GetExpFp parses back; the characteristics stay
    // numbers.
    slot->Fp = std::to_string(freePoints);
  }
}

void PlayerEntity::AddSpell(const std::string& guid, const std::string& spells) {
  // Replaces the whole stored text and appends nothing, so the caller must pass the full set of
  // spells.
  if (auto* slot = FindEquilCharSlot(guid)) slot->gsps = spells;
}
void PlayerEntity::GetSpells(const std::string& guid, engine::Action<std::string> callback) {
  callback(TextOf(ReadSlot(guid).gsps));
}
void PlayerEntity::AttuneSpells(const std::string& guid, const std::string& spells) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->atnsps = spells;
}
void PlayerEntity::GetAttunedSpells(const std::string& guid, engine::Action<std::string> callback) {
  callback(TextOf(ReadSlot(guid).atnsps));
}

void PlayerEntity::PushQuestProgress(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->aqdat = text;
}
void PlayerEntity::PushQuestCompleted(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->cmqv = text;
}
void PlayerEntity::GetQuestData(const std::string& guid, engine::Action<std::string, std::string> callback) {
  const CharacterSlot& slot = ReadSlot(guid);
  callback(slot.aqdat, slot.cmqv);
}

void PlayerEntity::SetEnergy(const std::string& guid, int energy) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->energy = std::to_string(energy);
}
void PlayerEntity::GetEnergy(const std::string& guid, engine::Action<int> callback) {
  // A missing or unreadable energy counts as 10000, whereas a stored "0" is a valid number and
  // stays 0.
  callback(ParseInt(ReadSlot(guid).energy, 10000));
}
void PlayerEntity::SetPVP(const std::string& guid, int points) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->pvp = std::to_string(points);
}
void PlayerEntity::GetPVP(const std::string& guid, engine::Action<int> callback) {
  callback(ParseInt(ReadSlot(guid).pvp, 0));
}

void PlayerEntity::SetExp(const std::string& guid, const std::string& exp) {
  // Stored without a check; the text is judged only when GetExpFp reads it, where anything outside
  // the range gives 0.
  if (auto* slot = FindEquilCharSlot(guid)) slot->Exp = exp;
}
void PlayerEntity::SetSP(const std::string& guid, const std::string& sp) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->Sp = sp;
}
void PlayerEntity::GetSP(const std::string& guid, engine::Action<std::uint32_t> callback) {
  callback(ParseUnsigned(ReadSlot(guid).Sp));
}
void PlayerEntity::SetGold(const std::string& guid, const std::string& gold) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->chGold = gold;
}
void PlayerEntity::GetGold(const std::string& guid, engine::Action<std::uint32_t> callback) {
  callback(ParseUnsigned(ReadSlot(guid).chGold));
}
void PlayerEntity::GetExpFp(const std::string& guid, engine::Action<std::uint32_t, int> callback) {
  const CharacterSlot& slot = ReadSlot(guid);
  callback(ParseUnsigned(slot.Exp), ParseInt(slot.Fp, 0));
}
void PlayerEntity::SetFp(const std::string& guid, int points) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->Fp = std::to_string(points);
}
void PlayerEntity::SetLvl(const std::string& guid, int level) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->Level = std::to_string(level);
}

void PlayerEntity::GetCharacterParams(const std::string& guid,
                                      engine::Action<int, std::vector<std::int32_t>> callback) {
  const CharacterSlot& slot = ReadSlot(guid);
  // The answer has exactly 8 values. With 5 stored, the 5 are followed by three zeros; with 10
  // stored, only the first 8 are passed. The min keeps the end iterator inside a shorter list.
  std::vector<std::int32_t> values(
      slot.Characteristics.begin(),
      slot.Characteristics.begin() + std::min<std::size_t>(8, slot.Characteristics.size()));
  values.resize(8, 0);
  // A level that cannot be parsed counts as 1.
  callback(ParseInt(TextOf(slot.Level), 1), values);
}

void PlayerEntity::SetLCheckPoint(const std::string& guid, int checkPoint) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->LC = std::to_string(checkPoint);
}
void PlayerEntity::GetLastCheckPoint(const std::string& guid, engine::Action<int> callback) {
  callback(ParseInt(ReadSlot(guid).LC, 0));
}
void PlayerEntity::SetProgress(const std::string& guid, int progress) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->pg = std::to_string(progress);
}
void PlayerEntity::CheckProgress(const std::string& guid, engine::Action<int> callback) {
  callback(ParseInt(ReadSlot(guid).pg, 0));
}
void PlayerEntity::ChangeCWESlot(const std::string& guid, int slot) {
  // Any number is accepted here; the range is enforced when GetCWESlot reads it.
  if (auto* record = FindEquilCharSlot(guid)) record->CWSlot = std::to_string(slot);
}
void PlayerEntity::GetCWESlot(const std::string& guid, engine::Action<int> callback) {
  int slot = ParseInt(ReadSlot(guid).CWSlot, 10);
  // Only 10, 11 and 12 are passed on. A stored "11" gives 11, while "13", "0" and unreadable text
  // all give 10.
  callback(slot >= 10 && slot <= 12 ? slot : 10);
}

void PlayerEntity::SetBindConsumePanel(const std::string& guid, const std::string& text) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->consumeBind = text;
}
void PlayerEntity::GetBindConsumePanel(const std::string& guid, engine::Action<std::string> callback) {
  callback(ReadSlot(guid).consumeBind);
}

void PlayerEntity::SendHealth(const std::string& guid, int percent) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->hp = percent;
}
void PlayerEntity::GetHealth(const std::string& guid, engine::Action<int> callback) { callback(ReadSlot(guid).hp); }
void PlayerEntity::SendMana(const std::string& guid, int percent) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->mp = percent;
}
void PlayerEntity::GetMana(const std::string& guid, engine::Action<int> callback) { callback(ReadSlot(guid).mp); }
void PlayerEntity::Dead(const std::string& guid, int status) {
  if (auto* slot = FindEquilCharSlot(guid)) slot->dead = status;
}
void PlayerEntity::GetStatusDead(const std::string& guid, engine::Action<int> callback) {
  callback(ReadSlot(guid).dead);
}
void PlayerEntity::Position(const std::string& guid, int scene, const std::string& position) {
  if (auto* slot = FindEquilCharSlot(guid)) {
    // Scene and position are written together, as GetPosition hands them out as a pair.
    slot->scene = scene;
    slot->pos = position;
  }
}
void PlayerEntity::GetPosition(const std::string& guid, engine::Action<int, std::string> callback) {
  const CharacterSlot& slot = ReadSlot(guid);
  callback(slot.scene, slot.pos);
}
void PlayerEntity::GetCharacterName(const std::string& guid, engine::Action<std::string> callback) {
  callback(TextOf(ReadSlot(guid).CharacterName));
}

void PlayerEntity::UploadEquiped(const std::string& guid, int slot, const std::string& item) {
  CharacterSlot* record = FindEquilCharSlot(guid);
  // Valid slots are 0 to 18; anything else is dropped without a message.
  if (!record || slot < 0 || slot >= 19) return;
  // A list too short for this slot is first given to HandleVersionChange. The size is tested again
  // afterwards, because indexing past the end would be undefined behaviour.
  if (slot >= static_cast<int>(record->Equiped.size())) record->HandleVersionChange(3);
  if (slot >= static_cast<int>(record->Equiped.size())) return;
  auto& pair = record->Equiped[slot];
  // An entry without a key is given its own index as text, so slot 4 gets "4"; an existing key is
  // kept.
  if (pair.key.empty()) pair.key = std::to_string(slot);
  pair.value = item;
}

void PlayerEntity::UploadInventoryItem(const std::string& guid, const std::string& uid, const std::string& item) {
  CharacterSlot* record = FindEquilCharSlot(guid);
  if (!record) return;
  // An item already stored under this uid is overwritten in place and keeps its position; the
  // append below is reached only for a new uid, which keeps uids unique in the list.
  for (auto& pair : record->Inventory) {
    if (pair.key == uid) {
      pair.value = item;
      return;
    }
  }
  record->Inventory.emplace_back(uid, item);
}

void PlayerEntity::RemoveFromInventorItem(const std::string& guid, const std::string& uid) {
  CharacterSlot* record = FindEquilCharSlot(guid);
  if (!record) return;
  auto& pairs = record->Inventory;
  auto found = std::find_if(pairs.begin(), pairs.end(), [&](const KeyValSlot& p) { return p.key == uid; });
  // The check is needed because erasing the end iterator is undefined behaviour; an unknown uid
  // leaves the inventory as it was.
  if (found != pairs.end()) pairs.erase(found);
}

void PlayerEntity::GetCharacterInventory(const std::string& guid, engine::Action<std::vector<std::string>> callback) {
  // Works on a copy, so leaving the reserved entry out of the answer does not remove it from the
  // record.
  auto pairs = ReadSlot(guid).Inventory;
  auto reserved =
      std::find_if(pairs.begin(), pairs.end(), [](const KeyValSlot& p) { return p.key == SH::NetRootPath::Reserved; });
  if (reserved != pairs.end()) pairs.erase(reserved);
  std::vector<std::string> values;
  for (auto& pair : pairs) values.push_back(pair.value);
  callback(values);
}

void PlayerEntity::GetCoupons(const std::string& guid, engine::Action<std::vector<std::string>> callback) {
  const std::string& coupons = ReadSlot(guid).coupons;
  // Empty text is answered with an empty list directly, without asking Split what it makes of it.
  callback(coupons.empty() ? std::vector<std::string>() : engine::text::Split(coupons, '_'));
}

void PlayerEntity::SetCoupon(const std::string& guid, const std::vector<std::string>& codes) {
  // The codes become one text joined by "_": "A1" and "B2" are stored as "A1_B2" and split again
  // by GetCoupons. A code must therefore not contain "_" itself, or it would come back as two.
  if (auto* slot = FindEquilCharSlot(guid)) slot->coupons = engine::text::Join(codes, "_");
}

TARNMAIN_COMPONENT(PlayerEntity);

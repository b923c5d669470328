#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

/// A stored text that may be null; null and absent read as the empty text.
using NullableText = std::optional<std::string>;
inline const std::string& TextOf(const NullableText& text) {
  static const std::string kEmpty;
  return text ? *text : kEmpty;
}

/// A stored pair of texts.
class KeyValSlot {
 public:
  KeyValSlot() = default;
  KeyValSlot(std::string key, std::string value) : key(std::move(key)), value(std::move(value)) {}
  std::string key;
  std::string value;
  bool operator==(const KeyValSlot&) const = default;
  void Fields(engine::FieldVisitor& v) {
    v("key", key);
    v("value", value);
  }
};

/// The stored record of one character of the local account. Its JSON member names are the field names; numbers
/// that the game keeps as decimal texts stay texts, and texts without a value are null.
class CharacterSlot {
 public:
  /// Every default.
  CharacterSlot();
  /// The record of a newly created character.
  CharacterSlot(std::string key, std::string CharacterName, std::string wrapperData,
                const std::vector<std::string>& equiped, const std::vector<std::string>& inventory,
                const std::vector<std::int32_t>& characteristics, int level,
                const std::vector<std::int32_t>& learnedSpells);

  /// Character GUID.
  NullableText key;
  NullableText atnsps;
  std::vector<std::int32_t> Characteristics = std::vector<std::int32_t>(8, 0);
  NullableText CharacterName;
  NullableText CharacterWrapperData;
  std::string chGold = "0";
  std::string CWSlot = "10";
  /// key = slot number "0" to "18", value = item string or "-1".
  std::vector<KeyValSlot> Equiped;
  std::vector<std::string> slotsEq;
  NullableText gsps;
  std::string Exp = "0";
  std::string Sp = "0";
  std::string Fp = "0";
  std::string LC = "0";
  std::string pg = "0";
  /// key = item UID, value = item string; a record made empty starts with the reserved pair.
  std::vector<KeyValSlot> Inventory;
  NullableText Level;
  std::string ttc = "c";
  std::int32_t dead = -1;
  std::int32_t scene = 0;
  std::string pos = "-0_41?1_29?-11_62";
  std::int32_t hp = 100;
  std::int32_t mp = 100;
  std::string kncp = "0";
  std::string bosses = "0";
  std::string consumeBind = "-1,-1,-1,-1,-1,-1,-1,-1";
  std::string aqdat = "_";
  std::string cmqv = "_";
  std::string boxes;
  std::int32_t MasterClass = 0;
  /// 3 = nineteen equipment entries, 1 = seventeen.
  std::int32_t version = 3;
  std::int32_t MMpoints = 1500;
  std::string pvp = "0";
  std::string energy = "10000";
  std::string coupons;
  std::string CraftLine = "-1";

  /// Brings the equipment entries to the layout of that version (3: nineteen, 1: seventeen).
  void HandleVersionChange(int newVersion);

  bool operator==(const CharacterSlot&) const = default;

  void Fields(engine::FieldVisitor& v);
};

/// The local account record: the characters of the offline account.
class AccountData {
 public:
  AccountData();

  std::string LockedOn;
  NullableText MainGUID;
  /// Character GUID to name, headed by the reserved pair.
  std::vector<KeyValSlot> AccountSlots;
  std::vector<CharacterSlot> CharacterSlots;
  /// Not read; null in every record the game writes.
  std::optional<CharacterSlot> CurrentCharacter;

  void Fields(engine::FieldVisitor& v) {
    v("LockedOn", LockedOn);
    v("MainGUID", MainGUID);
    v("AccountSlots", AccountSlots);
    v("CharacterSlots", CharacterSlots);
    v("CurrentCharacter", CurrentCharacter);
  }
};

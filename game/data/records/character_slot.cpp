/*
 * Builds the stored record of a character, either with defaults or from the choices made at
 * creation, and adapts its equipment list to another layout version. The creating constructor runs
 * the default one first and then overwrites parts of the result. Lists are flattened into
 * comma-separated or keyed texts, the form in which the record is kept.
 */
#include "game/data/records/character_slot.hpp"

#include "engine/core/text.hpp"
#include "game/app/sh.hpp"

namespace {
constexpr int kEquipmentSlots = 19;
constexpr int kAttunementSlots = 6;
constexpr int kAttributes = 8;

std::vector<std::string> SlotNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kEquipmentSlots; ++i) names.push_back(std::to_string(i));
  return names;
}
}  // namespace

// The nineteen equipment entries start with empty key and value; slotsEq holds their numbers "0"
// to "18".
CharacterSlot::CharacterSlot() : slotsEq(SlotNames()) {
  Equiped.resize(kEquipmentSlots);
  Inventory.emplace_back(SH::NetRootPath::Reserved, SH::NetRootPath::Reserved);
}

CharacterSlot::CharacterSlot(std::string key, std::string CharacterName, std::string wrapperData,
                             const std::vector<std::string>& equiped, const std::vector<std::string>& inventory,
                             const std::vector<std::int32_t>& characteristics, int level,
                             const std::vector<std::int32_t>& learnedSpells)
    : CharacterSlot() {
  this->key = std::move(key);
  this->CharacterName = std::move(CharacterName);
  this->CharacterWrapperData = std::move(wrapperData);
  // Surplus items are ignored, and slots without a given item keep the empty pair.
  for (std::size_t i = 0; i < equiped.size() && i < Equiped.size(); ++i) {
    Equiped[i] = KeyValSlot(std::to_string(i), equiped[i]);
  }
  // Drops the reserved pair added by the default constructor, so only the given items remain.
  Inventory.clear();
  for (auto& item : inventory) {
    // The UID is the fourth piece of the item string: "a_b_c_d" is stored under "d". With fewer
    // pieces the key is empty, but the item is still kept.
    auto pieces = engine::text::Split(item, '_');
    Inventory.emplace_back(pieces.size() > 3 ? pieces[3] : std::string(), item);
  }
  // The first six learned spells are also attuned: 5 and 12 give atnsps "5,12,-1,-1,-1,-1" and
  // gsps "5,12". No level is written, which CharInfo::SetSpells reads as level 0.
  std::vector<std::string> attuned, learned;
  for (std::size_t i = 0; i < learnedSpells.size() && i < kAttunementSlots; ++i) {
    attuned.push_back(std::to_string(learnedSpells[i]));
  }
  for (int spell : learnedSpells) learned.push_back(std::to_string(spell));
  while (attuned.size() < kAttunementSlots) attuned.push_back("-1");
  atnsps = engine::text::Join(attuned, ",");
  gsps = engine::text::Join(learned, ",");
  for (std::size_t i = 0; i < characteristics.size() && i < kAttributes; ++i) Characteristics[i] = characteristics[i];
  Level = std::to_string(level);
}

// From version 3 to 1 the entries 17 and 18 are dropped with their items; from 1 to 3 they are
// added with the value "-1". Another version number is stored without touching the entries.
void CharacterSlot::HandleVersionChange(int newVersion) {
  if (newVersion == version) return;
  int length = newVersion == 3 ? 19 : newVersion == 1 ? 17 : -1;
  if (length > 0) {
    std::vector<KeyValSlot> converted(Equiped.begin(), Equiped.begin() + std::min<std::size_t>(Equiped.size(), length));
    for (int i = static_cast<int>(converted.size()); i < length; ++i) converted.emplace_back(std::to_string(i), "-1");
    Equiped = std::move(converted);
  }
  version = newVersion;
}

// These strings are the JSON member names, so renaming one breaks the match with records already
// stored.
void CharacterSlot::Fields(engine::FieldVisitor& v) {
  v("key", key);
  v("atnsps", atnsps);
  v("Characteristics", Characteristics);
  v("CharacterName", CharacterName);
  v("CharacterWrapperData", CharacterWrapperData);
  v("chGold", chGold);
  v("CWSlot", CWSlot);
  v("Equiped", Equiped);
  v("slotsEq", slotsEq);
  v("gsps", gsps);
  v("Exp", Exp);
  v("Sp", Sp);
  v("Fp", Fp);
  v("LC", LC);
  v("pg", pg);
  v("Inventory", Inventory);
  v("Level", Level);
  v("ttc", ttc);
  v("dead", dead);
  v("scene", scene);
  v("pos", pos);
  v("hp", hp);
  v("mp", mp);
  v("kncp", kncp);
  v("bosses", bosses);
  v("consumeBind", consumeBind);
  v("aqdat", aqdat);
  v("cmqv", cmqv);
  v("boxes", boxes);
  v("MasterClass", MasterClass);
  v("version", version);
  v("MMpoints", MMpoints);
  v("pvp", pvp);
  v("energy", energy);
  v("coupons", coupons);
  v("CraftLine", CraftLine);
}

AccountData::AccountData() { AccountSlots.emplace_back(SH::NetRootPath::Reserved, SH::NetRootPath::Reserved); }

/*
 * Turns character data into the texts and paths the database stores, and turns stored snapshots
 * back into values. CreationBatch and CharacteristicsUpdate build lists of full paths with their
 * values for a caller to send as one update; InventoryItems, Characteristics and EquipedItems read
 * child nodes back. The functions share no state, and unreadable numbers become a fallback instead
 * of an error.
 */
#include "game/cloud/cloud_records.hpp"

#include <climits>
#include <random>

#include "engine/core/text.hpp"
#include "game/app/sh.hpp"

namespace CloudRecords {

using Path = SH::NetRootPath;

std::string NewCloudGuid() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device source;
  std::uint8_t bytes[16];
  // Only the low eight bits of each draw are kept.
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(source());
  bytes[6] = (bytes[6] & 0x0f) | 0x40;  // version 4
  bytes[8] = (bytes[8] & 0x3f) | 0x80;  // the standard variant
  std::string text;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8, 4, 4, 4 and 12 digits, 36 characters in
    // all.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

std::int32_t ParseInt(std::string_view text, std::int32_t fallback) {
  auto value = engine::text::ToInt64(text);
  // The text is read as 64 bits first so that the range can be checked before narrowing:
  // "2147483648" gives the fallback rather than a negative number.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return fallback;
  return static_cast<std::int32_t>(*value);
}

std::uint32_t ParseUnsigned(std::string_view text) {
  auto value = engine::text::ToInt64(text);
  if (!value || *value < INT32_MIN || *value > UINT32_MAX) return 0;
  // The cast wraps negatives modulo 2^32, so "-1" becomes 4294967295, while "4294967296" was
  // already turned into 0 above.
  return static_cast<std::uint32_t>(*value);
}

std::string AttunementText(const std::vector<std::int32_t>& learnedSpells) {
  std::vector<std::string> slots;
  // For {5, 7} the result is "5,7,-1,-1,-1,-1"; a seventh learned spell and later ones are left
  // out.
  for (int i = 0; i < kAttunementSlots; ++i)
    slots.push_back(i < static_cast<int>(learnedSpells.size()) ? engine::text::FromInt(learnedSpells[i]) : "-1");
  return engine::text::Join(slots, ",");
}

std::string LearnedSpellsText(const std::vector<std::int32_t>& learnedSpells) {
  std::vector<std::string> ids;
  for (auto id : learnedSpells) ids.push_back(engine::text::FromInt(id));
  return engine::text::Join(ids, ",");
}

std::string CouponsText(const std::vector<std::string>& codes) { return engine::text::Join(codes, "_"); }

std::vector<std::string> SplitCoupons(const std::string& text) { return engine::text::Split(text, '_'); }

std::string ItemUid(std::string_view item) {
  auto fields = engine::text::Split(item, '_');
  // "a_b_c_d_e" gives "d"; with three fields or fewer there is no id, and CreationBatch skips the
  // item.
  return fields.size() >= 4 ? fields[3] : std::string();
}

bool IsUsableKey(std::string_view key) { return services::tree::IsValidKey(key); }

services::tree::UpdateEntries CreationBatch(const std::string& charGuid, const std::string& charWrapData,
                                            const std::vector<std::string>& equipedData,
                                            const std::vector<std::string>& inv, const std::vector<std::int32_t>& param,
                                            int lvl, const std::vector<std::int32_t>& learnedSpells) {
  // charGuid goes into the path unchecked, so the caller must test it with IsUsableKey first, as
  // CreateCharacter does.
  const std::string record = std::string("/") + Path::CharactersPath + "/" + charGuid + "/";
  services::tree::UpdateEntries batch;
  auto add = [&](const std::string& suffix, services::tree::Leaf value) {
    batch.emplace_back(record + suffix, std::move(value));
  };
  add(Path::CharWrapData, charWrapData);
  add(Path::Level, engine::text::FromInt(lvl));
  add(Path::Exp, "0");
  add(Path::DeadStatus, "-1");
  add(Path::Position, kStartPosition);
  add(Path::Scene, "0");
  add(Path::Hp, "100");
  add(Path::Prgs, "0");
  add(Path::LastCheckPoint, "0");
  add(Path::Fp, "0");
  add(Path::KNCP, "0");
  add(Path::bs, "0");
  // Gold starts as a number, while SetGold later writes a text.
  add(Path::CharacterGold, std::int32_t{0});
  add(Path::CWESlot, "10");
  const std::string inventory = std::string(Path::CharInventory) + "/";
  add(inventory + Path::Reserved, kReservedInventory);
  for (const auto& item : inv) {
    std::string uid = ItemUid(item);
    if (IsUsableKey(uid)) add(inventory + uid, item);
  }
  // These two children are the ones a SubcribeChangeStat handler watches for changes.
  add(std::string(Path::SharingParams) + "/0", "1");
  add(std::string(Path::SharingParams) + "/1", "2");
  for (size_t i = 0; i < param.size(); ++i)
    add(std::string(Path::Characteristics) + "/" + engine::text::FromInt(static_cast<std::int64_t>(i)), param[i]);
  for (size_t j = 0; j < equipedData.size(); ++j)
    add(std::string(Path::CharEquiped) + "/" + engine::text::FromInt(static_cast<std::int64_t>(j)), equipedData[j]);
  add(Path::AttunedSpells, AttunementText(learnedSpells));
  add(Path::GettedSpells, LearnedSpellsText(learnedSpells));
  return batch;
}

services::tree::UpdateEntries CharacteristicsUpdate(const std::string& guid, const std::vector<std::int32_t>& param,
                                                    int fp) {
  const std::string record = std::string("/") + Path::CharactersPath + "/" + guid + "/";
  services::tree::UpdateEntries update;
  for (size_t i = 0; i < param.size(); ++i)
    update.emplace_back(record + Path::Characteristics + "/" + engine::text::FromInt(static_cast<std::int64_t>(i)),
                        param[i]);
  update.emplace_back(record + Path::Fp, engine::text::FromInt(fp));
  return update;
}

std::vector<std::string> InventoryItems(const services::tree::Snapshot& inventory) {
  std::vector<std::string> items;
  for (const auto& child : inventory.children)
    if (child.key != Path::Reserved) items.push_back(child.Text());
  return items;
}

std::vector<std::int32_t> Characteristics(const services::tree::Snapshot& node) {
  std::vector<std::int32_t> values;
  // An unreadable value becomes 0 instead of being skipped, so the values after it keep their
  // index.
  for (const auto& child : node.children) values.push_back(ParseInt(child.Text(), 0));
  return values;
}

void EquipedItems(const services::tree::Snapshot& node, std::vector<std::string>& items,
                  std::vector<std::string>& slots) {
  // The two lists are filled in step: items[i] lies in the slot named slots[i].
  items.clear();
  slots.clear();
  for (const auto& child : node.children) {
    items.push_back(child.Text());
    slots.push_back(child.key);
  }
}

}  // namespace CloudRecords

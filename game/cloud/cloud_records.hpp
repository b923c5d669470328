#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/tree/tree_client.hpp"

/// The text forms of the character record in the cloud database, kept apart from the requests so that they can be
/// read and tested on their own. Nothing here talks to the database.
namespace CloudRecords {

/// Where a new character starts: world 0, this position text, checkpoint 0, the weapon slot in hand.
inline constexpr const char* kStartPosition = "-0_41?1_29?-11_62";
inline constexpr int kAttunementSlots = 6;
/// What an inventory holds under its reserved key, so that the node stays when it holds no item.
inline constexpr const char* kReservedInventory = "_ReservedInfo";

/// A random GUID for an account or a hero, drawn from the system's random source rather than the game's seeded one:
/// two installations started with the same seed must never make the same account or hero, which the server would
/// refuse to the second.
std::string NewCloudGuid();

/// The integer a stored text stands for; `fallback` when it is no signed 32-bit decimal.
std::int32_t ParseInt(std::string_view text, std::int32_t fallback);
/// Gold, experience and spell points: written from unsigned values and read back unsigned. A negative 32-bit text
/// wraps as the local record does; anything else unreadable gives 0.
std::uint32_t ParseUnsigned(std::string_view text);

/// The six attunement slots: the first six learned ids, then -1 for every slot left.
std::string AttunementText(const std::vector<std::int32_t>& learnedSpells);
/// Every learned id joined by ","; "" for none.
std::string LearnedSpellsText(const std::vector<std::int32_t>& learnedSpells);
/// Coupon codes joined by "_", and split back keeping empty pieces; an absent value reads as no code.
std::string CouponsText(const std::vector<std::string>& codes);
std::vector<std::string> SplitCoupons(const std::string& text);

/// The instance id of an item string (its fourth "_"-separated field); "" when it has none.
std::string ItemUid(std::string_view item);
/// A key that may name a node of the tree: a GUID, an item's instance id, a login id. An empty key or one holding
/// "/" would retarget a write or a removal, so such keys are refused before any request is made.
bool IsUsableKey(std::string_view key);

/// The whole initial record of a new character, for one update on the root, in the order it is stored. Items whose
/// instance id is not a usable key are left out, since they would land outside the inventory.
services::tree::UpdateEntries CreationBatch(const std::string& charGuid, const std::string& charWrapData,
                                            const std::vector<std::string>& equipedData,
                                            const std::vector<std::string>& inv, const std::vector<std::int32_t>& param,
                                            int lvl, const std::vector<std::int32_t>& learnedSpells);
/// The attributes as numbers under "Characteristics", and the free points as a text, in one update on the root.
services::tree::UpdateEntries CharacteristicsUpdate(const std::string& guid, const std::vector<std::int32_t>& param,
                                                    int fp);

/// The item strings of an inventory node, the reserved entry left out, in the database's order.
std::vector<std::string> InventoryItems(const services::tree::Snapshot& inventory);
/// The attributes of a "Characteristics" node, in the order of their keys.
std::vector<std::int32_t> Characteristics(const services::tree::Snapshot& node);
/// The items of an "Equiped" node and the slot keys beside them, in the database's order.
void EquipedItems(const services::tree::Snapshot& node, std::vector<std::string>& items,
                  std::vector<std::string>& slots);

}  // namespace CloudRecords

// Consumables: counting, using and paying them, recharging, and the eight-slot quick-use panel.
#include <algorithm>

#include "engine/core/text.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"

namespace {
// UsedConsume pays entries of this mode through PayConsumeChargeItem, which keeps them in the
// inventory at zero so that RestoreChargeConsumes can fill them again.
constexpr int kRechargeable = 4;
constexpr int kFree = 6;
constexpr int kPanelSlots = 8;

const std::string& Guid() { return PlayerEntity::MainCharacterGUID(); }
std::vector<ItemRef>& Inventory() { return PlayerEntity::CurrentCharacter->Inventory; }

// An entry without a definition reads as mode 0, which UsedConsume pays like an ordinary
// consumable.
int UseMode(const ItemRef& item) { return item && item->MetaItem ? item->MetaItem->ExcliseveAdditiveStatsValue : 0; }

// Finds one exact instance, whereas GetItem returns the first entry that has the meta id.
ItemRef ByUid(const std::string& uid) {
  for (auto& entry : Inventory())
    if (entry && entry->UID == uid) return entry;
  return nullptr;
}

/// Empties the first panel slot that holds the id.
void UnbindFirst(std::uint32_t id) {
  auto& panel = PlayerEntityOperator::ConsumeBind;
  for (int slot = 0; slot < kPanelSlots; ++slot) {
    // The sign is tested before the cast, because an empty slot holds -1, which would turn into
    // 4294967295.
    if (panel[slot] >= 0 && static_cast<std::uint32_t>(panel[slot]) == id) {
      PlayerEntityOperator::SetBindConsumePanel(slot, nullptr);
      return;
    }
  }
}

/// Pays units of an entry: removed when at or below the limit, otherwise saved when the count is a multiple of
/// `cratnost`.
void PayUnits(const ItemRef& entry, int count, int cratnost) {
  // With `cratnost` 5 and a count of 12, paying one unit leaves 11 in memory only; paying another
  // leaves 10, which is saved. Larger payments can step over a multiple: from 11 by twos the
  // counts are 9, 7, 5, and the first save comes at 5.
  entry->Count -= count;
  if (entry->Count <= 0) {
    PlayerEntityOperator::RemoveFromInventory(entry, nullptr);
  } else if (cratnost <= 1 || entry->Count % cratnost == 0) {
    PlayerEntityOperator::UploadInventoryItem(entry, nullptr);
  }
  PlayerEntityOperator::InventoryChanged.Raise();
}
}  // namespace

int PlayerEntityOperator::CheckConsume(std::uint32_t consumeId) {
  ItemRef entry = GetItem(consumeId);
  return entry ? entry->Count : 0;
}

// Returns -1 when nothing is held, so a drained entry at 0 can be told from a missing one;
// CheckConsume gives 0 for both.
int PlayerEntityOperator::CheckConsumeChargable(std::uint32_t consumeId) {
  ItemRef entry = GetItem(consumeId);
  return entry ? entry->Count : -1;
}

// Payment waits for the registry's answer: the callback pays once `used` comes back true, and the
// pay methods look the entry up again by its id.
void PlayerEntityOperator::UsedConsume(std::uint32_t itemIndex) {
  auto* registry = EntityManager::Current();
  if (auto* entity = registry->GetCharacterEntity(Guid()); entity && entity->ChangePositionAndEventsLocked()) return;
  ItemRef entry = GetItem(itemIndex);
  // The callback captures this count from before the use and compares it with 1 to recognise the
  // last unit.
  int held = CheckConsume(itemIndex);
  if (held > 0) {
    registry->UsedConsume(Guid(), engine::Action<bool>([itemIndex, entry, held](bool used) {
                            if (!used) return;
                            int mode = UseMode(entry);
                            if (mode == kRechargeable) {
                              PayConsumeChargeItem(itemIndex);
                            } else if (mode != kFree) {
                              // Paying the last unit takes the entry out of the inventory, so its
                              // panel slot is emptied first.
                              if (held == 1) UnbindFirst(itemIndex);
                              // The 1 is `cratnost`, not a count: this overload pays one unit, and
                              // with 1 no save is put off.
                              PayConsumeItem(itemIndex, 1);
                            }
                          }),
                          entry, 0);
    return;
  }
  // An entry still held at zero gets a warning and keeps its panel slot.
  if (entry) {
    auto table = AppHelper::Localization();
    if (auto* warning = UISingleton::Current()->ShowPopUp<MiniWarningPopUp>()) {
      warning->Show(table ? table->Text("warnCharg") : std::string("warnCharg"));
    }
    return;
  }
  // No entry with this id is held, so a panel slot that still names it is stale.
  UnbindFirst(itemIndex);
}

void PlayerEntityOperator::PayConsumeChargeItem(std::uint32_t consumeId) {
  ItemRef entry = GetItem(consumeId);
  if (!entry) return;
  entry->Count -= 1;
  UploadInventoryItem(entry, nullptr);
  InventoryChanged.Raise();
}

void PlayerEntityOperator::PayConsumeItem(std::uint32_t consumeId, int cratnost) {
  PayConsumeItem(consumeId, 1, cratnost);
}

void PlayerEntityOperator::PayConsumeItem(std::uint32_t consumeId, int count, int cratnost) {
  ItemRef entry = GetItem(consumeId);
  if (!entry) return;
  PayUnits(entry, count, cratnost);
}

void PlayerEntityOperator::PayConsumeItem(const std::string& uid, int count, engine::Action<> payed) {
  ItemRef entry = ByUid(uid);
  if (!entry) return;
  entry->Count -= count;
  if (entry->Count < 1) {
    RemoveFromInventory(entry, nullptr);
  } else {
    UploadInventoryItem(entry, payed);
  }
  InventoryChanged.Raise();
}

// Unlike the overload that takes a UID, this one uploads the entry whatever count is left and does
// not remove it.
void PlayerEntityOperator::PayConsumeItem(std::uint32_t id, int count, engine::Action<> payed) {
  ItemRef entry = GetItem(id);
  if (!entry) return;
  entry->Count -= count;
  UploadInventoryItem(entry, payed);
  InventoryChanged.Raise();
}

void PlayerEntityOperator::RestoreChargeConsumes() {
  for (auto& entry : Inventory()) {
    if (!entry || !entry->MetaItem || entry->MetaItem->MetaItemArchType != MetaItemArchType::Etc) continue;
    if (entry->MetaItem->ExcliseveAdditiveStatsValue != kRechargeable) continue;
    // The level in `State` sets the capacity: level 0 gives 3 charges, level 2 gives 5. The count
    // is set rather than added to, so repeating the refill changes nothing.
    entry->Count = entry->State + 3;
    UploadInventoryItem(entry, nullptr);
  }
  InventoryChanged.Raise();
}

// Writes the slots in order, with -1 for an empty one, for example "101,-1,205,-1,-1,-1,-1,-1";
// the string overload of SetBindConsumePanel reads this form back.
std::string PlayerEntityOperator::ConsumePanelText() {
  std::string text;
  for (int slot = 0; slot < kPanelSlots; ++slot) {
    if (slot > 0) text += ",";
    text += std::to_string(ConsumeBind[slot]);
  }
  return text;
}

void PlayerEntityOperator::SetBindConsumePanel(int bindedSlot, ItemRef itemContainer) {
  if (bindedSlot < 0 || bindedSlot >= kPanelSlots) return;
  // Ids are kept signed so that -1 can mark an empty slot.
  ConsumeBind[bindedSlot] = itemContainer ? static_cast<std::int32_t>(itemContainer->MetaID()) : -1;
  PlayerSaveHandler::SetBindConsumePanel(Guid(), ConsumePanelText());
  ConsumeWindowBindChanged.Raise();
}

// Takes over a stored panel without saving it again. Pieces past the eighth are ignored, and with
// fewer pieces the remaining slots keep their values.
void PlayerEntityOperator::SetBindConsumePanel(const std::string& bind) {
  auto pieces = engine::text::Split(bind, ',');
  for (std::size_t i = 0; i < pieces.size() && i < kPanelSlots; ++i) {
    ConsumeBind[i] = engine::text::ToIntOr(pieces[i], -1);
  }
  ConsumeWindowBindChanged.Raise();
}

// Clears all slots that hold the id, where UnbindFirst stops at the first; a save and an event
// follow for each slot cleared.
void PlayerEntityOperator::RemoveAndSetBindConsumePanel(int id) {
  for (int slot = 0; slot < kPanelSlots; ++slot)
    if (ConsumeBind[slot] == id) SetBindConsumePanel(slot, nullptr);
}

/*
 * Offers the player's inventory for sale and pays gold for what is sold. Open fills the list,
 * ShowItemPreview puts the price on the action button, and UseVendorOnItem asks for a quantity or
 * a confirmation. Both answers lead to SellItem, which takes the units from the inventory, adds
 * the gold and refills the list. UseVendorOnItem locks the button while a question is pending, so
 * each way out of a sale has to lead to EnableButton.
 */
#include "game/ui/windows/sell_items_window.hpp"

#include <algorithm>
#include <cstdint>

#include "engine/widgets/widgets.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/count_selection_pop_up.hpp"

TARNMAIN_COMPONENT(SellItemsWindow);

namespace {

std::string Text(const char* key) { return engine::Widgets::Text(key); }

}  // namespace

void SellItemsWindow::Refill() { SetItemContainers(PlayerEntity::GetInventoryItems(), Text("sellitems"), false, true); }

UIWindow* SellItemsWindow::Open() {
  Refill();
  return ItemVendorWindow::Open();
}

void SellItemsWindow::ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) {
  if (!slot || !slot->ItemContainer || !slot->ItemContainer->MetaItem) return;
  auto& meta = *slot->ItemContainer->MetaItem;
  if (previewButton) {
    previewButton->CantPress(meta.CantBeSold);
    // UnitPrice divides whole numbers and drops the rest: a price of 50 shows 12, a price of 3
    // shows 0.
    previewButton->SetText(meta.CantBeSold ? Text("sellcant")
                                           : Text("sellfor") + " " + std::to_string(UnitPrice(meta.Price)));
  }
  ItemVendorWindow::ShowItemPreview(slot, addictionEnchant);
}

void SellItemsWindow::UseVendorOnItem(int idList) {
  ItemRef item = ItemAt(idList);
  if (!item || !item->MetaItem || item->MetaItem->CantBeSold) return;
  // Locked once the item is known to be sellable, so the early return above leaves the button
  // untouched.
  if (previewButton) previewButton->CantPress(true);
  if (item->MetaItem->MetaItemArchType == MetaItemArchType::Etc) {
    auto* count = UISingleton::Current()->ShowPopUp<CountSelectionPopUp>();
    if (!count) return EnableButton();
    // The answer holds the item rather than idList, because a refill in the meantime could put
    // another item at that index.
    count->Show(item->Count, engine::Action<int>([this, item](int n) {
                               if (n > 0)
                                 SellItem(item, n);
                               else
                                 EnableButton();
                             }).TiedTo(*this));
    return;
  }
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return EnableButton();
  accept->Show(Text("ssell") + " " + engine::Widgets::Text(std::to_string(item->MetaID())) + " " + Text("for") + " " +
                   std::to_string(UnitPrice(item->MetaItem->Price)) + " " + Text("gold") + "?",
               engine::Action<bool>([this, item](bool yes) {
                 if (yes)
                   SellItem(item, 1);
                 else
                   EnableButton();
               }).TiedTo(*this),
               Text("ssell"));
}

void SellItemsWindow::Sell(int count, int idList) { SellItem(ItemAt(idList), count); }

void SellItemsWindow::SellItem(const ItemRef& item, int count) {
  auto& inventory = PlayerEntity::GetInventoryItems();
  bool held = item && item->MetaItem && std::find(inventory.begin(), inventory.end(), item) != inventory.end();
  // Only units still held are paid for: a second answer for an item already sold pays nothing.
  int sold = held ? std::min(count, item->Count) : 0;
  if (sold <= 0) return EnableButton();
  // Rounding is per unit: 3 units priced 50 pay 3 * 12 = 36, not 150 / 4 = 37. The factors are
  // widened first so the product is not computed in int.
  std::uint64_t pay = static_cast<std::uint64_t>(sold) * static_cast<std::uint64_t>(UnitPrice(item->MetaItem->Price));
  // Part of a stack is consumed by its UID, while a full sale removes the item itself. Both calls
  // are handed the action that unlocks the button.
  if (sold < item->Count)
    PlayerEntityOperator::PayConsumeItem(item->UID, sold, engine::Action<>(this, &SellItemsWindow::EnableButton));
  else
    PlayerEntityOperator::RemoveFromInventory(item, engine::Action<>(this, &SellItemsWindow::EnableButton));
  // Items priced below 4 still leave the inventory, but bring no gold.
  if (pay > 0) PlayerEntityOperator::AddGold(static_cast<std::uint32_t>(pay));
  Refill();
  ItemVendorWindow::UseVendorOnItem(0);
}

void SellItemsWindow::EnableButton() {
  if (previewButton) previewButton->CantPress(false);
}

/*
 * Turns the press on a shop item into a gold payment and an item in the inventory.
 * `UseVendorOnItem` checks that one piece is affordable and then asks for a quantity or a yes/no,
 * depending on the item's type. Both answers end in `Purchase`, which checks the gold again before
 * taking it, since the balance may have changed while the pop-up was open.
 */
#include "game/ui/windows/buy_item_window.hpp"

#include <cstdint>

#include "engine/widgets/widgets.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/count_selection_pop_up.hpp"

TARNMAIN_COMPONENT(BuyItemWindow);

namespace {

std::string Text(const char* key) { return engine::Widgets::Text(key); }

void Warn(const char* key) {
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Text(key));
}

}  // namespace

void BuyItemWindow::ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) {
  if (!slot) return;
  int cost = slot->ItemContainer && slot->ItemContainer->MetaItem ? slot->ItemContainer->MetaItem->Price : 0;
  if (previewButton) previewButton->SetText(Text("buyfor") + " " + std::to_string(cost));
  ItemVendorWindow::ShowItemPreview(slot, addictionEnchant);
}

void BuyItemWindow::UseVendorOnItem(int idList) {
  ItemRef item = ItemAt(idList);
  auto character = PlayerEntity::CurrentCharacter;
  if (!item || !item->MetaItem || !character) return;
  price = item->MetaItem->Price;
  // Refuses early when not even one piece can be paid for, so no pop-up opens in vain.
  if (character->CanPay(price, false).rt == ResultTrade::notEnought) {
    Warn("notengold");
    return;
  }
  // The answers act on the item and price of this press, whatever the list shows by then.
  int unitPrice = price;
  if (item->MetaItem->MetaItemArchType == MetaItemArchType::Etc) {
    auto* count = UISingleton::Current()->ShowPopUp<CountSelectionPopUp>();
    if (!count) return;
    // The division rounds down: 250 gold at 60 apiece offers at most 4.
    count->Show(static_cast<int>(character->GetGold / static_cast<std::uint32_t>(unitPrice)),
                engine::Action<int>([item, unitPrice](int n) {
                  if (n > 0) Purchase(item, unitPrice, n);
                }));
    return;
  }
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  accept->Show(Text("buy") + " " + engine::Widgets::Text(std::to_string(item->MetaID())) + " " + Text("for") + " " +
                   std::to_string(unitPrice) + " " + Text("gold") + "?",
               engine::Action<bool>([item, unitPrice](bool yes) {
                 if (yes) Purchase(item, unitPrice, 1);
               }),
               Text("buy"));
}

// Uses the price left by the last `UseVendorOnItem`, so that has to run first; with the initial
// price of 0 `Purchase` does nothing.
void BuyItemWindow::Buy(int count, int idList) { Purchase(ItemAt(idList), price, count); }

void BuyItemWindow::Purchase(const ItemRef& item, int unitPrice, int count) {
  auto character = PlayerEntity::CurrentCharacter;
  if (!item || !character || count <= 0 || unitPrice < 1) return;
  // Multiplied in 64 bits, since 100000 * 50000 = 5000000000 would wrap in 32 bits and could pass
  // the gold check below.
  std::uint64_t total = static_cast<std::uint64_t>(unitPrice) * static_cast<std::uint64_t>(count);
  if (total > character->GetGold) {
    Warn("notengold");
    return;
  }
  PlayerEntityOperator::RemoveGold(static_cast<std::uint32_t>(total));
  PlayerEntityOperator::AddItemInInventory(item->MetaID(), item->State, count, true);
}

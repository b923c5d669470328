// The trade, enchant, loot and tutorial windows as the world calls them; their pages come with their own turn.
#include "engine/core/log.hpp"
#include "game/ui/windows/enchant_item_window.hpp"
#include "game/ui/windows/item_vendor_window.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/ui/windows/spell_vendor_window.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"

// Takes its list by value and leaves it unread, as the other bodies here do with their arguments:
// the call passes its own qualified name to engine::Unbuilt and changes no member of the window.
void ItemVendorWindow::SetItemContainers(std::vector<ItemRef>, const std::string&, bool, bool) {
  engine::Unbuilt("ItemVendorWindow::SetItemContainers");
}
void EnchantItemWindow::TypeEnchanting(int) { engine::Unbuilt("EnchantItemWindow::TypeEnchanting"); }
void SpellVendorWindow::RedrawFull() { engine::Unbuilt("SpellVendorWindow::RedrawFull"); }
// The tutorial's second step passes its loot and two looked-up texts here. It grants the items
// from its own list afterwards, so it does not depend on this window keeping them.
void PopUpLootPreview::SetItems(std::vector<ItemRef>, const std::string&, const std::string&) {
  engine::Unbuilt("PopUpLootPreview::SetItems");
}
void PopUpLootPreview::PickUp(engine::Action<>) { engine::Unbuilt("PopUpLootPreview::PickUp"); }
void TutorialPopUp::LookPoint(engine::Object*) { engine::Unbuilt("TutorialPopUp::LookPoint"); }
void TutorialPopUp::Continue() { engine::Unbuilt("TutorialPopUp::Continue"); }

TARNMAIN_COMPONENT(BuyItemWindow);
TARNMAIN_COMPONENT(SellItemsWindow);
TARNMAIN_COMPONENT(EnchantItemWindow);
TARNMAIN_COMPONENT(SpellVendorWindow);
TARNMAIN_COMPONENT(PopUpLootPreview);
TARNMAIN_COMPONENT(TutorialPopUp);

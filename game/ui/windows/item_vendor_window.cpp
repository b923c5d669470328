/*
 * Carries a list of items into slots, and a slot press through the preview to the subclass's
 * action. SetItemContainers sizes the live list, may sort the caller's vector, and binds item i to
 * slot i. That index is the link between the steps: the slot reports it, DrawSelectedItem gives it
 * to the action button, the button hands it to UseVendorOnItem, and ItemAt turns it back into an
 * item. A scroll reset begun by ShowSortedInventory is completed by Update.
 */
#include "game/ui/windows/item_vendor_window.hpp"

#include <algorithm>

#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widget.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"

TARNMAIN_UI_OPERATION(ItemVendorWindow, SClose);

// The strings are the names used by the authored data, so changing one cuts its member off from
// that data. The live list, the pool and wantFixPanel are run-time state and are not visited.
void ItemVendorWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("currentItemArchType", currentItemArchType);
  v("dumpSortingWidget", dumpSortingWidget);
  v("goldLabel", goldLabel);
  v("grid", grid);
  v("infoModul", infoModul);
  v("itemName", itemName);
  v("itemType", itemType);
  v("slotTemplate", slotTemplate);
  v("previewButton", previewButton);
  v("previewSlot", previewSlot);
  v("sortingButtons", sortingButtons);
  v("sortingWidget", sortingWidget);
  v("springPanel", springPanel);
  v("statBonus", statBonus);
  v("statName", statName);
  v("stopSortedButton", stopSortedButton);
  v("uipanel", uipanel);
  v("uIScrollView", uIScrollView);
  v("widgetShowInfo", widgetShowInfo);
  v("windowLabel", windowLabel);
  v("cm_des_button", cm_des_button);
  v("cm_des_button_txt", cm_des_button_txt);
  v("ciim", ciim);
}

// Made afresh for each use from pointers into this window, so it must not outlive the window. The
// values follow the member order of ItemSlotList.
ItemSlotList ItemVendorWindow::List() {
  return {&cashedSlotsVendor, &poolSlots, &GetObject(), grid.Get(), uIScrollView.Get(), slotTemplate};
}

ItemPreviewWidgets ItemVendorWindow::PreviewWidgets() const {
  ItemPreviewWidgets w{widgetShowInfo.Get(), ciim.Get(),     cm_des_button.Get(), cm_des_button_txt.Get(),
                       previewSlot.Get(),    itemName.Get(), statName.Get(),      LabelsOf(statBonus),
                       itemType.Get(),       infoModul.Get()};
  return w;
}

void ItemVendorWindow::InitWindow() {
  // Filter reads -1 as every family.
  ConnectPress(stopSortedButton.Get(), -1, engine::Action<int>(this, &ItemVendorWindow::ShowSortedInventory));
  ConnectPress(cm_des_button.Get(), -3, engine::Action<int>(this, &ItemVendorWindow::ShowCMDes));
  if (previewSlot) previewSlot->CantPress(true);
  // Button i filters for family i, so the order of the buttons must follow the numbers of
  // MetaItemArchType.
  for (int i = 0; i < static_cast<int>(sortingButtons.size()); ++i)
    ConnectPress(sortingButtons[i].Get(), i, engine::Action<int>(this, &ItemVendorWindow::ShowSortedInventory));
  if (springPanel) springPanel->strength = kSpringStrength;
  UIWindow::InitWindow();
}

void ItemVendorWindow::HidePreview() {
  if (widgetShowInfo) widgetShowInfo->SetAlpha(0);
}

void ItemVendorWindow::HideCustomDescription() {
  if (ciim) ciim->Enable(false);
  if (cm_des_button) cm_des_button->SetEnable(false);
}

UIWindow* ItemVendorWindow::Open() {
  HideCustomDescription();
  HidePreview();
  // Drops a filter left from an earlier visit and scrolls back to the start.
  ShowSortedInventory(-1);
  // Removing before adding keeps a single subscription if Open runs twice without a Close.
  PlayerEntityOperator::GoldChanged -= engine::Action<>(this, &ItemVendorWindow::DrawCurrentGold);
  PlayerEntityOperator::GoldChanged += engine::Action<>(this, &ItemVendorWindow::DrawCurrentGold);
  // The subscription only covers later changes, so the present amount is drawn once here.
  DrawCurrentGold();
  return UIWindow::Open();
}

UIWindow* ItemVendorWindow::Close() {
  HideCustomDescription();
  // Balances the subscription made in Open, so that a closed window no longer redraws on gold
  // changes.
  PlayerEntityOperator::GoldChanged -= engine::Action<>(this, &ItemVendorWindow::DrawCurrentGold);
  return UIWindow::Close();
}

void ItemVendorWindow::SClose() {
  Close();
  AddictClose();
}

void ItemVendorWindow::Update() { ItemSlotList::PanelBack(uipanel.Get(), wantFixPanel); }

void ItemVendorWindow::SetItemContainers(std::vector<ItemRef>& itemContainers, const std::string& nameWindow,
                                         bool priceSort, bool canAcrhSort) {
  if (sortingWidget) sortingWidget->SetActive(canAcrhSort);
  if (dumpSortingWidget) dumpSortingWidget->SetActive(!canAcrhSort);
  if (windowLabel) windowLabel->SetText(nameWindow);
  // Items minus live slots: 12 items over 9 slots ask for 3 more, 4 items for -5.
  PrepareCountSlots(static_cast<int>(itemContainers.size()) - static_cast<int>(cashedSlotsVendor.size()));
  // Sorting comes before the slots are bound, so that slot i and entry i of the caller's vector
  // stay the same item. Equal prices compare as not less in either direction, which the sort
  // requires, and keep their given order.
  if (priceSort)
    std::stable_sort(itemContainers.begin(), itemContainers.end(),
                     [](const ItemRef& a, const ItemRef& b) { return SortByPrice(a, b) < 0; });
  SetSlotsData(itemContainers);
  // The previewed item may now have another index or be gone from the list.
  HidePreview();
}

int ItemVendorWindow::SortByPrice(const ItemRef& fi, const ItemRef& si) {
  // An item that is missing or has no catalog row counts as price 0, so it sorts before anything
  // with a positive price.
  auto price = [](const ItemRef& item) { return item && item->MetaItem ? item->MetaItem->Price : 0; };
  return price(fi) < price(si) ? -1 : 1;
}

void ItemVendorWindow::PrepareCountSlots(int lenghtDiffrence) {
  auto list = List();
  // Taken before Resize, this marks the first added slot: growing from 9 to 12 switches off slots
  // 9, 10 and 11. After a shrink the loop does not run.
  int before = static_cast<int>(cashedSlotsVendor.size());
  list.Resize(lenghtDiffrence);
  // Slots taken back stay off until the new list shows them.
  for (int i = before; i < static_cast<int>(cashedSlotsVendor.size()); ++i)
    if (auto* slot = cashedSlotsVendor[i].Get()) slot->SetEnable(false);
  list.Reposition();
}

void ItemVendorWindow::SetSlotsData(const std::vector<ItemRef>& items) {
  List().Show(items, engine::Action<int>(this, &ItemVendorWindow::DrawSelectedItem));
}

void ItemVendorWindow::ShowSortedInventory(int typeSorted) {
  // Remembered so that UseVendorOnItem can apply the same filter again.
  currentItemArchType = typeSorted;
  EnableSortButtons(typeSorted);
  auto list = List();
  list.Filter(typeSorted);
  list.Rewind(uipanel.Get(), springPanel.Get(), kListStartY, wantFixPanel);
}

void ItemVendorWindow::EnableSortButtons(int typeSorted) {
  ItemSlotList::MarkSortButtons(sortingButtons, stopSortedButton.Get(), typeSorted);
}

void ItemVendorWindow::DrawSelectedItem(int ind) {
  // A subclass can refuse the press here, before the button or the preview changes.
  if (!ApprouveClick()) return;
  if (ind < 0 || ind >= static_cast<int>(cashedSlotsVendor.size())) return;
  // Keeps the action button on the same slot that the preview is about to show.
  if (previewButton) previewButton->callBackObject = ind;
  ShowItemPreview(cashedSlotsVendor[ind].Get(), false);
}

void ItemVendorWindow::ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) {
  if (!slot) return;
  if (previewButton) {
    // Without clearing, each item viewed would add another handler and one press would act several
    // times.
    previewButton->Pressed.Clear();
    previewButton->Pressed += engine::Action<int>(this, &ItemVendorWindow::UseVendorOnItem);
  }
  FillItemPreview(PreviewWidgets(), slot, PreviewVariant::Vendor, addictionEnchant);
}

// The index is not used here; repeating the filter also scrolls the list back to its start.
void ItemVendorWindow::UseVendorOnItem(int) { ShowSortedInventory(currentItemArchType); }

void ItemVendorWindow::DrawCurrentGold() {
  auto character = PlayerEntity::CurrentCharacter;
  // Without a current character the label shows 0.
  if (goldLabel) goldLabel->SetText(std::to_string(character ? character->GetGold : 0));
}

void ItemVendorWindow::ShowCMDes(int) {
  // Each press switches the extra description to its opposite state.
  if (ciim) ciim->Enable(!ciim->Enabled());
}

std::string ItemVendorWindow::SetDescription(bool first, const std::string& descSource) {
  return ItemDescriptionText(first, descSource);
}

// An index out of range and a slot that is gone both give none, so a button's value can be passed
// in without a check.
ItemRef ItemVendorWindow::ItemAt(int index) const {
  if (index < 0 || index >= static_cast<int>(cashedSlotsVendor.size())) return nullptr;
  auto* slot = cashedSlotsVendor[index].Get();
  return slot ? slot->ItemContainer : nullptr;
}

/*
 * Shows a list of items, lets the player preview each one, and runs a stored action when they are
 * taken. Open starts listening to the device's pick-up input, SetItems sizes and fills the slots,
 * and PickUp stores the action. The Take button and the device input both end in TakeReward, while
 * SClose just closes. Close drops the stored action, so it has to be set again for each opening.
 */
#include "game/ui/windows/pop_up_loot_preview.hpp"

#include "engine/core/log.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widget.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/windows/info_modul.hpp"

TARNMAIN_COMPONENT(PopUpLootPreview);
TARNMAIN_UI_OPERATION(PopUpLootPreview, SClose);
TARNMAIN_UI_OPERATION(PopUpLootPreview, TakeReward);

void PopUpLootPreview::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("label", label);
  v("uIScrollView", uIScrollView);
  v("grid", grid);
  v("slotTemplate", slotTemplate);
  v("CloseButton", CloseButton);
  v("TakeButton", TakeButton);
  v("labelAccept", labelAccept);
  v("previerwNameLabel", previerwNameLabel);
  v("previewWidget", previewWidget);
  v("previewSlot", previewSlot);
  v("infoModul", infoModul);
  v("itemType", itemType);
  v("statBonus", statBonus);
  v("statName", statName);
  v("closePreview", closePreview);
}

// Built anew for each call around pointers to this window's own vectors, so its changes to the
// slots show in metaInventorySlots, where PreviewItem looks them up.
ItemSlotList PopUpLootPreview::List() {
  return {&metaInventorySlots, &poolSlots, &GetObject(), grid.Get(), uIScrollView.Get(), slotTemplate};
}

void PopUpLootPreview::InitWindow() {
  if (CloseButton) {
    // Cleared first so that a second InitWindow does not leave the handler attached twice; the
    // other two buttons follow the same pattern.
    CloseButton->Pressed.Clear();
    CloseButton->Pressed += engine::Action<int>(this, &PopUpLootPreview::SClose);
  }
  if (closePreview) {
    closePreview->Pressed.Clear();
    closePreview->Pressed += engine::Action<int>(this, &PopUpLootPreview::CloseSlotPreview);
  }
  if (TakeButton) {
    TakeButton->Pressed.Clear();
    TakeButton->Pressed += engine::Action<int>(this, &PopUpLootPreview::TakeReward);
  }
  if (previewSlot) previewSlot->CantPress(true);
  UIWindow::InitWindow();
}

void PopUpLootPreview::ListenToDevice(bool on) {
  auto& pickUp = InputWrapper::Current()->PickUp;
  // Removed before it is added: repeated calls with true leave one subscription, and a call with
  // false leaves none.
  pickUp -= engine::Action<>(this, &PopUpLootPreview::TakeLoot);
  if (on) pickUp += engine::Action<>(this, &PopUpLootPreview::TakeLoot);
}

UIWindow* PopUpLootPreview::Open() {
  UISingleton::PickUpActived = true;
  CloseSlotPreview();
  UISingleton::PlaySound("popup");
  ListenToDevice(true);
  return UIWindow::Open();
}

UIWindow* PopUpLootPreview::Close() {
  UISingleton::PickUpActived = false;
  ListenToDevice(false);
  Picked = nullptr;
  return UIWindow::Close();
}

void PopUpLootPreview::SetItems(const std::vector<ItemRef>& containers, const std::string& labelName,
                                const std::string& buttonAcceptText) {
  if (label) label->SetText(labelName);
  if (labelAccept) labelAccept->SetText(buttonAcceptText);
  // The argument is a change, not a total: 5 items with 3 live slots give +2, 2 items with 6 slots
  // give -4. Both sizes become int first because an unsigned subtraction would wrap below zero.
  PrepareCountSlots(static_cast<int>(containers.size()) - static_cast<int>(metaInventorySlots.size()));
  SetSlotsData(containers);
  List().Reposition();
}

void PopUpLootPreview::PickUp(engine::Action<> act) { Picked = std::move(act); }

void PopUpLootPreview::TakeReward(int) {
  // Taken out first: the action runs once, and may open this window again for the next pickup.
  auto picked = std::move(Picked);
  Picked = nullptr;
  // Close clears Picked, so the action has to sit in a local by now. Running it after Close keeps
  // a reopening by the action from being undone here.
  Close();
  picked();
}

void PopUpLootPreview::TakeLoot() {
  engine::Log::Warning("TAKE LOOT");
  TakeReward();
}

void PopUpLootPreview::SClose(int) { Close(); }

// An index outside the live slots leaves the current preview as it is.
void PopUpLootPreview::PreviewItem(int obj) {
  if (obj >= 0 && obj < static_cast<int>(metaInventorySlots.size()))
    ShowSlotPrevew(metaInventorySlots[obj].Get(), false);
}

void PopUpLootPreview::CloseSlotPreview(int) { ShowSlotPrevew(nullptr, false); }

// A null slot is how CloseSlotPreview empties the preview; the flag has no effect.
void PopUpLootPreview::ShowSlotPrevew(MetaItemSlot* slot, bool) {
  ItemPreviewWidgets w{previewWidget.Get(),     nullptr,       nullptr, nullptr, previewSlot.Get(),
                       previerwNameLabel.Get(), statName.Get()};
  w.statBonus = LabelsOf(statBonus);
  w.itemType = itemType.Get();
  w.infoModul = infoModul.Get();
  FillItemPreview(w, slot, PreviewVariant::Loot);
}

std::string PopUpLootPreview::SetDescription(bool first, const std::string& descSource) {
  return ItemDescriptionText(first, descSource);
}

void PopUpLootPreview::PrepareCountSlots(int lenghtDiffrence) { List().Resize(lenghtDiffrence); }

void PopUpLootPreview::SetSlotsData(const std::vector<ItemRef>& inventory) {
  List().Show(inventory, engine::Action<int>(this, &PopUpLootPreview::PreviewItem));
}

/*
 * Shows the player's bag and worn items, and lets an item be equipped, taken off or bound to the
 * quick-use bar. Open subscribes to inventory and gold changes and draws everything once; after
 * that InventoryChagned redraws both slot sets. Pressing a slot leads to ShowSlotPrevew, which
 * lets ShowActions choose the buttons for the item and then fills the preview. Those buttons
 * change nothing in the window itself: they call PlayerEntityOperator, and the window follows
 * through its events. Close removes the subscriptions.
 */
#include "game/ui/windows/inventory_pop_up.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/char_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"

TARNMAIN_COMPONENT(InventoryPopUp);
TARNMAIN_UI_OPERATION(InventoryPopUp, SClose);

namespace {

/// The consumable kinds that can sit on the quick-use bar: used up, rechargeable, never used up.
bool Bindable(int kind) { return kind == 3 || kind == 4 || kind == 6; }

// The slot numbers behind the three weapon buttons, in button order: button 1 equips into 11.
constexpr int kWeaponSets[] = {10, 11, 12};

const engine::Color kEmptySlotTint{0.55f, 0.55f, 0.6f, 0.28f};

}  // namespace

void InventoryPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("closeButtons", closeButtons);
  v("closePreview", closePreview);
  v("equipedSlots", equipedSlots);
  v("equipMultiRings", equipMultiRings);
  v("equipMultiSlots", equipMultiSlots);
  v("equipMultiConsume", equipMultiConsume);
  v("goldLabel", goldLabel);
  v("grid", grid);
  v("infoModul", infoModul);
  v("itemType", itemType);
  v("slotTemplate", slotTemplate);
  v("previerwNameLabel", previerwNameLabel);
  v("previewButton", previewButton);
  v("previewSlot", previewSlot);
  v("previewWidget", previewWidget);
  v("sortingButtons", sortingButtons);
  v("springPanel", springPanel);
  v("statBonus", statBonus);
  v("statName", statName);
  v("stopSortedButton", stopSortedButton);
  v("thirdWeaponSlots", thirdWeaponSlots);
  v("twoRingSlots", twoRingSlots);
  v("twoConsumeSlots", twoConsumeSlots);
  v("uipanel", uipanel);
  v("uIScrollView", uIScrollView);
  v("cm_des_button", cm_des_button);
  v("cm_des_button_txt", cm_des_button_txt);
  v("ciim", ciim);
}

// Built afresh for each use. It points at this window's own slot vectors, so what it does to them
// lasts after the helper is gone.
ItemSlotList InventoryPopUp::List() {
  return {&metaInventorySlots, &poolSlots, &GetObject(), grid.Get(), uIScrollView.Get(), slotTemplate};
}

ItemPreviewWidgets InventoryPopUp::PreviewWidgets() const {
  // The values are matched to the struct's fields by position, so their order here must follow its
  // declaration.
  ItemPreviewWidgets w{
      previewWidget.Get(),     ciim.Get(),     cm_des_button.Get(), cm_des_button_txt.Get(), previewSlot.Get(),
      previerwNameLabel.Get(), statName.Get(), LabelsOf(statBonus), itemType.Get(),          infoModul.Get()};
  return w;
}

void InventoryPopUp::InitWindow() {
  // A lambda stands between because SClose takes no argument while a press handler receives an
  // int.
  for (auto& button : closeButtons)
    ConnectPress(button.Get(), 0, engine::Action<int>([this](int) { SClose(); }).TiedTo(*this));
  ConnectPress(closePreview.Get(), 0, engine::Action<int>(this, &InventoryPopUp::CloseSlotPreview));
  if (previewSlot) previewSlot->CantPress(true);
  ConnectPress(stopSortedButton.Get(), -1, engine::Action<int>(this, &InventoryPopUp::ShowSortedInventory));
  // Each sort button passes its own position as the sort type, and stopSortedButton passes -1.
  for (int i = 0; i < static_cast<int>(sortingButtons.size()); ++i)
    ConnectPress(sortingButtons[i].Get(), i, engine::Action<int>(this, &InventoryPopUp::ShowSortedInventory));
  for (int i = 0; i < static_cast<int>(equipedSlots.size()); ++i) {
    if (!equipedSlots[i]) continue;
    // The position doubles as the worn slot's number: UploadEquiped reads the worn item at the
    // same index, and ShowActions passes Index on to UnequipItem.
    equipedSlots[i]->Index = i;
    ConnectPress(equipedSlots[i].Get(), i, engine::Action<int>(this, &InventoryPopUp::ShowEquipedPreview));
  }
  if (springPanel) springPanel->strength = kSpringStrength;
  // ShowCMDes ignores the number it is given.
  ConnectPress(cm_des_button.Get(), -3, engine::Action<int>(this, &InventoryPopUp::ShowCMDes));
  UIWindow::InitWindow();
}

void InventoryPopUp::Subscribe(bool on) {
  // Removing first keeps one subscription however often the window is opened.
  PlayerEntityOperator::InventoryChanged -= engine::Action<>(this, &InventoryPopUp::InventoryChagned);
  // A freshly built action can remove the earlier one because both name the same object and
  // method.
  PlayerEntityOperator::GoldChanged -= engine::Action<>(this, &InventoryPopUp::DrawCurrentGold);
  if (!on) return;
  PlayerEntityOperator::InventoryChanged += engine::Action<>(this, &InventoryPopUp::InventoryChagned);
  PlayerEntityOperator::GoldChanged += engine::Action<>(this, &InventoryPopUp::DrawCurrentGold);
}

void InventoryPopUp::HideCustomDescription() {
  if (ciim) ciim->Enable(false);
  if (cm_des_button) cm_des_button->SetEnable(false);
}

UIWindow* InventoryPopUp::Open() {
  HideCustomDescription();
  Subscribe(true);
  CloseSlotPreview();
  // Forgetting the last sort makes the draw below count as a change of sort, so the list starts
  // from its beginning on opening. Later redraws with the same sort leave the scroll position
  // alone.
  prevsorttype = kNoSort;
  InventoryChagned();
  DrawCurrentGold();
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

UIWindow* InventoryPopUp::Close() {
  // The bar goes back to the HUD only while the HUD shows: closing everything must not bring the bar back.
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>(); hud && hud->opened && opened)
    hud->ResubConsumePanel();
  HideCustomDescription();
  Subscribe(false);
  // Comes last, because the check above needs opened as it was before closing.
  return UIWindow::Close();
}

void InventoryPopUp::SClose() { Close(); }

void InventoryPopUp::Update() { ItemSlotList::PanelBack(uipanel.Get(), wantFixPanel); }

// The preview is closed at the end because the slots may now hold other items than the one it
// showed.
void InventoryPopUp::InventoryChagned() {
  UploadEquiped();
  UploadInventory();
  ShowSortedInventory(currentItemArchType);
  CloseSlotPreview();
}

void InventoryPopUp::DrawCurrentGold() {
  auto character = PlayerEntity::CurrentCharacter;
  // Without a current character the label shows 0.
  if (goldLabel) goldLabel->SetText(std::to_string(character ? character->GetGold : 0));
}

void InventoryPopUp::UploadEquiped() {
  auto& equiped = PlayerEntity::GetEquipedItems();
  for (int i = 0; i < static_cast<int>(equipedSlots.size()); ++i) {
    auto* widget = equipedSlots[i].Get();
    if (!widget) continue;
    // A worn list shorter than the widgets counts as empty slots: with 12 widgets and 10 entries,
    // widgets 10 and 11 are drawn empty.
    ItemRef item = i < static_cast<int>(equiped.size()) ? equiped[i] : nullptr;
    // An empty slot shows a faint outline of what it takes, so that it never passes for a worn item.
    if (auto* icon = widget->GetSprite()) icon->SetColor(item ? engine::Color::White() : kEmptySlotTint);
    if (item) {
      widget->UploadItemContainer(item);
      widget->CantPress(false);
      continue;
    }
    // The old item must go too, or ShowSlotPrevew would still find one in a slot that looks empty.
    widget->ItemContainer = nullptr;
    widget->SetSprite(widget->EmptySlotMetaItemType, UISingleton::Current()->DefaultAtlas);
    widget->SetState(0);
    widget->CantPress(true);
  }
}

void InventoryPopUp::UploadInventory() {
  auto& items = PlayerEntity::GetInventoryItems();
  // Both sizes are cast before subtracting, because the difference may be negative: 30 items and
  // 24 slots give 6, while 20 items and 24 slots give -4. Unsigned sizes would wrap in the second
  // case.
  PrepareCountSlots(static_cast<int>(items.size()) - static_cast<int>(metaInventorySlots.size()));
  // Comes after the resize, so that the slots match the number of items they are given.
  SetSlotsData(items);
  ShowSortedInventory(currentItemArchType);
}

void InventoryPopUp::PrepareCountSlots(int lenghtDiffrence) { List().Resize(lenghtDiffrence); }

void InventoryPopUp::SetSlotsData(const std::vector<ItemRef>& inventory) {
  List().Show(inventory, engine::Action<int>(this, &InventoryPopUp::ShowInventoryPreview));
}

void InventoryPopUp::ShowSortedInventory(int typeSorted) {
  CloseSlotPreview();
  currentItemArchType = typeSorted;
  EnableSortButtons(typeSorted);
  auto list = List();
  list.Filter(typeSorted);
  // Rewinds only when the sort really changes. A redraw after an item was used or equipped thus
  // keeps the player's place in the list.
  if (typeSorted != prevsorttype) list.Rewind(uipanel.Get(), springPanel.Get(), kListStartY, wantFixPanel);
  prevsorttype = typeSorted;
}

void InventoryPopUp::EnableSortButtons(int typeSorted) {
  ItemSlotList::MarkSortButtons(sortingButtons, stopSortedButton.Get(), typeSorted);
}

void InventoryPopUp::ShowInventoryPreview(int slotIndex) {
  // An index outside the current list is ignored, since the list may have shrunk.
  if (slotIndex >= 0 && slotIndex < static_cast<int>(metaInventorySlots.size()))
    ShowSlotPrevew(metaInventorySlots[slotIndex].Get(), false);
}

void InventoryPopUp::ShowEquipedPreview(int slotIndex) {
  if (slotIndex >= 0 && slotIndex < static_cast<int>(equipedSlots.size()))
    ShowSlotPrevew(equipedSlots[slotIndex].Get(), true);
}

// Closing is the same fill call with no slot. The action buttons are not touched here; ShowActions
// resets them for the next item.
void InventoryPopUp::CloseSlotPreview(int) { FillItemPreview(PreviewWidgets(), nullptr, PreviewVariant::Inventory); }

MetaItemSlot* InventoryPopUp::GetItemContainerVirtual(int wantedId) {
  // A negative id has to stop here: cast to unsigned, -1 would become 4294967295 and be compared
  // as a real id. Otherwise the first matching bag slot wins, and worn slots are not searched.
  if (wantedId < 0) return nullptr;
  for (auto& slot : metaInventorySlots)
    if (slot && slot->ItemContainer && slot->ItemContainer->MetaID() == static_cast<std::uint32_t>(wantedId))
      return slot.Get();
  return nullptr;
}

void InventoryPopUp::ShowCMDes(int) {
  // Toggles by the panel's actual state, so no flag of its own can drift from what is on screen.
  if (ciim) ciim->Enable(!ciim->Enabled());
}

std::string InventoryPopUp::SetDescription(bool first, const std::string& descSource) {
  return ItemDescriptionText(first, descSource);
}

void InventoryPopUp::SetBindConsume(int bindedSlot, ItemRef itemContainer) {
  PlayerEntityOperator::SetBindConsumePanel(bindedSlot, std::move(itemContainer));
}

void InventoryPopUp::ShowSlotPrevew(MetaItemSlot* metaItemSlot, bool equiped) {
  // ShowActions reads the item without testing it, so an empty slot has to end here.
  if (!metaItemSlot || !metaItemSlot->ItemContainer) {
    CloseSlotPreview();
    return;
  }
  ShowActions(*metaItemSlot, equiped);
  FillItemPreview(PreviewWidgets(), metaItemSlot, PreviewVariant::Inventory);
}

// The change is a plain function pointer, so its lambdas cannot capture and get the item and slot
// as arguments. A caller that needs only one of them passes a filler for the other.
void InventoryPopUp::WhenUnlocked(void (*change)(ItemRef, int), ItemRef item, int slot) {
  auto* entity = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  // The lock is tested at the moment of the press, not when the button was set up. A locked
  // character drops the change without queuing it; with no entity in the scene it goes through.
  if (entity && entity->ChangePositionAndEventsLocked()) return;
  change(std::move(item), slot);
}

void InventoryPopUp::ShowActions(MetaItemSlot& slot, bool equiped) {
  // Handlers of the previously shown item are removed, or one press would act on both items.
  if (previewButton) previewButton->Pressed.Clear();
  for (auto& group : {thirdWeaponSlots, twoRingSlots, twoConsumeSlots})
    if (group) group->SetActive(false);
  // The bar is opened again with a handler that does nothing, so that a tap on it uses nothing while the player
  // looks at an item.
  if (auto* bar = UISingleton::Current()->ShowPopUp<BindedConsumePopUP>())
    bar->Subcribe(engine::Action<int>(this, &InventoryPopUp::Nothing));
  // Off by default; only the last branch below turns it on again, so items with their own button
  // group never show it as well.
  if (previewButton) previewButton->SetEnable(false);

  // Items are taken by value: an equip redraws this very slot and gives it another item.
  ItemRef item = slot.ItemContainer;
  auto& meta = *item->MetaItem;
  auto family = slot.MetaItemArchType;
  auto slotType = static_cast<int>(meta.ItemSlotType);
  // The branches go from special to general. A worn weapon or ring skips its group of buttons and
  // reaches the last branch, which offers to take it off.
  if (!equiped && family == MetaItemArchType::Weapon) {
    if (thirdWeaponSlots) thirdWeaponSlots->SetActive(true);
    // The limit of 3 matches the length of kWeaponSets. The handlers copy k, since each must keep
    // the value of its own turn of the loop.
    for (int k = 0; k < static_cast<int>(equipMultiSlots.size()) && k < 3; ++k)
      ConnectPress(equipMultiSlots[k].Get(), k,
                   engine::Action<int>([this, item, k](int) {
                     WhenUnlocked([](ItemRef it, int s) { PlayerEntityOperator::SetWeaponToSlot(std::move(it), s); },
                                  item, kWeaponSets[k]);
                   }).TiedTo(*this));
  } else if (!equiped && family == MetaItemArchType::Jewerly &&
             (meta.ItemSlotType == ItemSlotType::Ring || meta.ItemSlotType == ItemSlotType::Earring)) {
    if (twoRingSlots) twoRingSlots->SetActive(true);
    for (int k = 0; k < static_cast<int>(equipMultiRings.size()) && k < 2; ++k)
      ConnectPress(equipMultiRings[k].Get(), k,
                   engine::Action<int>([this, item, slotType, k](int) {
                     // The first button uses the number of the item's own slot type and the second
                     // the number after it, so the two places of a pair must be numbered
                     // consecutively.
                     WhenUnlocked([](ItemRef it, int s) { PlayerEntityOperator::SetJewerly(std::move(it), s, true); },
                                  item, slotType + k);
                   }).TiedTo(*this));
  } else if (family == MetaItemArchType::Etc) {
    // Other consumables get no action at all: every group and the button were switched off above,
    // and only the preview is filled afterwards.
    if (!Bindable(meta.ExcliseveAdditiveStatsValue)) return;
    if (twoConsumeSlots) twoConsumeSlots->SetActive(true);
    // The first button binds and the second unbinds; each is connected only if it was authored.
    if (equipMultiConsume.size() > 0)
      ConnectPress(equipMultiConsume[0].Get(), 0, engine::Action<int>([this, item](int) { Bind(item); }).TiedTo(*this));
    if (equipMultiConsume.size() > 1)
      ConnectPress(equipMultiConsume[1].Get(), 1,
                   engine::Action<int>([this, item](int) { Unbind(item); }).TiedTo(*this));
  } else if (previewButton) {
    previewButton->SetEnable(true);
    previewButton->SetText(engine::Widgets::Text(equiped ? "unequp" : "invequip"));
    // The index is copied out because the handler runs later and must not hold on to the slot
    // reference.
    int index = slot.Index;
    if (equiped)
      previewButton->Pressed +=
          engine::Action<int>([this, index](int) {
            // Taking off goes by worn position alone, so the item argument is null and unused.
            WhenUnlocked([](ItemRef, int s) { PlayerEntityOperator::UnequipItem(s); }, nullptr, index);
          }).TiedTo(*this);
    else
      previewButton->Pressed +=
          engine::Action<int>([this, item](int) {
            // Here the item decides and the 0 is unused.
            WhenUnlocked([](ItemRef it, int) { PlayerEntityOperator::SetItem(std::move(it), true); }, item, 0);
          }).TiedTo(*this);
  }
}

// Binding takes two taps: this one opens the bar with a new handler, and the tap on a bar slot
// then picks where the item goes. The handler holds its own copy of the item, since the preview is
// already closed by then.
void InventoryPopUp::Bind(ItemRef item) {
  CloseSlotPreview();
  auto* bar = UISingleton::Current()->ShowPopUp<BindedConsumePopUP>();
  if (!bar) return;
  bar->Subcribe(
      engine::Action<int>([item](int slot) { PlayerEntityOperator::SetBindConsumePanel(slot, item); }).TiedTo(*this));
}

// Unlike Bind this acts at once and needs no slot from the player, as the item's meta id is
// enough. The item must not be null; ShowActions connects this only for a slot that holds one.
void InventoryPopUp::Unbind(ItemRef item) {
  CloseSlotPreview();
  PlayerEntityOperator::RemoveAndSetBindConsumePanel(static_cast<int>(item->MetaID()));
}

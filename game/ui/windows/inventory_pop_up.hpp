#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/windows/item_preview.hpp"
#include "game/ui/windows/item_slot_list.hpp"

namespace engine {
class Grid;
class Label;
class Object;
class Panel;
class ScrollView;
class SpringPosition;
class Widget;
}  // namespace engine
class CustomItemInfoModul;
class InfoModul;
class MetaItemSlot;
class SimpleTextButton;

/// The inventory (window 14), opened as a pop-up from the HUD: the nineteen equipment slots, the carried items in a
/// filtered list, the gold, and a preview of the chosen item with what can be done with it (wear it, take it off,
/// choose a weapon set or a ring finger, bind a consumable to the quick-use bar). Every action goes through the
/// character operations, whose inventory event redraws the whole window. Closing hands the quick-use bar back to
/// the HUD.
///
/// Authored fields: "closeButtons", "closePreview", "equipedSlots" (one per equipment index), "equipMultiRings" (2),
/// "equipMultiSlots" (3), "equipMultiConsume" (2), "goldLabel", "grid", "infoModul", "itemType", "slotTemplate",
/// "previerwNameLabel", "previewButton", "previewSlot", "previewWidget", "sortingButtons" (one per family),
/// "springPanel", "statBonus", "statName", "stopSortedButton", "thirdWeaponSlots", "twoRingSlots",
/// "twoConsumeSlots", "uipanel", "uIScrollView", "cm_des_button", "cm_des_button_txt", "ciim".
class InventoryPopUp : public UIWindow {
 public:
  static constexpr float kSpringStrength = 30;
  /// Where the list's content rests when scrolled to its start, design pixels.
  static constexpr float kListStartY = 203;
  /// The first sort after an open, which always resets the scroll.
  static constexpr int kNoSort = -1111;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;

  void ShowSlotPrevew(MetaItemSlot* metaItemSlot, bool equiped);
  void ShowInventoryPreview(int slotIndex);
  void ShowEquipedPreview(int slotIndex);
  void CloseSlotPreview(int ignored = 0);
  void InventoryChagned();
  void DrawCurrentGold();
  void UploadEquiped();
  void UploadInventory();
  void PrepareCountSlots(int lenghtDiffrence);
  void SetSlotsData(const std::vector<ItemRef>& inventory);
  void ShowSortedInventory(int typeSorted);
  void EnableSortButtons(int typeSorted);
  /// The first live slot whose item has catalog id `wantedId`; none for a negative id or no match.
  MetaItemSlot* GetItemContainerVirtual(int wantedId);
  void ShowCMDes(int ignored);
  static std::string SetDescription(bool first, const std::string& descSource);
  void SetBindConsume(int bindedSlot, ItemRef itemContainer);
  void Nothing(int) {}
  /// The close buttons' operation.
  void SClose();

  std::vector<engine::Ref<SimpleTextButton>> closeButtons;
  engine::Ref<SimpleTextButton> closePreview;
  int currentItemArchType = -1;
  std::vector<engine::Ref<MetaItemSlot>> equipedSlots = std::vector<engine::Ref<MetaItemSlot>>(10);
  std::vector<engine::Ref<SimpleTextButton>> equipMultiRings;
  std::vector<engine::Ref<SimpleTextButton>> equipMultiSlots;
  std::vector<engine::Ref<SimpleTextButton>> equipMultiConsume;
  engine::Ref<engine::Label> goldLabel;
  engine::Ref<engine::Grid> grid;
  engine::Ref<InfoModul> infoModul;
  engine::Ref<engine::Label> itemType;
  std::vector<engine::Ref<MetaItemSlot>> metaInventorySlots;
  std::vector<engine::Ref<MetaItemSlot>> poolSlots;
  std::string slotTemplate;
  engine::Ref<engine::Label> previerwNameLabel;
  engine::Ref<SimpleTextButton> previewButton;
  engine::Ref<MetaItemSlot> previewSlot;
  engine::Ref<engine::Widget> previewWidget;
  std::vector<engine::Ref<SimpleTextButton>> sortingButtons;
  engine::Ref<engine::SpringPosition> springPanel;
  std::vector<engine::Ref<engine::Label>> statBonus;
  engine::Ref<engine::Label> statName;
  engine::Ref<SimpleTextButton> stopSortedButton;
  engine::Ref<engine::Object> thirdWeaponSlots;
  engine::Ref<engine::Object> twoRingSlots;
  engine::Ref<engine::Object> twoConsumeSlots;
  engine::Ref<engine::Panel> uipanel;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<SimpleTextButton> cm_des_button;
  engine::Ref<engine::Label> cm_des_button_txt;
  engine::Ref<CustomItemInfoModul> ciim;
  bool wantFixPanel = false;
  int prevsorttype = kNoSort;

 private:
  ItemSlotList List();
  ItemPreviewWidgets PreviewWidgets() const;
  void HideCustomDescription();
  void ShowActions(MetaItemSlot& slot, bool equiped);
  /// Runs an equipment change unless the main character's events are locked.
  void WhenUnlocked(void (*change)(ItemRef, int), ItemRef item, int slot);
  void Bind(ItemRef item);
  void Unbind(ItemRef item);
  void Subscribe(bool on);
};

#pragma once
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

/// The base of the windows where the player deals with an NPC over a list of items (the shop, selling, the
/// blacksmith's enchanting): the scrolling list of slots, the optional family filter, the optional price order, the
/// preview with its one action button, the gold, and the closing. What the list holds and what the action does is
/// the subclasses' business. An opener opens the window first, then hands it the list.
///
/// Authored fields: "currentItemArchType", "dumpSortingWidget", "goldLabel", "grid", "infoModul", "itemName",
/// "itemType", "slotTemplate", "previewButton", "previewSlot", "sortingButtons", "sortingWidget", "springPanel",
/// "statBonus", "statName", "stopSortedButton", "uipanel", "uIScrollView", "widgetShowInfo", "windowLabel",
/// "cm_des_button", "cm_des_button_txt", "ciim".
class ItemVendorWindow : public UIWindow {
 public:
  static constexpr float kSpringStrength = 30;
  /// Where the list's content rests when scrolled to its start, design pixels.
  static constexpr float kListStartY = 250;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;

  /// Selects live slot `ind`: the action button takes its index and the preview shows it.
  virtual void DrawSelectedItem(int ind);
  /// Whether a slot press may select now.
  virtual bool ApprouveClick() { return true; }
  /// The vendor preview of the slot; with `addictionEnchant` it compares with the next enchant level.
  virtual void ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant);
  /// The action button's press for live slot `idList`; here it applies the filter again.
  virtual void UseVendorOnItem(int idList);
  /// What closing by the close button does after `Close`.
  virtual void AddictClose() {}

  /// Shows a new list, the caller's; with `priceSort` it is put in ascending price order in place.
  void SetItemContainers(std::vector<ItemRef>& itemContainers, const std::string& nameWindow, bool priceSort,
                         bool canAcrhSort);
  void ShowSortedInventory(int typeSorted);
  void EnableSortButtons(int typeSorted);
  /// -1 when `fi` is cheaper than `si`, otherwise 1.
  static int SortByPrice(const ItemRef& fi, const ItemRef& si);
  void PrepareCountSlots(int lenghtDiffrence);
  void SetSlotsData(const std::vector<ItemRef>& items);
  void DrawCurrentGold();
  void ShowCMDes(int ignored);
  static std::string SetDescription(bool first, const std::string& descSource);
  /// The close button: `Close`, then `AddictClose`.
  void SClose();
  /// The item of live slot `index`, or none.
  ItemRef ItemAt(int index) const;

  std::vector<engine::Ref<MetaItemSlot>> cashedSlotsVendor;
  int currentItemArchType = -1;
  engine::Ref<engine::Object> dumpSortingWidget;
  engine::Ref<engine::Label> goldLabel;
  engine::Ref<engine::Grid> grid;
  engine::Ref<InfoModul> infoModul;
  engine::Ref<engine::Label> itemName;
  engine::Ref<engine::Label> itemType;
  std::vector<engine::Ref<MetaItemSlot>> poolSlots;
  std::string slotTemplate;
  engine::Ref<SimpleTextButton> previewButton;
  engine::Ref<MetaItemSlot> previewSlot;
  std::vector<engine::Ref<SimpleTextButton>> sortingButtons;
  engine::Ref<engine::Object> sortingWidget;
  engine::Ref<engine::SpringPosition> springPanel;
  std::vector<engine::Ref<engine::Label>> statBonus;
  engine::Ref<engine::Label> statName;
  engine::Ref<SimpleTextButton> stopSortedButton;
  engine::Ref<engine::Panel> uipanel;
  engine::Ref<engine::ScrollView> uIScrollView;
  bool wantFixPanel = false;
  engine::Ref<engine::Widget> widgetShowInfo;
  engine::Ref<engine::Label> windowLabel;
  engine::Ref<SimpleTextButton> cm_des_button;
  engine::Ref<engine::Label> cm_des_button_txt;
  engine::Ref<CustomItemInfoModul> ciim;

 protected:
  void HidePreview();
  void HideCustomDescription();
  ItemPreviewWidgets PreviewWidgets() const;

 private:
  ItemSlotList List();
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/windows/item_preview.hpp"
#include "game/ui/windows/item_slot_list.hpp"

namespace engine {
class Grid;
class Label;
class ScrollView;
class Widget;
}  // namespace engine
class InfoModul;
class MetaItemSlot;
class SimpleTextButton;

/// The loot preview (window 19): the items the player is about to receive, each to be looked at, and the choice
/// handed back to whoever opened it. Take (or the device's interact button) runs the opener's action once and
/// closes; closing any other way runs nothing. An opener opens the window, then `SetItems`, then `PickUp`.
///
/// Authored fields: "label", "uIScrollView", "grid", "slotTemplate", "CloseButton", "TakeButton", "labelAccept",
/// "previerwNameLabel", "previewWidget", "previewSlot", "infoModul", "itemType", "statBonus", "statName",
/// "closePreview".
class PopUpLootPreview : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;

  /// Shows the items, the caller's list, under a title and with a take text, both shown as given.
  void SetItems(const std::vector<ItemRef>& containers, const std::string& labelName,
                const std::string& buttonAcceptText);
  /// The action that taking runs, replacing any earlier one.
  void PickUp(engine::Action<> act);
  void TakeReward(int ignored = 0);
  /// The device's interact button while the window is open.
  void TakeLoot();
  void SClose(int ignored = 0);
  void PreviewItem(int obj);
  void CloseSlotPreview(int ignored = 0);
  void ShowSlotPrevew(MetaItemSlot* slot, bool ignored);
  static std::string SetDescription(bool first, const std::string& descSource);
  void PrepareCountSlots(int lenghtDiffrence);
  void SetSlotsData(const std::vector<ItemRef>& inventory);

  engine::Ref<engine::Label> label;
  engine::Ref<engine::ScrollView> uIScrollView;
  engine::Ref<engine::Grid> grid;
  std::vector<engine::Ref<MetaItemSlot>> metaInventorySlots;
  std::vector<engine::Ref<MetaItemSlot>> poolSlots;
  std::string slotTemplate;
  engine::Ref<SimpleTextButton> CloseButton;
  engine::Ref<SimpleTextButton> TakeButton;
  engine::Ref<engine::Label> labelAccept;
  engine::Action<> Picked;
  engine::Ref<engine::Label> previerwNameLabel;
  engine::Ref<engine::Widget> previewWidget;
  engine::Ref<MetaItemSlot> previewSlot;
  engine::Ref<InfoModul> infoModul;
  engine::Ref<engine::Label> itemType;
  std::vector<engine::Ref<engine::Label>> statBonus;
  engine::Ref<engine::Label> statName;
  engine::Ref<SimpleTextButton> closePreview;

 private:
  ItemSlotList List();
  void ListenToDevice(bool on);
};

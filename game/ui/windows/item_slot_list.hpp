#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/data/items/item_container.hpp"

namespace engine {
class Grid;
class Object;
class Panel;
class ScrollView;
class SpringPosition;
}  // namespace engine
class MetaItemSlot;
class SimpleTextButton;

/// Gives a button of the item windows its callback value and `handler` as its only press handler; a button the
/// template leaves out is skipped.
template <class Button>
void ConnectPress(Button* button, int value, engine::Action<int> handler) {
  if (!button) return;
  button->callBackObject = value;
  button->Pressed.Clear();
  button->Pressed += std::move(handler);
}

/// The list of item slots that the inventory and the vendor windows share: live slots show the list's entries in
/// order, spare slots wait in the pool, parked under the window and switched off. Slots are never destroyed.
struct ItemSlotList {
  using Slots = std::vector<engine::Ref<MetaItemSlot>>;

  /// Grows or shrinks the live list by `difference`: spare slots come back before new ones are made from the
  /// template under the grid; surplus slots leave from the end.
  void Resize(int difference);
  /// Live slot i shows item i, is shown, and reports its press with value i to `pressed` alone.
  void Show(const std::vector<ItemRef>& items, const engine::Action<int>& pressed);
  /// Shows the live slots of family `type` (-1 every slot) under the grid, in list order; the others are parked.
  void Filter(int type);
  void Reposition();
  /// Back to the start of the list: `panel` stays off until `PanelBack` the next frame, the spring (strength 30)
  /// pulls the content to `startY`, the scroll view starts over.
  void Rewind(engine::Panel* panel, engine::SpringPosition* spring, float startY, bool& panelOff);
  /// The frame after a rewind: the list's panel is on again.
  static void PanelBack(engine::Panel* panel, bool& panelOff);
  /// Marks the chosen filter: sort button i cannot be pressed when i is `type`, `showAll` when `type` is -1.
  static void MarkSortButtons(const std::vector<engine::Ref<SimpleTextButton>>& sortingButtons,
                              SimpleTextButton* showAll, int type);

  Slots* live = nullptr;
  Slots* pool = nullptr;
  engine::Object* window = nullptr;
  engine::Grid* grid = nullptr;
  engine::ScrollView* scrollView = nullptr;
  std::string slotTemplate;
};

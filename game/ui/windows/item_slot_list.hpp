#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/data/items/item_container.hpp"

namespace engine {
class Grid;
class Object;
class ScrollView;
}  // namespace engine
class MetaItemSlot;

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

  Slots* live = nullptr;
  Slots* pool = nullptr;
  engine::Object* window = nullptr;
  engine::Grid* grid = nullptr;
  engine::ScrollView* scrollView = nullptr;
  std::string slotTemplate;
};

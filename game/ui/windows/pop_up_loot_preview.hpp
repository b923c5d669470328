#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"

/// A list of items to take (window 19): loot, or the price of a passage.
class PopUpLootPreview : public UIWindow {
 public:
  void SetItems(std::vector<ItemRef> items, const std::string& title, const std::string& acceptText);
  /// The accept button's action.
  void PickUp(engine::Action<> taken);
};

#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The blacksmith's enchanting (window 9).
class EnchantItemWindow : public UIWindow {
 public:
  /// Lists the items of that mode: 0 equipment, 1 consumables, 3 spheres.
  void TypeEnchanting(int mode);
};

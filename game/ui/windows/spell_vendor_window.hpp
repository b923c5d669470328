#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The trainer's spells of the character's master class (window 24).
class SpellVendorWindow : public UIWindow {
 public:
  /// Builds the learn and upgrade lists anew.
  void RedrawFull();
};

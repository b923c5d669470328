#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The attribute window, opened as a pop-up from the HUD and from the attribute tutorial.
class StatsPopUp : public UIWindow {
 public:
  /// Opened from a world (the HUD's `InGame`).
  bool ingame = false;
};

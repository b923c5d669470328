#pragma once
#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

/// The loading screen, opened over the other windows: one tip picture with its label.
class ArenaResultWindow : public UIWindow {
 public:
  /// Raised once the shown tip picture has loaded; opening the window clears it.
  engine::Event<> ScreenLoaded;
  /// Loads the shown tip picture, sets it and then raises `ScreenLoaded`.
  void LoadScreen();
};

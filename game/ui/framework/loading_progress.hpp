#pragma once
#include <string>

#include "game/ui/framework/ui_window.hpp"

/// The start-up loading bar.
class LoadingProgress : public UIWindow {
 public:
  /// Resets the bar to 0 of that many steps.
  void Init(int steps);
  /// Counts one step done and shows the text as the last step.
  void Push(const std::string& text);
};

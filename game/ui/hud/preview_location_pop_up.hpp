#pragma once
#include <string>

#include "game/ui/framework/ui_window.hpp"

/// The location banner.
class PreviewLocationPopUp : public UIWindow {
 public:
  /// Fades the text in and out, then closes.
  void Show(const std::string& text);
};

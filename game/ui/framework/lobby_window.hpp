#pragma once
#include <string>

#include "game/ui/framework/ui_window.hpp"

/// The lobby: the roster of the account's characters, world entry, creation and deletion.
class LobbyWindow : public UIWindow {
 public:
  /// Highlights the button of that character GUID and un-highlights the others.
  void SelectedButtonHL(const std::string& guid);
};

#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"

class QuestExecutionOrder;

/// The heads-up display.
class GamePlayWindow : public UIWindow {
 public:
  /// The HUD plays a stay (set once the world is ready); the settings window shows its exit buttons by it.
  bool InGame = false;
  /// Shows or hides the action buttons.
  void EnableFightPad(bool show);
  /// Shows or hides the top container; every opening shows it again.
  void EnableTopContainer(bool show);
  /// Destroys all nameplates and prompts and hides the boss bar.
  void ClearLabels();
  void EnableChat(bool show);
  /// Destroys all interactive prompts.
  void OnPopHideAll();

  /// The compass strip at the top of the screen.
  class HorizontalTracker : public engine::Component {
   public:
    /// Rebuilds the compass marks from the orders whose current task has a waypoint in the current world.
    void PushMarks(const std::vector<std::shared_ptr<QuestExecutionOrder>>& orders);
  };
};

/// Queued event banners of three lines.
class EventPopUp : public UIWindow {
 public:
  void OpenView(const std::string& title, const std::string& first, const std::string& second, bool flag);
};

/// NPC dialogue pages.
class DialoguePopUp : public UIWindow {
 public:
  /// A conversation of several pages; `action` runs when it closes.
  void SetTextPull(const std::vector<std::string>& speakers, const std::vector<std::string>& texts,
                   engine::Action<> action);
  /// One line for a few seconds.
  void SetTextOneShot(const std::string& speaker, const std::string& text);
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Grid;
class Label;
}  // namespace engine
class SimpleTextButton;

/// The titled list of choices that traders, trainers, blacksmiths, invaders, the arena keeper and the quest list
/// offer (window 23): one button per choice, each running the action of its place. Buttons are kept between
/// showings, spare ones in a pool.
///
/// Authored fields: "labelWindow" (the title), "buttonTemplate" (template of one choice button), "uIGrid".
class ShowBySelectedWindow : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  /// The title and one button per name; button i runs `actions` i, which must have at least as many entries.
  void SetButtons(const std::string& nameWindow, const std::vector<std::string>& names,
                  const std::vector<engine::Action<>>& actions);
  void InvokeCashed(int idCashedAction);
  /// The close button: the HUD is shown again when it is not open, then the list closes.
  void SClose();

  std::vector<engine::Action<>> cashedActions;
  std::vector<engine::Ref<SimpleTextButton>> currentButtons;
  engine::Ref<engine::Label> labelWindow;
  std::vector<engine::Ref<SimpleTextButton>> poolButtons;
  std::string buttonTemplate;
  engine::Ref<engine::Grid> uIGrid;
};

#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/ui/framework/ui_window.hpp"

namespace engine {
class Sprite;
}
class SimpleTextButton;

/// A single "use" button that runs a world object's interaction once (window 13). World objects offer their
/// interactions through the HUD's prompts; this window is kept for content that wants a button of its own.
///
/// Authored fields: "iconActive", "simpleTextButton".
class InteractiovPopUp : public UIWindow {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Close() override;

  void ChangeIcon(const std::string& nameIcon);
  void SetCallBack(engine::Action<> action);
  void RemoveCallBack(const engine::Action<>& action);
  void ExecuteInteractive(int ignored);

  engine::Ref<engine::Sprite> iconActive;
  engine::Event<> onInteractiveExecute;
  engine::Ref<SimpleTextButton> simpleTextButton;
};

/// A window with template content only (window 42), opened by the HUD's button.
class AdsPopUp : public UIWindow {
 public:
  void SClose() { Close(); }
};

/*
 * Ties one button to the actions registered through SetCallBack and runs them at the next press.
 * ChangeIcon makes the icon visible and Close hides it again, while registered actions stay in
 * place across a closing.
 */
#include "game/ui/hud/windows/interactiov_pop_up.hpp"

#include "engine/widgets/sprite.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

TARNMAIN_COMPONENT(InteractiovPopUp);
TARNMAIN_COMPONENT(AdsPopUp);
TARNMAIN_UI_OPERATION(AdsPopUp, SClose);

void InteractiovPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("iconActive", iconActive);
  v("simpleTextButton", simpleTextButton);
}

void InteractiovPopUp::InitWindow() {
  if (simpleTextButton) {
    // Cleared first, so that a repeated InitWindow does not leave the handler attached twice.
    simpleTextButton->Pressed.Clear();
    simpleTextButton->Pressed += engine::Action<int>(this, &InteractiovPopUp::ExecuteInteractive);
  }
  UIWindow::InitWindow();
}

UIWindow* InteractiovPopUp::Close() {
  if (iconActive) iconActive->SetAlpha(0);
  return UIWindow::Close();
}

void InteractiovPopUp::ChangeIcon(const std::string& nameIcon) {
  if (!iconActive) return;
  iconActive->SetAlpha(1);
  iconActive->SetSpriteName(nameIcon);
}

void InteractiovPopUp::SetCallBack(engine::Action<> action) { onInteractiveExecute += std::move(action); }

void InteractiovPopUp::RemoveCallBack(const engine::Action<>& action) { onInteractiveExecute -= action; }

void InteractiovPopUp::ExecuteInteractive(int) {
  if (onInteractiveExecute.Empty()) return;
  // Emptied before the copy runs, so an action registered by a running one is kept for the next
  // press.
  auto actions = onInteractiveExecute;
  onInteractiveExecute.Clear();
  actions();
}

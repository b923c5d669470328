/*
 * Shows a list of choices whose buttons carry just an index, while the actions wait in
 * `cashedActions`. SetButtons fits the number of buttons to the names and rewires them; a press
 * reaches InvokeCashed, which runs the action at that index. Close forgets the actions but keeps
 * the buttons for the next list.
 */
#include "game/ui/framework/show_by_selected_window.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"

void ShowBySelectedWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("labelWindow", labelWindow);
  v("buttonTemplate", buttonTemplate);
  v("uIGrid", uIGrid);
}

UIWindow* ShowBySelectedWindow::Open() {
  UISingleton::PlaySound("popup");
  return UIWindow::Open();
}

UIWindow* ShowBySelectedWindow::Close() {
  cashedActions.clear();
  return UIWindow::Close();
}

void ShowBySelectedWindow::SetButtons(const std::string& nameWindow, const std::vector<std::string>& names,
                                      const std::vector<engine::Action<>>& actions) {
  if (labelWindow) labelWindow->SetText(nameWindow);
  // Without a grid the buttons hang directly under the window.
  auto* grid = uIGrid ? &uIGrid->GetObject() : &GetObject();
  int c = static_cast<int>(currentButtons.size());
  int n = static_cast<int>(names.size());
  for (int added = c; added < n; ++added) {
    SimpleTextButton* button = TakePooledButton(poolButtons, buttonTemplate, grid);
    if (!button) {
      engine::Log::Error("The choice list {} cannot make a button from {}", GetObject().Path(), buttonTemplate);
      return;
    }
    currentButtons.emplace_back(button);
  }
  // Takes the surplus from the front, going backwards so that erasing does not shift the indices
  // still to come. With 5 buttons and 3 names, 1 and then 0 go to the pool.
  for (int i = c - n - 1; i >= 0; --i) {
    auto* button = currentButtons[i].Get();
    currentButtons.erase(currentButtons.begin() + i);
    if (button) PoolButton(poolButtons, *button, &GetObject());
  }
  cashedActions = actions;
  for (int i = 0; i < n && i < static_cast<int>(currentButtons.size()); ++i) {
    auto* button = currentButtons[i].Get();
    if (!button) continue;
    // A reused button still holds its earlier handler; without the clearing one press would run
    // the action twice.
    button->Pressed.Clear();
    button->SetText(names[i]);
    button->callBackObject = i;
    button->Pressed.Add(engine::Action<int>(this, &ShowBySelectedWindow::InvokeCashed));
    button->CantPress(false);
  }
  if (uIGrid) uIGrid->Reposition();
}

void ShowBySelectedWindow::InvokeCashed(int idCashedAction) {
  if (idCashedAction < 0 || idCashedAction >= static_cast<int>(cashedActions.size())) {
    engine::Log::Error("The choice {} of {} has no action", idCashedAction, GetObject().Path());
    return;
  }
  // A copy: the action may close this list (which forgets the actions) or fill it anew.
  auto action = cashedActions[idCashedAction];
  action();
}

void ShowBySelectedWindow::SClose() {
  GamePlayWindow::ShowAgain();
  Close();
}

TARNMAIN_COMPONENT(ShowBySelectedWindow);
TARNMAIN_UI_OPERATION(ShowBySelectedWindow, SClose);

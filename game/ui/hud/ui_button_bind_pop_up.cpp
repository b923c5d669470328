/*
 * Edits the HUD layout on draggable copies of its controls. Open sizes the copies and Redraw
 * places them; DragInLayout then moves a copy directly, so the copies' local positions are the
 * unsaved layout until SaveLayout reads them into the local configuration.
 */
#include "game/ui/hud/ui_button_bind_pop_up.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"

TARNMAIN_COMPONENT(UIButtonBindPopUp);
TARNMAIN_COMPONENT(DragInLayout);
TARNMAIN_UI_OPERATION(UIButtonBindPopUp, ResetLayout);
TARNMAIN_UI_OPERATION(UIButtonBindPopUp, SaveWE);

void UIButtonBindPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("bbs", bbs);
  v("joystickWidget", joystickWidget);
  v("fightWidgetTr", fightWidgetTr);
  v("joystickScaleMinMax", joystickScaleMinMax);
  v("fightWidgetScaleMinMax", fightWidgetScaleMinMax);
  v("fightWidgetLocalPosMinMax", fightWidgetLocalPosMinMax);
}

UIWindow* UIButtonBindPopUp::Open() {
  if (auto& config = PlayerEntity::LocalConfig) {
    // The stored sizes are blend factors: with the default joystick scales of 1 and 2, a
    // joystickSize of 0.5 gives 1.5. Without a configuration the copies keep their template size.
    if (joystickWidget)
      joystickWidget->SetLocalScale(engine::Lerp(joystickScaleMinMax[0], joystickScaleMinMax[1], config->joystickSize));
    if (fightWidgetTr) {
      fightWidgetTr->SetLocalScale(
          engine::Lerp(fightWidgetScaleMinMax[0], fightWidgetScaleMinMax[1], config->fightWidget));
      fightWidgetTr->SetLocalPosition(
          engine::Lerp(fightWidgetLocalPosMinMax[0], fightWidgetLocalPosMinMax[1], config->fightWidget));
    }
  }
  Redraw();
  return UIWindow::Open();
}

void UIButtonBindPopUp::Redraw() {
  auto* windows = UISingleton::Current();
  windows->RepositonBtns(bbs);
  if (auto* bar = windows->GetWindow<BindedConsumePopUP>()) bar->RedrawPosition();
  if (auto* hud = windows->GetWindow<GamePlayWindow>()) hud->RedrawPosition();
}

void UIButtonBindPopUp::SaveLayout() {
  auto& config = PlayerEntity::LocalConfig;
  if (!config) return;
  for (auto& button : bbs)
    if (auto* control = button.BindedTransform.Get())
      config->GetBindPosesButtons(button.index).pps = control->LocalPosition();
  // Runs after the loop, so the consumable bar and the HUD reposition once the new places are in
  // the record.
  Redraw();
  PlayerEntity::SavePlayerLocalConfigs();
}

void UIButtonBindPopUp::ResetLayout() {
  auto& config = PlayerEntity::LocalConfig;
  if (!config) return;
  for (auto& button : bbs) config->GetBindPosesButtons(button.index).pps = button.defaultPos;
  // SaveLayout reads places from the copies, so they must be moved to the defaults first;
  // otherwise their old places would overwrite the defaults just written to the record.
  UISingleton::Current()->RepositonBtns(bbs);
  SaveLayout();
}

void UIButtonBindPopUp::SaveWE() {
  SaveLayout();
  Close();
}

void DragInLayout::OnDrag(const engine::Vec2& delta) {
  // Screen pixels to the control's parent frame, through the UI root's scale.
  auto* root = engine::UIRoot::Main();
  auto& object = GetObject();
  if (!root || !object.Parent()) return;
  // Taking the difference of two converted points leaves a pure displacement, free of where the
  // screen origin lies in the world. Its z is dropped below, so the control keeps its depth.
  engine::Vec3 from = root->ScreenToWorld({0, 0});
  engine::Vec3 to = root->ScreenToWorld(delta);
  engine::Vec3 local = object.Parent()->InverseTransformVector(to - from);
  object.SetLocalPosition(object.LocalPosition() + engine::Vec3(local.x, local.y, 0));
}

/*
 * Turns a carrier of spell icons by dragging. A press records the starting angle, drags turn the
 * carrier, and the release either asks for a roll or eases it back to rest. While `rotated` is
 * set, presses and drags are ignored. SRCorrect then keeps the icons upright and fades them near
 * the edge.
 */
#include "game/ui/hud/windows/spell_roller_widget.hpp"

#include <cmath>

#include "engine/scene/object.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/widget.hpp"

TARNMAIN_COMPONENT(SpellRollerWidget);

void SpellRollerWidget::Fields(engine::FieldVisitor& v) {
  v("spellWidget", spellWidget);
  v("spellTransforms", spellTransforms);
  v("timeRollSR", timeRollSR);
  v("minDeltaForScroll", minDeltaForScroll);
  v("srWdgt", srWdgt);
  v("srBox", srBox);
  v("parentWidget", parentWidget);
  v("treshold", treshold);
}

float SpellRollerWidget::CarrierAngle() const { return spellWidget ? spellWidget->LocalEulerAngles().z : 0; }

void SpellRollerWidget::OnPress(bool down) {
  if (rotated) return;
  if (down) {
    startAngle = CarrierAngle();
    KillTweener();
    return;
  }
  endAngle = CarrierAngle();
  ResetPosition();
}

void SpellRollerWidget::OnDrag(const engine::Vec2& delta) { Turn(delta.y); }

void SpellRollerWidget::DragFromChild(float delta) { Turn(delta); }

void SpellRollerWidget::Turn(float delta) {
  if (rotated || !spellWidget) return;
  // A return still running would pull against the finger, so it is stopped before the angle is
  // changed.
  KillTweener();
  auto euler = spellWidget->EulerAngles();
  spellWidget->SetEulerAngles({0, 0, euler.z + delta * kDragTurn});
}

void SpellRollerWidget::ResetPosition() {
  // Only a turn larger than minDeltaForScroll asks for a roll; one equal to it or smaller returns
  // to tweenReturnRotation over timeRollSR.
  if (std::fabs(engine::DeltaAngle(endAngle, startAngle)) > minDeltaForScroll) {
    WantSpellRoll(startAngle < endAngle ? 1 : -1);
  } else if (spellWidget) {
    tweener = engine::Tweens::LocalRotate(*spellWidget, tweenReturnRotation, timeRollSR, engine::RotateMode::Fast);
  }
  startAngle = endAngle = 0;
}

void SpellRollerWidget::TweenerRotation() {
  if (rotated) startAngle = CarrierAngle();
  SRCorrect();
}

void SpellRollerWidget::SRCorrect() {
  if (!spellWidget) return;
  auto scale = spellWidget->LocalScale();
  // Cancels the carrier's scale: at 0.5 the icons get 2 and keep their size. An axis of 0 uses 1
  // to avoid dividing by zero.
  scaleFactor = {scale.x != 0 ? 1 / scale.x : 1, scale.y != 0 ? 1 / scale.y : 1, scale.z != 0 ? 1 / scale.z : 1};
  for (std::size_t i = 0; i < spellTransforms.size(); ++i) {
    auto* icon = spellTransforms[i].Get();
    if (!icon) continue;
    icon->SetRotation(engine::Quat(1, 0, 0, 0));
    icon->SetLocalScale(scaleFactor);
    reusableFlt = parentWidget ? parentWidget->InverseTransformPoint(icon->Position()).x : 0;
    // If treshold were 100 and kFadeWidth 50, an icon at x = 80 would get alpha 20 / 50 = 0.4.
    // From x = 100 on, alpha is 0 and its box is disabled.
    float visible = engine::Clamp(treshold - reusableFlt, 0.0f, kFadeWidth);
    reusableBool = visible != 0;
    if (i < srWdgt.size() && srWdgt[i]) srWdgt[i]->SetAlpha(visible / kFadeWidth);
    if (i < srBox.size() && srBox[i]) srBox[i]->SetEnabled(reusableBool);
  }
}

void SpellRollerWidget::SetTweenReturnPosition(const engine::Vec3& rotation) {
  // Ignored during a roll, so the resting angle does not change midway.
  if (!rotated) tweenReturnRotation = rotation;
}

void SpellRollerWidget::KillTweener() {
  tweener.Kill();
  tweener = {};
}

/*
 * Turns a held finger into movement events and animates the stick. PressStarted captures the
 * pointer, Execute then measures its offset from rootPosition, moves the stick and sends what
 * Output returns, and PressRealise sends a closing zero. Init has to supply rootPosition first,
 * because the offset is divided by it. The base class starts and times the animations.
 */
#include "game/ui/hud/controls/joystick_controller.hpp"

#include <cmath>

#include "engine/scene/object.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widgets.hpp"

TARNMAIN_COMPONENT(JoystickController);

void JoystickController::Fields(engine::FieldVisitor& v) {
  TouchElement::Fields(v);
  v("magnitude", magnitude);
  v("XBorderPos", XBorderPos);
  v("YBorderPos", YBorderPos);
  v("RealisedColor", RealisedColor);
  v("StartedColor", StartedColor);
  v("stickSprite", stickSprite);
  v("StickTransform", StickTransform);
  v("sprintSprite", sprintSprite);
  v("sprintDisabledColor", sprintDisabledColor);
  v("walkTreshHold", walkTreshHold);
  v("runtTreshHold", runtTreshHold);
  v("applyWalk", applyWalk);
  v("applyRun", applyRun);
}

void JoystickController::Init(const engine::Vec2& screenPosition) {
  rootPosition = screenPosition;
  if (stickSprite) stickSprite->SetColor(RealisedColor);
}

float JoystickController::ClampSecondValue(float value) const {
  if (value < walkTreshHold) return 0;
  if (value < runtTreshHold) return applyWalk;
  if (value > runtTreshHold) return applyRun;
  return value;
}

void JoystickController::PressStarted() {
  TouchElement::PressStarted();
  if (StickTransform) StickTransform->SetLocalScale(engine::Vec3(1.1f));
  touch = engine::Widgets::CurrentPointer();
}

void JoystickController::PressRealise() {
  TouchElement::PressRealise();
  if (StickTransform) StickTransform->SetLocalScale(engine::Vec3(1));
  // Execute sends nothing once the stick is released, so without this zero listeners would keep
  // the last movement.
  OnJoydeltaChanged(0, 0);
}

engine::Vec2 JoystickController::ClampOneValue(float size, const engine::Vec2& delta) {
  Xplus = delta.x > 0;
  Yplus = delta.y > 0;
  float sx = delta.x > 0 ? 1.0f : -1.0f;
  float sy = delta.y > 0 ? 1.0f : -1.0f;
  auto side = [this](float value) { return CustomBool ? ClampSecondValue(value) : value; };
  // The larger axis takes the full size, the other keeps its own value within that size. With the
  // default thresholds (0.8, -0.2) gives (1, -0.2), and with CustomBool set (1, -0.5). Equal axes
  // count as vertical.
  if (absDeltas.x > absDeltas.y) return {sx * size, engine::Clamp(sy * side(absDeltas.y), -size, size)};
  return {engine::Clamp(sx * side(absDeltas.x), -size, size), sy * size};
}

engine::Vec2 JoystickController::Output(const engine::Vec2& delta) {
  // Set before ClampOneValue, which reads it. One axis beyond the run boundary is enough to select
  // the run size.
  absDeltas = {std::fabs(delta.x), std::fabs(delta.y)};
  if (absDeltas.x < walkTreshHold && absDeltas.y < walkTreshHold) return {0, 0};
  if (absDeltas.x < runtTreshHold && absDeltas.y < runtTreshHold) return ClampOneValue(applyWalk, delta);
  if (absDeltas.x > runtTreshHold || absDeltas.y > runtTreshHold) return ClampOneValue(applyRun, delta);
  return delta;
}

void JoystickController::Execute() {
  TouchElement::Execute();
  // The base step above also has to run after the release, to play the release animation; only
  // reading the finger needs a hold.
  if (!pressed || !touch) return;
  // Relative to the stick's own screen coordinates, as the controls were tuned.
  engine::Vec2 delta{0};
  // With the centre at 200 px a finger at 150 px reads -0.5. A centre of 0 leaves the axis at 0
  // instead of dividing by zero.
  if (rootPosition.x != 0) delta.x = (touch->position.x - rootPosition.x) / rootPosition.x * 2;
  if (rootPosition.y != 0) delta.y = (touch->position.y - rootPosition.y) / rootPosition.y * 2;
  // The stick follows the raw offset, not the stepped output. The limit applies to the length:
  // with the defaults (1, 1) asks for (60, 60) and is cut to about (42, 42).
  if (StickTransform)
    StickTransform->SetLocalPosition(
        engine::ClampMagnitude(engine::Vec3(delta.x * XBorderPos, delta.y * YBorderPos, 0), magnitude));
  auto output = Output(delta);
  OnJoydeltaChanged(output.y, output.x);
}

void JoystickController::PlayAnimationStarted() {
  if (stickSprite) stickSprite->SetColor(engine::Lerp(stickSprite->GetColor(), StartedColor, speedDelta));
  TouchElement::PlayAnimationStarted();
}

void JoystickController::PlayAnimationRealise() {
  if (stickSprite) stickSprite->SetColor(engine::Lerp(stickSprite->GetColor(), RealisedColor, speedDelta));
  if (sprintSprite) sprintSprite->SetColor(sprintDisabledColor);
  if (StickTransform) {
    auto at = StickTransform->LocalPosition();
    // Each step covers a share of the remaining way: at a speedDelta of 0.4, a stick at 60 goes to
    // 36, then 21.6.
    StickTransform->SetLocalPosition(at + (engine::Vec3(0) - at) * speedDelta);
  }
  TouchElement::PlayAnimationRealise();
}

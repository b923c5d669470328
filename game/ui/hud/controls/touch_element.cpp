/*
 * Drives the press and release animations shared by the touch controls. TriggerTouchElement
 * records the state and calls PressStarted or PressRealise, which arm one animation and cancel the
 * other; Execute then advances the armed one until animTime runs out. Subclasses override these
 * steps and call the base versions, which keep the timer and speedDelta.
 */
#include "game/ui/hud/controls/touch_element.hpp"

#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"

TARNMAIN_COMPONENT(TouchElement);
TARNMAIN_COMPONENT(ActionButton);

void TouchElement::Fields(engine::FieldVisitor& v) {
  v("animationRealiseSpeed", animationRealiseSpeed);
  v("animationRealiseTime", animationRealiseTime);
  v("animationStartedSpeed", animationStartedSpeed);
  v("animationStartedTime", animationStartedTime);
  v("ignore", ignore);
}

void TouchElement::TriggerTouchElement(bool down) {
  if (ignore) {
    pressed = false;
    return;
  }
  // Set before the handlers run, so that listeners they notify already see the new state.
  pressed = down;
  if (down)
    PressStarted();
  else
    PressRealise();
}

void TouchElement::SetAlpha(float alpha) {
  // The widget is looked up at first use and then kept; while none is found, each call looks
  // again.
  if (!widget) widget.Reset(GetObject().GetComponent<engine::Widget>());
  if (widget) widget->SetAlpha(alpha);
}

void TouchElement::PressStarted() {
  playAnimStarted = true;
  playAnimRealise = false;
  animTime = animationStartedTime;
}

void TouchElement::PressRealise() {
  playAnimRealise = true;
  playAnimStarted = false;
  animTime = animationRealiseTime;
}

void TouchElement::Execute() {
  if (playAnimRealise) PlayAnimationRealise();
  if (playAnimStarted) PlayAnimationStarted();
}

void TouchElement::PlayAnimationRealise() {
  float step = engine::Time::FixedStep();
  // With a step of 0.02 s and a speed of 20 this is 0.4, and an animation of 0.25 s lasts 13
  // steps.
  speedDelta = step * animationRealiseSpeed;
  animTime -= step;
  if (animTime <= 0) playAnimRealise = false;
}

void TouchElement::PlayAnimationStarted() {
  float step = engine::Time::FixedStep();
  speedDelta = step * animationStartedSpeed;
  animTime -= step;
  if (animTime <= 0) playAnimStarted = false;
}

void ActionButton::Fields(engine::FieldVisitor& v) {
  TouchElement::Fields(v);
  v("buttonSprite", buttonSprite);
  v("buttonTransform", buttonTransform);
  v("RealisedColor", RealisedColor);
  v("StartedColor", StartedColor);
}

void ActionButton::PressStarted() {
  // Listeners run before the button grows and before its animation is armed.
  Pressed();
  if (buttonTransform) buttonTransform->SetLocalScale(engine::Vec3(1.1f));
  TouchElement::PressStarted();
}

void ActionButton::PressRealise() {
  Realised();
  if (buttonTransform) buttonTransform->SetLocalScale(engine::Vec3(1));
  TouchElement::PressRealise();
}

void ActionButton::Tint(const engine::Color& toward) {
  // The step uses the colour speed the previous step left, as the animation always has.
  if (buttonSprite) buttonSprite->SetColor(engine::Lerp(buttonSprite->GetColor(), toward, speedDelta));
}

void ActionButton::PlayAnimationRealise() {
  // Tinting comes before the base step, which overwrites speedDelta. The very first step of a new
  // button therefore uses 0 and leaves the colour unchanged.
  Tint(RealisedColor);
  TouchElement::PlayAnimationRealise();
}

void ActionButton::PlayAnimationStarted() {
  Tint(StartedColor);
  TouchElement::PlayAnimationStarted();
}

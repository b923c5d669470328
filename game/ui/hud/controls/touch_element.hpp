#pragma once
#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class Sprite;
class Widget;
}  // namespace engine

/// The base of the HUD's touch controls: the joystick and the action buttons. A press (from the toolkit, or
/// `TriggerTouchElement` from code) starts the press animation, a release the release animation; the HUD runs one
/// animation step per physics step through `Execute`. An ignored control drops presses and reports itself released.
///
/// Authored fields: "animationRealiseSpeed" (20), "animationRealiseTime" (0.25 s), "animationStartedSpeed" (20),
/// "animationStartedTime" (0.25 s), "ignore" (false).
class TouchElement : public engine::Component, public engine::PointerHandler {
 public:
  void Fields(engine::FieldVisitor& v) override;

  float animationRealiseSpeed = 20;
  float animationRealiseTime = 0.25f;
  float animationStartedSpeed = 20;
  float animationStartedTime = 0.25f;
  /// Set by the HUD while a target is locked; the joystick quantises its side axis then.
  bool CustomBool = false;
  float animTime = 0;
  bool playAnimRealise = false;
  bool playAnimStarted = false;
  /// Held now.
  bool pressed = false;
  /// Raised by action buttons at the press and at the release.
  engine::Event<> Pressed;
  engine::Event<> Realised;
  /// The colour step of the last animation step.
  float speedDelta = 0;
  /// Presses are dropped (the block button without a shield).
  bool ignore = false;

  void OnPress(bool down) override { TriggerTouchElement(down); }
  /// What a press or release of the finger does, from code.
  void TriggerTouchElement(bool down);
  /// The alpha of the control's widget.
  void SetAlpha(float alpha);

  virtual void PressRealise();
  virtual void PressStarted();
  /// One animation step; the HUD calls it each physics step.
  virtual void Execute();
  virtual void PlayAnimationRealise();
  virtual void PlayAnimationStarted();

 protected:
  engine::Ref<engine::Widget> widget;
};

/// An action button of the HUD (dodge, lock-on, attack, block): it raises `Pressed` and `Realised`, grows a little
/// while held and moves its colour toward the held or the released colour.
///
/// Authored fields beside the base's: "buttonSprite", "buttonTransform", "RealisedColor", "StartedColor".
class ActionButton : public TouchElement {
 public:
  void Fields(engine::FieldVisitor& v) override;

  engine::Ref<engine::Sprite> buttonSprite;
  engine::Ref<engine::Object> buttonTransform;
  engine::Color RealisedColor = engine::Color::White();
  engine::Color StartedColor{0.75f, 0.75f, 0.75f, 1};

  void PressRealise() override;
  void PressStarted() override;
  void PlayAnimationRealise() override;
  void PlayAnimationStarted() override;

 private:
  void Tint(const engine::Color& toward);
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/operations.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {

class Widget;
class Sprite;

/// A pressable widget: on a click it runs its bound operations (in order) and raises `onClick`; while held it shows
/// its pressed look; while disabled it shows its disabled look and takes no touch. Needs a `HitBox` on its object
/// (added when missing).
///
/// The look is a tint of `target` (the widget on the same object when not set): `normalColor`, `hoverColor`,
/// `pressedColor`, `disabledColor`, multiplied into the target's colour as authored; and, when `target` is a sprite
/// and the names are set, a sprite swap: `normalSprite`, `pressedSprite`, `disabledSprite`.
///
/// Authored fields: "target" (a widget), "normalColor" (white), "hoverColor" (white), "pressedColor" (0.8 grey),
/// "disabledColor" (0.5 grey), "normalSprite", "pressedSprite", "disabledSprite", "onClick" (a list of
/// operation bindings: {"target": {"object": "Window"}, "operation": "LoginWindow.Guest", "argument": "2"}),
/// "isEnabled" (true), "holdSeconds" (0.5).
class Button : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  Ref<Widget> target;
  Color normalColor = Color::White();
  Color hoverColor = Color::White();
  Color pressedColor{0.8f, 0.8f, 0.8f, 1};
  Color disabledColor{0.5f, 0.5f, 0.5f, 1};
  std::string normalSprite, pressedSprite, disabledSprite;
  /// Run in order on each click; an empty target means this button's object.
  std::vector<OperationBinding> onClick;
  float holdSeconds = 0.5f;

  /// A click: after `onClick`'s operations.
  Event<> clicked;
  Event<> pressed;
  /// Every release, over the button or not.
  Event<> released;
  /// Once per press held `holdSeconds`.
  Event<> held;
  Event<> doubleClicked;

  bool IsEnabled() const { return enabled_; }
  /// A disabled button keeps its place and look but takes no touch (its hit box is switched off).
  void SetIsEnabled(bool enabled);
  /// True while a finger holds it down.
  bool IsHeld() const { return down_; }
  /// Clicks it as a finger would (sound aside): operations, then `clicked`.
  void Click();

  void OnPress(bool down) override;
  void OnClick() override;
  void OnDoubleClick() override { doubleClicked(); }
  void OnHover(bool over) override;

 private:
  void ApplyLook();
  Widget* Target() const;

  bool enabled_ = true;
  bool down_ = false;
  bool hover_ = false;
  bool holdRaised_ = false;
  double pressedAt_ = 0;
  Color baseColor_ = Color::White();
  bool baseTaken_ = false;
};

/// A button with an on/off state: each click flips `value` (a toggle in a group turns the others off and cannot
/// be switched off by a click itself). `checkmark` is shown at alpha 1 when on and 0 when off.
///
/// Authored fields: "value" (false), "group" (0: none), "checkmark" (a widget), "onChange" (operation bindings run
/// with argument "true"/"false" when the binding's own argument is empty).
class Toggle : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

  int group = 0;
  Ref<Widget> checkmark;
  std::vector<OperationBinding> onChange;
  /// Raised with the new value on every change.
  Event<bool> changed;

  bool Value() const { return value_; }
  void SetValue(bool value);
  /// Sets the value without raising `changed` or running `onChange`.
  void SetValueWithoutNotify(bool value);

  void OnClick() override;

 private:
  void Apply(bool value, bool notify);
  bool value_ = false;
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class HitBox;
class Widget;
}  // namespace engine
class JoystickController;

/// The floating-stick area: while it is enabled the stick is hidden and a press anywhere on the area puts the stick
/// under the thumb and presses it; the release hides it again. Disabled, the stick stands at its saved place.
/// The stick's object must share the area's local frame (both children of one parent, both at its origin).
///
/// Authored fields: "joystickElement", "stickCollider" (the stick's hit box), "ThisWidget", "thisCollider".
class NonCentralizedJoystick : public engine::Component, public engine::PointerHandler {
 public:
  /// The layout slot of the stick.
  static constexpr int kJoystickSlot = 9;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPress(bool down) override;

  engine::Ref<JoystickController> joystickElement;
  engine::Ref<engine::HitBox> stickCollider;
  engine::Ref<engine::Widget> ThisWidget;
  engine::Ref<engine::HitBox> thisCollider;
};

/// A hint that gives way at the first touch: object 0 is shown until a finger touches the screen, then object 1.
///
/// Authored field: "objects" (two objects).
class ClickPointer : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Update() override;

  std::vector<engine::Ref<engine::Object>> objects;
  bool shooted = false;
};

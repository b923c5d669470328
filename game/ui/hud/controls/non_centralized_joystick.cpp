/*
 * Holds two independent components: an area that brings the movement stick to the thumb, and a
 * hint that is swapped at the first touch. The area and the stick trade hit boxes as the area is
 * enabled and disabled, so that one of them takes presses at a time. The area forwards its own
 * presses to the stick through TriggerTouchElement.
 */
#include "game/ui/hud/controls/non_centralized_joystick.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/hud/controls/joystick_controller.hpp"

TARNMAIN_COMPONENT(NonCentralizedJoystick);
TARNMAIN_COMPONENT(ClickPointer);

void NonCentralizedJoystick::Fields(engine::FieldVisitor& v) {
  v("joystickElement", joystickElement);
  v("stickCollider", stickCollider);
  v("ThisWidget", ThisWidget);
  v("thisCollider", thisCollider);
}

void NonCentralizedJoystick::OnEnable() {
  if (joystickElement) joystickElement->GetObject().SetActive(false);
  if (stickCollider) stickCollider->SetEnabled(false);
  if (thisCollider) thisCollider->SetEnabled(true);
}

void NonCentralizedJoystick::OnDisable() {
  if (joystickElement) {
    auto& stick = joystickElement->GetObject();
    stick.SetActive(true);
    engine::Vec3 saved{0};
    // Without a local player's configuration the stick goes to its parent's origin.
    if (PlayerEntity::LocalConfig) saved = PlayerEntity::LocalConfig->GetBindPosesButtons(kJoystickSlot).pps;
    stick.SetLocalPosition(saved);
  }
  if (stickCollider) stickCollider->SetEnabled(true);
  if (thisCollider) thisCollider->SetEnabled(false);
}

void NonCentralizedJoystick::OnPress(bool down) {
  if (!joystickElement) return;
  auto& stick = joystickElement->GetObject();
  if (!down) {
    stick.SetActive(false);
    // The stick's own hit box is off, so the release has to be passed on here; it makes the stick
    // send its zero movement.
    joystickElement->TriggerTouchElement(false);
    return;
  }
  auto pointer = engine::Widgets::CurrentPointer();
  auto* root = engine::UIRoot::Main();
  // Placed before it is shown, so that it appears under the thumb. If any of these is missing, the
  // stick opens where it last stood.
  if (pointer && root && ThisWidget) {
    auto local = ThisWidget->GetObject().InverseTransformPoint(root->ScreenToWorld(pointer->position));
    stick.SetLocalPosition({local.x, local.y, 0});
  }
  stick.SetActive(true);
  joystickElement->TriggerTouchElement(true);
}

void ClickPointer::Fields(engine::FieldVisitor& v) { v("objects", objects); }

void ClickPointer::Update() {
  // The flag makes the swap happen once; later touches change nothing.
  if (shooted || engine::Widgets::Pointers().empty()) return;
  if (objects.size() > 0 && objects[0]) objects[0]->SetActive(false);
  if (objects.size() > 1 && objects[1]) objects[1]->SetActive(true);
  shooted = true;
}

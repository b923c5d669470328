/*
 * Turns drags, pinches and double clicks on a screen area into camera and sprint commands. A press
 * stores the pointer, and Update then sends its movement since the last frame to the camera as
 * rotation, or as a side switch when a target is locked. Simulate builds touches out of mouse
 * buttons and movement.
 */
#include "game/motion/camera/touch_zone_rotation.hpp"

#include "engine/render/screen.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/records/player_data.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/cotrollable_movement_component.hpp"
#include "game/motion/input/local_player_input.hpp"
#include "game/progression/player_entity.hpp"

using engine::Input;
using engine::Vec2;

// The rotation speeds are not offered here, since OnEnable takes them from the player's
// configuration.
void TouchZoneRotation::Fields(engine::FieldVisitor& v) {
  v("dpiFactorX", dpiFactorX);
  v("dpiFactorY", dpiFactorY);
  v("canDoubleClick", canDoubleClick);
  v("canZoom", canZoom);
  v("canSideDrag", canSideDrag);
}

// The zone enabled last becomes the current one. Without a local configuration the speeds keep
// their present values.
void TouchZoneRotation::OnEnable() {
  CurrentTouchZone = this;
  if (auto& config = PlayerEntity::LocalConfig)
    SetCameraSpeed(config->XCameraRotationSpeed, config->YCameraRotationSpeed);
}

void TouchZoneRotation::SetCameraSpeed(float xValue, float yValue) {
  XCameraRotationSpeed = xValue;
  YCameraRotationSpeed = yValue;
}

void TouchZoneRotation::OnPress(bool press) {
  // Cleared on press and release, which allows one side switch per drag.
  shooted = false;
  pressed = press;
  if (press) {
    touch = engine::Widgets::CurrentPointer();
    // Starting from the press position keeps the first Update from turning the camera by a jump
    // from an older touch.
    touchPos = touch ? touch->position : Vec2(0);
  } else {
    touch = nullptr;
  }
}

void TouchZoneRotation::Update() {
  deltas = {0, 0};
  if (pressed && touch) {
    deltas = touch->position - touchPos;
    touchPos = touch->position;
    float width = static_cast<float>(std::max(1, engine::Screen::Width()));
    float height = static_cast<float>(std::max(1, engine::Screen::Height()));
    // Dividing by the screen size makes a drag count alike on different resolutions: 96 pixels of
    // 1920 give 0.05 before speed and factor. The lower limit of 1 on the sizes rules out a
    // division by zero.
    float deltaX = dpiFactorX * (XCameraRotationSpeed * (deltas.x / width));
    float deltaY = dpiFactorY * (YCameraRotationSpeed * (deltas.y / height));
    auto* camera = CameraProccesor::Current();
    camera->SetDeltaForRotation(deltaX, deltaY);
    if (!shooted && canSideDrag && camera->targetLocked) {
      // The threshold is compared with this frame's scaled delta, not with raw pixels or the
      // length of the whole drag, so a quick flick switches and a slow drag does not.
      if (deltaX < -kSideDragPixels) {
        camera->TrySelectSide(-1);
        shooted = true;
      } else if (deltaX > kSideDragPixels) {
        camera->TrySelectSide(1);
        shooted = true;
      }
    }
  }
  if (canZoom) PinchTouch();
}

void TouchZoneRotation::PinchTouch() {
  if (Input::TouchCount() != 2) return;
  const engine::Touch& a = Input::GetTouch(0);
  const engine::Touch& b = Input::GetTouch(1);
  // Taking off each touch's last movement gives the earlier gap. Fingers spreading from 200 to 260
  // give -60, and the negated step makes the scroll positive.
  float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
  float now = glm::length(a.position - b.position);
  OnScroll((before - now) * -kPinchStep);
}

void TouchZoneRotation::OnScroll(float delta) {
  // Tested again because a scroll can arrive without passing through Update.
  if (canZoom) CameraProccesor::Current()->SetDistanceDelta({0, 0, delta});
}

// While the character moves, this toggles sprint; standing still with no lock, it calls
// SetForwardPosition. Without a local mover of the expected type nothing happens.
void TouchZoneRotation::OnDoubleClick() {
  if (!canDoubleClick) return;
  auto* mover = dynamic_cast<CotrollableMovementComponent*>(LocalPlayerMovement());
  if (!mover) return;
  if (mover->CurrentMovementFactor() > 0.1f) {
    LocalPlayerSprint(!mover->CurrentSprint());
  } else if (!LocalPlayerTargetLocked()) {
    CameraProccesor::Current()->SetForwardPosition();
  }
}

// A button released this frame still counts as a touch, so its Ended phase can be seen.
int Simulate::touchCount() {
  bool left = Input::GetMouseButton(0), right = Input::GetMouseButton(1);
  if (left && right) return 2;
  if (left || right || Input::GetMouseButtonUp(0)) return 1;
  return Input::GetMouseButtonUp(1) ? 1 : 0;
}

// Both entries are filled whatever touchCount returns, so callers must go by the count.
std::array<engine::Touch, 2> Simulate::touches() { return {CreateTouch(0), CreateTouch(1)}; }

// Only the first touch follows the mouse; the second keeps a fixed point, so moving the mouse
// changes the gap between them like a pinch.
engine::Touch Simulate::CreateTouch(int i) {
  engine::Touch made;
  if (i <= 0) {
    made.position = Input::MousePosition();
    made.deltaPosition = {Input::GetAxis("MouseDeltaX"), Input::GetAxis("MouseDeltaY")};
  } else {
    made.position = {static_cast<float>(engine::Screen::Height() / 2), static_cast<float>(engine::Screen::Width() / 2)};
  }
  made.phase = PhaseByInput(i);
  return made;
}

// The touch index doubles as the mouse button number. A press and release within one frame reports
// Began, as that is tested first.
engine::TouchPhase Simulate::PhaseByInput(int i) {
  if (Input::GetMouseButtonDown(i)) return engine::TouchPhase::Began;
  if (Input::GetMouseButtonUp(i)) return engine::TouchPhase::Ended;
  if (Input::GetAxis("MouseDeltaX") * Input::GetAxis("MouseDeltaY") == 0) return engine::TouchPhase::Stationary;
  return engine::TouchPhase::Moved;
}

TARNMAIN_COMPONENT(TouchZoneRotation);

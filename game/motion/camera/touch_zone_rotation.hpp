#pragma once
#include <array>
#include <memory>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

/// The screen area that turns the camera: a finger dragged across it rotates the camera, a quick sideways drag
/// while locked on switches to the next target on that side, two fingers pinch to zoom and a double tap toggles
/// sprinting while moving or recentres the camera while standing. The gestures it allows are authored per zone.
class TouchZoneRotation : public engine::Component, public engine::PointerHandler {
 public:
  /// Pixels a one-frame drag must cover (after scaling) to switch targets.
  static constexpr float kSideDragPixels = 10;
  /// Zoom per pixel of pinch.
  static constexpr float kPinchStep = 0.005f;
  /// Zoom per wheel step.
  static constexpr float kWheelStep = 0.1f;

  /// The zone enabled last; the settings window reaches the zone through it.
  static inline engine::Ref<TouchZoneRotation> CurrentTouchZone;

  engine::Vec2 deltas{0};
  float XCameraRotationSpeed = 0.65f;
  float YCameraRotationSpeed = 0.5f;
  /// The toolkit's live record of the finger that pressed the zone; none while not pressed.
  std::shared_ptr<const engine::Pointer> touch;
  bool pressed = false;
  float dpiFactorX = 1320;
  float dpiFactorY = 1111;
  engine::Vec2 touchPos{0};
  bool canDoubleClick = false;
  bool canZoom = false;
  bool canSideDrag = false;
  /// A side switch has already fired during this press.
  bool shooted = false;

  void SetCameraSpeed(float xValue, float yValue);
  void PinchTouch();
  void OnScroll(float delta);
  void OnScroll(const engine::Vec2& delta) override { OnScroll(delta.y * kWheelStep); }
  void OnPress(bool pressed) override;
  void OnDoubleClick() override;

  void Fields(engine::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
};

/// Touch records made from the mouse: the left and right buttons play two fingers.
class Simulate {
 public:
  static int touchCount();
  static std::array<engine::Touch, 2> touches();
  static engine::Touch CreateTouch(int i);
  static engine::TouchPhase PhaseByInput(int i);
};

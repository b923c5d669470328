#pragma once
#include <memory>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/ui/hud/controls/touch_element.hpp"

namespace engine {
struct Pointer;
class Sprite;
}  // namespace engine

/// The HUD's movement stick. While held it reads the finger every physics step and raises `OnJoydeltaChanged`
/// with (vertical, horizontal): each axis is 0 in the dead zone, `applyWalk` up to the run boundary and `applyRun`
/// beyond it, the dominant axis snapped to that size. The input is measured relative to the stick's own screen
/// position (`rootPosition`): with the centre at x = 200 px a thumb 100 px to the right reads 1.
///
/// Authored fields beside the base's: "magnitude" (design pixels the stick may travel), "XBorderPos" and
/// "YBorderPos" (stick travel per unit of input), "RealisedColor", "StartedColor", "stickSprite", "StickTransform",
/// "sprintSprite", "sprintDisabledColor", "walkTreshHold" (0.1), "runtTreshHold" (0.33), "applyWalk" (0.5),
/// "applyRun" (1).
class JoystickController : public TouchElement {
 public:
  void Fields(engine::FieldVisitor& v) override;

  /// Movement output: (vertical, horizontal).
  engine::Event<float, float> OnJoydeltaChanged;
  /// The finger that holds the stick, as the toolkit keeps it up to date.
  std::shared_ptr<const engine::Pointer> touch;
  /// The stick's centre on the screen, pixels from the bottom left.
  engine::Vec2 rootPosition{0};
  float magnitude = 60;
  float XBorderPos = 60;
  float YBorderPos = 60;
  engine::Color RealisedColor = engine::Color::White();
  engine::Color StartedColor{1, 0.85f, 0.6f, 1};
  engine::Ref<engine::Sprite> stickSprite;
  engine::Ref<engine::Object> StickTransform;
  engine::Ref<engine::Sprite> sprintSprite;
  engine::Color sprintDisabledColor{1, 1, 1, 0.35f};
  engine::Vec2 absDeltas{0};
  bool Xplus = false;
  bool Yplus = false;
  float walkTreshHold = 0.1f;
  float runtTreshHold = 0.33f;
  float applyWalk = 0.5f;
  float applyRun = 1;

  /// Takes the stick's screen position and shows the stick released.
  void Init(const engine::Vec2& screenPosition);
  /// The size of a side axis while a target is locked: 0, `applyWalk` or `applyRun`.
  float ClampSecondValue(float value) const;
  /// The output for an input relative to the centre (what one step sends, as (x, y)).
  engine::Vec2 Output(const engine::Vec2& delta);

  void PressStarted() override;
  void PressRealise() override;
  void Execute() override;
  void PlayAnimationRealise() override;
  void PlayAnimationStarted() override;

 private:
  engine::Vec2 ClampOneValue(float size, const engine::Vec2& delta);
};

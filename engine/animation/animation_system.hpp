#pragma once

namespace engine {

/// Hooks the animation folder into the frame: animators in physics mode in Stage::StepAnimate, animators in frame
/// mode and the simple clip players in Stage::Animate. The host calls it once at start-up; calling it again does
/// nothing.
class AnimationSystem {
 public:
  static void Install();
  static bool Installed();
  /// Advances what runs in the physics step, by one step; the hook calls it.
  static void StepAnimate();
  /// Advances what runs per frame; the hook calls it.
  static void Animate();
};

}  // namespace engine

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
  /// In a process that draws nothing (a headless host), no pose is ever seen: an animator whose culling mode is not
  /// `AlwaysAnimate` leaves its bones as they are, whatever the visibility pass says of its meshes, and runs its graph
  /// (times, transitions, root motion, events, behaviours) as before. The host sets it when it opens.
  static void SetNothingDrawn(bool nothingDrawn);
  static bool NothingDrawn();
};

}  // namespace engine

#pragma once
#include <functional>

namespace engine {

/// The places in a frame where the other engine folders hook in.
enum class Stage {
  /// Once a frame, before its physics steps: what moved since the last frame did so outside any step.
  FrameStart,
  /// In each physics step, after the step calls: animators in physics mode.
  StepAnimate,
  /// In each physics step: the simulation, then the trigger and collision calls.
  StepSimulate,
  /// At the end of each physics step, after its waiters: the step's poses are final.
  StepEnd,
  /// Once a frame, before the frame calls.
  Input,
  /// After the frame calls and their waiters: tweens.
  Tweens,
  /// Then the animators in frame mode.
  Animate,
  /// After the after-frame calls.
  Draw,
};

/// The frame: zero or more physics steps of 0.02 s (each: step calls, animators in physics mode, the simulation and
/// its triggers, step waiters); posted main-thread work; input; start and frame calls; frame and seconds waiters;
/// tweens and animators; after-frame calls; drawing; end-of-frame waiters; freeing of what was destroyed.
class SceneLoop {
 public:
  /// Runs one frame of `seconds` real time (cut to a third of a second).
  static void RunFrame(float seconds);
  /// Runs one frame of the time the clock says has passed since the last one.
  static void RunFrameFromClock();
  /// The clock changed (a host opened): the next frame is its first, with no reading of the old clock to measure from
  /// and no time left over from the old clock's frames toward a physics step.
  static void RestartClock();
  /// Adds a hook; hooks of one stage run in the order they were added.
  static void AddHook(Stage stage, std::function<void()> hook);
  /// How far the frame is between the last physics step and the next, 0..1, for smooth drawing.
  static float StepFraction();
  /// Physics steps run so far.
  static long long StepCount();
  /// A quit asked for (SIGTERM, the window closed); the host's loop ends after the frame and clears it on closing.
  static void RequestQuit();
  static bool QuitRequested();
  static void ClearQuitRequest();
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>

namespace engine {

/// Where the loop reads the passing of real time. Tests hand in a manual clock and so run faster than real time.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary start.
  virtual double Now() = 0;
};

/// The system's steady clock.
class SteadyClock : public Clock {
 public:
  double Now() override;
};

/// A clock that moves only when told to.
class ManualClock : public Clock {
 public:
  double Now() override { return now_; }
  void Advance(double seconds) { now_ += seconds; }

 private:
  double now_ = 0;
};

/// The game's view of time, kept by the loop. Inside a physics step the frame time is the step.
class Time {
 public:
  /// Length of one physics step, in seconds.
  static constexpr float kFixedStep = 0.02f;
  /// The longest frame the loop accounts for; a longer stall is cut to this.
  static constexpr float kMaximumFrame = 1.0f / 3.0f;

  static float FixedStep() { return kFixedStep; }
  /// Seconds of the current frame, or the step inside a physics step, scaled.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  /// Scaled seconds since the start of the game (at the current frame or step).
  static float Now();
  static double NowPrecise();
  static float UnscaledNow();
  /// Real seconds since the start, read from the clock at this moment.
  static double RealNow();
  static std::int64_t FrameCount();
  static bool InPhysicsStep();
  static float TimeScale();
  static void SetTimeScale(float scale);

  /// The loop's side: the clock it reads, and the moments it passes through.
  static void SetClock(std::shared_ptr<Clock> clock);
  static Clock& GetClock();
  static void BeginFrame(float unscaledSeconds);
  static void BeginPhysicsStep();
  static void EndPhysicsStep();
};

}  // namespace engine

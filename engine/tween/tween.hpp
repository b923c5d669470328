#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/small_function.hpp"

namespace engine {

class Object;

/// How a tween's progress (0..1 of one loop) maps to the distance travelled from the start to the end value.
/// Every curve passes through 0 at 0 and exactly 1 at 1. The library's default is `Linear`.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

/// The eased fraction for a fraction `t` of 0..1 (clamped).
float Evaluate(Ease ease, float t);

/// What a loop does when it starts again: jump back to the start, run backwards, or go on from where it ended by
/// the same change again.
enum class LoopType { Restart, Yoyo, Incremental };

/// Which way an Euler-angle rotation tween turns: `Fast` takes the shortest way (at most 180 degrees about any
/// axis); `FastBeyond360` interpolates the three angles as written, so a change of 540 turns one and a half times.
enum class RotateMode { Fast, FastBeyond360 };

namespace tween_detail {
struct State;
}

/// A handle to one tween. Copies share the tween. A handle to a tween that was killed, or that completed and was
/// removed, is harmless: every operation does nothing and every query answers as for a dead tween. An empty handle
/// (default-constructed) is the same.
///
/// A tween drives a value from its start to its end over `duration` seconds through a setter. The start value is
/// read through the getter when the tween starts (after its delay), unless `From` gave it. Each frame the setter is
/// called once with the eased value; on the last frame of the last loop it is called with exactly the end value (or
/// the start value, for a yoyo loop that ends going back), then OnComplete runs, and then, unless the tween is
/// kept (`SetAutoKill(false)`), it is killed and OnKill runs.
///
/// The setters below return the handle so they chain:
///
///     tween = Tweens::To([this] { return weight; }, [this](float w) { SetWeight(w); }, 1.0f, 0.3f)
///                 .SetId(hash).SetEase(Ease::OutQuad).OnComplete([this] { Done(); });
class Tween {
 public:
  Tween() = default;

  // Settings. Each may be changed while the tween runs; the duration and loops take effect at once.
  /// Seconds from start to end of one loop; 0 jumps to the end value on the first update.
  Tween& SetDuration(float seconds);
  /// Seconds to wait before starting (and before reading the start value). Counted again by `Restart` (unless
  /// asked otherwise), not between loops.
  Tween& SetDelay(float seconds);
  Tween& SetEase(Ease ease);
  /// `loops` times in all (1 by default); -1 loops for ever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// An id the tween can be found by; 0 means none. Several tweens may share an id.
  Tween& SetId(std::int64_t id);
  /// The tween is killed, without calling its setter again, once the target is destroyed. Tweens made by the
  /// object helpers below target their object already.
  Tween& SetTarget(const Referable& target);
  /// False keeps the tween after it completes, so it can be restarted or played again; default true (removed on
  /// completion).
  Tween& SetAutoKill(bool autoKill);
  /// True advances by real time, ignoring the time scale (default false: the scaled frame time).
  Tween& SetUnscaled(bool unscaled);
  /// True (the default is false) makes the end value relative: the tween goes from the start to start + end.
  Tween& SetRelative(bool relative);
  /// Takes `value` as the start instead of reading the getter; with `setNow` the setter receives it at once.
  Tween& From(float value, bool setNow = false);
  Tween& From(const Vec2& value, bool setNow = false);
  Tween& From(const Vec3& value, bool setNow = false);
  Tween& From(const Color& value, bool setNow = false);
  Tween& From(const Quat& value, bool setNow = false);
  /// Replaces the end value (and, when the tween has started, restarts it from its current value).
  Tween& ChangeEndValue(float value, bool restartFromCurrent = true);
  Tween& ChangeEndValue(const Vec2& value, bool restartFromCurrent = true);
  Tween& ChangeEndValue(const Vec3& value, bool restartFromCurrent = true);
  Tween& ChangeEndValue(const Color& value, bool restartFromCurrent = true);
  Tween& ChangeEndValue(const Quat& value, bool restartFromCurrent = true);

  // Callbacks; each replaces the one set before.
  /// After the setter has received the final value.
  Tween& OnComplete(Action<> action);
  /// After every call of the setter.
  Tween& OnUpdate(Action<> action);
  /// When the tween is killed: explicitly, by id or target, when its target dies, or after completing.
  Tween& OnKill(Action<> action);
  /// When a loop ends (also the last one, before OnComplete).
  Tween& OnStepComplete(Action<> action);

  // Control. Each may be called from inside the tween's own setter or callbacks.
  /// Removes the tween at once; with `complete` the setter first receives the end value and OnComplete runs.
  /// The setter is never called again after Kill returns (also when it was called from inside the setter).
  void Kill(bool complete = false);
  /// Jumps to the end value at once (skipping the delay and the remaining loops of a finite tween), runs
  /// OnComplete and, for an auto-killed tween, kills it.
  void Complete();
  /// Stops advancing; the value stays where it is and the setter is not called while paused.
  void Pause();
  /// Goes on from where it was paused (or starts again forward, for a kept tween that completed).
  void Play();
  /// Back to the start value (set through the setter at once) and playing forward; the delay is waited again
  /// unless `includeDelay` is false.
  void Restart(bool includeDelay = true);
  /// Back to the start value, paused.
  void Rewind();
  /// Plays forward from where it is (also when it had completed or was running backwards).
  void PlayForward();
  /// Plays backwards toward the start value; it ends (OnComplete is not called) on the start value.
  void PlayBackwards();
  /// Moves to `seconds` into the tween (delay excluded, loops included) and sets the value; paused unless
  /// `andPlay`.
  void Goto(float seconds, bool andPlay = false);

  // Queries
  /// True until the tween is killed (a kept, completed tween is still active).
  bool IsActive() const;
  /// Active, not paused and not completed.
  bool IsPlaying() const;
  bool IsComplete() const;
  /// True once the delay has passed and the start value has been taken.
  bool HasStarted() const;
  /// Seconds elapsed in the current loop (delay excluded).
  float Elapsed() const;
  float Duration() const;
  /// Loops completed so far.
  int CompletedLoops() const;
  std::int64_t Id() const;

  bool operator==(const Tween& other) const { return state_ == other.state_; }
  explicit operator bool() const { return IsActive(); }

  /// The library's side: a handle to a tween's state.
  explicit Tween(std::shared_ptr<tween_detail::State> state) : state_(std::move(state)) {}
  tween_detail::State* Internal() const { return state_.get(); }

 private:
  std::shared_ptr<tween_detail::State> state_;
};

/// The tweens of the process. They advance once a frame in the loop's `Tweens` stage, in the order they were
/// created, so of two tweens on one value the later one wins. A tween created during the update (by a setter or a
/// callback) first advances in the next frame. All calls belong on the main thread.
class Tweens {
 public:
  /// Adds the per-frame update to the loop; the host calls it once. Safe to call again.
  static void Install();
  /// Advances every tween by a frame of `seconds` (scaled tweens) and `unscaledSeconds` (unscaled ones).
  static void Update(float seconds, float unscaledSeconds);
  /// The same, with the loop's frame times.
  static void Update();

  // Value tweens through a getter and a setter.
  static Tween To(SmallFunction<float()> getter, SmallFunction<void(float)> setter, float end, float duration);
  static Tween To(SmallFunction<Vec2()> getter, SmallFunction<void(Vec2)> setter, Vec2 end, float duration);
  static Tween To(SmallFunction<Vec3()> getter, SmallFunction<void(Vec3)> setter, Vec3 end, float duration);
  static Tween To(SmallFunction<Color()> getter, SmallFunction<void(Color)> setter, Color end, float duration);
  /// Rotations interpolate the shortest way (spherically).
  static Tween To(SmallFunction<Quat()> getter, SmallFunction<void(Quat)> setter, Quat end, float duration);
  /// A float from `from` to `to` handed to the setter; no getter ("a value from 0 to 1").
  static Tween Value(float from, float to, float duration, SmallFunction<void(float)> setter);

  // Object helpers; each targets the object, so it dies with it.
  static Tween Move(Object& object, const Vec3& end, float duration);
  static Tween LocalMove(Object& object, const Vec3& end, float duration);
  static Tween Scale(Object& object, const Vec3& end, float duration);
  static Tween Scale(Object& object, float end, float duration);
  static Tween Rotate(Object& object, const Quat& end, float duration);
  static Tween LocalRotate(Object& object, const Quat& end, float duration);
  /// Euler angles in degrees, turned the way `mode` says.
  static Tween Rotate(Object& object, const Vec3& endDegrees, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(Object& object, const Vec3& endDegrees, float duration, RotateMode mode = RotateMode::Fast);

  // Shakes: the value jumps around its start value `vibrato` times a second, each jump at most `strength` per
  // axis away and turned from the previous one by up to `randomness` degrees; with `fadeOut` the strength falls to
  // zero over the duration. The last update restores the start value exactly. Delay with SetDelay.
  static Tween Shake(SmallFunction<Vec3()> getter, SmallFunction<void(Vec3)> setter, float duration,
                     const Vec3& strength, int vibrato = 10, float randomness = 90, bool fadeOut = true);
  /// The local position.
  static Tween ShakePosition(Object& object, float duration, const Vec3& strength, int vibrato = 10,
                             float randomness = 90, bool snapping = false, bool fadeOut = true);
  static Tween ShakePosition(Object& object, float duration, float strength = 1, int vibrato = 10,
                             float randomness = 90, bool snapping = false, bool fadeOut = true);
  /// The local rotation, strength in degrees about each axis.
  static Tween ShakeRotation(Object& object, float duration, const Vec3& strength, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  static Tween ShakeRotation(Object& object, float duration, float strength = 90, int vibrato = 10,
                             float randomness = 90, bool fadeOut = true);
  /// The local scale.
  static Tween ShakeScale(Object& object, float duration, const Vec3& strength, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);
  static Tween ShakeScale(Object& object, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                          bool fadeOut = true);

  // By id (0 matches nothing) and by target. Each returns how many tweens it touched.
  static int Kill(std::int64_t id, bool complete = false);
  static int Kill(const Referable& target, bool complete = false);
  static int Complete(std::int64_t id);
  static int Pause(std::int64_t id);
  static int Play(std::int64_t id);
  static int Restart(std::int64_t id, bool includeDelay = true);
  /// True while a tween with the id is active and playing (not paused, not completed).
  static bool IsTweening(std::int64_t id);
  static bool IsTweening(const Referable& target);
  /// The first active tween with the id, or an empty handle.
  static Tween Find(std::int64_t id);
  static void KillAll(bool complete = false);
  /// Tweens that are active (kept, completed ones included).
  static int ActiveCount();

  /// Settings that new tweens take: the ease (default Linear) and auto-kill (default true).
  static void SetDefaults(Ease ease, bool autoKill = true);
};

}  // namespace engine

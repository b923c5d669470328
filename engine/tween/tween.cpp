/*
 * Runs tweens, timed changes of a value that is read through a getter and written through a
 * setter. Creating calls go through Make, which puts a shared State in the registry and returns a
 * handle to it. The update takes each State through Advance, ValueAt and Apply, and Finish ends
 * it. The start value is read in Startup, when the tween first needs it, not when it is made.
 * Killing only marks a State; Compact later drops it from the registry, but not while an update
 * walks the list.
 */
#include "engine/tween/tween.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "engine/core/borrowed_list.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace tween_detail {

/// What a tween drives: every kind fits four floats.
enum class Kind { Float, Vec2, Vec3, Color, Quat, Shake };

// Everything about one tween, shared by the registry and the handles. A handle can outlive the
// registry's entry, so killed stays readable here after the tween has left the list.
struct State {
  Kind kind = Kind::Float;
  // Room for the typed getter and setter the public calls wrap (each a SmallFunction of its own).
  SmallFunction<Vec4(), 80> get;
  SmallFunction<void(const Vec4&), 80> set;

  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Linear;
  // -1 loops without end; otherwise at least 1.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::int64_t id = 0;
  // Held weakly, so a tween does not keep its target's life token in existence.
  std::weak_ptr<Life> target;
  bool hasTarget = false;
  bool autoKill = true;
  bool unscaled = false;
  bool relative = false;

  bool hasFrom = false;
  // Values of every kind sit in a Vec4 with unused parts at zero; a quaternion is stored as x, y,
  // z, w.
  Vec4 from{0};
  Vec4 start{0};
  Vec4 end{0};
  /// As given: relative tweens add it to the start.
  Vec4 endAsGiven{0};

  // Shakes: offsets from the start at evenly spaced moments, the last one zero.
  std::vector<Vec3> shakePoints;
  Vec3 shakeStrength{0};
  // Shake points per second of duration.
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  bool snapping = false;

  Action<> onComplete, onUpdate, onKill, onStepComplete;

  // Kept apart from time, so that the delay never counts towards loops or progress.
  double delayElapsed = 0;
  bool delayDone = false;
  bool started = false;
  /// Seconds into the tween, loops included, delay excluded.
  double time = 0;
  bool playing = true;
  bool backwards = false;
  // Reached the end. With autoKill off the tween stays registered in this state and can be
  // restarted or played backwards.
  bool complete = false;
  bool killed = false;
  /// Set while the setter runs, so a Kill from inside it is seen afterwards.
  int depth = 0;
};

}  // namespace tween_detail

using tween_detail::Kind;
using tween_detail::State;

namespace {

/// Hands the memory of freed tweens to new ones: a fight starts and ends tweens every frame, and each would
/// otherwise allocate its state. Main thread only, like the tweens; the free list is never freed, so a handle that
/// outlives the registry at exit still finds it.
template <class T>
struct Recycled {
  using value_type = T;
  // Plain operator new promises no more than this alignment.
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  // Upper bound on the blocks kept for each type; beyond it memory goes back to the heap.
  static constexpr std::size_t kKept = 4096;

  Recycled() = default;
  template <class U>
  Recycled(const Recycled<U>&) {}

  // One list per T. allocate_shared rebinds the allocator to its own block type, so the blocks in
  // a list all have the same size and any of them fits the next request. Only single-element
  // requests use the list, which keeps that true.
  static std::vector<void*>& Free() {
    static auto* free = new std::vector<void*>();
    return *free;
  }
  T* allocate(std::size_t count) {
    auto& free = Free();
    if (count == 1 && !free.empty()) {
      void* memory = free.back();
      free.pop_back();
      return static_cast<T*>(memory);
    }
    return static_cast<T*>(::operator new(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t count) {
    auto& free = Free();
    if (count == 1 && free.size() < kKept) {
      free.push_back(memory);
      return;
    }
    ::operator delete(memory);
  }
  template <class U>
  bool operator==(const Recycled<U>&) const {
    // All instances draw on the same list, so memory taken through one may be returned through
    // another.
    return true;
  }
};

struct Registry {
  std::vector<std::shared_ptr<State>> tweens;
  bool updating = false;
  bool installed = false;
  Ease defaultEase = Ease::Linear;
  bool defaultAutoKill = true;
  std::uint64_t random = 0x9e3779b97f4a7c15ull;
  /// The memory of the last look-up's list of matching tweens.
  std::vector<std::shared_ptr<State>> matched;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// A xorshift step whose top 24 bits become a float from 0 to 1, both included. The state must
// never be zero, since the shifts would then yield zero forever.
float NextRandom() {
  auto& r = Reg().random;
  r ^= r << 13;
  r ^= r >> 7;
  r ^= r << 17;
  return static_cast<float>((r >> 40) & 0xffffff) / static_cast<float>(0xffffff);
}

// A tween without a target is never considered orphaned. The alive flag is checked as well,
// because the token can still be held elsewhere after its object has died.
bool TargetGone(const State& s) {
  if (!s.hasTarget) return false;
  auto life = s.target.lock();
  return !life || !life->alive;
}

bool Finite(const State& s) { return s.loops >= 0; }

// Counts all loops but not the delay. Endless tweens get a huge finite number, so comparisons and
// clamping work without a special case.
double TotalTime(const State& s) { return Finite(s) ? static_cast<double>(s.duration) * s.loops : 1e300; }

Vec4 Mix(const State& s, const Vec4& a, const Vec4& b, float f) {
  if (s.kind == Kind::Quat) {
    Quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
    // q and -q are the same rotation; flipping the sign makes the blend take the shorter arc.
    if (glm::dot(qa, qb) < 0) qb = -qb;
    // Eases that overshoot are held at the ends here, while the other kinds extrapolate past them.
    // Quat takes w first, unlike the Vec4.
    Quat q = f <= 0 ? qa : (f >= 1 ? qb : glm::slerp(qa, qb, f));
    return {q.x, q.y, q.z, q.w};
  }
  return a + (b - a) * f;
}

// Finds the two neighbouring points and eases between them, so the ease shapes each jump and not
// the whole shake. The first jump leaves from zero.
Vec3 ShakeOffset(const State& s, double time) {
  const auto& points = s.shakePoints;
  if (points.empty() || s.duration <= 0) return Vec3(0);
  double segment = s.duration / static_cast<double>(points.size());
  double position = std::clamp(time, 0.0, static_cast<double>(s.duration)) / segment;
  auto index = static_cast<std::size_t>(position);
  // At the very end position equals the number of points, one past the last index.
  if (index >= points.size()) return points.back();
  Vec3 previous = index == 0 ? Vec3(0) : points[index - 1];
  float f = Evaluate(s.ease, static_cast<float>(position - static_cast<double>(index)));
  return previous + (points[index] - previous) * f;
}

void BuildShake(State& s) {
  // A duration of 0.5 with vibrato 10 gives 5 points, 0.1 seconds apart. At least two are needed:
  // one offset and the closing zero, which also keeps count - 1 from being zero in the fade below.
  int count = std::max(2, static_cast<int>(std::lround(s.vibrato * s.duration)));
  s.shakePoints.clear();
  Vec3 direction = Normalized(Vec3(NextRandom() * 2 - 1, NextRandom() * 2 - 1, NextRandom() * 2 - 1));
  // Three draws near zero may have no usable direction, so a fixed axis stands in.
  if (direction == Vec3(0)) direction = axis::kRight;
  for (int i = 0; i < count - 1; ++i) {
    float turn = (NextRandom() * 2 - 1) * s.randomness;
    Vec3 axisOfTurn = Normalized(Vec3(NextRandom() * 2 - 1, NextRandom() * 2 - 1, NextRandom() * 2 - 1));
    if (axisOfTurn == Vec3(0)) axisOfTurn = axis::kForward;
    // Each jump heads roughly away from the last one, turned by up to `randomness` degrees.
    direction = Normalized(Rotate(AngleAxis(180 + turn, axisOfTurn), direction));
    if (direction == Vec3(0)) direction = axis::kUp;
    // With 5 points the four offsets are scaled by 1, 0.75, 0.5 and 0.25.
    float fade = s.fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count - 1) : 1.0f;
    Vec3 offset = direction * s.shakeStrength * fade;
    if (s.snapping) offset = glm::round(offset);
    s.shakePoints.push_back(offset);
  }
  s.shakePoints.push_back(Vec3(0));
}

// Fixes the start and end once; later calls do nothing, so a restart returns to the first start
// value and does not read the property again. The shake is built here because its settings may
// still change until then.
void Startup(State& s) {
  if (s.started) return;
  s.started = true;
  s.start = s.hasFrom ? s.from : (s.get ? s.get() : Vec4(0));
  // A relative tween to 5 that starts at 3 ends at 8. Rotations ignore the relative flag.
  s.end = s.relative && s.kind != Kind::Quat ? s.start + s.endAsGiven : s.endAsGiven;
  if (s.kind == Kind::Shake) BuildShake(s);
}

// Where the tween rests after its last loop. Yoyo with an even number of loops is back at the
// start; Incremental from 0 to 10 with 3 loops ends at 30. A shake returns to its start.
Vec4 FinalValue(const State& s) {
  if (s.kind == Kind::Shake) return s.start;
  if (!Finite(s) || s.duration <= 0) return s.end;
  switch (s.loopType) {
    case LoopType::Restart: return s.end;
    case LoopType::Yoyo: return s.loops % 2 == 0 ? s.start : s.end;
    case LoopType::Incremental: return s.start + (s.end - s.start) * static_cast<float>(s.loops);
  }
  return s.end;
}

// Computes the value from the time alone, with no memory of earlier frames, so seeking and playing
// backwards use it too. For duration 2, three Yoyo loops and time 2.5, loop is 1 and p is 0.25, so
// the ease is evaluated at 0.75.
Vec4 ValueAt(const State& s, double time) {
  if (s.duration <= 0) return FinalValue(s);
  auto loop = static_cast<long long>(std::floor(time / s.duration));
  // At exactly the total time the division names a loop past the last one; capping it leaves p at
  // 1 in the last loop.
  if (Finite(s)) loop = std::min<long long>(loop, std::max(0, s.loops - 1));
  loop = std::max<long long>(loop, 0);
  double inLoop = time - static_cast<double>(loop) * s.duration;
  float p = Clamp01(static_cast<float>(inLoop / s.duration));
  if (s.kind == Kind::Shake) {
    Vec3 offset = ShakeOffset(s, inLoop);
    return s.start + Vec4(offset, 0);
  }
  switch (s.loopType) {
    case LoopType::Restart: return Mix(s, s.start, s.end, Evaluate(s.ease, p));
    case LoopType::Yoyo: return Mix(s, s.start, s.end, Evaluate(s.ease, loop % 2 == 0 ? p : 1.0f - p));
    case LoopType::Incremental: {
      Vec4 change = s.end - s.start;
      return s.start + change * static_cast<float>(loop) + change * Evaluate(s.ease, p);
    }
  }
  return s.end;
}

// The single place where values are written. The setter may kill the tween, in which case onUpdate
// is not run.
void Apply(State& s, const Vec4& value) {
  if (s.killed || TargetGone(s) || !s.set) return;
  ++s.depth;
  s.set(value);
  --s.depth;
  if (!s.killed) s.onUpdate();
}

void DoKill(const std::shared_ptr<State>& s) {
  if (s->killed) return;
  s->killed = true;
  s->playing = false;
  // Run from a copy, so that a callback which sets a new onKill does not replace the function
  // while it executes.
  auto onKill = s->onKill;
  onKill();
}

// Writes the final value, then runs onStepComplete, onComplete and, with autoKill, onKill, in that
// order. Each callback may kill the tween, and the rest is then skipped. The state is marked
// complete before any of them, so they see a finished tween.
void Finish(const std::shared_ptr<State>& s) {
  s->time = TotalTime(*s);
  s->complete = true;
  s->playing = false;
  Apply(*s, FinalValue(*s));
  if (s->killed) return;
  auto onStep = s->onStepComplete;
  onStep();
  if (s->killed) return;
  auto onComplete = s->onComplete;
  onComplete();
  // A callback that restarts the tween does not prevent this kill; only turning autoKill off does.
  if (!s->killed && s->autoKill) DoKill(s);
}

// Moves one tween on by a frame. It takes the shared pointer so that callbacks can end the tween
// while its state is in use.
void Advance(const std::shared_ptr<State>& s, float seconds, float unscaledSeconds) {
  State& t = *s;
  if (t.killed || !t.playing) return;
  if (TargetGone(t)) {
    DoKill(s);
    return;
  }
  double dt = t.unscaled ? unscaledSeconds : seconds;
  if (!t.delayDone) {
    t.delayElapsed += dt;
    if (t.delayElapsed < t.delay) return;
    // The part of the frame beyond the delay is not lost: with a delay of 0.5 and 0.53 seconds
    // elapsed, the tween starts 0.03 seconds in.
    dt = t.delayElapsed - t.delay;
    t.delayDone = true;
  }
  Startup(t);
  if (t.backwards) {
    t.time -= dt;
    // Arriving back at the start only stops the tween. No completion callback runs and autoKill
    // does not apply, so it stays registered.
    if (t.time <= 0) {
      t.time = 0;
      t.playing = false;
      Apply(t, t.start);
      return;
    }
    Apply(t, ValueAt(t, t.time));
    return;
  }
  double before = t.time;
  t.time += dt;
  if (t.duration <= 0 || (Finite(t) && t.time >= TotalTime(t))) {
    Finish(s);
    return;
  }
  Apply(t, ValueAt(t, t.time));
  // Going from 0.9 to 1.1 with duration 1 crosses one loop boundary. A long frame that crosses
  // several still reports once. The last loop's step is reported by Finish.
  if (!t.killed && t.duration > 0 && std::floor(t.time / t.duration) > std::floor(before / t.duration)) {
    auto onStep = t.onStepComplete;
    onStep();
  }
}

// Registers the tween at once, so it plays without a further call. The defaults are copied here,
// and later changes to them do not reach it.
Tween Make(Kind kind, SmallFunction<Vec4(), 80> get, SmallFunction<void(const Vec4&), 80> set, const Vec4& end,
           float duration) {
  // State and reference counts share one recycled block, which returns to the free list when the
  // last handle lets go.
  auto state = std::allocate_shared<State>(Recycled<State>());
  state->kind = kind;
  state->get = std::move(get);
  state->set = std::move(set);
  state->endAsGiven = end;
  state->duration = std::max(0.0f, duration);
  state->ease = Reg().defaultEase;
  state->autoKill = Reg().defaultAutoKill;
  Reg().tweens.push_back(state);
  return Tween(state);
}

Vec4 FromQuat(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
// Normalized again on the way out, since Incremental loops add quaternion parts as plain numbers
// and leave unit length.
Quat ToQuat(const Vec4& v) { return Normalized(Quat(v.w, v.x, v.y, v.z)); }

// Writes the start value at once, even when a delay follows. Killed tweens cannot be revived.
void RestartState(const std::shared_ptr<State>& s, bool includeDelay) {
  if (s->killed) return;
  Startup(*s);
  s->time = 0;
  s->complete = false;
  s->backwards = false;
  s->playing = true;
  s->delayElapsed = 0;
  s->delayDone = !includeDelay || s->delay <= 0;
  Apply(*s, s->start);
}

void Compact() {
  // Update walks the list by index; erasing meanwhile would shift entries and make it skip some.
  // The outermost update compacts when it is done.
  if (Reg().updating) return;
  std::erase_if(Reg().tweens, [](const std::shared_ptr<State>& s) { return s->killed; });
}

template <class F>
int ForEachMatching(F&& match, const std::function<void(const std::shared_ptr<State>&)>& act) {
  // Those that match now, in list order: an act may start, end or kill tweens (a tween started by one is not
  // acted on; one killed by an earlier act is passed by). The list takes the memory of the last one; a look-up
  // reached from inside an act makes its own.
  int count = 0;
  {
    BorrowedList<std::shared_ptr<State>> matching(Reg().matched);
    for (auto& s : Reg().tweens)
      if (!s->killed && match(*s)) matching->push_back(s);
    // Kill and Complete erase from the registry's list themselves, which is why the acts run over
    // this separate one.
    for (auto& s : *matching) {
      // Asked again, because a callback run by an earlier act may have changed this tween's id or
      // target.
      if (s->killed || !match(*s)) continue;
      act(s);
      ++count;
    }
  }
  Compact();
  return count;
}

}  // namespace

// Settings.
Tween& Tween::SetDuration(float seconds) {
  if (state_) state_->duration = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (state_) {
    state_->delay = std::max(0.0f, seconds);
    // A tween that has already started keeps running; a new delay then matters only after a rewind
    // or a restart that includes it.
    if (!state_->started) state_->delayDone = state_->delay <= 0 ? state_->delayDone : false;
  }
  return *this;
}
Tween& Tween::SetEase(Ease ease) {
  if (state_) state_->ease = ease;
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (state_) {
    // Any negative count means endless, and 0 is raised to 1.
    state_->loops = loops < 0 ? -1 : std::max(1, loops);
    state_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetId(std::int64_t id) {
  if (state_) state_->id = id;
  return *this;
}
Tween& Tween::SetTarget(const Referable& target) {
  if (state_) {
    state_->target = target.LifeToken();
    state_->hasTarget = true;
  }
  return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
  if (state_) state_->autoKill = autoKill;
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (state_) state_->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  if (state_) state_->relative = relative;
  return *this;
}

namespace {
// Before the start the value waits for Startup, which then skips the getter. On a running tween it
// replaces the start directly. Writing it now goes through Apply, so onUpdate runs as well.
void SetFrom(const std::shared_ptr<State>& s, const Vec4& value, bool setNow) {
  if (!s || s->killed) return;
  s->hasFrom = true;
  s->from = value;
  if (s->started) s->start = value;
  if (setNow) Apply(*s, value);
}
void SetEnd(const std::shared_ptr<State>& s, const Vec4& value, bool restartFromCurrent) {
  if (!s || s->killed) return;
  s->endAsGiven = value;
  // Not started yet: Startup will derive the end from endAsGiven.
  if (!s->started) return;
  // A tween from 0 to 10 that stands at 4 and is sent to 20 now runs from 4 to 20 over the full
  // duration. Without the flag it keeps its start and time, so the value can jump.
  if (restartFromCurrent) {
    s->start = ValueAt(*s, s->time);
    s->time = 0;
    s->complete = false;
  }
  s->end = s->relative && s->kind != Kind::Quat ? s->start + value : value;
}
}  // namespace

// The typed overloads pack their value in the layout that the matching To getter and setter use;
// the type given must be the one the tween was made with.
Tween& Tween::From(float value, bool setNow) {
  SetFrom(state_, {value, 0, 0, 0}, setNow);
  return *this;
}
Tween& Tween::From(const Vec2& value, bool setNow) {
  SetFrom(state_, {value, 0, 0}, setNow);
  return *this;
}
Tween& Tween::From(const Vec3& value, bool setNow) {
  SetFrom(state_, {value, 0}, setNow);
  return *this;
}
Tween& Tween::From(const Color& value, bool setNow) {
  SetFrom(state_, value.ToVec4(), setNow);
  return *this;
}
Tween& Tween::From(const Quat& value, bool setNow) {
  SetFrom(state_, FromQuat(value), setNow);
  return *this;
}
Tween& Tween::ChangeEndValue(float value, bool restartFromCurrent) {
  SetEnd(state_, {value, 0, 0, 0}, restartFromCurrent);
  return *this;
}
Tween& Tween::ChangeEndValue(const Vec2& value, bool restartFromCurrent) {
  SetEnd(state_, {value, 0, 0}, restartFromCurrent);
  return *this;
}
Tween& Tween::ChangeEndValue(const Vec3& value, bool restartFromCurrent) {
  SetEnd(state_, {value, 0}, restartFromCurrent);
  return *this;
}
Tween& Tween::ChangeEndValue(const Color& value, bool restartFromCurrent) {
  SetEnd(state_, value.ToVec4(), restartFromCurrent);
  return *this;
}
Tween& Tween::ChangeEndValue(const Quat& value, bool restartFromCurrent) {
  SetEnd(state_, FromQuat(value), restartFromCurrent);
  return *this;
}

Tween& Tween::OnComplete(Action<> action) {
  if (state_) state_->onComplete = std::move(action);
  return *this;
}
Tween& Tween::OnUpdate(Action<> action) {
  if (state_) state_->onUpdate = std::move(action);
  return *this;
}
Tween& Tween::OnKill(Action<> action) {
  if (state_) state_->onKill = std::move(action);
  return *this;
}
Tween& Tween::OnStepComplete(Action<> action) {
  if (state_) state_->onStepComplete = std::move(action);
  return *this;
}

// Control.
void Tween::Kill(bool complete) {
  if (!state_ || state_->killed) return;
  // Callbacks may reassign or destroy this handle, so the state is held locally and state_ is not
  // touched afterwards.
  auto keep = state_;
  if (complete) Complete();
  // Does nothing if completing has already killed the tween through autoKill.
  DoKill(keep);
  Compact();
}

// Jumps to the final value with its callbacks, skipping any remaining delay. An endless tween goes
// to its end value.
void Tween::Complete() {
  if (!state_ || state_->killed) return;
  auto keep = state_;
  Startup(*keep);
  keep->delayDone = true;
  keep->backwards = false;
  Finish(keep);
  Compact();
}

void Tween::Pause() {
  if (state_ && !state_->killed) state_->playing = false;
}

void Tween::Play() {
  if (!state_ || state_->killed) return;
  // A finished tween that was not killed begins again, without its delay.
  if (state_->complete) {
    RestartState(state_, false);
    return;
  }
  state_->playing = true;
}

void Tween::Restart(bool includeDelay) {
  if (state_) RestartState(state_, includeDelay);
}

// Like a restart that includes the delay, but left paused.
void Tween::Rewind() {
  if (!state_ || state_->killed) return;
  Startup(*state_);
  state_->time = 0;
  state_->complete = false;
  state_->backwards = false;
  state_->playing = false;
  state_->delayElapsed = 0;
  state_->delayDone = state_->delay <= 0;
  Apply(*state_, state_->start);
}

void Tween::PlayForward() {
  if (!state_ || state_->killed) return;
  state_->backwards = false;
  // Already at the end, so there is nothing left to play; Play or Restart begins it again.
  if (state_->complete) return;
  state_->playing = true;
}

void Tween::PlayBackwards() {
  if (!state_ || state_->killed) return;
  Startup(*state_);
  state_->delayDone = true;
  state_->backwards = true;
  state_->complete = false;
  // At time zero it is already at the start. Otherwise it takes as long to return as it has
  // played, without the delay.
  if (state_->time > 0) state_->playing = true;
}

// The position counts loops but not the delay. Landing on the end marks the tween complete, yet
// runs neither onComplete nor the automatic kill, because Finish is not involved.
void Tween::Goto(float seconds, bool andPlay) {
  if (!state_ || state_->killed) return;
  auto keep = state_;
  Startup(*keep);
  keep->delayDone = true;
  keep->time = std::clamp(static_cast<double>(seconds), 0.0, TotalTime(*keep));
  keep->complete = Finite(*keep) && keep->time >= TotalTime(*keep);
  Apply(*keep, keep->complete ? FinalValue(*keep) : ValueAt(*keep, keep->time));
  keep->playing = andPlay && !keep->complete;
}

// Queries.
bool Tween::IsActive() const { return state_ && !state_->killed; }
bool Tween::IsPlaying() const { return IsActive() && state_->playing && !state_->complete; }
bool Tween::IsComplete() const { return state_ && state_->complete; }
bool Tween::HasStarted() const { return state_ && state_->started; }
// Time within the current loop: 5 seconds into loops of 2 gives 1.
float Tween::Elapsed() const {
  if (!state_ || state_->duration <= 0) return 0;
  if (state_->complete) return state_->duration;
  return static_cast<float>(std::fmod(state_->time, static_cast<double>(state_->duration)));
}
float Tween::Duration() const { return state_ ? state_->duration : 0; }
int Tween::CompletedLoops() const {
  if (!state_ || state_->duration <= 0) return state_ && state_->complete ? 1 : 0;
  if (state_->complete) return state_->loops;
  return static_cast<int>(state_->time / state_->duration);
}
std::int64_t Tween::Id() const { return state_ ? state_->id : 0; }

// The registry.
void Tweens::Install() {
  // A second hook would advance every tween twice per frame.
  if (Reg().installed) return;
  Reg().installed = true;
  SceneLoop::AddHook(Stage::Tweens, [] { Update(); });
}

void Tweens::Update() { Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); }

void Tweens::Update(float seconds, float unscaledSeconds) {
  auto& reg = Reg();
  // A callback may call Update again; only the outermost call clears the flag and compacts.
  bool outer = !reg.updating;
  reg.updating = true;
  std::size_t count = reg.tweens.size();  // tweens made during the update wait for the next frame
  for (std::size_t i = 0; i < count && i < reg.tweens.size(); ++i) {
    // A copy, not a reference: a callback that makes a tween can reallocate the list.
    auto s = reg.tweens[i];
    Advance(s, seconds, unscaledSeconds);
  }
  if (outer) {
    reg.updating = false;
    Compact();
  }
}

// Wraps the typed functions into Vec4 ones so that the rest handles a single type. A null getter
// reads as zero.
Tween Tweens::To(SmallFunction<float()> getter, SmallFunction<void(float)> setter, float end, float duration) {
  return Make(
      Kind::Float, [getter = std::move(getter)] { return Vec4(getter ? getter() : 0.0f, 0, 0, 0); },
      [setter = std::move(setter)](const Vec4& v) { setter(v.x); }, {end, 0, 0, 0}, duration);
}
Tween Tweens::To(SmallFunction<Vec2()> getter, SmallFunction<void(Vec2)> setter, Vec2 end, float duration) {
  return Make(
      Kind::Vec2, [getter = std::move(getter)] { return Vec4(getter ? getter() : Vec2(0), 0, 0); },
      [setter = std::move(setter)](const Vec4& v) { setter(Vec2(v.x, v.y)); }, {end, 0, 0}, duration);
}
Tween Tweens::To(SmallFunction<Vec3()> getter, SmallFunction<void(Vec3)> setter, Vec3 end, float duration) {
  return Make(
      Kind::Vec3, [getter = std::move(getter)] { return Vec4(getter ? getter() : Vec3(0), 0); },
      [setter = std::move(setter)](const Vec4& v) { setter(Vec3(v)); }, {end, 0}, duration);
}
Tween Tweens::To(SmallFunction<Color()> getter, SmallFunction<void(Color)> setter, Color end, float duration) {
  return Make(
      Kind::Color, [getter = std::move(getter)] { return getter ? getter().ToVec4() : Vec4(0); },
      [setter = std::move(setter)](const Vec4& v) { setter(Color(v.x, v.y, v.z, v.w)); }, end.ToVec4(), duration);
}
// A null getter reads as the identity rotation, because four zeros would not be a rotation.
Tween Tweens::To(SmallFunction<Quat()> getter, SmallFunction<void(Quat)> setter, Quat end, float duration) {
  return Make(
      Kind::Quat, [getter = std::move(getter)] { return FromQuat(getter ? getter() : Quat(1, 0, 0, 0)); },
      [setter = std::move(setter)](const Vec4& v) { setter(ToQuat(v)); }, FromQuat(Normalized(end)), duration);
}
Tween Tweens::Value(float from, float to, float duration, SmallFunction<void(float)> setter) {
  // No getter is needed, since From supplies the start.
  return To(nullptr, std::move(setter), to, duration).From(from);
}

// The lambdas hold a raw pointer. SetTarget ties the tween to the object's life: Advance kills it
// once the object is gone, and Apply stops calling the setter. The other object tweens rely on the
// same link.
Tween Tweens::Move(Object& object, const Vec3& end, float duration) {
  Object* o = &object;
  return To([o] { return o->Position(); }, [o](Vec3 v) { o->SetPosition(v); }, end, duration).SetTarget(object);
}
Tween Tweens::LocalMove(Object& object, const Vec3& end, float duration) {
  Object* o = &object;
  return To([o] { return o->LocalPosition(); }, [o](Vec3 v) { o->SetLocalPosition(v); }, end, duration)
      .SetTarget(object);
}
Tween Tweens::Scale(Object& object, const Vec3& end, float duration) {
  Object* o = &object;
  return To([o] { return o->LocalScale(); }, [o](Vec3 v) { o->SetLocalScale(v); }, end, duration).SetTarget(object);
}
Tween Tweens::Scale(Object& object, float end, float duration) { return Scale(object, Vec3(end), duration); }
Tween Tweens::Rotate(Object& object, const Quat& end, float duration) {
  Object* o = &object;
  return To([o] { return o->Rotation(); }, [o](Quat q) { o->SetRotation(q); }, end, duration).SetTarget(object);
}
Tween Tweens::LocalRotate(Object& object, const Quat& end, float duration) {
  Object* o = &object;
  return To([o] { return o->LocalRotation(); }, [o](Quat q) { o->SetLocalRotation(q); }, end, duration)
      .SetTarget(object);
}
Tween Tweens::Rotate(Object& object, const Vec3& endDegrees, float duration, RotateMode mode) {
  // Fast blends quaternions along the shorter arc, so going from 0 to 360 degrees does not turn at
  // all. The other path blends the angles as numbers and makes the full turn.
  if (mode == RotateMode::Fast) return Rotate(object, Euler(endDegrees), duration);
  Object* o = &object;
  return To([o] { return o->EulerAngles(); }, [o](Vec3 v) { o->SetEulerAngles(v); }, endDegrees, duration)
      .SetTarget(object);
}
Tween Tweens::LocalRotate(Object& object, const Vec3& endDegrees, float duration, RotateMode mode) {
  if (mode == RotateMode::Fast) return LocalRotate(object, Euler(endDegrees), duration);
  Object* o = &object;
  return To([o] { return o->LocalEulerAngles(); }, [o](Vec3 v) { o->SetLocalEulerAngles(v); }, endDegrees, duration)
      .SetTarget(object);
}

namespace {
Tween MakeShake(SmallFunction<Vec3()> getter, SmallFunction<void(Vec3)> setter, float duration, const Vec3& strength,
                int vibrato, float randomness, bool snapping, bool fadeOut) {
  Tween tween = Make(
      Kind::Shake, [getter = std::move(getter)] { return Vec4(getter ? getter() : Vec3(0), 0); },
      [setter = std::move(setter)](const Vec4& v) { setter(Vec3(v)); }, Vec4(0), duration);
  // These must be set before the tween starts, as BuildShake reads them only then.
  auto& s = *tween.Internal();
  s.shakeStrength = strength;
  s.vibrato = std::max(1, vibrato);
  s.randomness = Clamp(randomness, 0.0f, 180.0f);
  s.snapping = snapping;
  s.fadeOut = fadeOut;
  return tween;
}
}  // namespace

Tween Tweens::Shake(SmallFunction<Vec3()> getter, SmallFunction<void(Vec3)> setter, float duration,
                    const Vec3& strength, int vibrato, float randomness, bool fadeOut) {
  return MakeShake(std::move(getter), std::move(setter), duration, strength, vibrato, randomness, false, fadeOut);
}
Tween Tweens::ShakePosition(Object& object, float duration, const Vec3& strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  Object* o = &object;
  return MakeShake([o] { return o->LocalPosition(); }, [o](Vec3 v) { o->SetLocalPosition(v); }, duration, strength,
                   vibrato, randomness, snapping, fadeOut)
      .SetTarget(object);
}
Tween Tweens::ShakePosition(Object& object, float duration, float strength, int vibrato, float randomness,
                            bool snapping, bool fadeOut) {
  return ShakePosition(object, duration, Vec3(strength), vibrato, randomness, snapping, fadeOut);
}
Tween Tweens::ShakeRotation(Object& object, float duration, const Vec3& strength, int vibrato, float randomness,
                            bool fadeOut) {
  Object* o = &object;
  // Shaken as Euler offsets around the start, so the start rotation comes back exactly.
  auto startRotation = std::make_shared<Quat>(object.LocalRotation());
  // The getter stores the rotation when the shake starts, so a delayed shake turns around the
  // rotation of that moment, and returns zero, so the setter receives pure offsets. The closing
  // zero offset restores the stored rotation without any multiplication.
  auto tween = MakeShake(
      [o, startRotation] {
        *startRotation = o->LocalRotation();
        return Vec3(0);
      },
      [o, startRotation](Vec3 v) { o->SetLocalRotation(v == Vec3(0) ? *startRotation : *startRotation * Euler(v)); },
      duration, strength, vibrato, randomness, false, fadeOut);
  return tween.SetTarget(object);
}
Tween Tweens::ShakeRotation(Object& object, float duration, float strength, int vibrato, float randomness,
                            bool fadeOut) {
  return ShakeRotation(object, duration, Vec3(strength), vibrato, randomness, fadeOut);
}
Tween Tweens::ShakeScale(Object& object, float duration, const Vec3& strength, int vibrato, float randomness,
                         bool fadeOut) {
  Object* o = &object;
  // Offsets are added to the scale, not multiplied, so the same strength shows more on a small
  // object.
  return MakeShake([o] { return o->LocalScale(); }, [o](Vec3 v) { o->SetLocalScale(v); }, duration, strength, vibrato,
                   randomness, false, fadeOut)
      .SetTarget(object);
}
Tween Tweens::ShakeScale(Object& object, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  return ShakeScale(object, duration, Vec3(strength), vibrato, randomness, fadeOut);
}

namespace {
auto ById(std::int64_t id) {
  // 0 is the id of tweens that were given none, so it matches nothing instead of all of them.
  return [id](const State& s) { return id != 0 && s.id == id; };
}
auto ByTarget(const Referable& target) {
  auto life = target.LifeToken();
  // Compares life tokens, so a tween matches only the object passed to SetTarget, not others it
  // may affect.
  return [life](const State& s) { return s.hasTarget && s.target.lock() == life; };
}
}  // namespace

int Tweens::Kill(std::int64_t id, bool complete) {
  return ForEachMatching(ById(id), [complete](const std::shared_ptr<State>& s) { Tween(s).Kill(complete); });
}
int Tweens::Kill(const Referable& target, bool complete) {
  return ForEachMatching(ByTarget(target), [complete](const std::shared_ptr<State>& s) { Tween(s).Kill(complete); });
}
int Tweens::Complete(std::int64_t id) {
  return ForEachMatching(ById(id), [](const std::shared_ptr<State>& s) { Tween(s).Complete(); });
}
int Tweens::Pause(std::int64_t id) {
  return ForEachMatching(ById(id), [](const std::shared_ptr<State>& s) { Tween(s).Pause(); });
}
int Tweens::Play(std::int64_t id) {
  return ForEachMatching(ById(id), [](const std::shared_ptr<State>& s) { Tween(s).Play(); });
}
int Tweens::Restart(std::int64_t id, bool includeDelay) {
  return ForEachMatching(ById(id), [includeDelay](const std::shared_ptr<State>& s) { Tween(s).Restart(includeDelay); });
}
// A tween still waiting out its delay counts; a paused or completed one does not.
bool Tweens::IsTweening(std::int64_t id) {
  auto match = ById(id);
  for (auto& s : Reg().tweens)
    if (!s->killed && match(*s) && s->playing && !s->complete) return true;
  return false;
}
bool Tweens::IsTweening(const Referable& target) {
  auto match = ByTarget(target);
  for (auto& s : Reg().tweens)
    if (!s->killed && match(*s) && s->playing && !s->complete) return true;
  return false;
}
// The first match in creation order, paused and completed tweens included; an empty handle when
// there is none.
Tween Tweens::Find(std::int64_t id) {
  auto match = ById(id);
  for (auto& s : Reg().tweens)
    if (!s->killed && match(*s)) return Tween(s);
  return {};
}
void Tweens::KillAll(bool complete) {
  // Tweens that callbacks start meanwhile are not in the gathered list and survive.
  ForEachMatching([](const State&) { return true; },
                  [complete](const std::shared_ptr<State>& s) { Tween(s).Kill(complete); });
}
// Killed tweens can linger in the list during an update, so its size would count too many.
int Tweens::ActiveCount() {
  return static_cast<int>(
      std::count_if(Reg().tweens.begin(), Reg().tweens.end(), [](const auto& s) { return !s->killed; }));
}
// Affects tweens made from now on; existing ones keep their settings.
void Tweens::SetDefaults(Ease ease, bool autoKill) {
  Reg().defaultEase = ease;
  Reg().defaultAutoKill = autoKill;
}

}  // namespace engine

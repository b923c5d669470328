#include "engine/scene/loop.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/main_thread.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_calls.hpp"

namespace engine {
namespace {

struct LoopState {
  std::map<Stage, std::vector<std::function<void()>>> hooks;
  double accumulator = 0;
  double lastClock = -1;
  long long steps = 0;
  bool quit = false;
  std::vector<Component*> tracked;
  /// How many entries of `tracked` are not empty, kept as they come and go so that a frame need not count them.
  std::size_t live = 0;
  /// Track indices, in order, of the components the start pass looks at: every one that may start (tracked, created,
  /// enabled and active, not started), and perhaps some that no longer may, which the pass drops as it meets them.
  std::vector<std::size_t> unstarted;
  /// The same for the step and frame passes: every started component that may be called, and perhaps some that no
  /// longer may. A pass checks each as it reaches it, so it calls what a walk over every tracked component would.
  std::vector<std::size_t> callable[3];
  /// Per tracked component, a bit per call (step, frame, after the frame) that its class leaves out.
  std::vector<std::uint8_t> quiet;
  /// Track indices of the components that may have become callable or startable since the lists were last merged
  /// (tracked, created, enabled, started, or their object activated), in no order.
  std::vector<std::size_t> reconsidered;
  /// The lists must be made again from every tracked component (the track indices changed).
  bool rebuild = false;
  std::vector<SceneCalls::Delayed> delayed;
  int buildDepth = 0;
};

LoopState& State() {
  static LoopState state;
  return state;
}

void RunHooks(Stage stage) {
  auto found = State().hooks.find(stage);
  if (found == State().hooks.end()) return;
  for (auto& hook : found->second) hook();
}

}  // namespace

bool SceneCalls::Callable(Component* c) {
  return c && !c->destroyed_ && c->enabled_ && c->object_->ActiveInHierarchy();
}

void SceneCalls::Reconsider(Component& component) { State().reconsidered.push_back(component.trackIndex_); }

void SceneCalls::Reconsider(Object& object) {
  if (object.destroyed_) return;
  for (auto& component : object.components_) Reconsider(*component);
  for (Object* child : object.children_)
    if (child->activeSelf_) Reconsider(*child);
}

bool SceneCalls::Startable(Component* c) { return c && !c->started_ && c->created_ && Callable(c); }
bool SceneCalls::Passable(Component* c) { return c && c->started_ && Callable(c); }

namespace {

void MergeInto(std::vector<std::size_t>& list, std::vector<std::size_t>& added) {
  if (added.empty()) return;
  std::sort(added.begin(), added.end());
  // Merged into a list kept from call to call, then copied back (a merge in place asks for a buffer each time).
  static thread_local std::vector<std::size_t> merged;
  merged.resize(list.size() + added.size());
  merged.erase(std::merge(list.begin(), list.end(), added.begin(), added.end(), merged.begin()), merged.end());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  list.assign(merged.begin(), merged.end());
  added.clear();
}

/// Brings the reconsidered components into the list they now belong to.
void Absorb(LoopState& state) {
  auto& tracked = state.tracked;
  if (state.rebuild) {
    state.rebuild = false;
    state.reconsidered.clear();
    state.unstarted.clear();
    for (auto& list : state.callable) list.clear();
    for (std::size_t i = 0; i < tracked.size(); ++i) {
      if (!tracked[i]) continue;
      if (!SceneCalls::Started(*tracked[i])) {
        state.unstarted.push_back(i);
        continue;
      }
      for (int k = 0; k < 3; ++k)
        if (!(state.quiet[i] & (1u << k))) state.callable[k].push_back(i);
    }
    return;
  }
  if (state.reconsidered.empty()) return;
  static thread_local std::vector<std::size_t> toStart, toCall[3];
  for (std::size_t at : state.reconsidered) {
    Component* c = at < tracked.size() ? tracked[at] : nullptr;
    if (!c || SceneCalls::TrackIndex(*c) != at) continue;
    if (!SceneCalls::Started(*c)) {
      toStart.push_back(at);
      continue;
    }
    for (int k = 0; k < 3; ++k)
      if (!(state.quiet[at] & (1u << k))) toCall[k].push_back(at);
  }
  state.reconsidered.clear();
  MergeInto(state.unstarted, toStart);
  for (int k = 0; k < 3; ++k) MergeInto(state.callable[k], toCall[k]);
}

/// Walks a list in order, calling `visit` on each entry that `may` allows when it is reached; entries that become
/// due meanwhile join the list, and are reached when they come after the last one visited. Entries `may` refuses
/// leave the list (whatever makes one due again reconsiders it).
template <class May, class Visit>
void Walk(LoopState& state, std::vector<std::size_t>& list, std::size_t count, May may, Visit visit) {
  Absorb(state);
  bool refused = false;
  for (std::size_t pos = 0; pos < list.size();) {
    std::size_t at = list[pos];
    if (at >= count) break;
    Component* c = state.tracked[at];
    if (!may(c)) {
      refused = true;
      ++pos;
      continue;
    }
    visit(c);
    if (state.reconsidered.empty() && !state.rebuild) {
      ++pos;
      continue;
    }
    Absorb(state);
    pos = static_cast<std::size_t>(std::upper_bound(list.begin(), list.end(), at) - list.begin());
  }
  if (!refused) return;
  Absorb(state);
  std::erase_if(list, [&](std::size_t at) { return at < count && !may(state.tracked[at]); });
}

}  // namespace

void SceneCalls::StartPass() {
  auto& state = State();
  static thread_local std::vector<Component*> begun;
  begun.clear();
  // Components tracked by a start call join the list and start in this pass when they can.
  Walk(state, state.unstarted, ~std::size_t{0}, &SceneCalls::Startable, [&](Component* c) {
    c->started_ = true;
    begun.push_back(c);
    c->Start();
  });
  if (begun.empty()) return;
  // The started leave this list for the passes' one.
  std::erase_if(state.unstarted, [&](std::size_t at) { return !Startable(state.tracked[at]); });
  for (Component* c : begun) Reconsider(*c);
}

void SceneCalls::Pass(Call call) {
  auto& state = State();
  int kind = static_cast<int>(call);
  // Components tracked during the pass wait for the next one. A component whose class leaves the call out is called
  // once, which teaches the pass so, and then leaves its list.
  auto may = [&state, kind](Component* c) { return Passable(c) && !(state.quiet[TrackIndex(*c)] & (1u << kind)); };
  Walk(state, state.callable[kind], state.tracked.size(), may, [call](Component* c) {
    switch (call) {
      case Call::Step: c->FixedUpdate(); break;
      case Call::Frame: c->Update(); break;
      case Call::AfterFrame: c->LateUpdate(); break;
    }
  });
}

void SceneCalls::Quiet(Component& component, Call call) {
  auto& state = State();
  std::size_t at = component.trackIndex_;
  if (at < state.tracked.size() && state.tracked[at] == &component) state.quiet[at] |= 1u << static_cast<int>(call);
}

void SceneCalls::CompactTracked() {
  auto& state = State();
  auto& tracked = state.tracked;
  if (tracked.size() < 64 || state.live * 2 > tracked.size()) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    if (!tracked[i]) continue;
    tracked[kept] = tracked[i];
    state.quiet[kept] = state.quiet[i];
    tracked[kept]->trackIndex_ = kept;
    ++kept;
  }
  tracked.resize(kept);
  state.quiet.resize(kept);
  state.rebuild = true;
}

namespace {

void RunDelayedDestroys() {
  auto& delayed = State().delayed;
  if (delayed.empty()) return;
  double now = Time::NowPrecise();
  std::vector<SceneCalls::Delayed> due;
  std::erase_if(delayed, [&](const SceneCalls::Delayed& entry) {
    if (entry.at > now) return false;
    due.push_back(entry);
    return true;
  });
  for (auto& entry : due) {
    if (entry.object) Object::Destroy(entry.object.Get());
    if (entry.component) Object::Destroy(entry.component.Get());
  }
}

void PhysicsStep() {
  Time::BeginPhysicsStep();
  SceneCalls::StartPass();
  SceneCalls::Pass(SceneCalls::Call::Step);
  RunHooks(Stage::StepAnimate);
  RunHooks(Stage::StepSimulate);
  Routines::RunPhysicsStepWaiters();
  RunHooks(Stage::StepEnd);
  ++State().steps;
  Time::EndPhysicsStep();
}

}  // namespace

int& SceneCalls::BuildDepth() { return State().buildDepth; }
std::vector<Component*>& SceneCalls::Tracked() { return State().tracked; }
std::uint64_t& SceneCalls::DestroyMarks() {
  static std::uint64_t marks = 0;
  return marks;
}
// Never freed: scenes held in statics are destroyed at exit, after lists made at first use would be, and they read
// these lists then.
std::vector<Object*>& SceneCalls::DestroyedObjects() {
  static auto* objects = new std::vector<Object*>;
  return *objects;
}
std::vector<Component*>& SceneCalls::DestroyedComponents() {
  static auto* components = new std::vector<Component*>;
  return *components;
}
std::vector<SceneCalls::Delayed>& SceneCalls::DelayedDestroys() { return State().delayed; }

void SceneCalls::Track(Component* component) {
  component->trackIndex_ = State().tracked.size();
  State().tracked.push_back(component);
  State().quiet.push_back(0);
  ++State().live;
  Reconsider(*component);
}

void SceneCalls::Untrack(Component* component) {
  auto& tracked = State().tracked;
  if (component->trackIndex_ < tracked.size() && tracked[component->trackIndex_] == component) {
    tracked[component->trackIndex_] = nullptr;
    --State().live;
  }
}

void SceneCalls::Awaken(Component& component) {
  if (component.destroyed_) return;
  if (!component.created_) {
    component.created_ = true;
    Reconsider(component);
    component.OnCreate();
  }
  if (!component.destroyed_ && component.enabled_ && !component.enabledCalled_ &&
      component.object_->ActiveInHierarchy()) {
    component.enabledCalled_ = true;
    component.OnEnable();
  }
}

namespace {

/// A copy of a list of pointers, taken before calls that may change the list, on a stack of such copies kept from
/// call to call (the calls may take copies of their own, further up the stack).
template <class T>
class Snapshot {
 public:
  template <class List>
  explicit Snapshot(const List& list) : begin_(Stack().size()) {
    for (const auto& entry : list) Stack().push_back(&*entry);
    end_ = Stack().size();
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() { Stack().resize(begin_); }
  std::size_t size() const { return end_ - begin_; }
  T* operator[](std::size_t i) const { return Stack()[begin_ + i]; }

 private:
  static std::vector<T*>& Stack() {
    static thread_local std::vector<T*> stack;
    return stack;
  }
  std::size_t begin_, end_;
};

}  // namespace

void SceneCalls::Activate(Object& object) {
  if (object.destroyed_ || !object.ActiveInHierarchy()) return;
  // Components added by these calls are awakened by their own attach.
  Snapshot<Component> components(object.components_);
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (!object.ActiveInHierarchy()) return;
    Awaken(*components[i]);
  }
  Snapshot<Object> children(object.children_);
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf_) Activate(*children[i]);
}

void SceneCalls::Deactivate(Object& object) {
  object.StopAllRoutines();
  Snapshot<Component> components(object.components_);
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component* component = components[i];
    component->StopAllRoutines();
    if (component->enabledCalled_ && !component->destroyed_) {
      component->enabledCalled_ = false;
      component->OnDisable();
    }
  }
  Snapshot<Object> children(object.children_);
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf_) Deactivate(*children[i]);
}

void SceneCalls::Retire(Component& component) {
  if (component.enabledCalled_) {
    component.enabledCalled_ = false;
    component.OnDisable();
  }
  if (component.created_) {
    component.created_ = false;
    component.OnDestroy();
  }
}

void SceneLoop::RunFrame(float seconds) {
  auto& state = State();
  if (!(seconds >= 0)) seconds = 0;
  seconds = std::min(seconds, Time::kMaximumFrame);
  Time::BeginFrame(seconds);
  RunHooks(Stage::FrameStart);

  state.accumulator += Time::DeltaTime();
  while (state.accumulator >= Time::kFixedStep) {
    state.accumulator -= Time::kFixedStep;
    PhysicsStep();
  }

  MainThread::Drain();
  Scenes::RunPendingLoads();
  RunHooks(Stage::Input);
  RunDelayedDestroys();
  SceneCalls::StartPass();
  SceneCalls::Pass(SceneCalls::Call::Frame);
  Routines::RunFrameWaiters();
  RunHooks(Stage::Tweens);
  RunHooks(Stage::Animate);
  SceneCalls::Pass(SceneCalls::Call::AfterFrame);
  RunHooks(Stage::Draw);
  Routines::RunEndOfFrameWaiters();
  Scenes::FreeAll();
  Routines::Reap();
  SceneCalls::CompactTracked();
}

void SceneLoop::RunFrameFromClock() {
  auto& state = State();
  double now = Time::GetClock().Now();
  float seconds = state.lastClock < 0 ? Time::kFixedStep : static_cast<float>(now - state.lastClock);
  state.lastClock = now;
  RunFrame(seconds);
}

void SceneLoop::RestartClock() {
  auto& state = State();
  state.lastClock = -1;
  state.accumulator = 0;
}

void SceneLoop::AddHook(Stage stage, std::function<void()> hook) { State().hooks[stage].push_back(std::move(hook)); }
float SceneLoop::StepFraction() { return static_cast<float>(State().accumulator / Time::kFixedStep); }
long long SceneLoop::StepCount() { return State().steps; }
void SceneLoop::RequestQuit() { State().quit = true; }
bool SceneLoop::QuitRequested() { return State().quit; }
void SceneLoop::ClearQuitRequest() { State().quit = false; }

}  // namespace engine

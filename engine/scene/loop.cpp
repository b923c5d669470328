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
  /// Track indices of the components that have not started yet, in tracking order: all the start pass looks at.
  std::vector<std::size_t> unstarted;
  /// Track indices of the components a step or frame pass calls, as they stood at `callableAt`; the passes walk
  /// these alone while nothing changes, and every tracked component from the point where something does.
  std::vector<std::size_t> callable;
  std::uint64_t callableActivity = 0, callableAt = 0;
  /// What was active and tracked when a start pass last started nothing.
  std::uint64_t idleStartActivity = 0, idleStartAt = 0;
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

void SceneCalls::StartPass() {
  auto& state = State();
  // Nothing can have become startable while nothing changed what is active, enabled or tracked since a pass that
  // started nothing: the components of pooled objects that never ran are not looked at again each frame.
  if (state.idleStartActivity == Object::activityVersion_ && state.idleStartAt == CallChanges()) return;
  auto& tracked = state.tracked;
  auto& unstarted = state.unstarted;
  bool started = false;
  // By index: components tracked by a start call join the list and start in this pass when they can.
  for (std::size_t i = 0; i < unstarted.size(); ++i) {
    std::size_t at = unstarted[i];
    Component* c = at < tracked.size() ? tracked[at] : nullptr;
    if (c && !c->started_ && c->created_ && Callable(c)) {
      c->started_ = true;
      started = true;
      c->Start();
    }
  }
  std::erase_if(unstarted,
                [&](std::size_t at) { return at >= tracked.size() || !tracked[at] || tracked[at]->started_; });
  if (started) {
    ++CallChanges();
  } else {
    state.idleStartActivity = Object::activityVersion_;
    state.idleStartAt = CallChanges();
  }
}

void SceneCalls::Pass(Call call) {
  auto& state = State();
  auto& tracked = state.tracked;
  auto passable = [](Component* c) { return c && c->started_ && Callable(c); };
  auto invoke = [call](Component* c) {
    switch (call) {
      case Call::Step: c->FixedUpdate(); break;
      case Call::Frame: c->Update(); break;
      case Call::AfterFrame: c->LateUpdate(); break;
    }
  };
  // Components tracked during the pass wait for the next one.
  std::size_t count = tracked.size();
  auto unchanged = [&] {
    return state.callableActivity == Object::activityVersion_ && state.callableAt == CallChanges();
  };
  if (!unchanged()) {
    state.callable.clear();
    for (std::size_t i = 0; i < count; ++i)
      if (passable(tracked[i])) state.callable.push_back(i);
    state.callableActivity = Object::activityVersion_;
    state.callableAt = CallChanges();
  }
  // While no call changes what is active, enabled, started or tracked, the list is what a walk over every tracked
  // component would find; once one does, the walk goes on over all of them from the next in order.
  std::size_t from = 0;
  bool whole = true;
  for (std::size_t at : state.callable) {
    if (!unchanged()) {
      whole = false;
      break;
    }
    invoke(tracked[at]);
    from = at + 1;
  }
  if (whole && unchanged()) return;
  for (std::size_t i = from; i < count; ++i)
    if (passable(tracked[i])) invoke(tracked[i]);
}

void SceneCalls::CompactTracked() {
  auto& state = State();
  auto& tracked = state.tracked;
  if (tracked.size() < 64) return;
  std::size_t live = std::count_if(tracked.begin(), tracked.end(), [](Component* c) { return c != nullptr; });
  if (live * 2 > tracked.size()) return;
  std::erase(tracked, nullptr);
  state.unstarted.clear();
  for (std::size_t i = 0; i < tracked.size(); ++i) {
    tracked[i]->trackIndex_ = i;
    if (!tracked[i]->started_) state.unstarted.push_back(i);
  }
  ++CallChanges();
}

std::uint64_t& SceneCalls::CallChanges() {
  static std::uint64_t changes = 1;
  return changes;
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
std::vector<SceneCalls::Delayed>& SceneCalls::DelayedDestroys() { return State().delayed; }

void SceneCalls::Track(Component* component) {
  component->trackIndex_ = State().tracked.size();
  State().tracked.push_back(component);
  State().unstarted.push_back(component->trackIndex_);
  ++CallChanges();
}

void SceneCalls::Untrack(Component* component) {
  auto& tracked = State().tracked;
  if (component->trackIndex_ < tracked.size() && tracked[component->trackIndex_] == component)
    tracked[component->trackIndex_] = nullptr;
  ++CallChanges();
}

void SceneCalls::Awaken(Component& component) {
  if (component.destroyed_) return;
  if (!component.created_) {
    component.created_ = true;
    component.OnCreate();
  }
  if (!component.destroyed_ && component.enabled_ && !component.enabledCalled_ &&
      component.object_->ActiveInHierarchy()) {
    component.enabledCalled_ = true;
    component.OnEnable();
  }
}

void SceneCalls::Activate(Object& object) {
  if (object.destroyed_ || !object.ActiveInHierarchy()) return;
  // Components added by these calls are awakened by their own attach.
  std::vector<Component*> components;
  for (auto& component : object.components_) components.push_back(component.get());
  for (Component* component : components) {
    if (!object.ActiveInHierarchy()) return;
    Awaken(*component);
  }
  auto children = object.children_;
  for (Object* child : children)
    if (child->activeSelf_) Activate(*child);
}

void SceneCalls::Deactivate(Object& object) {
  object.StopAllRoutines();
  std::vector<Component*> components;
  for (auto& component : object.components_) components.push_back(component.get());
  for (Component* component : components) {
    component->StopAllRoutines();
    if (component->enabledCalled_ && !component->destroyed_) {
      component->enabledCalled_ = false;
      component->OnDisable();
    }
  }
  auto children = object.children_;
  for (Object* child : children)
    if (child->activeSelf_) Deactivate(*child);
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

void SceneLoop::AddHook(Stage stage, std::function<void()> hook) { State().hooks[stage].push_back(std::move(hook)); }
float SceneLoop::StepFraction() { return static_cast<float>(State().accumulator / Time::kFixedStep); }
long long SceneLoop::StepCount() { return State().steps; }
void SceneLoop::RequestQuit() { State().quit = true; }
bool SceneLoop::QuitRequested() { return State().quit; }
void SceneLoop::ClearQuitRequest() { State().quit = false; }

}  // namespace engine

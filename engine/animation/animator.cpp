/*
 * The public face of a state-graph animator: it checks arguments, finds parameters and states by
 * hash, and passes the work to an AnimatorRuntime. The controller is a shared, read-only graph,
 * while `runtime_` holds what changes for this one animator: parameter values, layers, bindings
 * and behaviours. Setters and getters reach those values between frames; Advance then steps the
 * layers and evaluates the pose. Root motion is worked out only when asked for, so code that
 * replaces the graph, the bindings or the runtime settles it first.
 */
#include "engine/animation/animator.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator_runtime.hpp"
#include "engine/animation/mesh_link.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace engine {

TARNMAIN_COMPONENT(Animator);

namespace {

std::vector<Ref<Animator>>& Registry() {
  static std::vector<Ref<Animator>> animators;
  return animators;
}

}  // namespace

// FNV-1a over the name's bytes: exact, so case and spaces count, and the same in every run. The empty name is 0,
// which is also what a state without a tag reports.
int Animator::StringToHash(std::string_view name) {
  // Hashing no bytes would return the starting value below rather than 0, so the empty name is
  // handled apart.
  if (name.empty()) return 0;
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash ^= c;
    hash *= 16777619u;
  }
  // Hashes above the largest int come out negative, so a negative hash is as valid as any other
  // and must not be used to mean "none".
  return static_cast<int>(hash);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
  int hash = Animator::StringToHash(name);
  // Either form of the name matches, the short one or the full path.
  return hash == shortNameHash || hash == fullPathHash;
}

bool AnimatorStateInfo::IsTag(std::string_view tag) const { return Animator::StringToHash(tag) == tagHash; }

Animator::Animator() {
  auto& registry = Registry();
  // Destroyed animators leave null references behind, which are cleared out whenever a new
  // animator registers.
  std::erase_if(registry, [](const Ref<Animator>& animator) { return !animator; });
  registry.emplace_back(this);
}

// Defined here, where animator_runtime.hpp is included, so that AnimatorRuntime is a complete type
// when `runtime_` is destroyed.
Animator::~Animator() = default;

std::vector<Animator*> Animator::All() {
  std::vector<Animator*> found;
  All(found);
  return found;
}

void Animator::All(std::vector<Animator*>& out) {
  out.clear();
  for (const auto& animator : Registry())
    if (animator && animator->IsActiveAndEnabled()) out.push_back(animator.Get());
}

void Animator::EnsureRuntime() {
  // Calls that start or change something create the runtime on demand; the getters and parameter
  // setters only test for it, and without one they return defaults or do nothing.
  if (!runtime_) runtime_ = std::make_unique<AnimatorRuntime>(*this);
}

void Animator::Fields(FieldVisitor& v) {
  // The path is visited rather than the loaded graph; OnCreate loads the graph from it, and
  // SetController updates it to match a graph set from code.
  v("controller", controllerPath_);
  v("updateMode", updateMode_);
  v("cullingMode", cullingMode_);
  v("applyRootMotion", applyRootMotion_);
  v("speed", speed_);
  v("fireEvents", fireEvents_);
  v("keepStateOnDisable", keepStateOnDisable_);
  v("rootMotionTarget", rootMotionTarget);
}

void Animator::OnCreate() {
  // A graph already set from code before creation is kept, and the path is not loaded over it.
  if (!controller_ && !controllerPath_.empty()) SetController(std::string_view(controllerPath_));
}

void Animator::OnEnable() { EnsureRuntime(); }

void Animator::OnDisable() {
  if (!runtime_ || keepStateOnDisable_) return;
  // As the graph's default again, so that a pooled body comes back standing rather than dead.
  runtime_->ResetValues(nullptr, nullptr, nullptr);
  runtime_->ResetLayers();
}

void Animator::OnDestroy() {
  // Settled before the runtime goes, because the motion is worked out from the runtime's inputs;
  // DeltaPosition and DeltaRotation can still return the result afterwards.
  SettleRootMotion();
  runtime_.reset();
}

void Animator::SettleRootMotion() const {
  // The deltas are computed late: `pending` marks inputs not yet turned into `deltaPosition_` and
  // `deltaRotation_`, so anything that reads those two fields has to pass through here first.
  if (runtime_ && runtime_->rootMotionInputs.pending) runtime_->SettleMotion();
}

Vec3 Animator::DeltaPosition() const {
  SettleRootMotion();
  return deltaPosition_;
}

Quat Animator::DeltaRotation() const {
  SettleRootMotion();
  return deltaRotation_;
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  EnsureRuntime();
  if (controller == controller_) return;  // the same graph again: nothing restarts
  // Inputs still pending belong to the old graph, so they are settled before it is replaced.
  SettleRootMotion();
  // Keeps the old graph alive until ResetValues has matched its parameters with those of the new
  // one.
  auto previous = controller_;
  std::vector<ParameterValue> kept = runtime_->values;
  std::vector<std::uint8_t> keptFlags = runtime_->flags;
  controller_ = std::move(controller);
  runtime_->controller = controller_;
  if (controller_) controllerPath_ = controller_->path;
  runtime_->ResetValues(&kept, &keptFlags, previous.get());
  runtime_->clipBindings.clear();
  runtime_->bound = false;  // bound at the next evaluation, once the bones are surely there
  runtime_->ResetLayers();
}

bool Animator::SetController(std::string_view path) {
  auto controller = Resources::Load<AnimatorController>(path);
  // On failure the animator keeps the graph it has.
  if (!controller) return false;
  SetController(std::shared_ptr<const AnimatorController>(controller));
  return true;
}

const std::shared_ptr<const AnimatorController>& Animator::Controller() const { return controller_; }

void Animator::Rebind() {
  EnsureRuntime();
  // Pending motion is settled while the old bindings still stand.
  SettleRootMotion();
  runtime_->clipBindings.clear();
  runtime_->Bind();
  auto& named = runtime_->named;
  // The mesh pieces get their bones from the names just bound; a name that is not among them gives
  // null.
  MeshLink::BindPieces(GetObject(), [&named](const std::string& name) -> Object* {
    auto found = named.find(name);
    return found == named.end() ? nullptr : found->second.Get();
  });
}

void AnimatorRuntime::ResetValues(const std::vector<ParameterValue>* keep, const std::vector<std::uint8_t>* keepFlags,
                                  const AnimatorController* previous) {
  // Copied before the clear below, so `keep` may point at `values` itself.
  std::vector<ParameterValue> old = keep ? *keep : std::vector<ParameterValue>();
  std::vector<std::uint8_t> oldFlags = keepFlags ? *keepFlags : std::vector<std::uint8_t>();
  values.clear();
  flags.clear();
  // A graph read from its file brings its table; one put together otherwise gets one here.
  bool own = controller && controller->parameterTable.Empty();
  parameterIndex = ParameterTable();
  if (own) parameterIndex.Reset(controller->parameters.size());
  if (!controller) return;
  for (std::size_t i = 0; i < controller->parameters.size(); ++i) {
    const auto& parameter = controller->parameters[i];
    // Each parameter gets an entry in both `values` and `flags`, whatever its type, so that one
    // index serves both lists and the controller's parameters.
    ParameterValue value;
    value.number = parameter.defaultFloat;
    value.integer = parameter.defaultInt;
    std::uint8_t flag = parameter.defaultBool ? 1 : 0;
    if (previous) {
      // Values carry over by name hash and type, not by position. A float at index 2 holding 3.5
      // moves to index 0 if the new graph has it there; if the new graph declares it an integer,
      // it starts from its default.
      int before = previous->ParameterIndex(parameter.hash);
      if (before >= 0 && before < static_cast<int>(old.size()) && before < static_cast<int>(oldFlags.size()) &&
          previous->parameters[before].type == parameter.type) {
        value = old[before];
        flag = oldFlags[before];
      }
    }
    values.push_back(value);
    flags.push_back(flag);
    if (own) parameterIndex.Set(parameter.hash, static_cast<int>(i));
  }
}

ParameterValue* AnimatorRuntime::Value(int hash, AnimatorParameterType type) {
  int found = Parameters().Find(hash);
  // A parameter of another type counts as not found, so SetFloat on an integer parameter changes
  // nothing. The pointer returned is good only until the next ResetValues, which refills the list.
  if (found < 0 || controller->parameters[found].type != type) return nullptr;
  return &values[found];
}

const ParameterValue* AnimatorRuntime::Value(int hash, AnimatorParameterType type) const {
  // The cast shares one lookup between both forms; the lookup itself changes nothing, and the
  // result is const again.
  return const_cast<AnimatorRuntime*>(this)->Value(hash, type);
}

std::uint8_t* AnimatorRuntime::Flag(int hash, AnimatorParameterType type) {
  int found = Parameters().Find(hash);
  // Bools and triggers share this list, and the type check keeps SetBool from touching a trigger.
  if (found < 0 || controller->parameters[found].type != type) return nullptr;
  return &flags[found];
}

int AnimatorRuntime::Find(int hash, AnimatorParameterType& type) const {
  int found = Parameters().Find(hash);
  // `type` is left as it was when nothing is found, so check the returned index before reading it.
  if (found >= 0) type = controller->parameters[found].type;
  return found;
}

void Animator::SetFloat(int hash, float value) {
  if (!runtime_ || !std::isfinite(value)) return;  // refused where it enters, so no pose turns NaN
  if (auto* slot = runtime_->Value(hash, AnimatorParameterType::Float)) {
    slot->number = value;
    // A value set outright ends any damping under way, so the next damped call starts from rest.
    slot->velocity = 0;
  }
}

void Animator::SetFloat(int hash, float value, float dampTime, float deltaTime) {
  if (!runtime_ || !std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) return;
  auto* slot = runtime_->Value(hash, AnimatorParameterType::Float);
  if (!slot) return;
  if (dampTime <= 0) {
    slot->number = value;
    slot->velocity = 0;
    return;
  }
  // Each call moves the value only part of the way and keeps its velocity in the slot, so the
  // caller repeats it, usually every frame, until the value arrives.
  slot->number = SmoothDamp(slot->number, value, slot->velocity, dampTime, deltaTime);
}

float Animator::GetFloat(int hash) const {
  auto* slot = runtime_ ? runtime_->Value(hash, AnimatorParameterType::Float) : nullptr;
  // 0 also stands for a missing parameter, one of another type or no runtime; HasParameter tells
  // whether the hash is known at all.
  return slot ? slot->number : 0;
}

void Animator::SetInteger(int hash, int value) {
  if (auto* slot = runtime_ ? runtime_->Value(hash, AnimatorParameterType::Int) : nullptr) slot->integer = value;
}

int Animator::GetInteger(int hash) const {
  auto* slot = runtime_ ? runtime_->Value(hash, AnimatorParameterType::Int) : nullptr;
  return slot ? slot->integer : 0;
}

void Animator::SetBool(int hash, bool value) {
  if (auto* flag = runtime_ ? runtime_->Flag(hash, AnimatorParameterType::Bool) : nullptr) *flag = value ? 1 : 0;
}

bool Animator::GetBool(int hash) const {
  auto* flag = runtime_ ? runtime_->Flag(hash, AnimatorParameterType::Bool) : nullptr;
  return flag && *flag;
}

void Animator::SetTrigger(int hash) {
  // A flag and not a counter: setting a trigger twice before it is used is the same as setting it
  // once.
  if (auto* flag = runtime_ ? runtime_->Flag(hash, AnimatorParameterType::Trigger) : nullptr) *flag = 1;
}

void Animator::ResetTrigger(int hash) {
  if (auto* flag = runtime_ ? runtime_->Flag(hash, AnimatorParameterType::Trigger) : nullptr) *flag = 0;
}

bool Animator::IsTriggerSet(int hash) const {
  auto* flag = runtime_ ? runtime_->Flag(hash, AnimatorParameterType::Trigger) : nullptr;
  return flag && *flag;
}

bool Animator::HasParameter(int hash) const { return runtime_ && runtime_->Parameters().Find(hash) >= 0; }

// Layers

int Animator::LayerCount() const { return runtime_ ? static_cast<int>(runtime_->layers.size()) : 0; }

std::string Animator::LayerName(int layer) const {
  // Names come from the graph, so this works before there is a runtime, unlike the weights, which
  // live in the runtime.
  if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size())) return "";
  return controller_->layers[layer].name;
}

int Animator::GetLayerIndex(std::string_view layerName) const {
  return controller_ ? controller_->LayerIndex(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) const {
  if (!runtime_ || layer < 0 || layer >= static_cast<int>(runtime_->layers.size())) return 0;
  return runtime_->layers[layer].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (!runtime_ || layer < 0 || layer >= static_cast<int>(runtime_->layers.size()) || !std::isfinite(weight)) return;
  // Weights stay within 0 to 1, so 1.5 is stored as 1; values that are not finite were refused
  // above.
  runtime_->layers[layer].weight = Clamp01(weight);
}

// States

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!runtime_ || layer < 0 || layer >= static_cast<int>(runtime_->layers.size())) return {};
  const auto& run = runtime_->layers[layer];
  // A layer that has not started has no current state yet. The answer is built from its default
  // state at that state's cycle offset, and asking does not start the layer.
  if (!run.started) {
    StatePlay entry;
    entry.state = controller_->layers[layer].defaultState;
    entry.time = controller_->layers[layer].states[entry.state].cycleOffset;
    return runtime_->Info(layer, entry);
  }
  return runtime_->Info(layer, run.current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (!runtime_ || layer < 0 || layer >= static_cast<int>(runtime_->layers.size())) return {};
  const auto& run = runtime_->layers[layer];
  // Outside a transition `next` means nothing, so an empty info is returned instead.
  return run.inTransition ? runtime_->Info(layer, run.next) : AnimatorStateInfo{};
}

bool Animator::IsInTransition(int layer) const {
  return runtime_ && layer >= 0 && layer < static_cast<int>(runtime_->layers.size()) &&
         runtime_->layers[layer].inTransition;
}

float Animator::TransitionProgress(int layer) const {
  if (!IsInTransition(layer)) return 0;
  const auto& run = runtime_->layers[layer];
  // With 0.1 of 0.25 seconds gone this is 0.4. A transition without a duration counts as complete,
  // which also avoids a division by zero.
  return run.transitionDuration > 0 ? Clamp01(run.transitionElapsed / run.transitionDuration) : 1;
}

bool Animator::HasState(int layer, int stateHash) const {
  return controller_ && controller_->StateIndex(layer, stateHash) >= 0;
}

namespace {

// The layer that holds a state: the one asked for, or the first that has it.
int LayerOf(const AnimatorController* controller, int layer, int stateHash, int& state) {
  // On success `state` is an index within the returned layer; on failure both it and the result
  // are negative.
  state = -1;
  if (!controller) return -1;
  if (layer >= 0) {
    state = controller->StateIndex(layer, stateHash);
    return state >= 0 ? layer : -1;
  }
  // A negative layer searches them all from the first, so where two layers hold the same state the
  // lower one wins.
  for (int i = 0; i < static_cast<int>(controller->layers.size()); ++i)
    if ((state = controller->StateIndex(i, stateHash)) >= 0) return i;
  return -1;
}

}  // namespace

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  Play(StringToHash(stateName), layer, normalizedTime);
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
  EnsureRuntime();
  int state = -1;
  int at = LayerOf(controller_.get(), layer, stateHash, state);
  if (at < 0) {
    Log::Warning("{}: the animator has no state {} to play", GetObject().Path(), stateHash);
    return;
  }
  auto& run = runtime_->layers[at];
  // A layer not yet started enters its default state first, so that there is a current state for
  // the code below to leave.
  if (!run.started) runtime_->Enter(run, at, controller_->layers[at].defaultState, 0);
  // Without a given time the state starts at its own cycle offset; an explicit 0 starts at the
  // very beginning, whatever the offset.
  float time = normalizedTime == kUnset ? controller_->layers[at].states[state].cycleOffset : normalizedTime;
  if (run.inTransition) {
    // During a transition two states are in play, so the one being faded to needs its exit
    // recorded as well as the current one.
    runtime_->pendingExits.push_back({at, run.next.state, run.next.time});
    run.inTransition = false;
  }
  // Playing the state that is already current restarts it at `time` without recording an exit for
  // it.
  if (run.current.state != state) runtime_->pendingExits.push_back({at, run.current.state, run.current.time});
  runtime_->Enter(run, at, state, time);
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedOffset) {
  CrossFade(StringToHash(stateName), normalizedDuration, layer, normalizedOffset);
}

void Animator::CrossFade(int stateHash, float normalizedDuration, int layer, float normalizedOffset) {
  // The two kinds of fade share StartFade and differ only in this flag, which says whether the
  // duration is in seconds.
  StartFade(stateHash, normalizedDuration, false, layer, normalizedOffset);
}

void Animator::StartFade(int stateHash, float duration, bool inSeconds, int layer, float normalizedOffset) {
  EnsureRuntime();
  int state = -1;
  int at = LayerOf(controller_.get(), layer, stateHash, state);
  if (at < 0) {
    Log::Warning("{}: the animator has no state {} to fade to", GetObject().Path(), stateHash);
    return;
  }
  // Unlike Play, a fade leaves the start of an idle layer and the handling of a transition under
  // way to StartTransition.
  runtime_->StartTransition(runtime_->layers[at], at, state, duration, inSeconds, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedOffset) {
  CrossFadeInFixedTime(StringToHash(stateName), seconds, layer, normalizedOffset);
}

void Animator::CrossFadeInFixedTime(int stateHash, float seconds, int layer, float normalizedOffset) {
  StartFade(stateHash, seconds, true, layer, normalizedOffset);
}

bool Animator::IsVisible() const { return MeshLink::AnyVisible(GetObject()); }

Object* Animator::GetBoneTransform(HumanBone bone) const {
  if (!runtime_) return nullptr;
  // Bones are bound late, so a lookup made before the first Advance has to bind them here or it
  // would find nothing.
  if (!runtime_->bound) runtime_->Bind();
  return runtime_->Bone(bone);
}

Object* Animator::FindBone(std::string_view boneName) const {
  if (!runtime_) return nullptr;
  if (!runtime_->bound) runtime_->Bind();
  auto found = runtime_->boneByName.find(std::string(boneName));
  // The map gives an index into `bones`, and the object there is held by reference, so this can be
  // null even for a known name once the bone is destroyed.
  return found == runtime_->boneByName.end() ? nullptr : runtime_->bones[found->second].object.Get();
}

bool Animator::IsHuman() const {
  // These four bones are taken as enough to call the skeleton human; one missing makes the answer
  // false.
  for (HumanBone bone : {HumanBone::Hips, HumanBone::Head, HumanBone::LeftFoot, HumanBone::RightFoot})
    if (!GetBoneTransform(bone)) return false;
  return true;
}

std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
  std::vector<StateMachineBehaviour*> found;
  if (!runtime_) return found;
  // Listed layer by layer and state by state. The pointers are borrowed: the runtime keeps
  // ownership, so they should not be kept past a change of graph or the animator's end.
  for (const auto& layer : runtime_->behaviours)
    for (const auto& state : layer)
      for (const auto& behaviour : state) found.push_back(behaviour.get());
  return found;
}

void Animator::Advance(float seconds) {
  // A time that is not finite is refused here, before it can spread into state times and poses.
  if (!runtime_ || !controller_ || runtime_->layers.empty() || !std::isfinite(seconds)) return;
  if (!runtime_->bound) runtime_->Bind();
  bool always = cullingMode_ == AnimatorCullingMode::AlwaysAnimate;
  // Where nothing is drawn, nobody sees the pose: only an animator told to always animate writes its bones, and the
  // meshes' visibility is asked only where it stops the graph.
  bool nothingDrawn = AnimationSystem::NothingDrawn();
  // The order of the tests saves work: visibility is not asked for an animator that always
  // animates, nor, where nothing is drawn, for a mode that runs its graph anyway.
  bool seen = always || ((!nothingDrawn || cullingMode_ == AnimatorCullingMode::CullCompletely) && IsVisible());
  if (!seen && cullingMode_ == AnimatorCullingMode::CullCompletely) return;
  // A visible CullCompletely animator in a process that draws nothing gets this far, but runs its
  // graph without writing bones.
  bool posed = always || (seen && !nothingDrawn);
  // Keep this animator alive across the calls it makes: an event or behaviour may destroy its object.
  Ref<Animator> self(this);
  runtime_->StepLayers(seconds * speed_);
  // Stepping the layers can run code that destroys this animator, and `runtime_` would go with it,
  // so nothing of it is touched until this test.
  if (!self) return;
  // Called even when the pose is not wanted; the flag tells it to leave the bones alone.
  runtime_->Evaluate(posed);
}

}  // namespace engine

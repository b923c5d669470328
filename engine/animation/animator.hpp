#pragma once
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/humanoid.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class AnimatorController;
class Object;
struct AnimatorRuntime;

/// When an animator advances.
enum class AnimatorUpdateMode {
  /// Once a frame, in Stage::Animate, by the frame time.
  Normal,
  /// In each physics step, in Stage::StepAnimate, by the step.
  AnimatePhysics,
  /// Once a frame, by the unscaled frame time.
  UnscaledTime,
};

/// What an animator does while none of the meshes under it is seen.
enum class AnimatorCullingMode {
  /// Everything, as when seen.
  AlwaysAnimate,
  /// Runs its graph (times, transitions, tags, events, behaviours) but leaves the bones where they are.
  CullUpdateTransforms,
  /// Nothing at all until seen again.
  CullCompletely,
};

/// Where a state of one layer stands.
struct AnimatorStateInfo {
  /// Hash of "<layer>.<state>", of the state's name, and of its tag (0 for none).
  int fullPathHash = 0;
  int shortNameHash = 0;
  int tagHash = 0;
  /// Played fraction: 0 at the start, 1 at the end of the first pass; it grows past 1 as a looping state repeats
  /// and as a non-looping one holds its last pose.
  float normalizedTime = 0;
  /// Seconds of one pass at speed 1 (the weighted length of a blend tree).
  float length = 0;
  /// The state's speed and the value of its speed parameter (1 without one).
  float speed = 1;
  float speedMultiplier = 1;
  bool loop = false;

  bool IsName(std::string_view name) const;
  bool IsTag(std::string_view tag) const;
};

/// Plays an animator graph (`AnimatorController`) on the bones under its object: parameters set by hash, states
/// with cross-fades, blend trees, weighted and masked layers, root motion, clip events, state behaviours and
/// inverse kinematics. Bones are the objects under the animator's object, found by name (the nodes a model was
/// instantiated into); skinned pieces parented under it later join its skeleton on `Rebind`.
///
/// Each evaluation: parameters and transitions first (a trigger set just before, and an int set just after it,
/// are seen together), then state times, the pose of every layer blended into the bones, root motion, clip events
/// (`Component::OnAnimationEvent` on the components of the animator's object), state behaviours, and last the IK
/// pass (`Component::OnAnimatorIK(layer)` for each layer marked "ikPass") with the goals solved on the bones.
///
/// Disabling the animator (or deactivating its object) forgets its states and parameter values unless
/// `keepStateOnDisable`; it starts again from the graph's default states and values when enabled.
class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  /// The hash by which parameters, states and tags are addressed: exact (case and spaces count), stable across runs.
  static int StringToHash(std::string_view name);

  // The graph

  /// Starts playing another graph (null stops). Parameters of the same name and kind keep their values; every
  /// layer starts in its default state; behaviours are made anew. Setting the graph already playing changes nothing.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  /// Loads and sets the graph of a content path; false (logged) when it cannot be read.
  bool SetController(std::string_view path);
  const std::shared_ptr<const AnimatorController>& Controller() const;
  /// Binds the graph's tracks to the bones under the object again (after pieces were added or removed), and points
  /// every skinned piece under the object at the body's bones of the same names. States and values are kept.
  void Rebind();

  // Parameters. Unknown hashes, and values of another kind, are ignored (getters give 0 / false).

  void SetFloat(int hash, float value);
  /// Moves the float toward `value` with a critically damped spring of `dampTime` seconds over `deltaTime`;
  /// a damping time of zero or less sets it at once.
  void SetFloat(int hash, float value, float dampTime, float deltaTime);
  float GetFloat(int hash) const;
  void SetInteger(int hash, int value);
  int GetInteger(int hash) const;
  void SetBool(int hash, bool value);
  bool GetBool(int hash) const;
  /// A trigger stays set until a transition that tests it is taken, or until it is reset.
  void SetTrigger(int hash);
  void ResetTrigger(int hash);
  bool IsTriggerSet(int hash) const;
  bool HasParameter(int hash) const;
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  void SetInteger(std::string_view name, int value) { SetInteger(StringToHash(name), value); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name)); }
  void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }

  // States. A layer of -1 means the first layer that has the state.

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state being faded to; all zero when the layer is not in a transition.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  /// Progress of the running transition of a layer, 0..1 (0 when none).
  float TransitionProgress(int layer) const;
  bool HasState(int layer, int stateHash) const;
  /// Jumps to a state at once, at a normalised time (the state's cycle offset when not given).
  void Play(std::string_view stateName, int layer = -1, float normalizedTime = kUnset);
  void Play(int stateHash, int layer = -1, float normalizedTime = kUnset);
  /// Fades to a state over a fraction of the current state's length, starting it at `normalizedOffset`.
  void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  void CrossFade(int stateHash, float normalizedDuration, int layer = -1, float normalizedOffset = 0);
  /// The same with the duration in seconds.
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float normalizedOffset = 0);
  void CrossFadeInFixedTime(int stateHash, float seconds, int layer = -1, float normalizedOffset = 0);

  // Layers

  int LayerCount() const;
  std::string LayerName(int layer) const;
  /// Index of the layer of that name, or -1.
  int GetLayerIndex(std::string_view layerName) const;
  /// 0..1 (clamped); the base layer always plays at 1 whatever it is given.
  float GetLayerWeight(int layer) const;
  void SetLayerWeight(int layer, float weight);

  // Settings

  /// Multiplies the speed of every state; 1 by default.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorUpdateMode UpdateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }
  AnimatorCullingMode CullingMode() const { return cullingMode_; }
  void SetCullingMode(AnimatorCullingMode mode) { cullingMode_ = mode; }
  /// With root motion on, the horizontal travel and the turn about the vertical of the graph's root bone move the
  /// object (`rootMotionTarget`, or the animator's own) instead of the bone; off, the bone moves as the clip says.
  bool ApplyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool apply) { applyRootMotion_ = apply; }
  bool FireEvents() const { return fireEvents_; }
  void SetFireEvents(bool fire) { fireEvents_ = fire; }
  bool KeepStateOnDisable() const { return keepStateOnDisable_; }
  void SetKeepStateOnDisable(bool keep) { keepStateOnDisable_ = keep; }
  /// True when a mesh under the object is seen (or there is none to ask); culling reads it.
  bool IsVisible() const;

  // Root motion of the last evaluation, in world space (zero and identity when the animator has no root bone).

  Vec3 DeltaPosition() const;
  Quat DeltaRotation() const;
  /// When set, it is called with the deltas instead of the animator moving the object itself (a mover applies them
  /// through its character controller).
  Action<const Vec3&, const Quat&> onAnimatorMove;
  /// The object root motion moves; null means the animator's own object.
  Ref<Object> rootMotionTarget;

  // Bones

  /// The bone playing a humanoid role, or null when the skeleton has none of that name.
  Object* GetBoneTransform(HumanBone bone) const;
  /// The bone of that name in the body's skeleton (pieces excluded), or null.
  Object* FindBone(std::string_view boneName) const;
  /// True when the skeleton has hips, a head and both feet.
  bool IsHuman() const;

  // Inverse kinematics, for use inside `OnAnimatorIK`. Goals start each pass at the animated pose with weight 0.

  /// The goal of a limb end in world space: where the animation put it, until set.
  Vec3 GetIKPosition(AvatarIKGoal goal) const;
  Quat GetIKRotation(AvatarIKGoal goal) const;
  void SetIKPosition(AvatarIKGoal goal, const Vec3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quat& rotation);
  /// 0 keeps the animated pose, 1 reaches the goal.
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;
  /// Turns the spine (by `bodyWeight`) and the neck and head (by `headWeight`) toward the look-at position, all
  /// scaled by `weight`; `clampWeight` 0 lets them turn freely, 1 not at all, 0.5 up to 90 degrees.
  void SetLookAtWeight(float weight, float bodyWeight = 0, float headWeight = 1, float eyesWeight = 0,
                       float clampWeight = 0.5f);
  void SetLookAtPosition(const Vec3& position);

  // Behaviours

  /// The first behaviour of class T made for the current graph, or null.
  template <class T>
  T* GetBehaviour() const {
    for (auto* behaviour : Behaviours())
      if (auto* typed = dynamic_cast<T*>(behaviour)) return typed;
    return nullptr;
  }
  std::vector<StateMachineBehaviour*> Behaviours() const;

  /// Evaluates now, advancing by `seconds` (scaled by `Speed()`); the loop calls it in the stage of the update
  /// mode, and tests call it directly.
  void Advance(float seconds);

  /// Every enabled animator on an active object, in creation order.
  static std::vector<Animator*> All();
  /// The same, into a list the caller keeps (emptied first).
  static void All(std::vector<Animator*>& out);

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static constexpr float kUnset = -std::numeric_limits<float>::infinity();

 private:
  /// Starts a transition to the state over a duration in seconds or in the target state's normalized time.
  void StartFade(int stateHash, float duration, bool inSeconds, int layer, float normalizedOffset);
  friend struct AnimatorRuntime;
  void EnsureRuntime();
  /// Works out the root motion's deltas when the last evaluation left them to be worked out when asked for.
  void SettleRootMotion() const;

  std::unique_ptr<AnimatorRuntime> runtime_;
  std::shared_ptr<const AnimatorController> controller_;
  /// The graph's content path, as authored ("controller").
  std::string controllerPath_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
  AnimatorCullingMode cullingMode_ = AnimatorCullingMode::AlwaysAnimate;
  bool applyRootMotion_ = false;
  bool fireEvents_ = true;
  bool keepStateOnDisable_ = false;
  Vec3 deltaPosition_{0};
  Quat deltaRotation_{1, 0, 0, 0};
};

}  // namespace engine

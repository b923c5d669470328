#pragma once
// The animator's working state, shared by its sources; not for use outside engine/animation.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/scene/object.hpp"

namespace engine {

/// One bone the graph moves: the object, and its pose as first found (what an unanimated channel returns to). What
/// every evaluation reads of a bone and nothing else, so that an animator's bones lie on few lines; their names and
/// rotations in the root are kept beside them (`boneNames`, `restsInRoot`).
struct BoneSlot {
  Ref<Object> object;
  Vec3 restPosition{0};
  Quat restRotation{1, 0, 0, 0};
  Vec3 restScale{1};
  /// Which channels some clip of the graph moves (bit 0 translation, 1 rotation, 2 scale).
  std::uint8_t channels = 0;
};

/// The pose an object had when first bound, kept across rebinding and graph swaps.
struct KnownRest {
  Ref<Object> object;
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  Vec3 scale{1};
  Quat inRoot{1, 0, 0, 0};
};

/// Blend-shape weights of one object, as clips address them.
struct MorphSlot {
  Ref<Object> object;
  std::string name;
  int count = 0;
  /// Index of its first weight in a pose's `weights`.
  int offset = 0;
};

/// A pose of every bone slot and blend-shape weight, with how much of each was given.
struct Pose {
  std::vector<Vec3> positions;
  std::vector<Quat> rotations;
  std::vector<Vec3> scales;
  std::vector<float> weights;
  /// Per bone, the summed weight each channel received (translation, rotation, scale).
  std::vector<std::array<float, 3>> given;
  std::vector<float> weightGiven;

  void Reset(std::size_t bones, std::size_t morphWeights);
};

/// The tracks of one clip matched to bone and morph slots.
struct ClipBinding {
  struct Entry {
    const AnimationClip::Track* track;
    /// Bone slot for transforms, morph slot for weights; -1 when nothing of that name is bound.
    int slot;
    /// A transform keyed at `keyTimes`, so sampled at the span found there once for the whole clip.
    bool sharesKeys;
    /// The track's, read here rather than through `track`.
    AnimationClip::Property property;
    /// Where its keys' values start in a row of `rows`; -1 when it is sampled from its track.
    int column = -1;
  };
  std::vector<Entry> entries;
  /// The key times of the clip's first transform track: a clip sampled at one rate keys every track at them.
  const std::vector<float>* keyTimes = nullptr;
  /// The keys of the bound transforms interpolated linearly at `keyTimes`, key by key: `rowWidth` floats for each
  /// key, three for a translation or scale, a rotation's unit key as w, x, y, z. A sample reads two rows side by side
  /// where it would read two keys of every track, each track's keys in a block of their own.
  std::vector<float> rows;
  std::size_t rowWidth = 0;
  /// Gives the entries that may be sampled from rows their columns, and lays out the rows.
  void LayRows();
  /// An entry's value at a span of `keyTimes`, from the rows: what its track gives there, to the bit.
  Vec3 RowVec3(const Entry& entry, const AnimationClip::KeySpan& span) const;
  Quat RowQuat(const Entry& entry, const AnimationClip::KeySpan& span) const;
  /// Tracks of the root bone, for root motion.
  const AnimationClip::Track* rootPosition = nullptr;
  const AnimationClip::Track* rootRotation = nullptr;
  /// The root's tracks as sampled at a time of the clip, by the time's bits.
  struct RootSample {
    bool taken = false;
    std::uint32_t seconds = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
  };
  /// The last two times one animator's root motion sampled the clip, the latest at `latest`: a step's motion starts
  /// at the time where the step before ended, so one of its two ends was sampled then.
  struct RootSamples {
    std::array<RootSample, 2> samples{};
    std::size_t latest = 0;
  };
  /// The root's tracks at `seconds` into the clip (what a missing track gives where it is missing), kept in `kept`.
  RootSample RootAt(float seconds, RootSamples& kept) const;
};

/// Where one state of a layer is.
struct StatePlay {
  int state = -1;
  float time = 0;
  float previousTime = 0;
  /// True on the evaluation it was entered, so that events at its very start fire.
  bool fresh = true;
};

struct LayerRun {
  StatePlay current;
  StatePlay next;
  bool inTransition = false;
  float transitionElapsed = 0;
  float transitionDuration = 0;
  float weight = 1;
  bool started = false;
};

/// Behaviours of each state of a layer, made for one animator. Apart from the layers' runs, which every step reads.
using LayerBehaviours = std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>>;

/// A state entered or left, waiting for its behaviours to hear of it.
struct StateChange {
  int layer;
  int state;
  float time;
};

/// A float or int parameter's value (a bool's or trigger's is in the animator's `flags`).
struct ParameterValue {
  float number = 0;
  int integer = 0;
  float velocity = 0;
};

/// A clip being played with a weight, found while evaluating the graph.
struct ClipSample {
  int clip = -1;
  float weight = 0;
  float normalizedTime = 0;
  float previousNormalizedTime = 0;
  bool fresh = false;
  bool loop = false;
  float timeScale = 1;
};

/// The weights a blend tree gave its children, and the bits of the parameters they were worked out from.
struct BlendWeights {
  /// The tree they belong to; null for a free entry.
  const AnimatorMotion* motion = nullptr;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::vector<float> weights;
};

struct IKGoal {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
  float positionWeight = 0;
  float rotationWeight = 0;
};

/// Room lent for the length of one evaluation step and given back at the end of its scope, as it was left: every
/// animator asks for several lists and poses each frame, and fresh ones would allocate each time, and room of its
/// own would be memory each animator keeps apart for a moment's use. Room is lent and given back in nesting order, so
/// one stack of it per thread serves every caller, re-entrant ones included.
template <class Held>
class Lent {
 public:
  Lent() {
    auto& pool = Pool();
    if (Used() == pool.size()) pool.push_back(std::make_unique<Held>());
    held_ = pool[Used()++].get();
  }
  ~Lent() { --Used(); }
  Lent(const Lent&) = delete;
  Lent& operator=(const Lent&) = delete;
  Held& operator*() const { return *held_; }
  Held* operator->() const { return held_; }

 private:
  static std::vector<std::unique_ptr<Held>>& Pool() {
    static thread_local std::vector<std::unique_ptr<Held>> pool;
    return pool;
  }
  static std::size_t& Used() {
    static thread_local std::size_t used = 0;
    return used;
  }
  Held* held_;
};

/// A list lent empty, and emptied when given back.
template <class T>
class Borrowed : public Lent<std::vector<T>> {
 public:
  Borrowed() { (**this).clear(); }
  ~Borrowed() { (**this).clear(); }
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
};

/// The clips bound to one order of bone and blend-shape slots. A binding reads nothing but the slots' names, so
/// every animator whose slots stand alike (the copies of one model) shares it: each clip is bound once, the first
/// time one of them samples it. A set lives while one of its animators does, and holds the clips it bound; sets are
/// kept by thread.
struct ClipBindingSet {
  std::vector<std::string> bones;
  std::vector<std::string> morphs;
  int rootBone = -1;
  struct Bound {
    std::shared_ptr<const AnimationClip> clip;
    std::unique_ptr<ClipBinding> binding;
  };
  std::unordered_map<const AnimationClip*, Bound> bound;
};

struct AnimatorRuntime {
  Animator& animator;
  std::shared_ptr<const AnimatorController> controller;
  std::vector<ParameterValue> values;
  /// By the same places, the bools and triggers: transitions look at a handful of them for every step, and packed
  /// apart from the numbers they lie on a line or two.
  std::vector<std::uint8_t> flags;
  std::vector<LayerRun> layers;
  /// By layer, as `layers`.
  std::vector<LayerBehaviours> behaviours;
  /// Per layer, the bone slots its mask lets it move: the layer's row of `bones.size()` entries, 1 where it may.
  std::vector<std::uint8_t> masks;
  const std::uint8_t* MaskOf(std::size_t layer) const { return masks.data() + layer * bones.size(); }
  /// Behaviours of a graph replaced while they were being called; freed after the evaluation.
  std::vector<std::unique_ptr<StateMachineBehaviour>> retired;
  int evaluating = 0;

  bool bound = false;
  std::vector<BoneSlot> bones;
  /// By bone slot, the bone's rotation relative to the animator's object at rest, for facing in look-at.
  std::vector<Quat> restsInRoot;
  std::vector<MorphSlot> morphs;
  int morphWeightCount = 0;
  int rootBone = -1;
  std::array<int, static_cast<int>(HumanBone::Count)> human{};
  /// By the controller's clip index, found or made at a clip's first sampling, in `bindingSet`, with this animator's
  /// last samples of its root.
  struct BoundClip {
    const ClipBinding* binding = nullptr;
    ClipBinding::RootSamples root;
  };
  std::vector<BoundClip> clipBindings;

  std::array<IKGoal, 4> goals{};
  Vec3 lookAtPosition{0};
  float lookAtWeight = 0, lookAtBody = 0, lookAtHead = 1, lookAtClamp = 0.5f;

  explicit AnimatorRuntime(Animator& owner) : animator(owner) { human.fill(-1); }

  // Parameters (animator.cpp)
  /// The graph's defaults, or where `previous` has a parameter of the same hash and kind, its value in `keep` and
  /// `keepFlags` (by its places).
  void ResetValues(const std::vector<ParameterValue>* keep, const std::vector<std::uint8_t>* keepFlags,
                   const AnimatorController* previous);
  /// The places of the values by hash: the graph's own table, shared by all its animators, where it has one.
  const ParameterTable& Parameters() const {
    return controller && !controller->parameterTable.Empty() ? controller->parameterTable : parameterIndex;
  }
  /// The value of a float or int parameter of that hash and kind; null when there is none.
  ParameterValue* Value(int hash, AnimatorParameterType type);
  const ParameterValue* Value(int hash, AnimatorParameterType type) const;
  /// The flag of a bool or trigger of that hash and kind; null when there is none.
  std::uint8_t* Flag(int hash, AnimatorParameterType type);
  /// The place of the parameter of that hash whatever its kind, which `type` receives; -1 when there is none.
  int Find(int hash, AnimatorParameterType& type) const;

  // The graph (animator_graph.cpp)
  void ResetLayers();
  void StepLayers(float seconds);
  void Enter(LayerRun& run, int layer, int state, float normalizedTime);
  void StartTransition(LayerRun& run, int layer, int destination, float duration, bool fixed, float offset);
  /// A state's length (the weighted length of a blend tree, 1 when it plays nothing) and whether it loops, as the
  /// parameters stand.
  struct StateShape {
    float length;
    bool loops;
  };
  StateShape ShapeOf(const AnimatorState& state) const;
  float StateLength(const AnimatorState& state) const;
  float StateSpeed(const AnimatorState& state) const;
  AnimatorStateInfo Info(int layer, const StatePlay& play) const;
  void CollectSamples(int layer, std::vector<ClipSample>& out, bool dominantOnly) const;
  void MotionSamples(const AnimatorMotion& motion, float weight, std::vector<ClipSample>& out) const;
  /// The weights of a blend tree's children as its parameters stand. A tree is asked for them several times a step
  /// (its state's length, the pose, the events, the behaviours' state info) while the parameters stand still, and
  /// working them out is most of what a tree costs: they are kept for the parameters' bits they came from.
  const std::vector<float>& ChildWeights(const AnimatorMotion& motion) const;
  /// Kept by tree, their room kept when the graph changes; entries never move, so that a tree's weights stay put
  /// while its children's are worked out.
  mutable std::vector<std::unique_ptr<BlendWeights>> blendWeights;
  void RunBehaviours();
  std::vector<StateChange> pendingExits, pendingEnters;

  // Bones and poses (animator_pose.cpp)
  void Bind();
  const ClipBinding& BindingOf(int clipIndex);
  /// Finds the set of bindings of the slots as `Bind` left them, or makes it.
  void FindBindingSet();
  void Evaluate(bool writeBones);
  /// Adds a clip's sample to a layer's pose of the bones in `mask` (by bone slot) and to every blend-shape weight: a
  /// layer reads its pose of the bones its mask lets in, and no other.
  void SampleInto(Pose& target, const ClipSample& sample, float weight, bool additive, const std::uint8_t* mask);
  void WritePose(const Pose& pose);
  void RootMotion(const std::vector<ClipSample>& samples);
  /// What the last evaluation's root motion is worked out from: the clips played and where the object and the root
  /// bone's parent stood. The deltas of an animator that does not apply them wait here (`pending`) until asked for,
  /// and before anything that changes what the clips' indices and bindings mean.
  struct MotionInputs {
    bool pending = false;
    bool rooted = false;
    bool framed = false;
    Mat4 rootWorld{1};
    Quat rootRotation{1, 0, 0, 0};
    Mat4 parentWorld{1};
    Quat parentRotation{1, 0, 0, 0};
    std::vector<ClipSample> samples;
  };
  MotionInputs rootMotionInputs;
  struct Travel {
    Vec3 travel;
    float turn;
  };
  /// Works out the animator's deltas from `rootMotionInputs`; returns the travel and turn in the object's frame.
  Travel SettleMotion();
  void FireEvents(const std::vector<ClipSample>& samples);
  /// Whether the states the layer plays may fire events: a layer whose clips have none is not asked for samples.
  bool MayFireEvents(int layer) const;
  Object* Bone(HumanBone bone) const;

  // Inverse kinematics (animator_ik.cpp)
  void PrepareGoals();
  void SolveIK();

  // What binding reads and a step does not, after all that a step reads, so that the step's part lies on fewer lines.
  /// The places of the values by hash, for a graph that came with none of its own (see `Parameters`).
  ParameterTable parameterIndex;
  /// By bone slot, the bone's name.
  std::vector<std::string> boneNames;
  std::unordered_map<std::string, int> boneByName;
  /// Every object of the body's skeleton by name (pieces excluded), for binding pieces to it.
  std::unordered_map<std::string, Ref<Object>> named;
  /// The bindings of every animator of this thread whose bones and blend shapes stand in these slots, found by the
  /// first clip bound after a bind.
  std::shared_ptr<ClipBindingSet> bindingSet;
  /// Rest poses of every object ever bound, kept across rebinding and graph swaps.
  std::vector<KnownRest> knownRests;
};

}  // namespace engine

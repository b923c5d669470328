#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/core/math.hpp"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

/// A value that game code sets by hash and transitions read.
struct AnimatorParameter {
  std::string name;
  /// `Animator::StringToHash(name)`.
  int hash = 0;
  AnimatorParameterType type = AnimatorParameterType::Float;
  /// The value after loading, after a swap to this controller and after the animator is re-enabled.
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

/// One test of a transition. A trigger is tested with If; it is consumed when its transition is taken.
struct AnimatorCondition {
  enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
  int parameter = 0;
  Mode mode = Mode::If;
  /// Compared with a float or int parameter.
  float threshold = 0;
  /// The parameter's place in the graph's `parameters`, found when the graph is read (-1: look it up by hash).
  int parameterIndex = -1;
};

/// A way from a state (or from any state) to another. It is taken when all its conditions hold and, with an exit
/// time, once the source state's normalised time passes `exitTime` (in every loop, for exit times below 1). Taking it
/// cross-fades over `duration`: seconds when `fixedDuration`, otherwise a fraction of the source state's length.
struct AnimatorTransition {
  /// Index of the destination in its layer's `states`.
  int destination = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
  float duration = 0.1f;
  bool fixedDuration = true;
  /// Normalised time at which the destination starts.
  float offset = 0;
  /// For any-state transitions: whether it may restart the state it leads to.
  bool canTransitionToSelf = false;
  /// The place in the graph's `parameters` of a bool or trigger one of the conditions needs set (-1: none), found
  /// when the graph is read: while it is not set, the other conditions need no look.
  int gate = -1;
};

/// What a state plays: one clip, or a blend tree of motions weighted by parameters.
struct AnimatorMotion {
  enum class Kind { None, Clip, Blend1D, Blend2D };
  struct Child;
  Kind kind = Kind::None;
  /// Index into the controller's `clips`, for Kind::Clip.
  int clip = -1;
  /// The parameters a blend tree reads: x only for 1D; (x, y) for 2D.
  int parameterX = 0;
  int parameterY = 0;
  std::vector<Child> children;
};

struct AnimatorMotion::Child {
  AnimatorMotion motion;
  /// Where the child sits: a threshold along x for 1D, a point for 2D (freeform, gradient bands).
  float threshold = 0;
  Vec2 position{0};
  /// Playback speed of this child relative to the state.
  float timeScale = 1;
};

/// A state-machine behaviour as the file gives it: its registered class and its fields (JSON text). Each animator
/// makes its own instance from it.
struct AnimatorBehaviourSpec {
  std::string type;
  std::string fieldsJson;
};

struct AnimatorState {
  std::string name;
  /// `Animator::StringToHash(name)`, and of "<layer name>.<name>".
  int nameHash = 0;
  int fullPathHash = 0;
  std::string tag;
  int tagHash = 0;
  /// Playback speed; multiplied by the float `speedParameter` when it is set (0 means none).
  float speed = 1;
  int speedParameter = 0;
  /// Normalised time at which the state starts when entered without an offset.
  float cycleOffset = 0;
  AnimatorMotion motion;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorBehaviourSpec> behaviours;
  /// The calls its behaviours answer (`StateMachineBehaviours::Calls`), found when the graph is read; every animator
  /// of the graph passes by the others without a look at its own behaviours. A state made in code answers them all.
  unsigned behaviourCalls = StateMachineBehaviours::kAllCalls;
};

/// The bones a layer affects: the subtrees of the included bones (all bones when none is listed), less the subtrees
/// of the excluded ones.
struct AvatarMask {
  std::vector<std::string> include;
  std::vector<std::string> exclude;
};

struct AnimatorLayer {
  enum class Blending { Override, Additive };
  std::string name;
  /// The starting weight; the base layer (index 0) always counts as 1.
  float weight = 1;
  Blending blending = Blending::Override;
  AvatarMask mask;
  /// Whether the animator calls `Component::OnAnimatorIK(layer)` for this layer.
  bool ikPass = false;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  /// Transitions tried from whatever state is current, before the state's own.
  std::vector<AnimatorTransition> anyState;
};

/// The places of a graph's parameters by hash. Every parameter set or read by hash looks here, many times a frame
/// for each animator: an open table of twice the parameters' count finds most in its first slot, where a map of
/// nodes chased a pointer for each look. A hash given twice keeps the last place. A graph read from its file holds
/// one for all its animators, so that their looks share the memory they read.
class ParameterTable {
 public:
  void Reset(std::size_t count) {
    std::size_t size = 8;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, Slot{});
    mask_ = size - 1;
  }
  void Set(int hash, int index) {
    for (std::size_t at = Start(hash);; at = (at + 1) & mask_)
      if (slots_[at].index < 0 || slots_[at].hash == hash) {
        slots_[at] = {hash, index};
        return;
      }
  }
  bool Empty() const { return slots_.empty(); }
  /// The place of the hash, or -1.
  int Find(int hash) const {
    if (slots_.empty()) return -1;
    for (std::size_t at = Start(hash);; at = (at + 1) & mask_) {
      if (slots_[at].index < 0) return -1;
      if (slots_[at].hash == hash) return slots_[at].index;
    }
  }

 private:
  struct Slot {
    int hash = 0;
    int index = -1;
  };
  std::size_t Start(int hash) const { return (static_cast<std::uint32_t>(hash) * 2654435769u >> 7) & mask_; }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

/// An animator graph, read from content/animators/*.json:
///
///     {"parameters": [{"name": "ATTACK", "type": "trigger"},            // float, int, bool, trigger
///                     {"name": "VERTICAL", "type": "float", "default": 0}],
///      "clips": {"Idle": "models/hero.gltf#Idle",                        // names for clips used below
///                "Run": {"clip": "models/hero.gltf#Run", "loop": true,
///                        "events": [{"time": 0.3, "name": "StepR", "number": 0, "text": ""}]}},
///      "rootBone": "Hips",                                               // root motion comes from this bone
///      "layers": [{"name": "Base", "weight": 1, "blending": "override",  // or "additive"
///                  "mask": {"include": ["Spine"], "exclude": ["LeftUpperArm"]}, "ikPass": true,
///                  "defaultState": "Idle",
///                  "states": [{"name": "Idle", "tag": "Movement", "motion": "Idle", "speed": 1,
///                              "speedParameter": "CastSpeed", "cycleOffset": 0,
///                              "behaviours": [{"type": "StreamSync", "fields": {}}],
///                              "transitions": [{"to": "Attack", "duration": 0.1, "fixedDuration": true,
///                                               "hasExitTime": false, "exitTime": 0.9, "offset": 0,
///                                               "conditions": [{"parameter": "ATTACK", "mode": "if"}]}]},
///                             {"name": "Move", "motion": {"blend": "1d", "parameter": "VELOCITY_MOVEMENT",
///                                  "children": [{"motion": "Idle", "threshold": 0},
///                                               {"motion": "Run", "threshold": 1, "timeScale": 1}]}},
///                             {"name": "Strafe", "motion": {"blend": "2d", "parameters": ["HORIZONTAL", "VERTICAL"],
///                                  "children": [{"motion": "Run", "position": [0, 1]}]}}],
///                  "anyState": [{"to": "Death", "conditions": [{"parameter": "DEATH", "mode": "if"}]}]}]}
///
/// Condition modes: "if", "ifNot", "greater", "less", "equals", "notEqual" (with "value"). A motion names a clip of
/// "clips" or gives a clip path directly. An override controller reuses another graph with some clips swapped:
///
///     {"base": "animators/humanoid.json", "clips": {"Attack1": "models/sword.gltf#Slash1"}}
///
/// where a key is a name of the base's "clips" or the name of one of its clips. Every problem (a missing clip,
/// parameter or state, an unknown behaviour class or mode) is an error naming the file and the place.
class AnimatorController {
 public:
  /// The content path it was read from.
  std::string path;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  /// Every clip the graph plays, with the names it gives them.
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  std::vector<std::string> clipNames;
  std::string rootBone;
  /// The graph an override controller swaps clips of, or null.
  std::shared_ptr<const AnimatorController> base;
  /// The places of `parameters` by hash, made when the graph is read (empty for a graph put together otherwise).
  ParameterTable parameterTable;

  static std::shared_ptr<AnimatorController> LoadResource(const std::string& path, std::string& error);
  /// Reads a graph from JSON text; `path` names it in errors and is the place relative includes start from.
  static std::shared_ptr<AnimatorController> Parse(std::string_view text, const std::string& path, std::string& error);
  /// A copy of `base` playing other clips: keys as in an override file.
  static std::shared_ptr<AnimatorController> Override(
      const std::shared_ptr<const AnimatorController>& base,
      const std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& clips, std::string& error);

  /// Index of the parameter with that hash, or -1.
  int ParameterIndex(int hash) const;
  /// Index of the layer of that name, or -1.
  int LayerIndex(std::string_view layerName) const;
  /// Index of the state with that name hash (or full path hash) in a layer, or -1.
  int StateIndex(int layer, int hash) const;
  /// Index of a clip by its name in "clips" or by the clip's own name, or -1.
  int ClipIndex(std::string_view clipName) const;
};

}  // namespace engine

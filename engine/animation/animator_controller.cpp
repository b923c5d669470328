/*
 * Turns the JSON text of an animator graph into an `AnimatorController`, or into an error text
 * that says where in the file the first problem lies. `Parse`, `LoadResource` and the content
 * check all go through `ReadGraph`, which runs a `GraphReader` over the parsed JSON and then
 * builds the table from parameter hash to index. The reader works in a fixed order (parameters,
 * clips, state names, then the rest of each layer), because later parts are checked against
 * earlier ones. A graph with a "base" takes another path: it loads the base graph, copies it and
 * swaps clips by name. The lookups at the end serve the reader as well as callers, and answer -1
 * when nothing matches.
 */
#include "engine/animation/animator_controller.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/animation/animator.hpp"
#include "engine/animation/state_machine_behaviour.hpp"
#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/assets/json.hpp"
#include "engine/assets/resources.hpp"

namespace engine {
namespace {

using Json = nlohmann::json;

/// A parse that stops at the first problem and says where it was.
struct Problem {
  // Dotted path to the offending member, such as "layers[0].states[2].name"; empty when the
  // problem concerns the whole text.
  std::string place;
  std::string message;
};

// Fills the controller it is given in place and throws a `Problem` at the first mistake. The
// controller is then half filled, so the caller has to drop it, as `ReadGraph` does.
class GraphReader {
 public:
  GraphReader(AnimatorController& controller) : controller_(controller) {}

  // The order matters: `ParameterOf` and `ClipOf` search what is already in the controller, so
  // parameters and named clips have to be there before any layer is read.
  void Read(const Json& root) {
    Expect(root.is_object(), "", "the file must hold one object");
    // With "base" present only "base" and "clips" are read; parameters, layers and the root bone
    // come from the base graph.
    if (root.contains("base")) return ReadOverride(root);
    if (root.contains("parameters")) Parameters(root["parameters"]);
    if (root.contains("clips")) Clips(root["clips"]);
    controller_.rootBone = Text(root, "rootBone", "", "");
    Expect(root.contains("layers") && root["layers"].is_array() && !root["layers"].empty(), "layers",
           "at least one layer is needed");
    const Json& layers = root["layers"];
    // Sized once, before any layer is read: `LayerRest` recognises the first layer by its address,
    // and both passes match JSON entries to layers by index.
    controller_.layers.resize(layers.size());
    // States first, so that transitions can name states that come later.
    for (std::size_t i = 0; i < layers.size(); ++i) LayerStates(layers[i], controller_.layers[i], Place("layers", i));
    // Motions, behaviours and transitions are read in this second pass, when every state of the
    // layer has its name and index.
    for (std::size_t i = 0; i < layers.size(); ++i) LayerRest(layers[i], controller_.layers[i], Place("layers", i));
  }

 private:
  // Both forms build the path shown in errors: `Place("layers", 2)` gives "layers[2]", and
  // `Place("layers[2]", "name")` gives "layers[2].name".
  static std::string Place(const std::string& at, std::size_t index) { return at + "[" + std::to_string(index) + "]"; }
  static std::string Place(const std::string& at, const std::string& member) {
    return at.empty() ? member : at + "." + member;
  }

  // Being a plain function, it has its message built even when the condition holds, so the
  // expressions passed as message must be valid in both cases.
  void Expect(bool condition, const std::string& place, const std::string& message) {
    if (!condition) throw Problem{place, message};
  }

  // A missing member gives the fallback, but one of another kind is an error. A JSON null counts
  // as present and is refused too. `Number` and `Flag` follow the same rule.
  std::string Text(const Json& object, const char* member, const std::string& fallback, const std::string& place) {
    if (!object.contains(member)) return fallback;
    Expect(object[member].is_string(), Place(place, member), "a text is expected");
    return object[member].get<std::string>();
  }
  // Takes whole and fractional JSON numbers alike; a number written as text is refused.
  float Number(const Json& object, const char* member, float fallback, const std::string& place) {
    if (!object.contains(member)) return fallback;
    Expect(object[member].is_number(), Place(place, member), "a number is expected");
    return object[member].get<float>();
  }
  bool Flag(const Json& object, const char* member, bool fallback, const std::string& place) {
    if (!object.contains(member)) return fallback;
    Expect(object[member].is_boolean(), Place(place, member), "true or false is expected");
    return object[member].get<bool>();
  }

  void Parameters(const Json& list) {
    Expect(list.is_array(), "parameters", "a list is expected");
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::string place = Place("parameters", i);
      const Json& entry = list[i];
      Expect(entry.is_object(), place, "an object is expected");
      AnimatorParameter parameter;
      parameter.name = Text(entry, "name", "", place);
      Expect(!parameter.name.empty(), Place(place, "name"), "a name is needed");
      parameter.hash = Animator::StringToHash(parameter.name);
      // Parameters are addressed by hash from here on, so it is the hash, not the text, that must
      // be unique.
      Expect(controller_.ParameterIndex(parameter.hash) < 0, place, "\"" + parameter.name + "\" is declared twice");
      std::string type = Text(entry, "type", "float", place);
      if (type == "float") {
        parameter.type = AnimatorParameterType::Float;
        parameter.defaultFloat = Number(entry, "default", 0, place);
      } else if (type == "int") {
        parameter.type = AnimatorParameterType::Int;
        // Read as a float and then cut toward zero, so a default of 2.7 becomes 2.
        parameter.defaultInt = static_cast<int>(Number(entry, "default", 0, place));
      } else if (type == "bool") {
        parameter.type = AnimatorParameterType::Bool;
        parameter.defaultBool = Flag(entry, "default", false, place);
      } else if (type == "trigger") {
        // A "default" given for a trigger is not read.
        parameter.type = AnimatorParameterType::Trigger;
      } else {
        Expect(false, Place(place, "type"), "float, int, bool or trigger is expected, not \"" + type + "\"");
      }
      controller_.parameters.push_back(std::move(parameter));
    }
  }

  // A clip given as a path, or as {"clip": path, "loop": bool, "events": [...]}, which makes a copy of its own.
  std::shared_ptr<const AnimationClip> ClipEntry(const Json& entry, const std::string& place) {
    Expect(entry.is_string() || entry.is_object(), place, "a clip path or an object with \"clip\" is expected");
    std::string path = entry.is_string() ? entry.get<std::string>() : Text(entry, "clip", "", place);
    Expect(!path.empty(), place, "a clip path is needed");
    auto clip = Resources::Load<AnimationClip>(path);
    Expect(clip != nullptr, place, "the clip \"" + path + "\" cannot be loaded");
    // Without "loop" or "events" the object form means the same as the bare path, and the loaded
    // clip itself is shared instead of copied.
    if (entry.is_string() || (!entry.contains("loop") && !entry.contains("events"))) return clip;
    // The loaded clip is const and may be played by other graphs, so loop and events are changed
    // on a copy that belongs to this entry alone.
    auto own = std::make_shared<AnimationClip>(*clip);
    // When only "events" is given, the copy keeps the loop setting of the loaded clip.
    own->loop = Flag(entry, "loop", clip->loop, place);
    if (entry.contains("events")) {
      const Json& events = entry["events"];
      Expect(events.is_array(), Place(place, "events"), "a list is expected");
      for (std::size_t i = 0; i < events.size(); ++i) {
        std::string at = Place(Place(place, "events"), i);
        Expect(events[i].is_object(), at, "an object is expected");
        AnimationEvent event;
        event.time = Number(events[i], "time", 0, at);
        event.name = Text(events[i], "name", "", at);
        Expect(!event.name.empty(), Place(at, "name"), "a name is needed");
        event.number = Number(events[i], "number", 0, at);
        event.text = Text(events[i], "text", "", at);
        own->AddEvent(std::move(event));
      }
    }
    return own;
  }

  // `clipNames` and `clips` run in parallel: a motion stores an index that is valid for both, so
  // they must grow together and keep their order.
  void Clips(const Json& clips) {
    Expect(clips.is_object(), "clips", "an object of names and clips is expected");
    for (auto& [name, entry] : clips.items()) {
      controller_.clipNames.push_back(name);
      controller_.clips.push_back(ClipEntry(entry, Place("clips", name)));
    }
  }

  // Returns the parameter's hash, not its index; a caller that needs the index looks it up again,
  // as `Condition` does. With `numeric` set, bools and triggers are refused, because blends and
  // speed parameters need a value to scale by.
  int ParameterOf(const Json& name, const std::string& place, bool numeric) {
    Expect(name.is_string(), place, "a parameter name is expected");
    int index = controller_.ParameterIndex(Animator::StringToHash(name.get<std::string>()));
    Expect(index >= 0, place, "no parameter is named \"" + name.get<std::string>() + "\"");
    auto type = controller_.parameters[index].type;
    Expect(!numeric || type == AnimatorParameterType::Float || type == AnimatorParameterType::Int, place,
           "\"" + name.get<std::string>() + "\" is not a number");
    return controller_.parameters[index].hash;
  }

  // Names declared under "clips" are tried first, so such a name wins over a content path of the
  // same text. The caller has already checked that `motion` is a string.
  int ClipOf(const Json& motion, const std::string& place) {
    std::string name = motion.get<std::string>();
    for (std::size_t i = 0; i < controller_.clipNames.size(); ++i)
      if (controller_.clipNames[i] == name) return static_cast<int>(i);
    // A path used directly; the same path used twice shares one entry.
    controller_.clipNames.push_back(name);
    // A motion given as a path is entered under that path as its name, which also lets an override
    // graph replace it by naming the path.
    controller_.clips.push_back(ClipEntry(motion, place));
    return static_cast<int>(controller_.clips.size()) - 1;
  }

  // Calls itself for the children of a blend tree, so trees can nest, and a 1d tree may hold 2d
  // ones. A string at any depth is a clip and ends the descent.
  AnimatorMotion Motion(const Json& motion, const std::string& place) {
    AnimatorMotion result;
    if (motion.is_string()) {
      result.kind = AnimatorMotion::Kind::Clip;
      result.clip = ClipOf(motion, place);
      return result;
    }
    Expect(motion.is_object(), place, "a clip name, a clip path or a blend tree is expected");
    std::string blend = Text(motion, "blend", "", place);
    if (blend == "1d") {
      result.kind = AnimatorMotion::Kind::Blend1D;
      Expect(motion.contains("parameter"), place, "a 1d blend needs \"parameter\"");
      result.parameterX = ParameterOf(motion["parameter"], Place(place, "parameter"), true);
    } else if (blend == "2d") {
      result.kind = AnimatorMotion::Kind::Blend2D;
      // Kept as a pointer so that a missing member and one of the wrong shape fail in the same
      // check with one message.
      const Json* parameters = motion.contains("parameters") ? &motion["parameters"] : nullptr;
      Expect(parameters && parameters->is_array() && parameters->size() == 2, place,
             "a 2d blend needs \"parameters\": [x, y]");
      result.parameterX = ParameterOf((*parameters)[0], Place(place, "parameters[0]"), true);
      result.parameterY = ParameterOf((*parameters)[1], Place(place, "parameters[1]"), true);
    } else {
      Expect(false, Place(place, "blend"), "\"1d\" or \"2d\" is expected");
    }
    Expect(motion.contains("children") && motion["children"].is_array() && !motion["children"].empty(), place,
           "a blend tree needs children");
    const Json& children = motion["children"];
    for (std::size_t i = 0; i < children.size(); ++i) {
      std::string at = Place(Place(place, "children"), i);
      Expect(children[i].is_object() && children[i].contains("motion"), at, "an object with \"motion\" is expected");
      AnimatorMotion::Child child;
      child.motion = Motion(children[i]["motion"], Place(at, "motion"));
      child.timeScale = Number(children[i], "timeScale", 1, at);
      if (result.kind == AnimatorMotion::Kind::Blend1D) {
        // Without thresholds the children stand at 0, 1, 2 and so on, in file order.
        child.threshold = Number(children[i], "threshold", static_cast<float>(i), at);
      } else {
        const Json* position = children[i].contains("position") ? &children[i]["position"] : nullptr;
        Expect(position && position->is_array() && position->size() == 2 && (*position)[0].is_number() &&
                   (*position)[1].is_number(),
               Place(at, "position"), "[x, y] is expected");
        child.position = Vec2((*position)[0].get<float>(), (*position)[1].get<float>());
      }
      result.children.push_back(std::move(child));
    }
    // Leaves 1d children in ascending order of threshold whatever the file's order: 5, 0, 2
    // becomes 0, 2, 5. The sort is stable, so children with equal thresholds stay as written. 2d
    // children keep the file's order.
    if (result.kind == AnimatorMotion::Kind::Blend1D)
      std::stable_sort(
          result.children.begin(), result.children.end(),
          [](const AnimatorMotion::Child& a, const AnimatorMotion::Child& b) { return a.threshold < b.threshold; });
    return result;
  }

  // First pass over a layer: creates each state with its name and hashes only. It pushes exactly
  // one state per JSON entry, which `LayerRest` relies on to pair them by index.
  void LayerStates(const Json& entry, AnimatorLayer& layer, const std::string& place) {
    Expect(entry.is_object(), place, "an object is expected");
    // An unnamed layer takes its index from the place: "layers[1]" is cut at the bracket and gives
    // "Layer[1]".
    layer.name = Text(entry, "name", "Layer" + place.substr(place.find('[')), place);
    Expect(entry.contains("states") && entry["states"].is_array() && !entry["states"].empty(), place,
           "a layer needs states");
    const Json& states = entry["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
      std::string at = Place(Place(place, "states"), i);
      Expect(states[i].is_object(), at, "an object is expected");
      AnimatorState state;
      state.name = Text(states[i], "name", "", at);
      Expect(!state.name.empty(), Place(at, "name"), "a name is needed");
      state.nameHash = Animator::StringToHash(state.name);
      // The layer's name is part of this hash, so it must be settled before the states are read.
      // State "Run" in layer "Base" hashes "Base.Run".
      state.fullPathHash = Animator::StringToHash(layer.name + "." + state.name);
      // Names need to be unique within one layer only; two layers may both have an "Idle", told
      // apart by layer or by full path.
      for (const auto& other : layer.states)
        Expect(other.nameHash != state.nameHash, at, "\"" + state.name + "\" is named twice in this layer");
      layer.states.push_back(std::move(state));
    }
  }

  // Checks the mode against the parameter's type while loading: bools take if and ifNot, triggers
  // only if, floats greater and less, and ints these two as well as equals and notEqual.
  AnimatorCondition Condition(const Json& entry, const std::string& place) {
    Expect(entry.is_object() && entry.contains("parameter"), place, "an object with \"parameter\" is expected");
    AnimatorCondition condition;
    condition.parameter = ParameterOf(entry["parameter"], Place(place, "parameter"), false);
    // Cannot be -1 here, since `ParameterOf` has just thrown for an unknown name; the next line
    // indexes with it unchecked.
    condition.parameterIndex = controller_.ParameterIndex(condition.parameter);
    const auto& parameter = controller_.parameters[condition.parameterIndex];
    bool boolean = parameter.type == AnimatorParameterType::Bool || parameter.type == AnimatorParameterType::Trigger;
    // The default follows the type, so {"parameter": "Jump"} on a trigger needs no mode, while a
    // number given without one is tested with greater.
    std::string mode = Text(entry, "mode", boolean ? "if" : "greater", place);
    static const std::pair<const char*, AnimatorCondition::Mode> kModes[] = {
        {"if", AnimatorCondition::Mode::If},           {"ifNot", AnimatorCondition::Mode::IfNot},
        {"greater", AnimatorCondition::Mode::Greater}, {"less", AnimatorCondition::Mode::Less},
        {"equals", AnimatorCondition::Mode::Equals},   {"notEqual", AnimatorCondition::Mode::NotEqual}};
    bool known = false;
    for (auto& [name, value] : kModes)
      if (mode == name) {
        condition.mode = value;
        known = true;
      }
    Expect(known, Place(place, "mode"), "if, ifNot, greater, less, equals or notEqual is expected");
    bool testsTruth = condition.mode == AnimatorCondition::Mode::If || condition.mode == AnimatorCondition::Mode::IfNot;
    // Both flags must agree: a bool with "greater" gives false against true and fails, and so does
    // a float with "if".
    Expect(testsTruth == boolean, Place(place, "mode"),
           boolean ? "a bool or trigger is tested with if or ifNot" : "a number is compared, not tested with if");
    Expect(parameter.type != AnimatorParameterType::Trigger || condition.mode == AnimatorCondition::Mode::If,
           Place(place, "mode"), "a trigger is tested with if");
    bool integral =
        condition.mode == AnimatorCondition::Mode::Equals || condition.mode == AnimatorCondition::Mode::NotEqual;
    // Exact comparison is kept to ints, as a float that changes over time rarely lands on the
    // exact value.
    Expect(!integral || parameter.type == AnimatorParameterType::Int, Place(place, "mode"),
           "equals and notEqual compare ints");
    // Read for every mode, so a "value" that is not a number is an error even beside "if".
    condition.threshold = Number(entry, "value", 0, place);
    return condition;
  }

  // Used for the transitions of a state and for those from any state. The destination is sought in
  // the given layer only, so a transition cannot lead into another layer.
  AnimatorTransition Transition(const Json& entry, const AnimatorLayer& layer, const std::string& place) {
    Expect(entry.is_object(), place, "an object is expected");
    AnimatorTransition transition;
    std::string to = Text(entry, "to", "", place);
    // A missing "to" arrives as an empty name, which no state can have, so it ends in the same
    // error as an unknown one.
    transition.destination = StateIndexIn(layer, to);
    Expect(transition.destination >= 0, Place(place, "to"), "no state of this layer is named \"" + to + "\"");
    transition.hasExitTime = Flag(entry, "hasExitTime", false, place);
    transition.exitTime = Number(entry, "exitTime", transition.exitTime, place);
    // A negative duration is raised to 0 instead of being refused.
    transition.duration = std::max(0.0f, Number(entry, "duration", transition.duration, place));
    transition.fixedDuration = Flag(entry, "fixedDuration", true, place);
    transition.offset = Number(entry, "offset", 0, place);
    transition.canTransitionToSelf = Flag(entry, "canTransitionToSelf", false, place);
    if (entry.contains("conditions")) {
      const Json& conditions = entry["conditions"];
      Expect(conditions.is_array(), Place(place, "conditions"), "a list is expected");
      for (std::size_t i = 0; i < conditions.size(); ++i)
        transition.conditions.push_back(Condition(conditions[i], Place(Place(place, "conditions"), i)));
    }
    // The gate is the index of the first parameter tested with "if", hence a bool or a trigger.
    // For the conditions Speed greater 1, if Jump, if Armed it is Jump's index; with no "if" among
    // them it keeps its negative default.
    for (const auto& condition : transition.conditions)
      if (condition.mode == AnimatorCondition::Mode::If && transition.gate < 0)
        transition.gate = condition.parameterIndex;
    // With neither an exit time nor a condition there would be nothing to say when the transition
    // is due.
    Expect(transition.hasExitTime || !transition.conditions.empty(), place,
           "a transition without an exit time needs a condition");
    return transition;
  }

  static int StateIndexIn(const AnimatorLayer& layer, const std::string& name) {
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == name) return static_cast<int>(i);
    return -1;
  }

  // Bone names are copied as written; no skeleton is known here, so a misspelt one is not
  // reported.
  void Mask(const Json& entry, AvatarMask& mask, const std::string& place) {
    auto names = [&](const char* member, std::vector<std::string>& out) {
      if (!entry.contains(member)) return;
      const Json& list = entry[member];
      Expect(list.is_array(), Place(place, member), "a list of bone names is expected");
      for (std::size_t i = 0; i < list.size(); ++i) {
        Expect(list[i].is_string(), Place(Place(place, member), i), "a bone name is expected");
        out.push_back(list[i].get<std::string>());
      }
    };
    if (entry.is_array()) {
      names("", mask.include);
      return;
    }
    Expect(entry.is_object(), place, "{\"include\": [...], \"exclude\": [...]} is expected");
    names("include", mask.include);
    names("exclude", mask.exclude);
  }

  // Second pass over a layer, run once the states of all layers exist: settings first, then each
  // state's details, then the transitions from any state.
  void LayerRest(const Json& entry, AnimatorLayer& layer, const std::string& place) {
    // Only the first layer plays at full weight by default. Further layers start at 0 and stay
    // without effect until given a weight in the file or by `SetLayerWeight`.
    layer.weight = Number(entry, "weight", &layer == &controller_.layers.front() ? 1.0f : 0.0f, place);
    std::string blending = Text(entry, "blending", "override", place);
    Expect(blending == "override" || blending == "additive", Place(place, "blending"),
           "\"override\" or \"additive\" is expected");
    layer.blending = blending == "additive" ? AnimatorLayer::Blending::Additive : AnimatorLayer::Blending::Override;
    if (entry.contains("mask")) {
      if (entry["mask"].is_array()) {
        // A bare list is short for an include list: ["Spine", "Head"] is read as {"include":
        // ["Spine", "Head"]}.
        Json wrapped = {{"include", entry["mask"]}};
        Mask(wrapped, layer.mask, Place(place, "mask"));
      } else {
        Mask(entry["mask"], layer.mask, Place(place, "mask"));
      }
    }
    layer.ikPass = Flag(entry, "ikPass", false, place);
    // Without "defaultState" the first state listed is the default, so reordering the states in
    // such a file changes where the layer starts.
    std::string defaultState = Text(entry, "defaultState", layer.states.front().name, place);
    layer.defaultState = StateIndexIn(layer, defaultState);
    Expect(layer.defaultState >= 0, Place(place, "defaultState"), "no state is named \"" + defaultState + "\"");
    const Json& states = entry["states"];
    for (std::size_t i = 0; i < states.size(); ++i) {
      std::string at = Place(Place(place, "states"), i);
      AnimatorState& state = layer.states[i];
      const Json& source = states[i];
      std::string tag = Text(source, "tag", "", at);
      state.tag = tag;
      state.tagHash = Animator::StringToHash(tag);
      state.speed = Number(source, "speed", 1, at);
      if (source.contains("speedParameter"))
        state.speedParameter = ParameterOf(source["speedParameter"], Place(at, "speedParameter"), true);
      state.cycleOffset = Number(source, "cycleOffset", 0, at);
      // A state without "motion" is allowed and keeps the motion it was constructed with.
      if (source.contains("motion")) state.motion = Motion(source["motion"], Place(at, "motion"));
      if (source.contains("transitions")) {
        const Json& transitions = source["transitions"];
        Expect(transitions.is_array(), Place(at, "transitions"), "a list is expected");
        for (std::size_t t = 0; t < transitions.size(); ++t)
          state.transitions.push_back(Transition(transitions[t], layer, Place(Place(at, "transitions"), t)));
      }
      state.behaviourCalls = 0;
      if (source.contains("behaviours")) {
        const Json& behaviours = source["behaviours"];
        Expect(behaviours.is_array(), Place(at, "behaviours"), "a list is expected");
        for (std::size_t b = 0; b < behaviours.size(); ++b) {
          std::string bt = Place(Place(at, "behaviours"), b);
          Expect(behaviours[b].is_object(), bt, "an object with \"type\" is expected");
          AnimatorBehaviourSpec spec;
          spec.type = Text(behaviours[b], "type", "", bt);
          // Checked before the class is used, as both the probe and `CallsOf` below go by this
          // type name.
          Expect(StateMachineBehaviours::Exists(spec.type), Place(bt, "type"),
                 "no state behaviour class is named \"" + spec.type + "\"");
          if (behaviours[b].contains("fields")) {
            Expect(behaviours[b]["fields"].is_object(), Place(bt, "fields"), "an object is expected");
            // Kept as text rather than as values, since the spec is shared by all animators
            // playing the graph while each makes behaviours of its own.
            spec.fieldsJson = behaviours[b]["fields"].dump();
            // Read once into a probe, so that an unknown field or a value of the wrong kind is found now.
            auto probe = StateMachineBehaviours::Create(spec.type);
            engine::json::Report report;
            engine::json::ReadRecord(RecordSlot{probe.get(),
                                                [](void* record, FieldVisitor& v) {
                                                  static_cast<StateMachineBehaviour*>(record)->Fields(v);
                                                }},
                                     spec.fieldsJson, controller_.path, report);
            // Only the first of the reported problems is passed on, its place appended to that of
            // the fields, in keeping with a reader that stops at the first mistake.
            if (!report.Ok()) {
              const auto& first = report.Problems().front();
              Expect(false, Place(Place(bt, "fields"), first.place), first.message);
            }
          }
          // Gathers the calls of all behaviours on the state as a union of bits, which is why it
          // is set to 0 before the loop.
          state.behaviourCalls |= StateMachineBehaviours::CallsOf(spec.type);
          state.behaviours.push_back(std::move(spec));
        }
      }
    }
    if (entry.contains("anyState")) {
      const Json& any = entry["anyState"];
      Expect(any.is_array(), Place(place, "anyState"), "a list is expected");
      for (std::size_t t = 0; t < any.size(); ++t)
        layer.anyState.push_back(Transition(any[t], layer, Place(Place(place, "anyState"), t)));
    }
  }

  // Builds the graph as a copy of the base with some clips replaced. Unlike a full graph, it may
  // name only clips the base already plays.
  void ReadOverride(const Json& root) {
    std::string basePath = Text(root, "base", "", "");
    Expect(basePath != controller_.path, "base", "a graph cannot override itself");
    auto base = Resources::Load<AnimatorController>(basePath);
    Expect(base != nullptr, "base", "the graph \"" + basePath + "\" cannot be loaded");
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    if (root.contains("clips")) {
      Expect(root["clips"].is_object(), "clips", "an object of names and clips is expected");
      for (auto& [name, entry] : root["clips"].items()) {
        // `Override` makes the same test, but checking here lets the error name the exact entry.
        Expect(base->ClipIndex(name) >= 0, Place("clips", name), "the base graph plays no clip named \"" + name + "\"");
        clips[name] = ClipEntry(entry, Place("clips", name));
      }
    }
    std::string error;
    auto result = AnimatorController::Override(base, clips, error);
    Expect(result != nullptr, "clips", error);
    // The assignment overwrites the whole controller, path included, so this graph's own path is
    // put aside first and restored after.
    std::string path = controller_.path;
    controller_ = *result;
    controller_.path = path;
  }

  AnimatorController& controller_;
};

}  // namespace

namespace {

// Returns null and fills `problem` on failure; on success `problem` is left alone. Exceptions for
// malformed content end here, so callers need only test the pointer.
std::shared_ptr<AnimatorController> ReadGraph(std::string_view text, const std::string& path, Problem& problem) {
  // The last argument turns off exceptions, so a syntax error yields a discarded value to test
  // for.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    problem = {"", "not valid JSON"};
    return nullptr;
  }
  auto controller = std::make_shared<AnimatorController>();
  controller->path = path;
  try {
    GraphReader(*controller).Read(root);
  } catch (const Problem& thrown) {
    problem = thrown;
    return nullptr;
  } catch (const Json::exception& thrown) {
    // Covers errors raised by the JSON library itself, which carry no place within the graph.
    problem = {"", thrown.what()};
    return nullptr;
  }
  // Built last, when the parameter list is final. An override arrives with its base's parameters
  // copied in and gets its table rebuilt the same way.
  auto& table = controller->parameterTable;
  table.Reset(controller->parameters.size());
  for (std::size_t i = 0; i < controller->parameters.size(); ++i)
    table.Set(controller->parameters[i].hash, static_cast<int>(i));
  return controller;
}

// Every graph under content/animators reads without a problem.
void CheckGraphs(engine::json::Report& report) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(Content::ContentDir()) / "animators";
  std::error_code failed;
  // A project without an animators folder has nothing to check, which is not a problem.
  if (!fs::is_directory(root, failed)) return;
  for (const auto& entry : fs::recursive_directory_iterator(root, failed)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    // Made relative to the content folder and written with forward slashes on every platform, so
    // reports and `Content::Read` use the same form of path.
    std::string path = fs::relative(entry.path(), Content::ContentDir()).generic_string();
    std::string why;
    auto text = Content::Read(path, &why);
    Problem problem;
    if (!text)
      report.Add(path, "", why);
    else if (!ReadGraph(*text, path, problem))
      report.Add(path, problem.place, problem.message);
  }
}

}  // namespace

// Registers the function above as a content check under the name AnimatorGraphs.
TARNMAIN_CONTENT_CHECK(AnimatorGraphs, &CheckGraphs);

std::shared_ptr<AnimatorController> AnimatorController::Parse(std::string_view text, const std::string& path,
                                                              std::string& error) {
  Problem problem;
  auto controller = ReadGraph(text, path, problem);
  // The place is left out when empty: "a.json: not valid JSON", but "a.json: layers: at least one
  // layer is needed". On success `error` is not touched.
  if (!controller) error = path + (problem.place.empty() ? "" : ": " + problem.place) + ": " + problem.message;
  return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadResource(const std::string& path, std::string& error) {
  std::string why;
  auto text = Content::Read(path, &why);
  if (!text) {
    error = path + ": " + why;
    return nullptr;
  }
  return Parse(*text, path, error);
}

// Leaves the base unchanged and returns a new graph. The clip pointers are shared with the base,
// except for those replaced; an unknown name fails the whole call.
std::shared_ptr<AnimatorController> AnimatorController::Override(
    const std::shared_ptr<const AnimatorController>& base,
    const std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>>& clips, std::string& error) {
  if (!base) {
    error = "no base graph";
    return nullptr;
  }
  // Overriding an override swaps clips of the original graph, as if both sets were given at once.
  auto result = std::make_shared<AnimatorController>(*base);
  // Points at the original graph, never at another override. If B overrides A and C overrides B, C
  // copies B's clips, swaps included, but has A as its base. It must be set before the loop,
  // because `ClipIndex` searches the base's clips and swaps already made must not change what a
  // name finds.
  result->base = base->base ? base->base : base;
  for (const auto& [name, clip] : clips) {
    int index = result->ClipIndex(name);
    if (index < 0) {
      error = "the base graph plays no clip named \"" + name + "\"";
      return nullptr;
    }
    // A null clip keeps the one already there. Replacing it in place keeps the index, so the
    // motions that refer to it need no change.
    if (clip) result->clips[index] = clip;
  }
  return result;
}

// A plain search through the list, usable while the graph is still being read and `parameterTable`
// is not yet filled.
int AnimatorController::ParameterIndex(int hash) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].hash == hash) return static_cast<int>(i);
  return -1;
}

// Layer names are not checked for duplicates, so the first match wins.
int AnimatorController::LayerIndex(std::string_view layerName) const {
  for (std::size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == layerName) return static_cast<int>(i);
  return -1;
}

// Accepts the hash of the short name or of "<layer>.<state>". A layer out of range, -1 included,
// gives -1 rather than a search of all layers.
int AnimatorController::StateIndex(int layer, int hash) const {
  if (layer < 0 || layer >= static_cast<int>(layers.size())) return -1;
  const auto& states = layers[layer].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
  return -1;
}

// Tries the names used in the graph first, then the clips' own names.
int AnimatorController::ClipIndex(std::string_view clipName) const {
  for (std::size_t i = 0; i < clipNames.size(); ++i)
    if (clipNames[i] == clipName) return static_cast<int>(i);
  // An override is searched by the clips of the original graph, so a clip stays addressable by its
  // first name after being swapped. If "run" played a clip named "HumanRun" and now plays another,
  // "HumanRun" still finds that entry. The index fits both lists because swaps keep positions.
  const auto& originals = base ? base->clips : clips;
  for (std::size_t i = 0; i < originals.size(); ++i)
    if (originals[i] && originals[i]->name == clipName) return static_cast<int>(i);
  return -1;
}

}  // namespace engine

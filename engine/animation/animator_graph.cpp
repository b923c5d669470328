// The animator's state machines: times, transitions, blend weights and state behaviours.
#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/animation/animator_runtime.hpp"
#include "engine/assets/json.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

// Weights of the children of a 1D blend: the two around the value share it, ends hold beyond.
void Weights1D(const AnimatorMotion& motion, float x, std::vector<float>& out) {
  // The children must be in rising order of threshold, with at least one in the list. With
  // thresholds 0, 1 and 3, a value of 1.5 lies a quarter of the way from 1 to 3, so the weights
  // are 0, 0.75 and 0.25.
  const auto& children = motion.children;
  out.assign(children.size(), 0.0f);
  if (x <= children.front().threshold) {
    out.front() = 1;
    return;
  }
  if (x >= children.back().threshold) {
    out.back() = 1;
    return;
  }
  for (std::size_t i = 0; i + 1 < children.size(); ++i) {
    float a = children[i].threshold, b = children[i + 1].threshold;
    if (x >= a && x <= b) {
      // Equal thresholds would divide by zero; 0 gives the whole weight to the first of the pair.
      float t = b > a ? (x - a) / (b - a) : 0;
      out[i] = 1 - t;
      out[i + 1] = t;
      return;
    }
  }
}

// Weights of the children of a 2D blend by gradient bands: each child's influence falls off linearly toward every
// other child, and the smallest of those falls is its weight before normalising.
void Weights2D(const AnimatorMotion& motion, Vec2 p, std::vector<float>& out) {
  const auto& children = motion.children;
  out.assign(children.size(), 0.0f);
  float total = 0;
  for (std::size_t i = 0; i < children.size(); ++i) {
    float weight = 1;
    Vec2 pi = children[i].position;
    // The weight can only fall as more children are looked at, so the loop stops once it reaches
    // zero.
    for (std::size_t j = 0; j < children.size() && weight > 0; ++j) {
      if (i == j) continue;
      Vec2 band = children[j].position - pi;
      float length2 = glm::dot(band, band);
      // A child on the same point gives no direction to fall off in. Skipping it leaves both with
      // the same weight, which they share after normalising.
      if (length2 <= 0) continue;
      // The dot product over the squared length tells how far p has gone from this child to the
      // other: 0 here, 1 there. With children at (0, 0) and (1, 0) and p at (0.25, 0), the first
      // gets 1 - 0.25 = 0.75 and the second 1 - 0.75 = 0.25.
      weight = std::min(weight, 1 - glm::dot(p - pi, band) / length2);
    }
    out[i] = std::max(weight, 0.0f);
    total += out[i];
  }
  if (total > 0) {
    for (auto& weight : out) weight /= total;
    return;
  }
  // Only reachable with children on one spot: the nearest takes all.
  std::size_t nearest = 0;
  for (std::size_t i = 1; i < children.size(); ++i)
    if (glm::length(children[i].position - p) < glm::length(children[nearest].position - p)) nearest = i;
  out[nearest] = 1;
}

}  // namespace

// Makes fresh run state and behaviour instances for the present controller, or leaves the lists
// empty when there is none. No state is entered here; StepLayers or StartTransition does that when
// it first meets a layer that has not started.
void AnimatorRuntime::ResetLayers() {
  for (auto& layer : behaviours)
    for (auto& state : layer)
      for (auto& behaviour : state)
        if (behaviour) retired.push_back(std::move(behaviour));
  // During an evaluation the old behaviours must stay alive, since RunBehaviours may be in the
  // middle of calling one of them through a plain pointer.
  if (!evaluating) retired.clear();
  layers.clear();
  behaviours.clear();
  // The trees may be another graph's from here on.
  for (const auto& entry : blendWeights) entry->motion = nullptr;
  // Queued changes hold layer and state indices of the old graph, so they are dropped; states that
  // were playing get no exit call from a reset.
  pendingExits.clear();
  pendingEnters.clear();
  if (!controller) return;
  layers.resize(controller->layers.size());
  behaviours.resize(layers.size());
  for (std::size_t i = 0; i < layers.size(); ++i) {
    const auto& layer = controller->layers[i];
    auto& run = layers[i];
    run.weight = i == 0 ? 1.0f : Clamp01(layer.weight);
    behaviours[i].resize(layer.states.size());
    for (std::size_t s = 0; s < layer.states.size(); ++s) {
      for (const auto& spec : layer.states[s].behaviours) {
        auto behaviour = StateMachineBehaviours::Create(spec.type);
        // A type that cannot be created is left out, so places in the instance list need not match
        // places in the state's specs.
        if (!behaviour) continue;
        if (!spec.fieldsJson.empty()) {
          json::Report report;
          json::ReadRecord(
              RecordSlot{behaviour.get(),
                         [](void* record, FieldVisitor& v) { static_cast<StateMachineBehaviour*>(record)->Fields(v); }},
              spec.fieldsJson, controller->path, report);
          // Bad fields are only logged; the behaviour still joins the list.
          if (!report.Ok()) Log::Error("{}", report.Text());
        }
        behaviours[i][s].push_back(std::move(behaviour));
      }
    }
  }
}

// Both times start equal, so no stretch of the clip counts as already passed. The enter call is
// queued for RunBehaviours, and no exit is queued for whatever the layer played before.
void AnimatorRuntime::Enter(LayerRun& run, int layer, int state, float normalizedTime) {
  run.started = true;
  run.current = StatePlay{state, normalizedTime, normalizedTime, true};
  pendingEnters.push_back({layer, state, normalizedTime});
}

void AnimatorRuntime::StartTransition(LayerRun& run, int layer, int destination, float duration, bool fixed,
                                      float offset) {
  const auto& states = controller->layers[layer].states;
  int defaultState = controller->layers[layer].defaultState;
  // A transition may be asked for before the first step. Entering the default state gives the fade
  // a source, and that state still gets its enter call.
  if (!run.started) Enter(run, layer, defaultState, states[defaultState].cycleOffset);
  if (run.inTransition) {
    // Interrupted: the state that shows more goes on as the source, the other is left.
    bool nextShowsMore = run.transitionDuration <= 0 || run.transitionElapsed >= 0.5f * run.transitionDuration;
    // In a fade of 0.2 s cut at 0.12 s, the destination is past half way: it becomes the source
    // and the old source exits. Cut at 0.05 s, the old source stays and the unfinished destination
    // exits. Either way one of the two gets its exit call here.
    if (nextShowsMore) {
      pendingExits.push_back({layer, run.current.state, run.current.time});
      run.current = run.next;
    } else {
      pendingExits.push_back({layer, run.next.state, run.next.time});
    }
  }
  // This comes after the interruption is settled, so a fraction is measured against the state that
  // stayed as source: 0.25 of a 2 s state is 0.5 s.
  float seconds = fixed ? duration : duration * StateLength(states[run.current.state]);
  run.next = StatePlay{destination, offset, offset, true};
  pendingEnters.push_back({layer, destination, offset});
  run.inTransition = true;
  run.transitionElapsed = 0;
  run.transitionDuration = std::max(0.0f, seconds);
  // Without a fade the switch ends here, and the exit must be queued now because StepLayers queues
  // one only for a layer still in transition.
  if (run.transitionDuration <= 0) {
    pendingExits.push_back({layer, run.current.state, run.current.time});
    run.current = run.next;
    run.inTransition = false;
  }
}

// Walks the motion tree and appends one sample for each clip that has weight, multiplying weights
// on the way down. It leaves the times alone; CollectSamples fills those in.
void AnimatorRuntime::MotionSamples(const AnimatorMotion& motion, float weight, std::vector<ClipSample>& out) const {
  if (weight <= 0) return;
  switch (motion.kind) {
    case AnimatorMotion::Kind::None: return;
    case AnimatorMotion::Kind::Clip: {
      // A missing clip adds no sample, and its share is not handed to the others, so the weights
      // may sum to less than was passed in.
      if (motion.clip < 0 || !controller->clips[motion.clip]) return;
      ClipSample sample;
      sample.clip = motion.clip;
      sample.weight = weight;
      sample.loop = controller->clips[motion.clip]->loop;
      out.push_back(sample);
      return;
    }
    case AnimatorMotion::Kind::Blend1D:
    case AnimatorMotion::Kind::Blend2D: {
      // The reference stays good through the recursion: nested trees may add entries to
      // `blendWeights`, but each entry is allocated on its own and does not move.
      const std::vector<float>& weights = ChildWeights(motion);
      for (std::size_t i = 0; i < motion.children.size(); ++i) {
        // Most children of a tree weigh nothing where its parameters stand.
        float childWeight = weight * weights[i];
        if (childWeight <= 0) continue;
        std::size_t first = out.size();
        MotionSamples(motion.children[i].motion, childWeight, out);
        // Scales every sample this child added, nested ones too, so speeds multiply through the
        // levels: 2 inside 0.5 comes to 1.
        for (std::size_t s = first; s < out.size(); ++s) out[s].timeScale *= motion.children[i].timeScale;
      }
      return;
    }
  }
}

// Keeps one result for each motion, keyed by the motion's address, and works it out again only
// when x or y changes. The reference returned shows new numbers once the same motion is asked for
// with other values.
const std::vector<float>& AnimatorRuntime::ChildWeights(const AnimatorMotion& motion) const {
  // A float parameter is looked for first, then an int one; a hash that matches neither reads as
  // 0.
  auto number = [this](int hash) {
    if (auto* value = Value(hash, AnimatorParameterType::Float)) return value->number;
    if (auto* value = Value(hash, AnimatorParameterType::Int)) return static_cast<float>(value->integer);
    return 0.0f;
  };
  bool plane = motion.kind == AnimatorMotion::Kind::Blend2D;
  float x = number(motion.parameterX);
  float y = plane ? number(motion.parameterY) : 0.0f;
  // Comparing bits makes a NaN match itself, where a float comparison would work the weights out
  // anew each time.
  auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
  BlendWeights* kept = nullptr;
  for (const auto& entry : blendWeights)
    if (entry->motion == &motion) {
      if (entry->x == bits(x) && entry->y == bits(y)) return entry->weights;
      kept = entry.get();
      break;
    }
  // Entries that ResetLayers released are taken over before a new one is made.
  if (!kept)
    for (const auto& entry : blendWeights)
      if (!entry->motion) {
        kept = entry.get();
        break;
      }
  if (!kept) kept = blendWeights.emplace_back(std::make_unique<BlendWeights>()).get();
  kept->motion = &motion;
  kept->x = bits(x);
  kept->y = bits(y);
  if (plane)
    Weights2D(motion, Vec2(x, y), kept->weights);
  else
    Weights1D(motion, x, kept->weights);
  return kept->weights;
}

AnimatorRuntime::StateShape AnimatorRuntime::ShapeOf(const AnimatorState& state) const {
  // A state of one clip (the most of them) plays it whole at its own pace: its length, with no list made for it.
  if (state.motion.kind == AnimatorMotion::Kind::None) return {1.0f, false};
  if (state.motion.kind == AnimatorMotion::Kind::Clip) {
    const AnimationClip* clip = state.motion.clip >= 0 ? controller->clips[state.motion.clip].get() : nullptr;
    return {clip && clip->length > 0 ? clip->length : 1.0f, clip && clip->loop};
  }
  Borrowed<ClipSample> borrowed;
  std::vector<ClipSample>& samples = *borrowed;
  MotionSamples(state.motion, 1, samples);
  float length = 0, total = 0;
  bool loops = false;
  // The length is the weighted mean of the clips' lengths at their own speeds. Clips of 1 s at
  // weight 0.75 and 2 s at 0.25 give 1.25 s; if the second plays at time scale 2, it counts as 1 s
  // and the result is 1 s. One looping clip with weight makes the whole state loop.
  for (const auto& sample : samples) {
    // A scale of zero would divide by zero and counts as 1; a negative one counts by its size.
    float scale = std::abs(sample.timeScale) > 0 ? std::abs(sample.timeScale) : 1.0f;
    length += sample.weight * controller->clips[sample.clip]->length / scale;
    total += sample.weight;
    loops = loops || sample.loop;
  }
  // The length returned must be above zero, because StepLayers divides by it.
  return {total > 0 && length > 0 ? length / total : 1.0f, loops};
}

float AnimatorRuntime::StateLength(const AnimatorState& state) const { return ShapeOf(state).length; }

// A parameter that is not found as a float leaves the state's own speed unchanged. A negative
// result makes the state's time run backwards.
float AnimatorRuntime::StateSpeed(const AnimatorState& state) const {
  float multiplier = 1;
  if (state.speedParameter)
    if (auto* value = Value(state.speedParameter, AnimatorParameterType::Float)) multiplier = value->number;
  return state.speed * multiplier;
}

AnimatorStateInfo AnimatorRuntime::Info(int layer, const StatePlay& play) const {
  AnimatorStateInfo info;
  if (!controller || play.state < 0) return info;
  const auto& state = controller->layers[layer].states[play.state];
  info.fullPathHash = state.fullPathHash;
  info.shortNameHash = state.nameHash;
  info.tagHash = state.tagHash;
  info.normalizedTime = play.time;
  StateShape shape = ShapeOf(state);
  info.length = shape.length;
  info.speed = state.speed;
  // Recovers the parameter's value from the product: speed 2 with a parameter of 1.5 gives 3 / 2 =
  // 1.5. A state of speed 0 reports 0 when it has a speed parameter.
  info.speedMultiplier = state.speedParameter ? StateSpeed(state) / (state.speed != 0 ? state.speed : 1) : 1;
  info.loop = shape.loops;
  return info;
}

namespace {

// Whether the bool or trigger that a transition waits for is set (true when it waits for none): a field read that
// passes by most of a graph's transitions, looked at before anything else of them.
inline bool GateOpen(const AnimatorRuntime& runtime, const AnimatorTransition& transition) {
  // A gate of -1 becomes a huge number in this cast, so the one range test below also covers
  // transitions that wait for no flag.
  auto gate = static_cast<std::size_t>(transition.gate);
  return gate >= runtime.flags.size() || runtime.flags[gate];
}

bool ConditionsHold(const AnimatorRuntime& runtime, const AnimatorTransition& transition) {
  if (!GateOpen(runtime, transition)) return false;
  for (const auto& condition : transition.conditions) {
    using Mode = AnimatorCondition::Mode;
    using Type = AnimatorParameterType;
    Type type = Type::Float;
    int found = -1;
    // The stored place counts only while the parameter there has the expected hash. An index of -1
    // turns huge and fails the range test, and both cases fall back to the lookup by hash.
    if (std::size_t at = static_cast<std::size_t>(condition.parameterIndex);
        at < runtime.values.size() && runtime.controller->parameters[at].hash == condition.parameter) {
      found = static_cast<int>(at);
      type = runtime.controller->parameters[at].type;
    } else {
      found = runtime.Find(condition.parameter, type);
    }
    // Stays null for numbers and for parameters not found, so neither If nor IfNot holds for them.
    const std::uint8_t* flag =
        found >= 0 && (type == Type::Bool || type == Type::Trigger) ? &runtime.flags[found] : nullptr;
    // A parameter that is not found compares as 0, so "less than 1" holds for it.
    float number = 0;
    int integer = 0;
    if (found >= 0 && type == Type::Float) {
      number = runtime.values[found].number;
    } else if (found >= 0 && type == Type::Int) {
      integer = runtime.values[found].integer;
      number = static_cast<float>(integer);
    }
    bool holds = false;
    switch (condition.mode) {
      case Mode::If: holds = flag && *flag; break;
      case Mode::IfNot: holds = flag && !*flag; break;
      case Mode::Greater: holds = number > condition.threshold; break;
      case Mode::Less: holds = number < condition.threshold; break;
      case Mode::Equals: holds = integer == static_cast<int>(condition.threshold); break;
      case Mode::NotEqual: holds = integer != static_cast<int>(condition.threshold); break;
    }
    if (!holds) return false;
  }
  // A transition without conditions gets here at once and depends on its exit time alone.
  return true;
}

// An exit time below 1 on a looping state is met once in every pass, when the time crosses it; otherwise it is met
// from the moment the time reaches it.
bool ExitTimeMet(const AnimatorTransition& transition, const StatePlay& play, bool loops) {
  if (!transition.hasExitTime) return true;
  float e = transition.exitTime;
  if (e >= 1 || !loops) return play.time >= e;
  // With exit time 0.9, a step from 1.85 to 1.95 moves the floor from 0 to 1 and is met; the next,
  // from 1.95 to 2.05, stays at 1 and is not. If the conditions fail in the step that crosses, the
  // transition waits for the next pass.
  return play.time > play.previousTime && std::floor(play.time - e) > std::floor(play.previousTime - e);
}

// Runs only for the transition taken, so triggers of those merely tested stay set. Layers are
// stepped in order, and a later layer no longer sees a trigger that an earlier one consumed in the
// same step.
void ConsumeTriggers(AnimatorRuntime& runtime, const AnimatorTransition& transition) {
  for (const auto& condition : transition.conditions)
    if (auto* trigger = runtime.Flag(condition.parameter, AnimatorParameterType::Trigger)) *trigger = 0;
}

}  // namespace

// Moves each layer on by the given seconds, ends a fade that has run out and then takes at most
// one new transition. Behaviours are not called from here; the changes wait in the pending lists
// for RunBehaviours.
void AnimatorRuntime::StepLayers(float seconds) {
  if (!controller) return;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    int index = static_cast<int>(i);
    const auto& layer = controller->layers[i];
    auto& run = layers[i];
    if (!run.started) Enter(run, index, layer.defaultState, layer.states[layer.defaultState].cycleOffset);
    auto advance = [&](StatePlay& play) {
      const auto& state = layer.states[play.state];
      StateShape shape = ShapeOf(state);
      play.previousTime = play.time;
      // Time is counted in lengths of the state: 0.1 s at speed 1.5 in a state of 0.5 s adds 0.3.
      // It is not wrapped, so the whole part counts the loops, which ExitTimeMet relies on.
      play.time += seconds * StateSpeed(state) / shape.length;
      return shape;
    };
    // Nothing changes the parameters within this pass: the shape worked out for the state that ends up current holds.
    StateShape shape = advance(run.current);
    if (run.inTransition) {
      StateShape nextShape = advance(run.next);
      run.transitionElapsed += seconds;
      // The destination has already moved on with this step, so it becomes current with its time
      // in place. Its shape must come along, or the exit times below would be tested with the old
      // state's looping.
      if (run.transitionElapsed >= run.transitionDuration) {
        pendingExits.push_back({index, run.current.state, run.current.time});
        run.current = run.next;
        run.inTransition = false;
        shape = nextShape;
      }
    }
    // Any-state transitions first; they may cut into a running transition. A state's own wait for the end of one.
    bool loops = shape.loops;
    const AnimatorTransition* taken = nullptr;
    for (const auto& transition : layer.anyState) {
      if (!GateOpen(*this, transition)) continue;
      bool self = transition.destination == run.current.state;
      // Without this, a bool that stays set would start the same fade again in every step.
      if (run.inTransition && transition.destination == run.next.state) continue;
      if (!run.inTransition && self && !transition.canTransitionToSelf) continue;
      if (ConditionsHold(*this, transition) && ExitTimeMet(transition, run.current, loops)) {
        taken = &transition;
        break;
      }
    }
    // A fade that ended in this step has cleared `inTransition`, so the new state may leave again
    // at once.
    if (!taken && !run.inTransition)
      for (const auto& transition : layer.states[run.current.state].transitions)
        if (ConditionsHold(*this, transition) && ExitTimeMet(transition, run.current, loops)) {
          taken = &transition;
          break;
        }
    if (taken) {
      ConsumeTriggers(*this, *taken);
      StartTransition(run, index, taken->destination, taken->duration, taken->fixedDuration, taken->offset);
    }
  }
}

void AnimatorRuntime::CollectSamples(int layer, std::vector<ClipSample>& out, bool dominantOnly) const {
  const auto& run = layers[layer];
  if (!run.started) return;
  // 0.05 s into a fade of 0.2 s gives 0.25: the current state is sampled at weight 0.75 and the
  // next at 0.25.
  float progress =
      run.inTransition && run.transitionDuration > 0 ? Clamp01(run.transitionElapsed / run.transitionDuration) : 0.0f;
  auto add = [&](const StatePlay& play, float weight) {
    if (weight <= 0) return;
    Borrowed<ClipSample> borrowed;
    std::vector<ClipSample>& samples = *borrowed;
    MotionSamples(controller->layers[layer].states[play.state].motion, weight, samples);
    // The strongest clip keeps its own weight and does not take over the others': of 0.45 and 0.3,
    // one sample of 0.45 remains. On a tie the first wins.
    if (dominantOnly && samples.size() > 1) {
      ClipSample strongest = *std::max_element(
          samples.begin(), samples.end(), [](const ClipSample& a, const ClipSample& b) { return a.weight < b.weight; });
      samples.assign(1, strongest);
    }
    for (auto& sample : samples) {
      // All clips of a state share its normalised time, which keeps clips of different lengths in
      // step within a blend.
      sample.normalizedTime = play.time;
      sample.previousNormalizedTime = play.previousTime;
      sample.fresh = play.fresh;
      out.push_back(sample);
    }
  };
  add(run.current, 1 - progress);
  if (run.inTransition) add(run.next, progress);
}

void AnimatorRuntime::RunBehaviours() {
  // Behaviours may play states, set values or end the animator; they see the lists as they were.
  Borrowed<StateChange> exitsBorrowed, entersBorrowed;
  std::vector<StateChange>& exits = *exitsBorrowed;
  std::vector<StateChange>& enters = *entersBorrowed;
  // Swapping empties the pending lists first, so changes that a behaviour causes are queued for a
  // later run and do not grow the lists being walked.
  exits.swap(pendingExits);
  enters.swap(pendingEnters);
  Ref<Animator> self(&animator);
  constexpr unsigned kCallBits[] = {StateMachineBehaviours::kExit, StateMachineBehaviours::kEnter,
                                    StateMachineBehaviours::kUpdate};
  auto call = [&](const StateChange& change, int which) {
    // Tested on each call, because an earlier behaviour may have ended the animator or swapped in
    // a graph with fewer layers.
    if (!self || change.layer >= static_cast<int>(layers.size())) return;
    // The graph, shared by every animator of it, tells whether any behaviour of the state answers this call: most
    // states have none, and this animator's own lists stay unread for them.
    const auto& states = controller->layers[change.layer].states;
    if (change.state < 0 || change.state >= static_cast<int>(states.size()) ||
        !(states[change.state].behaviourCalls & kCallBits[which]))
      return;
    auto& list = behaviours[change.layer];
    if (change.state >= static_cast<int>(list.size()) || list[change.state].empty()) return;
    StatePlay play{change.state, change.time, change.time, false};
    AnimatorStateInfo info = Info(change.layer, play);
    Borrowed<StateMachineBehaviour*> borrowed;
    std::vector<StateMachineBehaviour*>& called = *borrowed;
    // The pointers are copied because a behaviour may cause a reset that clears the list itself.
    for (auto& behaviour : list[change.state]) called.push_back(behaviour.get());
    for (auto* behaviour : called) {
      if (!self) return;
      if (which == 0) behaviour->OnStateExit(animator, info, change.layer);
      if (which == 1) behaviour->OnStateEnter(animator, info, change.layer);
      if (which == 2) behaviour->OnStateUpdate(animator, info, change.layer);
    }
  };
  // Every exit comes before any enter, across all layers, and a state entered in this run also
  // gets its first update below if it is still playing.
  for (const auto& change : exits) call(change, 0);
  for (const auto& change : enters) call(change, 1);
  for (std::size_t i = 0; i < layers.size(); ++i) {
    if (!self || i >= layers.size() || !layers[i].started) continue;
    // Copied before the calls, since an update may start a transition or reset the layers; the
    // second call below still goes by what was playing before the first.
    StatePlay current = layers[i].current;
    bool inTransition = layers[i].inTransition;
    StatePlay next = layers[i].next;
    call({static_cast<int>(i), current.state, current.time}, 2);
    if (inTransition) call({static_cast<int>(i), next.state, next.time}, 2);
  }
}

}  // namespace engine

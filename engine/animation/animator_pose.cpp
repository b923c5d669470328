// The animator's bones: binding by name, sampling and blending clips into a pose, root motion and clip events.
#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "engine/animation/animator_runtime.hpp"
#include "engine/animation/mesh_link.hpp"
#include "engine/animation/model_instance.hpp"

namespace engine {
namespace {

// Bits of a bone slot's channels. WritePose sets only the parts whose bit is on, so a bone that
// neither a clip nor inverse kinematics drives keeps what other code gives it.
constexpr std::uint8_t kTranslation = 1, kRotation = 2, kScale = 4;
constexpr float kMostWholePasses = 8;

// The objects a graph may move, by name: the animator's own tree, less the trees of pieces (models put in beside
// the body's own), so that a piece's copy of a bone never stands in for the body's.
void CollectBones(Object& object, bool isRoot, bool& bodyFound, std::unordered_map<std::string, Object*>& out) {
  if (!isRoot && object.GetComponent<ModelInstance>()) {
    // Only the first model met counts as the body; later ones are skipped with everything below
    // them.
    if (bodyFound) return;
    bodyFound = true;
  }
  // The first object of a name stays: emplace does not replace it, so the one met earlier in the
  // walk wins.
  out.emplace(object.Name(), &object);
  for (Object* child : object.Children())
    if (!child->IsDestroyed()) CollectBones(*child, false, bodyFound, out);
}

// Adds a weighted rotation to a running sum. q and -q are the same turn, so q is first flipped to
// the reference's side; otherwise two nearly equal turns could cancel out. With reference (1, 0,
// 0, 0), q = (-1, 0, 0, 0) and weight 0.5, the sum's w grows by 0.5. The sum is not of unit
// length, so it has to be normalised once everything is added.
Quat AlignedAdd(const Quat& sum, const Quat& q, float weight, const Quat& reference) {
  float sign = glm::dot(q, reference) < 0 ? -1.0f : 1.0f;
  return Quat(sum.w + sign * weight * q.w, sum.x + sign * weight * q.x, sum.y + sign * weight * q.y,
              sum.z + sign * weight * q.z);
}

// The turn of a rotation about the vertical, in degrees, positive from +z toward +x.
float YawOf(const Quat& q) {
  Vec3 forward = Rotate(q, axis::kForward);
  // A forward that points straight up or down has no heading, so its turn counts as 0. Otherwise
  // the result lies between -180 and 180; a forward along +x gives 90.
  if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return 0;
  return std::atan2(forward.x, forward.z) * kRadToDeg;
}

}  // namespace

// Empties the pose for a new weighted sum. Rotations start at a zero quaternion rather than the
// identity because AlignedAdd sums into them.
void Pose::Reset(std::size_t bones, std::size_t morphWeights) {
  positions.assign(bones, Vec3(0));
  rotations.assign(bones, Quat(0, 0, 0, 0));
  scales.assign(bones, Vec3(0));
  // The weight received so far by translation, rotation and scale, in that order. Evaluate uses it
  // to see how much of the rest pose must fill the gap.
  given.assign(bones, {0, 0, 0});
  weights.assign(morphWeights, 0.0f);
  weightGiven.assign(morphWeights, 0.0f);
}

// Rebuilds what is derived from the controller and the object tree: slots, humanoid roles, morphs,
// channels and layer masks. The slots must be complete before the masks are laid out, as a mask
// holds one entry per slot.
void AnimatorRuntime::Bind() {
  // The deltas waiting to be worked out read the clips' bindings, which a binding makes anew.
  if (rootMotionInputs.pending) SettleMotion();
  bound = true;
  bones.clear();
  boneNames.clear();
  restsInRoot.clear();
  boneByName.clear();
  morphs.clear();
  morphWeightCount = 0;
  rootBone = -1;
  human.fill(-1);
  clipBindings.clear();
  masks.clear();
  Object& root = animator.GetObject();
  std::unordered_map<std::string, Object*> objects;
  bool bodyFound = root.GetComponent<ModelInstance>() != nullptr;
  CollectBones(root, true, bodyFound, objects);
  named.clear();
  for (const auto& [name, object] : objects) named.emplace(name, Ref<Object>(object));

  // Gives the slot of a name, making it at first use, or -1 when no collected object has that
  // name.
  auto slotOf = [&](const std::string& name) -> int {
    if (auto found = boneByName.find(name); found != boneByName.end()) return found->second;
    auto object = objects.find(name);
    if (object == objects.end()) return -1;
    // A rest is recorded once per object and kept across bindings. By a later binding the bone may
    // already be posed, and reading it then would take an animated pose for the rest.
    auto known = std::find_if(knownRests.begin(), knownRests.end(),
                              [&](const KnownRest& rest) { return rest.object.Get() == object->second; });
    if (known == knownRests.end()) {
      Object& bone = *object->second;
      // Entries whose object is gone are dropped before a new one goes in, so the list does not
      // grow as objects come and go.
      std::erase_if(knownRests, [](const KnownRest& rest) { return !rest.object; });
      known =
          knownRests.insert(knownRests.end(), KnownRest{Ref<Object>(&bone), bone.LocalPosition(), bone.LocalRotation(),
                                                        bone.LocalScale(), Inverse(root.Rotation()) * bone.Rotation()});
    }
    BoneSlot slot;
    slot.object.Reset(object->second);
    slot.restPosition = known->position;
    slot.restRotation = known->rotation;
    slot.restScale = known->scale;
    restsInRoot.push_back(known->inRoot);
    bones.push_back(std::move(slot));
    boneNames.push_back(name);
    boneByName[name] = static_cast<int>(bones.size()) - 1;
    return static_cast<int>(bones.size()) - 1;
  };

  for (const auto& [name, object] : objects)
    if (auto role = HumanBoneFromName(name)) {
      int& at = human[static_cast<int>(*role)];
      // An exact name wins over a prefixed one.
      if (at < 0 || name == HumanBoneName(*role)) at = slotOf(name);
    }
  if (controller) {
    for (const auto& clip : controller->clips) {
      if (!clip) continue;
      for (const auto& track : clip->tracks) {
        if (track.property == AnimationClip::Property::Weights) {
          bool known =
              std::any_of(morphs.begin(), morphs.end(), [&](const MorphSlot& m) { return m.name == track.bone; });
          auto object = objects.find(track.bone);
          if (known || object == objects.end()) continue;
          // The clip and the mesh may differ in their number of shapes; the smaller count keeps
          // the morph within both.
          int count = std::min(track.width, MeshLink::BlendShapeCount(*object->second));
          if (count <= 0) continue;
          // Each morph takes a run of one shared weight array: with counts 4 and 2 the offsets are
          // 0 and 4 and the total is 6.
          morphs.push_back(MorphSlot{Ref<Object>(object->second), track.bone, count, morphWeightCount});
          morphWeightCount += count;
          continue;
        }
        int slot = slotOf(track.bone);
        if (slot < 0) continue;
        bones[slot].channels |= track.property == AnimationClip::Property::Translation ? kTranslation
                                : track.property == AnimationClip::Property::Rotation  ? kRotation
                                                                                       : kScale;
      }
    }
    // Inverse kinematics turns limb and spine bones that clips may leave alone; the pose puts them back each time.
    bool ik = std::any_of(controller->layers.begin(), controller->layers.end(),
                          [](const AnimatorLayer& layer) { return layer.ikPass; });
    if (ik)
      for (int slot : human)
        if (slot >= 0) bones[slot].channels |= kRotation;
    // A root bone named by the controller wins over the hips. Looking it up may add a slot with no
    // channels, or give -1, which turns off both pinning and root motion.
    if (!controller->rootBone.empty())
      rootBone = slotOf(controller->rootBone);
    else
      rootBone = human[static_cast<int>(HumanBone::Hips)];
    // Masks: a bone is in when it or a bone above it is included (all are when none is), and not excluded.
    for (const auto& layer : controller->layers) {
      std::set<std::string> include(layer.mask.include.begin(), layer.mask.include.end());
      std::set<std::string> exclude(layer.mask.exclude.begin(), layer.mask.exclude.end());
      // The masks of all layers lie in one array, layer after layer, with bones.size() entries
      // each.
      for (std::size_t b = 0; b < bones.size(); ++b) {
        Object* at = bones[b].object.Get();
        bool in = include.empty(), out = false;
        // The walk ends with the animator's own object, so names further up the scene have no say.
        for (Object* walk = at; walk; walk = walk == &root ? nullptr : walk->Parent()) {
          if (!in && include.count(walk->Name())) in = true;
          if (!out && exclude.count(walk->Name())) out = true;
        }
        masks.push_back(in && !out ? 1 : 0);
      }
    }
  }
}

// Looks for bindings that can be shared with other animators. Bindings store slot and morph
// indices, so sharing holds only when the root bone, the bone names and the morph names agree, in
// the same order.
void AnimatorRuntime::FindBindingSet() {
  auto alike = [&](const ClipBindingSet& set) {
    if (set.rootBone != rootBone || set.bones.size() != bones.size() || set.morphs.size() != morphs.size())
      return false;
    for (std::size_t b = 0; b < bones.size(); ++b)
      if (set.bones[b] != boneNames[b]) return false;
    for (std::size_t m = 0; m < morphs.size(); ++m)
      if (set.morphs[m] != morphs[m].name) return false;
    return true;
  };
  if (bindingSet && alike(*bindingSet)) return;
  // By thread: a set's bindings are made at first sampling, by whichever of its animators samples first.
  static thread_local std::vector<std::weak_ptr<ClipBindingSet>> sets;
  // Only weak pointers are listed, so this list does not keep a set alive. Expired ones are
  // cleared first because the loop below uses what lock returns without a test.
  std::erase_if(sets, [](const std::weak_ptr<ClipBindingSet>& set) { return set.expired(); });
  for (const auto& known : sets)
    if (auto set = known.lock(); alike(*set)) {
      bindingSet = std::move(set);
      return;
    }
  bindingSet = std::make_shared<ClipBindingSet>();
  bindingSet->rootBone = rootBone;
  bindingSet->bones = boneNames;
  for (const MorphSlot& morph : morphs) bindingSet->morphs.push_back(morph.name);
  sets.push_back(bindingSet);
}

// Gives a clip's binding, built at first use. The animator keeps a plain pointer in clipBindings
// for quick repeats while the shared set owns the binding, so bindingSet must be held for as long
// as those pointers are used.
const ClipBinding& AnimatorRuntime::BindingOf(int clipIndex) {
  auto at = static_cast<std::size_t>(clipIndex);
  if (at >= clipBindings.size()) clipBindings.resize(std::max(at + 1, controller->clips.size()));
  if (clipBindings[at].binding) return *clipBindings[at].binding;
  // When nothing has been bound since the last Bind, the set held from before may no longer fit
  // the slots, so it is checked again.
  if (!bindingSet ||
      std::none_of(clipBindings.begin(), clipBindings.end(), [](const BoundClip& b) { return b.binding; }))
    FindBindingSet();
  const std::shared_ptr<const AnimationClip>& shared = controller->clips[at];
  ClipBindingSet::Bound& bound = bindingSet->bound[shared.get()];
  if (!bound.binding) {
    // Holding the clip keeps its tracks alive for the entries that point to them. It also keeps
    // the clip's address, the key of this map, from being reused by another clip.
    bound.clip = shared;
    bound.binding = std::make_unique<ClipBinding>();
    ClipBinding& binding = *bound.binding;
    const AnimationClip& clip = *shared;
    binding.entries.reserve(clip.tracks.size());
    for (const auto& track : clip.tracks) {
      int slot = -1;
      if (track.property == AnimationClip::Property::Weights) {
        for (std::size_t m = 0; m < morphs.size(); ++m)
          if (morphs[m].name == track.bone) slot = static_cast<int>(m);
      } else if (auto bone = boneByName.find(track.bone); bone != boneByName.end()) {
        slot = bone->second;
        // Root motion reads the root bone's two tracks directly, without going through the
        // entries.
        if (slot == rootBone && track.property == AnimationClip::Property::Translation) binding.rootPosition = &track;
        if (slot == rootBone && track.property == AnimationClip::Property::Rotation) binding.rootRotation = &track;
      }
      bool transform = track.property != AnimationClip::Property::Weights;
      // The times of the first transform track that has any become the common ones. Tracks with
      // equal times can then share a single key search per sample.
      if (transform && !binding.keyTimes && !track.times.empty()) binding.keyTimes = &track.times;
      binding.entries.push_back(
          {&track, slot, transform && binding.keyTimes && track.times == *binding.keyTimes, track.property});
    }
    binding.LayRows();
  }
  clipBindings[at].binding = bound.binding.get();
  return *bound.binding;
}

// Lays the linear tracks that share key times into one table, with a row per key and a few columns
// per track, so that sampling a pose reads just two rows. For a rotation followed by a translation
// the row is 7 wide: the rotation starts at column 0 and the translation at column 4.
void ClipBinding::LayRows() {
  using Property = AnimationClip::Property;
  rows.clear();
  rowWidth = 0;
  for (auto& entry : entries) {
    const AnimationClip::Track& track = *entry.track;
    int width = entry.property == Property::Rotation ? 4 : 3;
    entry.column = -1;
    // What fails this test keeps column -1 and is sampled from its track: unbound tracks, morph
    // weights, tracks with their own times, an unexpected width, another interpolation, or too few
    // values for the keys.
    if (entry.slot < 0 || !entry.sharesKeys || entry.property == Property::Weights || track.width != width ||
        track.interpolation != AnimationClip::Interpolation::Linear ||
        track.values.size() < track.times.size() * static_cast<std::size_t>(width))
      continue;
    entry.column = static_cast<int>(rowWidth);
    rowWidth += static_cast<std::size_t>(width);
  }
  // Only tracks that share keys were given a column, so past this point keyTimes is set.
  if (!rowWidth) return;
  std::size_t keys = keyTimes->size();
  rows.resize(keys * rowWidth);
  for (const auto& entry : entries) {
    if (entry.column < 0) continue;
    const AnimationClip::Track& track = *entry.track;
    for (std::size_t k = 0; k < keys; ++k) {
      float* at = &rows[k * rowWidth + static_cast<std::size_t>(entry.column)];
      if (entry.property == Property::Rotation) {
        // Stored with w first, the order in which RowQuat reads it back.
        Quat q = AnimationClip::UnitKey(track, k);
        at[0] = q.w;
        at[1] = q.x;
        at[2] = q.y;
        at[3] = q.z;
      } else {
        std::copy_n(&track.values[k * 3], 3, at);
      }
    }
  }
}

// This and RowQuat need an entry that has a column and a span located in keyTimes, as span.key and
// span.next are used as row numbers.
Vec3 ClipBinding::RowVec3(const Entry& entry, const AnimationClip::KeySpan& span) const {
  const float* column = rows.data() + entry.column;
  return AnimationClip::LinearVec3(column + span.key * rowWidth, column + span.next * rowWidth, span);
}

Quat ClipBinding::RowQuat(const Entry& entry, const AnimationClip::KeySpan& span) const {
  const float* a = rows.data() + span.key * rowWidth + entry.column;
  const float* b = rows.data() + span.next * rowWidth + entry.column;
  return AnimationClip::LinearQuat(Quat(a[0], a[1], a[2], a[3]), Quat(b[0], b[1], b[2], b[3]), span);
}

// Samples the root tracks and keeps the last two results. Root motion asks for the start and the
// end of a step, and the end of one step is often the start of the next, which then costs one new
// sample instead of two.
ClipBinding::RootSample ClipBinding::RootAt(float seconds, RootSamples& kept) const {
  // Times are compared by their bits, so a kept sample is used only for exactly the same time.
  auto bits = std::bit_cast<std::uint32_t>(seconds);
  for (std::size_t i : {kept.latest, 1 - kept.latest})
    if (kept.samples[i].taken && kept.samples[i].seconds == bits) {
      kept.latest = i;
      return kept.samples[i];
    }
  // The sample not used last is overwritten: after new samples at 0.1 and then 0.2 seconds, asking
  // for 0.3 replaces the one at 0.1.
  kept.latest = 1 - kept.latest;
  RootSample& sample = kept.samples[kept.latest];
  sample.taken = true;
  sample.seconds = bits;
  sample.position = rootPosition ? AnimationClip::SampleVec3(*rootPosition, seconds) : Vec3(0);
  sample.rotation = rootRotation ? AnimationClip::SampleQuat(*rootRotation, seconds) : Quat(1, 0, 0, 0);
  return sample;
}

// Gives null when the role has no slot, so the result must be tested before use.
Object* AnimatorRuntime::Bone(HumanBone bone) const {
  int slot = human[static_cast<int>(bone)];
  return slot >= 0 ? bones[slot].object.Get() : nullptr;
}

namespace {

/// Whether some clip the motion may play has events: where none has, the motion's samples fire nothing whatever
/// their weights.
bool AnyEvents(const AnimatorController& controller, const AnimatorMotion& motion) {
  // Blends are searched down to their clips, and a child counts whatever its weight is at the
  // moment.
  switch (motion.kind) {
    case AnimatorMotion::Kind::None: return false;
    case AnimatorMotion::Kind::Clip:
      return motion.clip >= 0 && controller.clips[motion.clip] && !controller.clips[motion.clip]->events.empty();
    case AnimatorMotion::Kind::Blend1D:
    case AnimatorMotion::Kind::Blend2D:
      return std::any_of(motion.children.begin(), motion.children.end(),
                         [&](const AnimatorMotion::Child& child) { return AnyEvents(controller, child.motion); });
  }
  // A kind not listed above counts as having events, so that none are missed.
  return true;
}

/// Seconds into a clip at a normalised time: wrapped for a looping clip, held at the ends otherwise.
float ClipTime(const AnimationClip& clip, float normalizedTime, bool loop) {
  // At 2.25 a looping clip of 4 seconds stands at 1 second, any other at its end, 4. At exactly 1
  // a looping clip is back at 0.
  float t = loop ? normalizedTime - std::floor(normalizedTime) : Clamp01(normalizedTime);
  return t * clip.length;
}

/// The root bone's frame: where its parent puts it relative to the animator's object. Root motion needs no way
/// back; a root bone pinned over its start does (`rootToParent`, worked out only there).
struct RootFrame {
  Mat4 parentToRoot{1};
  Quat parentRotation{1, 0, 0, 0};
};

// The frame stays the identity when the root bone hangs straight from the animator's object, or
// has no parent inside its tree.
RootFrame FrameOf(const Object& root, const Object& bone) {
  RootFrame frame;
  if (const Object* parent = bone.Parent(); parent && parent != &root && parent->IsChildOf(root)) {
    frame.parentToRoot = root.WorldToLocal() * parent->LocalToWorld();
    frame.parentRotation = Inverse(root.Rotation()) * parent->Rotation();
  }
  return frame;
}

}  // namespace

// Adds one clip, scaled by its weight, into the layer's pose. Nothing is normalised here: the
// weights are counted per channel, and Evaluate fills what is missing once all clips of the layer
// are in. For an additive layer the value added is the change since the clip's start, not the pose
// itself.
void AnimatorRuntime::SampleInto(Pose& target, const ClipSample& sample, float weight, bool additive,
                                 const std::uint8_t* mask) {
  const AnimationClip& clip = *controller->clips[sample.clip];
  const ClipBinding& binding = BindingOf(sample.clip);
  float time = ClipTime(clip, sample.normalizedTime, sample.loop);
  // Additive layers are not pinned, because root motion is worked out from the base layer's
  // samples alone and the clip's start is already taken out of their values.
  bool pinRoot = !additive && animator.ApplyRootMotion() && rootBone >= 0;
  RootFrame frame;
  Mat4 rootToParent{1};
  if (pinRoot && bones[rootBone].object) {
    frame = FrameOf(animator.GetObject(), *bones[rootBone].object);
    rootToParent = glm::inverse(frame.parentToRoot);
  }
  // One key search serves all tracks with the common times; the others are sampled by time below.
  AnimationClip::KeySpan keys =
      binding.keyTimes ? AnimationClip::Locate(*binding.keyTimes, time) : AnimationClip::KeySpan{};
  // Most transforms come from the rows; their tracks are read only for what the rows do not hold.
  for (const auto& entry : binding.entries) {
    if (entry.slot < 0) continue;
    // A mask has an entry per bone, while the slot of a weights track counts morphs, so morph
    // weights are not masked.
    if (entry.property != AnimationClip::Property::Weights && !mask[entry.slot]) continue;
    const auto& track = *entry.track;
    switch (entry.property) {
      case AnimationClip::Property::Translation: {
        Vec3 value = entry.column >= 0  ? binding.RowVec3(entry, keys)
                     : entry.sharesKeys ? AnimationClip::SampleVec3(track, keys)
                                        : AnimationClip::SampleVec3(track, time);
        if (additive) value -= AnimationClip::SampleVec3(track, track.times.empty() ? 0 : track.times.front());
        if (pinRoot && entry.slot == rootBone) {
          // The travel since the clip's start goes to the object; the bone stays over its start.
          Vec3 now = TransformPoint(frame.parentToRoot, value);
          Vec3 start = TransformPoint(frame.parentToRoot, AnimationClip::SampleVec3(track, 0));
          // Only x and z are held, in the space of the animator's object. Height stays in the
          // pose, which matches SettleMotion leaving y out of the travel.
          now.x = start.x;
          now.z = start.z;
          value = TransformPoint(rootToParent, now);
        }
        target.positions[entry.slot] += weight * value;
        target.given[entry.slot][0] += weight;
        break;
      }
      case AnimationClip::Property::Rotation: {
        Quat value = entry.column >= 0  ? binding.RowQuat(entry, keys)
                     : entry.sharesKeys ? AnimationClip::SampleQuat(track, keys)
                                        : AnimationClip::SampleQuat(track, time);
        if (additive) value = value * Inverse(AnimationClip::SampleQuat(track, 0));
        if (pinRoot && entry.slot == rootBone) {
          Quat now = frame.parentRotation * value;
          Quat start = frame.parentRotation * AnimationClip::SampleQuat(track, 0);
          // Only the turn about the vertical since the clip's start is taken out, as SettleMotion
          // gives that to the object. Lean and tilt stay on the bone.
          float turned = YawOf(now * Inverse(start));
          value = Inverse(frame.parentRotation) * (AngleAxis(-turned, axis::kUp) * now);
        }
        // All clips of a layer are flipped to the side of one reference, the rest for a full pose
        // and the identity for a change, so their sum does not depend on the signs the clips were
        // stored with.
        Quat reference = additive ? Quat(1, 0, 0, 0) : bones[entry.slot].restRotation;
        target.rotations[entry.slot] = AlignedAdd(target.rotations[entry.slot], value, weight, reference);
        target.given[entry.slot][1] += weight;
        break;
      }
      case AnimationClip::Property::Scale: {
        Vec3 value = entry.column >= 0  ? binding.RowVec3(entry, keys)
                     : entry.sharesKeys ? AnimationClip::SampleVec3(track, keys)
                                        : AnimationClip::SampleVec3(track, time);
        if (additive) {
          Vec3 first = AnimationClip::SampleVec3(track, 0);
          // An additive scale is a ratio: 1.5 now over 1.2 at the start gives 1.25. A start of 0
          // allows no ratio and counts as no change.
          for (int c = 0; c < 3; ++c) value[c] = first[c] != 0 ? value[c] / first[c] : 1;
        }
        target.scales[entry.slot] += weight * value;
        target.given[entry.slot][2] += weight;
        break;
      }
      case AnimationClip::Property::Weights: {
        const auto& morph = morphs[entry.slot];
        int count = std::min(morph.count, track.width);
        Borrowed<float> scratch;
        scratch->resize(2 * static_cast<std::size_t>(track.width));
        // One buffer holds both samples, the current one first. Each part is as wide as the track,
        // not as count, which may be smaller.
        float* now = scratch->data();
        float* first = now + track.width;
        AnimationClip::SampleWeights(track, time, now);
        if (additive) AnimationClip::SampleWeights(track, 0, first);
        for (int k = 0; k < count; ++k) {
          float value = now[k] - (additive ? first[k] : 0.0f);
          target.weights[morph.offset + k] += weight * value;
          target.weightGiven[morph.offset + k] += weight;
        }
        break;
      }
    }
  }
}

// Runs one step in a fixed order: blend and write the pose, root motion, clip events, behaviours,
// then inverse kinematics on top of the written bones. Code called in between may destroy the
// animator, so self is tested again before the later stages. With writeBones false the pose and
// the inverse kinematics are left out, while motion, events and behaviours still run.
void AnimatorRuntime::Evaluate(bool writeBones) {
  ++evaluating;
  Ref<Animator> self(&animator);
  Borrowed<ClipSample> baseBorrowed;
  std::vector<ClipSample>& baseSamples = *baseBorrowed;
  CollectSamples(0, baseSamples, false);
  if (writeBones) {
    // Both poses live only until they are written: lent, so that every animator works in the same memory.
    Lent<Pose> posed, layered;
    Pose& pose = *posed;
    Pose& layerPose = *layered;
    std::size_t count = bones.size();
    pose.Reset(count, morphWeightCount);
    // Starting from the rest gives bones that no layer touches a value, and gives a layer of
    // partial weight something to blend with.
    for (std::size_t b = 0; b < count; ++b) {
      pose.positions[b] = bones[b].restPosition;
      pose.rotations[b] = bones[b].restRotation;
      pose.scales[b] = bones[b].restScale;
    }
    for (std::size_t i = 0; i < layers.size(); ++i) {
      // The base layer counts in full, whatever weight it carries.
      float weight = i == 0 ? 1.0f : layers[i].weight;
      if (weight <= 0) continue;
      bool additive = controller->layers[i].blending == AnimatorLayer::Blending::Additive;
      Borrowed<ClipSample> borrowed;
      std::vector<ClipSample>& samples = *borrowed;
      if (i == 0)
        samples = baseSamples;
      else
        CollectSamples(static_cast<int>(i), samples, false);
      if (samples.empty()) continue;
      layerPose.Reset(count, morphWeightCount);
      const std::uint8_t* mask = MaskOf(i);
      for (const auto& sample : samples) SampleInto(layerPose, sample, sample.weight, additive, mask);
      for (std::size_t b = 0; b < count; ++b) {
        if (!mask[b]) continue;
        const auto& given = layerPose.given[b];
        const auto& rest = bones[b];
        // Where the clips gave less than full weight the rest fills the gap: with 0.75 given, 0.25
        // of the rest position is added. An additive layer needs no filling here, since a missing
        // change is zero.
        if (given[0] > 0) {
          Vec3 value = layerPose.positions[b] + (additive ? Vec3(0) : std::max(0.0f, 1 - given[0]) * rest.restPosition);
          pose.positions[b] = additive ? pose.positions[b] + weight * value : Lerp(pose.positions[b], value, weight);
        }
        if (given[1] > 0) {
          Quat reference = additive ? Quat(1, 0, 0, 0) : rest.restRotation;
          // The gap is filled with the reference, and normalising then makes a rotation of the
          // weighted sum.
          Quat value = AlignedAdd(layerPose.rotations[b], reference, std::max(0.0f, 1 - given[1]), reference);
          value = Normalized(value);
          // An additive turn is scaled by blending from the identity. It goes on the left because
          // SampleInto took the change as the value times the inverse of the start.
          pose.rotations[b] = additive ? Normalized(Slerp(Quat(1, 0, 0, 0), value, weight) * pose.rotations[b])
                                       : Slerp(pose.rotations[b], value, weight);
        }
        if (given[2] > 0) {
          // The neutral additive scale is 1, not 0, since the result multiplies the pose: at layer
          // weight 0.5 a ratio of 1.2 becomes a factor of 1.1.
          Vec3 value = layerPose.scales[b] + std::max(0.0f, 1 - given[2]) * (additive ? Vec3(1) : rest.restScale);
          pose.scales[b] =
              additive ? pose.scales[b] * Lerp(Vec3(1), value, weight) : Lerp(pose.scales[b], value, weight);
        }
      }
      // Morph weights rest at 0, so clips short of full weight need no filling.
      for (int k = 0; k < morphWeightCount; ++k) {
        if (layerPose.weightGiven[k] <= 0) continue;
        float value = layerPose.weights[k];
        pose.weights[k] = additive ? pose.weights[k] + weight * value : Lerp(pose.weights[k], value, weight);
      }
    }
    WritePose(pose);
  }
  // This can call out through onAnimatorMove, hence the test of self right after it.
  RootMotion(baseSamples);
  if (self && animator.FireEvents()) {
    Borrowed<ClipSample> borrowed;
    std::vector<ClipSample>& dominant = *borrowed;
    // Samples are gathered from all layers before any event is sent, since a listener may change
    // the graph they come from.
    for (std::size_t i = 0; i < layers.size(); ++i)
      if ((i == 0 || layers[i].weight > 0) && MayFireEvents(static_cast<int>(i)))
        CollectSamples(static_cast<int>(i), dominant, true);
    FireEvents(dominant);
  }
  // FireEvents uses the fresh marks to include events at the very instant a state begins, so they
  // are cleared only after it has run.
  for (auto& run : layers) {
    run.current.fresh = false;
    run.next.fresh = false;
  }
  if (self) RunBehaviours();
  if (self && writeBones && controller) {
    bool ik = std::any_of(controller->layers.begin(), controller->layers.end(),
                          [](const AnimatorLayer& layer) { return layer.ikPass; });
    if (ik) {
      // Goals are prepared and solved once for all layers with an IK pass, so listeners called for
      // a later layer see, and may overwrite, what was set for an earlier one.
      PrepareGoals();
      for (std::size_t i = 0; i < controller->layers.size() && self; ++i) {
        if (!controller->layers[i].ikPass) continue;
        Borrowed<Ref<Component>> borrowed;
        std::vector<Ref<Component>>& listeners = *borrowed;
        // The loop runs over a list of references because a listener may add or remove components
        // while it runs.
        for (const auto& component : animator.GetObject().Components()) listeners.emplace_back(component.get());
        for (auto& listener : listeners)
          if (listener && listener->IsActiveAndEnabled()) listener->OnAnimatorIK(static_cast<int>(i));
      }
      if (self) SolveIK();
    }
  }
  // Evaluations can nest. What was retired meanwhile is let go only when the outermost one ends,
  // as an outer one may still be using it.
  if (--evaluating == 0) retired.clear();
}

// Lets Evaluate skip gathering samples for a layer whose playing clips have no events. During a
// transition the next state counts as well.
bool AnimatorRuntime::MayFireEvents(int layer) const {
  const auto& run = layers[layer];
  if (!run.started) return false;
  const auto& states = controller->layers[layer].states;
  return AnyEvents(*controller, states[run.current.state].motion) ||
         (run.inTransition && AnyEvents(*controller, states[run.next.state].motion));
}

void AnimatorRuntime::WritePose(const Pose& pose) {
  for (std::size_t b = 0; b < bones.size(); ++b) {
    const auto& slot = bones[b];
    Object* bone = slot.object.Get();
    // A slot without channels exists only for its humanoid role or as the root bone, so its
    // transform is left alone.
    if (!bone || !slot.channels) continue;
    if (slot.channels & kTranslation) bone->SetLocalPosition(pose.positions[b]);
    if (slot.channels & kRotation) bone->SetLocalRotation(pose.rotations[b]);
    if (slot.channels & kScale) bone->SetLocalScale(pose.scales[b]);
  }
  for (const auto& morph : morphs)
    if (Object* object = morph.object.Get())
      MeshLink::SetBlendShapes(*object, &pose.weights[morph.offset], morph.count);
}

// Records what the step's deltas depend on and, with root motion on, works them out and applies
// them at once.
void AnimatorRuntime::RootMotion(const std::vector<ClipSample>& samples) {
  // What the deltas are worked out from is read now, as the object and the root bone's parent stand; the working
  // out waits until someone asks, unless the deltas move the object now.
  Object& root = animator.GetObject();
  auto& in = rootMotionInputs;
  // Copied because the caller's list is only borrowed, while the working out may come after that
  // list has been given back.
  in.samples.assign(samples.begin(), samples.end());
  in.rootWorld = root.LocalToWorld();
  in.rootRotation = root.Rotation();
  in.rooted = rootBone >= 0 && bones[rootBone].object;
  in.framed = false;
  // The same condition as in FrameOf. The matrices are stored as they are, so the inverse is taken
  // only if the deltas are worked out.
  if (in.rooted)
    if (const Object* parent = bones[rootBone].object->Parent(); parent && parent != &root && parent->IsChildOf(root)) {
      in.framed = true;
      in.parentWorld = parent->LocalToWorld();
      in.parentRotation = parent->Rotation();
    }
  in.pending = true;
  if (!animator.ApplyRootMotion()) return;
  auto [travel, turn] = SettleMotion();
  // A step with neither travel nor turn ends here, so onAnimatorMove is not called for it.
  if (travel == Vec3(0) && turn == 0) return;
  Vec3 deltaPosition = animator.deltaPosition_;
  Quat deltaRotation = animator.deltaRotation_;
  // A callback takes over the move: neither the animator's object nor rootMotionTarget is changed
  // here.
  if (animator.onAnimatorMove) {
    animator.onAnimatorMove(deltaPosition, deltaRotation);
    return;
  }
  Object* target = animator.rootMotionTarget ? animator.rootMotionTarget.Get() : &root;
  // Both deltas are in world space, so the position is added and the turn goes on the left.
  target->SetPositionAndRotation(target->Position() + deltaPosition, Normalized(deltaRotation * target->Rotation()));
}

// Works out the travel and turn of the recorded step in the space of the animator's object and
// stores them as world deltas. It uses the recorded transforms, not the present ones, but reads
// the controller's clips and their bindings as they are now, which is why Bind settles a pending
// step before it clears them.
AnimatorRuntime::Travel AnimatorRuntime::SettleMotion() {
  auto& in = rootMotionInputs;
  in.pending = false;
  Vec3 travel(0);
  float turn = 0;
  if (in.rooted) {
    RootFrame frame;
    if (in.framed) {
      frame.parentToRoot = glm::inverse(in.rootWorld) * in.parentWorld;
      frame.parentRotation = Inverse(in.rootRotation) * in.parentRotation;
    }
    for (const auto& sample : in.samples) {
      const AnimationClip& clip = *controller->clips[sample.clip];
      const ClipBinding& binding = BindingOf(sample.clip);
      if (!binding.rootPosition && !binding.rootRotation) continue;
      // The kept samples belong to this animator, while the binding itself may be shared with
      // others that stand at other times.
      ClipBinding::RootSamples& kept = clipBindings[static_cast<std::size_t>(sample.clip)].root;
      auto position = [&](const ClipBinding::RootSample& at) {
        return binding.rootPosition ? TransformPoint(frame.parentToRoot, at.position) : Vec3(0);
      };
      auto rotation = [&](const ClipBinding::RootSample& at) {
        return binding.rootRotation ? frame.parentRotation * at.rotation : Quat(1, 0, 0, 0);
      };
      // Travel and turn between two times of one pass.
      auto segment = [&](float from, float to, Vec3& moved, float& turned) {
        ClipBinding::RootSample start = binding.RootAt(from, kept), end = binding.RootAt(to, kept);
        moved += position(end) - position(start);
        turned += YawOf(rotation(end) * Inverse(rotation(start)));
      };
      float a = sample.previousNormalizedTime, b = sample.normalizedTime;
      float sign = 1;
      // Backward play is measured forward and negated, so that the pass arithmetic below can rely
      // on a <= b.
      if (b < a) {
        std::swap(a, b);
        sign = -1;
      }
      Vec3 moved(0);
      float turned = 0;
      float length = clip.length;
      if (!sample.loop) {
        segment(Clamp01(a) * length, Clamp01(b) * length, moved, turned);
      } else {
        // A looping step may cross the clip's end. From 0.75 to 3.25 it is made of the last
        // quarter of pass 0, 3 - 0 - 1 = 2 whole passes and the first quarter of pass 3, 2.5
        // passes in all. Comparing only the wrapped ends would measure the jump back to the start
        // instead.
        float passA = std::floor(a), passB = std::floor(b);
        if (passA == passB) {
          segment((a - passA) * length, (b - passB) * length, moved, turned);
        } else {
          segment((a - passA) * length, length, moved, turned);
          Vec3 whole(0);
          float wholeTurn = 0;
          segment(0, length, whole, wholeTurn);
          float passes = passB - passA - 1;
          moved += passes * whole;
          turned += passes * wholeTurn;
          segment(0, (b - passB) * length, moved, turned);
        }
      }
      // Height is left out because the pose keeps it. Each clip adds its share of the blend: two
      // clips at weight 0.5 that travel 2 and 4 give 3.
      travel += sign * sample.weight * Vec3(moved.x, 0, moved.z);
      turn += sign * sample.weight * turned;
    }
  }
  Quat localTurn = AngleAxis(turn, axis::kUp);
  animator.deltaPosition_ = TransformVector(in.rootWorld, travel);
  // Wrapping the local turn in the object's rotation moves it to world space: multiplied onto that
  // rotation from the left, it gives rootRotation * localTurn.
  animator.deltaRotation_ = in.rootRotation * localTurn * Inverse(in.rootRotation);
  return {travel, turn};
}

// Gathers the events that the samples passed in this step, then sends them one by one to the
// components of the animator's object.
void AnimatorRuntime::FireEvents(const std::vector<ClipSample>& samples) {
  // Copied: a listener may swap the graph and free its clips.
  Borrowed<AnimationEvent> dueBorrowed;
  std::vector<AnimationEvent>& due = *dueBorrowed;
  for (const auto& sample : samples) {
    const AnimationClip& clip = *controller->clips[sample.clip];
    // A step that runs backward fires nothing.
    if (clip.events.empty() || sample.normalizedTime < sample.previousNormalizedTime) continue;
    float length = clip.length;
    // Events in (from, to] seconds of one pass, or [from, to] when the state has just begun.
    auto collect = [&](float from, float to, bool closed) {
      // The open start keeps an event on the border of two steps from firing twice: of steps 0.2
      // to 0.3 and 0.3 to 0.4 seconds, only the first fires an event at 0.3.
      for (const auto& event : clip.events)
        if ((closed ? event.time >= from : event.time > from) && event.time <= to) due.push_back(event);
    };
    float a = sample.previousNormalizedTime, b = sample.normalizedTime;
    if (!sample.loop) {
      // A clip already held at its end has nothing left to pass.
      if (a >= 1 && !sample.fresh) continue;
      collect(Clamp01(a) * length, Clamp01(b) * length, sample.fresh);
      continue;
    }
    float passA = std::floor(a), passB = std::floor(b);
    if (passA == passB) {
      collect((a - passA) * length, (b - passB) * length, sample.fresh);
    } else {
      // From 0.75 to 2.25 this takes the rest of pass 0, the loop takes pass 1 and the last call
      // the first quarter of pass 2. The passes after the first are closed at 0, so an event at
      // time 0 fires at each wrap collected.
      collect((a - passA) * length, length, sample.fresh);
      // Whole passes within one step; a runaway speed still fires a bounded number of them.
      for (float pass = passA + 1; pass < std::min(passB, passA + 1 + kMostWholePasses); ++pass)
        collect(0, length, true);
      // The last pass is collected even where the bound has cut whole ones: from 0.5 to 20.5 there
      // are 8 whole passes instead of 19, and still both ends.
      collect(0, (b - passB) * length, true);
    }
  }
  if (due.empty()) return;
  Object& object = animator.GetObject();
  Ref<Object> alive(&object);
  for (const auto& entry : due) {
    Borrowed<Ref<Component>> borrowed;
    std::vector<Ref<Component>>& listeners = *borrowed;
    // Listed anew for each event, so a component added during an earlier event also hears the
    // later ones.
    for (const auto& component : object.Components()) listeners.emplace_back(component.get());
    for (auto& listener : listeners) {
      // Tested before each call, because the previous listener may have destroyed the object.
      if (!alive) return;
      if (listener && listener->IsActiveAndEnabled()) listener->OnAnimationEvent(entry.name, entry.number, entry.text);
    }
  }
}

}  // namespace engine

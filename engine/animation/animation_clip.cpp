/*
 * Turns keyed tracks into values at a time, and builds clips from the animations of a model.
 * Sampling has two steps: Locate finds the pair of keys around a time, and the span overloads
 * blend those keys, so that tracks with equal key times can share one search. Linear rotations
 * take a path of their own through unit keys and Slerp, while the other tracks go through SampleAt
 * float by float. LoadResource splits a path into file and animation, and FromModel copies the
 * channels into tracks and prepares their keys.
 */
#include "engine/animation/animation_clip.hpp"

#include <algorithm>

#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"

namespace engine {
namespace {

// Lower bound on the length of a clip made from a model, so that dividing by the length is defined
// even for a single key at time 0.
constexpr float kShortestLength = 1.0f / 60.0f;

using Span = AnimationClip::KeySpan;

}  // namespace

AnimationClip::KeySpan AnimationClip::Locate(const std::vector<float>& times, float time) {
  KeySpan span;
  std::size_t count = times.size();
  // Written as a negated comparison so that a NaN time also ends at the first key. No keys at all
  // gives the same zero span, so callers must check for an empty track before reading key 0.
  if (count < 2 || !(time > times.front())) return span;
  if (time >= times.back()) {
    span.key = span.next = count - 1;
    return span;
  }
  // Clips are sampled at a steady rate, so the key an even spacing puts the time at is the one, or next to it; from
  // there a walk finds the last key at or before the time, whatever the spacing.
  float first = times.front();
  auto guess = static_cast<std::size_t>((time - first) / (times.back() - first) * static_cast<float>(count - 1));
  // The walk below reads `key + 1`, so the guess may not be the last key. With times 0, 0.1, 0.2,
  // 1 and time 0.15 the guess is 0; the walk moves to key 1, and the span is keys 1 and 2 with
  // fraction 0.5.
  std::size_t key = std::min(guess, count - 2);
  while (key > 0 && times[key] > time) --key;
  while (key + 2 < count && times[key + 1] <= time) ++key;
  span.key = key;
  span.next = key + 1;
  span.duration = times[span.next] - times[span.key];
  span.fraction = span.duration > 0 ? (time - times[span.key]) / span.duration : 0;
  return span;
}

namespace {

// Component c of key k's value, in-tangent or out-tangent.
float Value(const AnimationClip::Track& track, std::size_t key, int c) {
  // A cubic key stores three groups of `width` floats with the value in the middle. For width 3,
  // component 1 of key 2 is at (2 * 3 + 1) * 3 + 1 = 22, against 2 * 3 + 1 = 7 for the other
  // kinds.
  if (track.interpolation == AnimationClip::Interpolation::CubicSpline)
    return track.values[(key * 3 + 1) * track.width + c];
  return track.values[key * track.width + c];
}
float InTangent(const AnimationClip::Track& track, std::size_t key, int c) {
  return track.values[(key * 3) * track.width + c];
}
float OutTangent(const AnimationClip::Track& track, std::size_t key, int c) {
  return track.values[(key * 3 + 2) * track.width + c];
}

// One float of a linear track between two keys.
inline float Lerp1(float a, float b, float s) { return a + (b - a) * s; }

// A track's value at a span of its keys, which are not none.
void SampleAt(const AnimationClip::Track& track, const Span& span, float* out) {
  // Equal keys mean the time is at or outside the ends of the track, and a step track holds its
  // earlier key until the next one is reached.
  if (span.key == span.next || track.interpolation == AnimationClip::Interpolation::Step) {
    for (int c = 0; c < track.width; ++c) out[c] = Value(track, span.key, c);
    return;
  }
  float s = span.fraction;
  if (track.interpolation == AnimationClip::Interpolation::Linear) {
    for (int c = 0; c < track.width; ++c) out[c] = Lerp1(Value(track, span.key, c), Value(track, span.next, c), s);
    return;
  }
  // Cubic Hermite spline as glTF defines it, tangents scaled by the span's length.
  float s2 = s * s, s3 = s2 * s;
  // Halfway, at s = 0.5, the weights are 0.5, 0.125, 0.5 and -0.125: both values count equally and
  // the tangents pull with opposite signs.
  float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  for (int c = 0; c < track.width; ++c)
    out[c] = h00 * Value(track, span.key, c) + h10 * span.duration * OutTangent(track, span.key, c) +
             h01 * Value(track, span.next, c) + h11 * span.duration * InTangent(track, span.next, c);
}

void Sample(const AnimationClip::Track& track, float time, float* out) {
  if (track.times.empty()) {
    for (int c = 0; c < track.width; ++c) out[c] = 0;
    return;
  }
  SampleAt(track, AnimationClip::Locate(track.times, time), out);
}

}  // namespace

Vec3 AnimationClip::SampleVec3(const Track& track, float time) {
  return SampleVec3(track, track.times.empty() ? KeySpan{} : Locate(track.times, time));
}

Vec3 AnimationClip::SampleVec3(const Track& track, const KeySpan& span) {
  float v[3] = {0, 0, 0};
  // A track of another width would overrun `v` or leave part of it unset, so it gives zero, as a
  // track without keys does.
  if (track.width == 3 && !track.times.empty()) SampleAt(track, span, v);
  return Vec3(v[0], v[1], v[2]);
}

Quat AnimationClip::SampleQuat(const Track& track, float time) {
  return SampleQuat(track, track.times.empty() ? KeySpan{} : Locate(track.times, time));
}

namespace {
Quat RawKey(const AnimationClip::Track& track, std::size_t k) {
  // Keys are stored x, y, z, w while the Quat constructor takes w first.
  return Quat(Value(track, k, 3), Value(track, k, 0), Value(track, k, 1), Value(track, k, 2));
}
}  // namespace

void AnimationClip::Track::PrepareKeys() {
  // Cleared before the early returns, so a track whose kind has changed does not keep unit keys
  // from its earlier use.
  unitKeys.clear();
  if (property != Property::Rotation || width != 4 || interpolation != Interpolation::Linear) return;
  if (values.size() < times.size() * 4) return;
  unitKeys.reserve(times.size());
  for (std::size_t k = 0; k < times.size(); ++k) unitKeys.push_back(Normalized(RawKey(*this, k)));
}

Vec3 AnimationClip::LinearVec3(const float* a, const float* b, const KeySpan& span) {
  if (span.key == span.next) return Vec3(a[0], a[1], a[2]);
  float s = span.fraction;
  return Vec3(Lerp1(a[0], b[0], s), Lerp1(a[1], b[1], s), Lerp1(a[2], b[2], s));
}

Quat AnimationClip::LinearQuat(const Quat& a, const Quat& b, const KeySpan& span) {
  return span.key == span.next ? a : Slerp(a, b, span.fraction);
}

Quat AnimationClip::UnitKey(const Track& track, std::size_t key) {
  // Only the counts are compared. After changing `values` without changing the number of keys,
  // call PrepareKeys again or the old rotations are still used.
  return track.unitKeys.size() == track.times.size() ? track.unitKeys[key] : Normalized(RawKey(track, key));
}

Quat AnimationClip::SampleQuat(const Track& track, const KeySpan& span) {
  // The identity rotation stands in for a track that has no keys or is not four floats wide.
  if (track.width != 4 || track.times.empty()) return Quat(1, 0, 0, 0);
  if (track.interpolation == Interpolation::Linear) {
    if (span.key == span.next) return UnitKey(track, span.key);
    return LinearQuat(UnitKey(track, span.key), UnitKey(track, span.next), span);
  }
  float v[4];
  SampleAt(track, span, v);
  // Blending the four components one by one does not keep unit length, and step keys come straight
  // from the file, so the result is normalised here.
  return Normalized(Quat(v[3], v[0], v[1], v[2]));
}

void AnimationClip::SampleWeights(const Track& track, float time, float* out) { Sample(track, time, out); }

const AnimationClip::Track* AnimationClip::Find(std::string_view bone, Property property) const {
  for (const auto& track : tracks)
    if (track.property == property && track.bone == bone) return &track;
  return nullptr;
}

void AnimationClip::AddEvent(AnimationEvent event) {
  // The upper bound places an event after those with the same time, so events at one moment keep
  // the order they were added in.
  auto at = std::upper_bound(events.begin(), events.end(), event.time,
                             [](float time, const AnimationEvent& other) { return time < other.time; });
  events.insert(at, std::move(event));
}

std::shared_ptr<AnimationClip> AnimationClip::FromModel(const Model& model, int animationIndex) {
  if (animationIndex < 0 || animationIndex >= static_cast<int>(model.animations.size())) return nullptr;
  const auto& animation = model.animations[animationIndex];
  auto clip = std::make_shared<AnimationClip>();
  clip->name = animation.name;
  clip->loop = animation.loop;
  clip->length = std::max(animation.length, kShortestLength);
  for (const auto& channel : animation.channels) {
    Track track;
    track.bone = model.nodes[channel.node].name;
    // The casts go by number, so the enumerators of Property and Interpolation must stay in the
    // same order as those of the model.
    track.property = static_cast<Property>(channel.path);
    track.interpolation = static_cast<Interpolation>(channel.interpolation);
    track.times = channel.times;
    track.values = channel.values;
    if (channel.path == Model::Path::Rotation) {
      track.width = 4;
    } else if (channel.path == Model::Path::Weights) {
      // The number of blend shapes follows from the data: 10 keys with 40 values give 4, and a
      // cubic track with 120 values gives 12 per key, a third of which is 4. Translation and scale
      // keep the default width of 3.
      std::size_t perKey = channel.times.empty() ? 0 : channel.values.size() / channel.times.size();
      track.width = static_cast<int>(channel.interpolation == Model::Interpolation::CubicSpline ? perKey / 3 : perKey);
    }
    // Must come after the property, width, interpolation, times and values are set, since it reads
    // them all.
    track.PrepareKeys();
    clip->tracks.push_back(std::move(track));
  }
  for (const auto& event : animation.events) clip->AddEvent({event.time, event.name, event.number, event.text});
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadResource(const std::string& path, std::string& error) {
  // The last '#' splits the path. Without one, `hash` is npos, so `file` takes the whole path and
  // `which` stays empty.
  auto hash = path.rfind('#');
  std::string file = path.substr(0, hash);
  std::string which = hash == std::string::npos ? std::string() : path.substr(hash + 1);
  auto model = Resources::Load<Model>(file);
  if (!model) {
    error = "its model cannot be read";
    return nullptr;
  }
  // A name is tried before an index, so an animation that is itself called "2" is found ahead of
  // the one at index 2.
  int index = which.empty() ? 0 : model->AnimationIndex(which);
  if (index < 0 && !which.empty() && std::all_of(which.begin(), which.end(), ::isdigit)) index = std::stoi(which);
  auto clip = FromModel(*model, index);
  if (!clip) {
    // The error lists the names the model does have, so a misspelt one can be put right from the
    // message alone.
    std::string names;
    for (const auto& animation : model->animations) names += (names.empty() ? "" : ", ") + animation.name;
    error = file + " has no animation " + (which.empty() ? std::string("at all") : "\"" + which + "\"") +
            (names.empty() ? "" : " (it has " + names + ")");
  }
  return clip;
}

}  // namespace engine

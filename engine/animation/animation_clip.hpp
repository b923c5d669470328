#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

struct Model;

/// A named moment on a clip. When playback passes it, every component of the animated object gets
/// `Component::OnAnimationEvent(name, number, text)`.
struct AnimationEvent {
  /// Seconds from the start of the clip.
  float time = 0;
  std::string name;
  float number = 0;
  std::string text;
};

/// Keyed motion of bones by name: translation, rotation and scale of each bone, and blend-shape weights of the
/// meshes under a node. Made from one animation of a glTF model, already in the engine's left-handed space.
///
/// A clip is a resource: `Resources::Load<AnimationClip>("models/hero.gltf#Run")` is the animation named "Run" of
/// that file ("#2" picks by index; no '#' picks the first). Sampling between keys interpolates as the file says
/// (step, linear, or cubic spline); rotations are interpolated the shortest way and normalised. Before the first key
/// a track holds its first value, after the last its last.
class AnimationClip {
 public:
  enum class Property { Translation, Rotation, Scale, Weights };
  enum class Interpolation { Step, Linear, CubicSpline };

  /// One animated property of one bone.
  struct Track {
    /// The name of the bone (scene object) it moves.
    std::string bone;
    Property property = Property::Translation;
    Interpolation interpolation = Interpolation::Linear;
    /// Seconds, ascending.
    std::vector<float> times;
    /// `width` floats per key; three times that for cubic splines (in-tangent, value, out-tangent).
    std::vector<float> values;
    /// 3 for translation and scale, 4 for rotation (x, y, z, w), the number of blend shapes for weights.
    int width = 3;
    /// A rotation track's keys normalised once (`PrepareKeys`), which sampling reads instead of normalising two
    /// keys at every sample; empty, or out of step with `times`, and the keys are normalised as they are read.
    std::vector<Quat> unitKeys;
    /// Fills `unitKeys` from `values` for a rotation track interpolated linearly (clears it for any other).
    void PrepareKeys();
  };

  std::string name;
  /// Seconds; the last key of any track (at least a tiny positive length so that normalised time is defined).
  float length = 0;
  /// Whether playback wraps to the start at the end; a state may say otherwise.
  bool loop = false;
  std::vector<Track> tracks;
  /// Sorted by time.
  std::vector<AnimationEvent> events;

  /// The clip of one animation of a model; null when the index is out of range.
  static std::shared_ptr<AnimationClip> FromModel(const Model& model, int animationIndex);
  /// "file#name", "file#index" or "file"; null with `error` when the file or the animation is missing.
  static std::shared_ptr<AnimationClip> LoadResource(const std::string& path, std::string& error);

  /// The value of a track at `time` seconds (clamped to its keys).
  static Vec3 SampleVec3(const Track& track, float time);
  static Quat SampleQuat(const Track& track, float time);

  /// Where a time falls among keys: the key at or before it and the next (the same key before the first and after the
  /// last), with the fraction of the way between them.
  struct KeySpan {
    std::size_t key = 0;
    std::size_t next = 0;
    float fraction = 0;
    float duration = 0;
  };
  static KeySpan Locate(const std::vector<float>& times, float time);
  /// The same values, at a span `Locate` found among keys at the very times of the track's own: the tracks of a clip
  /// sampled at one rate share one search.
  static Vec3 SampleVec3(const Track& track, const KeySpan& span);
  static Quat SampleQuat(const Track& track, const KeySpan& span);
  /// What a linearly interpolated track gives at a span from the values of its two keys: `a` (three floats, or a
  /// unit key) at the span's key, `b` at the next.
  static Vec3 LinearVec3(const float* a, const float* b, const KeySpan& span);
  static Quat LinearQuat(const Quat& a, const Quat& b, const KeySpan& span);
  /// Key `key` of a rotation track interpolated linearly, normalised, as sampling reads it.
  static Quat UnitKey(const Track& track, std::size_t key);
  /// Writes `track.width` weights into `out`.
  static void SampleWeights(const Track& track, float time, float* out);

  /// The track of a bone and property, or null.
  const Track* Find(std::string_view bone, Property property) const;
  /// Adds an event, keeping them sorted.
  void AddEvent(AnimationEvent event);
};

}  // namespace engine

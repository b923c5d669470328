#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/scene/component.hpp"

namespace engine {

/// A simple clip player: plays one clip at a time on the object and the objects under it, found by the clips' bone
/// names (a track naming the object itself moves the object, so a clip can fly a camera mount). Runs once a frame in
/// Stage::Animate by the frame time. Clip events reach the object's components as with the animator.
class Animation final : public Component {
 public:
  enum class WrapMode {
    /// Plays once, then stops and leaves the last pose.
    Once,
    Loop,
    PingPong,
    /// Plays once and keeps playing the last pose.
    ClampForever,
  };

  /// Clip paths ("models/chest.gltf#chestOpen"); a clip is played by its own name ("chestOpen"). Paths added later
  /// are read at the next `Play`.
  std::vector<std::string> clips;
  /// The name of the clip `Play()` plays; the first clip when empty.
  std::string clip;
  /// Whether the default clip starts when the object is first enabled.
  bool playAutomatically = false;
  WrapMode wrapMode = WrapMode::Once;
  /// Playback speed, 1 by default.
  float speed = 1;

  /// Plays the default clip from the start; false when there is none.
  bool Play();
  /// Plays the clip of that name from the start; false (logged) when the component has none of that name.
  bool Play(std::string_view clipName);
  /// Stops playing; the bones keep the pose they have.
  void Stop();
  bool IsPlaying() const { return playing_ >= 0; }
  bool IsPlaying(std::string_view clipName) const;
  /// Seconds into the playing clip.
  float Time() const { return time_; }
  void SetTime(float seconds) { time_ = seconds; }
  /// Adds a clip under a name of its own (its clip name when empty).
  void AddClip(std::shared_ptr<const AnimationClip> clip, std::string name = "");
  int ClipCount() const { return static_cast<int>(loaded_.size()); }
  /// Advances the playing clip and poses the bones; the loop calls it each frame.
  void Advance(float seconds);

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Every live clip player, in creation order.
  static std::vector<Animation*> All();
  /// The same, into a list the caller keeps (emptied first).
  static void All(std::vector<Animation*>& out);

 private:
  struct Loaded;
  void LoadClips();
  void Bind(Loaded& loaded);
  void Pose(const Loaded& loaded, float clipTime);
  void FireEvents(const Loaded& loaded, float from, float to);

  std::vector<std::shared_ptr<Loaded>> loaded_;
  std::vector<std::string> readPaths_;
  int playing_ = -1;
  float time_ = 0;
  bool autoPlayed_ = false;
};

}  // namespace engine

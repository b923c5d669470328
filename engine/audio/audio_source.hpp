#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class AudioClip;

/// Plays clips from its object's place. The main clip is played with `Play`, `PlayDelayed`, `Pause` and `Stop`;
/// `PlayOneShot` adds overlapping plays of any clip that the main clip's controls do not touch (except `Stop`).
/// Everything advances with the unscaled frame time whether or not a sound device exists, so `IsPlaying` and
/// `PlaybackTime` read the same with and without sound. Disabling the source or deactivating its object stops it
/// (one-shots too), and a source that is not active and enabled plays nothing it is asked to; with `playOnAwake`
/// every enable plays the main clip from the start.
///
/// Authored fields: "clip" (content path of a WAV file, "" for none), "playOnAwake", "loop", "mute", "volume",
/// "pitch", "priority", "spatialBlend", "minDistance", "maxDistance", "reverbZoneMix".
class AudioSource final : public Component {
 public:
  /// Highest and lowest priority.
  static constexpr int kHighestPriority = 0;
  static constexpr int kLowestPriority = 256;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  /// Changes the main clip; a playing main clip stops. Null clears it.
  void SetClip(std::shared_ptr<AudioClip> clip);

  /// Plays the main clip from the start (or from `PlaybackTime` when it was set while stopped); nothing without a
  /// clip. Restarts a main clip that is playing or paused.
  void Play();
  /// Plays the main clip after `seconds` of unscaled time (0 or less: at once). A new play replaces a waiting one.
  void PlayDelayed(float seconds);
  /// Plays `clip` once more, overlapping the main clip and other one-shots, at this source's volume times
  /// `volumeScale` (0..1) and its current pitch and position. Ignores a null clip.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
  /// Stops the main clip (and a delayed play) and every one-shot; the time returns to 0.
  void Stop();
  /// Holds the main clip where it is; `UnPause` goes on from there. One-shots run on.
  void Pause();
  void UnPause();

  /// True while the main clip plays or waits for its delay (not while paused). One-shots do not count.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  /// One-shots still sounding.
  int OneShotCount() const { return static_cast<int>(oneShots_.size()); }
  /// Seconds into the main clip (0 when stopped).
  float PlaybackTime() const { return main_.time; }
  /// Moves the main clip to that second (clamped to its length).
  void SetPlaybackTime(float seconds);

  bool Loop() const { return loop_; }
  /// A looping main clip starts again at its end; one-shots never loop.
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  /// Silences the source; it plays on unheard.
  void SetMute(bool mute) { mute_ = mute; }
  float Volume() const { return volume_; }
  /// 0..1; a value below 0 reads back as 0, above 1 as 1. Default 1.
  void SetVolume(float volume);
  float Pitch() const { return pitch_; }
  /// Playback speed, 1 as recorded; 0.5 is an octave down and twice as long. Clamped to 0.01..3. Default 1.
  void SetPitch(float pitch);
  int Priority() const { return priority_; }
  /// 0 (highest) to 256 (lowest), default 128. When the device runs out of voices, a new play takes the voice of
  /// the lowest-priority sound below its own, which then goes on unheard.
  void SetPriority(int priority);
  float SpatialBlend() const { return spatialBlend_; }
  /// 0: plain two-dimensional sound, heard alike from anywhere; 1: heard from the object's position, panned and
  /// attenuated with distance; between: a mix. Clamped to 0..1. Default 0.
  void SetSpatialBlend(float blend);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  /// Distances (metres) for spatial sound: full volume within `minDistance` (default 1), then falling as
  /// minDistance / distance, no further beyond `maxDistance` (default 500).
  void SetDistances(float minDistance, float maxDistance);
  float ReverbZoneMix() const { return reverbZoneMix_; }
  /// Kept as authored, 0..1 (default 1); there are no reverb zones, so it changes nothing heard.
  void SetReverbZoneMix(float mix);
  bool PlayOnAwake() const { return playOnAwake_; }
  /// Plays the main clip each time the source is enabled. Default true.
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

  /// The volume heard now, 0..1, after mute, the global volume and distance (the main clip; 0 when not playing).
  float AudibleVolume() const;

  /// The audio folder's side: advances by `seconds` and updates the device.
  void Advance(float seconds);
  /// Forgets every device voice (the device is closing or changing); plays go on and take new voices.
  void DropVoices();

  ~AudioSource() override;

 private:
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    float time = 0;
    float volumeScale = 1;
    int slot = -1;
    std::uint32_t slotGeneration = 0;
    /// Has asked the device for a voice (and may have been refused one).
    bool sounding = false;
    /// Started this frame: time runs from the next one.
    bool fresh = true;
  };
  void Watch();
  void StopMain();
  void Sync(Voice& voice, bool main, float gain, const Vec3& place);
  void ReleaseVoice(Voice& voice);
  float DistanceGain(Vec3& place) const;
  void Normalise();

  std::shared_ptr<AudioClip> clip_;
  std::string clipPath_;
  bool playOnAwake_ = true;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1;
  float pitch_ = 1;
  int priority_ = 128;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  float reverbZoneMix_ = 1;

  Voice main_;
  bool playing_ = false;
  bool paused_ = false;
  float delay_ = 0;
  std::vector<Voice> oneShots_;
  bool watched_ = false;
};

}  // namespace engine

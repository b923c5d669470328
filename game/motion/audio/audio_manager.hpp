#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

/// The process-wide sound player. Every sound is named by a key of the audio catalog; clips load asynchronously on
/// first use. It plays one-shots and delayed effects on the callers' sources, music on its own channel and ambience
/// on a pair of channels that cross-fade from one track to the next.
class AudioManager : public Singleton<AudioManager> {
 public:
  static constexpr int kPlainPriority = 128;

  engine::Ref<engine::AudioSource> channelA;
  engine::Ref<engine::AudioSource> channelAD;
  engine::Ref<engine::AudioSource> channelB;
  /// The clips of the sounds played on callers' sources; an entry without a clip is a load still running.
  std::map<std::string, std::shared_ptr<engine::AudioClip>> soundDictionary;
  /// The catalog: key to the content path of its clip.
  std::map<std::string, std::string> soundRefer;
  engine::Routine chA;
  engine::Routine chB;
  float musicVolume = 1;
  float sfxVolume = 1;
  float ambientVolume = 0.75f;
  float interfaceVolume = 0.75f;
  /// True while `channelA` is the live ambient channel, false while `channelAD` is.
  bool swaped = false;

  void Init();
  void SetAudios();
  void ResetVolume();

  void PlaySound(engine::AudioSource* source, const std::string& key);
  void PlaySoundLoop(engine::AudioSource* source, const std::string& key);
  void PlaySoundDelayed(engine::AudioSource* source, const std::string& key, float delay, float rollVolume,
                        int priority);

  void PlayB(const std::string& key);
  void PlayOneShot(const std::string& key);
  void StopPlayB(bool force);

  void PlayA(const std::string& key, bool crossFade = true);
  void StopPlayA();

  void ResetCashe();

  /// The key of the clip a channel holds, or "" (for tests and the settings window).
  std::string ChannelKey(const engine::AudioSource* channel) const;

  void OnCreate() override;

 private:
  engine::Routine Fade(std::string newkey, float FadeTime);
  engine::Routine FadeOut(engine::Ref<engine::AudioSource> audioSource, float FadeTime);
  /// Loads a key's clip and, on completion, hands it to `done`; none for a key the catalog lacks.
  std::shared_ptr<engine::AsyncOperation> Load(const std::string& key,
                                               std::function<void(std::shared_ptr<engine::AudioClip>)> done);
  void PlayMusic(const std::string& key, bool loop);
  /// Lets go of the loaded clip of a key.
  void Release(const std::string& key);
  void ReleaseChannel(engine::AudioSource* channel);
  void SetChannelClip(engine::AudioSource& channel, const std::string& key, std::shared_ptr<engine::AudioClip> clip);
  /// A volume from `rollVolume` of the effects' volume up to all of it, drawn from the game's generator.
  float RollVolume(float rollVolume) const;
  /// Fades the source's volume to `end`.
  void FadeVolumeTo(engine::AudioSource& source, float end);
  engine::AudioSource* LiveAmbient() const;

  /// The music and ambience clips loaded outside the cache, by key.
  std::map<std::string, std::shared_ptr<engine::AudioClip>> held_;
  /// The key of the clip each channel holds.
  std::map<const engine::AudioSource*, std::string> channelKeys_;
};

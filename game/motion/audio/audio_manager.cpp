/*
 * Plays sounds by catalog key: `Load` turns a key into a clip, and a callback then puts the clip
 * on a source. Sounds on callers' sources are cached in `soundDictionary`, while music and
 * ambience clips are kept in `held_` and tracked per channel in `channelKeys_`. Music has one
 * channel that can fade out; ambience swaps between two, with `swaped` telling which is live.
 * `Init` has to run before music or ambience can be heard, since it creates the channels and fills
 * the catalog.
 */
#include "game/motion/audio/audio_manager.hpp"

#include <algorithm>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/progression/player_entity.hpp"

using engine::AudioClip;
using engine::AudioSource;

namespace {
constexpr float kVolumeFade = 0.2f;
constexpr float kMusicFadeOut = 1;
}  // namespace

void AudioManager::OnCreate() { engine::Object::KeepAlive(GetObject().Root()); }

void AudioManager::Init() {
  // The pointers are to the member refs, so each pass stores its new source in the matching field.
  // A spatial blend of 0 makes the sound independent of where the listener stands.
  for (auto* channel : {&channelA, &channelAD, &channelB}) {
    auto* source = GetObject().AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetLoop(true);
    source->SetReverbZoneMix(0);
    source->SetSpatialBlend(0);
    *channel = source;
  }
  SetAudios();
  // Comes after the loop because it writes the volumes to the channels created there.
  ResetVolume();
}

void AudioManager::SetAudios() {
  auto container = AppHelper::AudioContainer();
  if (!container) return;
  // Names and paths are paired by index, and the shorter list sets the count: five names with four
  // paths register four sounds. A name that occurs twice keeps the later path.
  std::size_t count = std::min(container->audioNames.size(), container->assetReference.size());
  for (std::size_t i = 0; i < count; ++i) soundRefer[container->audioNames[i]] = container->assetReference[i];
}

void AudioManager::ResetVolume() {
  // Without a config the volume fields keep their values, and these still go to the channels. The
  // effects and interface volumes have no channel here; they are read when a sound is played.
  if (auto& config = PlayerEntity::LocalConfig) {
    musicVolume = config->musicVolume;
    sfxVolume = config->sfxVolume;
    ambientVolume = config->ambientVolume;
    interfaceVolume = config->interfaceVolume;
  }
  if (channelB) channelB->SetVolume(musicVolume);
  if (channelA) channelA->SetVolume(ambientVolume);
  if (channelAD) channelAD->SetVolume(ambientVolume);
}

std::shared_ptr<engine::AsyncOperation> AudioManager::Load(const std::string& key,
                                                           std::function<void(std::shared_ptr<AudioClip>)> done) {
  auto found = soundRefer.find(key);
  if (found == soundRefer.end()) {
    engine::Log::Warning("The audio catalog has no sound named {}", key);
    return nullptr;
  }
  return AudioClip::LoadAsync(
      found->second,
      engine::Action<std::shared_ptr<AudioClip>>([done = std::move(done)](std::shared_ptr<AudioClip> clip) {
        // `done` runs only with a clip, so the callbacks use theirs without a null test.
        if (clip) done(std::move(clip));
      }).TiedTo(*this));
}

void AudioManager::PlaySound(AudioSource* source, const std::string& key) {
  if (key.empty() || !soundRefer.count(key)) return;
  if (auto found = soundDictionary.find(key); found != soundDictionary.end()) {
    if (found->second && source) source->PlayOneShot(found->second, interfaceVolume);
    return;
  }
  // The empty entry marks a load in progress. A second call for the same key finds it, sees no
  // clip and returns, so it neither loads again nor queues another sound.
  soundDictionary[key] = nullptr;
  // The callback keeps a `Ref` and tests it, since the source may be destroyed before the clip
  // arrives.
  engine::Ref<AudioSource> target(source);
  Load(key, [this, key, target](std::shared_ptr<AudioClip> clip) {
    // The cache may have been emptied while the clip loaded; the sound still plays once.
    if (auto entry = soundDictionary.find(key); entry != soundDictionary.end()) entry->second = clip;
    if (target) target->PlayOneShot(clip, interfaceVolume);
  });
}

void AudioManager::PlaySoundLoop(AudioSource* source, const std::string& key) {
  if (key.empty() || !soundRefer.count(key)) return;
  auto start = [this](AudioSource& target, std::shared_ptr<AudioClip> clip) {
    target.SetVolume(musicVolume);
    // The clip is set on the source itself, so it replaces the one the source held, unlike the
    // one-shot in `PlaySound`.
    target.SetClip(std::move(clip));
    target.Play();
  };
  if (auto found = soundDictionary.find(key); found != soundDictionary.end()) {
    if (found->second && source) start(*source, found->second);
    return;
  }
  soundDictionary[key] = nullptr;
  engine::Ref<AudioSource> target(source);
  Load(key, [this, key, target, start](std::shared_ptr<AudioClip> clip) {
    if (auto entry = soundDictionary.find(key); entry != soundDictionary.end()) entry->second = clip;
    if (target) start(*target, clip);
  });
}

float AudioManager::RollVolume(float rollVolume) const {
  // With `sfxVolume` 0.8 and `rollVolume` 0.5 the draw lies between 0.4 and 0.8.
  return engine::Random::Range(sfxVolume * rollVolume, sfxVolume);
}

void AudioManager::FadeVolumeTo(AudioSource& source, float end) {
  engine::Ref<AudioSource> target(&source);
  // The fade starts from the volume the source has at that moment. Both lambdas test the ref
  // because the source can disappear while the tween runs.
  engine::Tweens::To([target] { return target ? target->Volume() : 0.0f; },
                     [target](float volume) {
                       if (target) target->SetVolume(volume);
                     },
                     end, kVolumeFade)
      .SetTarget(source);
}

void AudioManager::PlaySoundDelayed(AudioSource* source, const std::string& key, float delay, float rollVolume,
                                    int priority) {
  if (key.empty() || !soundRefer.count(key)) return;
  // The volume is rolled now, whether the clip is in or still loading (and the sound then dropped): the game's
  // generator takes as many draws however long the disk takes, so that a seed plays the same game.
  float volume = source ? RollVolume(rollVolume) : 0;
  if (auto found = soundDictionary.find(key); found != soundDictionary.end()) {
    if (!found->second || !source) return;
    source->SetPriority(priority);
    FadeVolumeTo(*source, volume);
    source->SetClip(found->second);
    source->PlayDelayed(delay);
    return;
  }
  soundDictionary[key] = nullptr;
  engine::Ref<AudioSource> target(source);
  Load(key, [this, key, target, delay, volume](std::shared_ptr<AudioClip> clip) {
    if (auto entry = soundDictionary.find(key); entry != soundDictionary.end()) entry->second = clip;
    if (!target) return;
    FadeVolumeTo(*target, volume);
    target->SetClip(clip);
    target->PlayDelayed(delay);
  });
}

void AudioManager::SetChannelClip(AudioSource& channel, const std::string& key, std::shared_ptr<AudioClip> clip) {
  // The track the channel played before is let go, unless another channel plays it: each world's music stayed
  // held after the next world's began, some ten megabytes a track.
  if (auto previous = channelKeys_.find(&channel); previous != channelKeys_.end() && previous->second != key) {
    // Copied before the erase, which destroys the string the iterator refers to.
    std::string old = previous->second;
    channelKeys_.erase(previous);
    bool elsewhere = std::any_of(channelKeys_.begin(), channelKeys_.end(),
                                 [&old](const auto& entry) { return entry.second == old; });
    if (!elsewhere) Release(old);
  }
  // `held_` and `channelKeys_` are updated together with the channel's clip; `ChannelKey` and the
  // release test above depend on the three agreeing.
  held_[key] = clip;
  channelKeys_[&channel] = key;
  channel.SetClip(std::move(clip));
}

std::string AudioManager::ChannelKey(const AudioSource* channel) const {
  auto found = channelKeys_.find(channel);
  // The clip is tested as well as the entry because `StopPlayA` takes the clip off a channel but
  // leaves its key in the map.
  return found == channelKeys_.end() || !channel || !channel->Clip() ? std::string() : found->second;
}

void AudioManager::Release(const std::string& key) { held_.erase(key); }

// Erases the clip from `held_` only; the channel keeps its own clip and its `channelKeys_` entry.
void AudioManager::ReleaseChannel(AudioSource* channel) {
  if (!channel || !channel->Clip()) return;
  Release(ChannelKey(channel));
}

void AudioManager::PlayMusic(const std::string& key, bool loop) {
  // A fade-out still running would silence and stop the new track.
  chB.Stop();
  Load(key, [this, key, loop](std::shared_ptr<AudioClip> clip) {
    AudioSource* channel = channelB.Get();
    if (!channel) return;
    SetChannelClip(*channel, key, std::move(clip));
    // Written again for each track because an earlier fade-out may have left the channel at zero
    // or part of the way down.
    channel->SetVolume(musicVolume);
    channel->SetLoop(loop);
    channel->Play();
  });
}

void AudioManager::PlayB(const std::string& key) { PlayMusic(key, true); }
void AudioManager::PlayOneShot(const std::string& key) { PlayMusic(key, false); }

void AudioManager::StopPlayB(bool force) {
  AudioSource* channel = channelB.Get();
  if (!channel) return;
  if (force) {
    channel->SetLoop(false);
    channel->Stop();
    return;
  }
  // A fade already running is stopped first; two at once would both lower the volume, and the
  // music would end early.
  chB.Stop();
  chB = StartRoutine(FadeOut(channelB, kMusicFadeOut));
}

AudioSource* AudioManager::LiveAmbient() const { return swaped ? channelA.Get() : channelAD.Get(); }

void AudioManager::PlayA(const std::string& key, bool) {
  AudioSource* live = LiveAmbient();
  // Asking for the track that is already live changes nothing, so the ambience does not restart.
  if (live && live->Clip() && ChannelKey(live) == key) return;
  chA.Stop();
  chA = StartRoutine(Fade(key, ambientVolume));
}

void AudioManager::StopPlayA() {
  AudioSource* live = LiveAmbient();
  if (!live) return;
  live->SetClip(nullptr);
  live->SetLoop(false);
  live->Stop();
}

engine::Routine AudioManager::Fade(std::string newkey, float FadeTime) {
  engine::Ref<AudioSource> faded(LiveAmbient());
  // The flip comes before the load, so `LiveAmbient` names the incoming channel from here on. On
  // the first call `swaped` goes from false to true: `channelAD` fades out and `channelA` comes
  // in.
  swaped = !swaped;
  engine::Ref<AudioSource> inner(LiveAmbient());
  if (!faded || !inner) co_return;
  float startVolume = faded->Volume();
  // The holder is shared by the coroutine and the load callback, so it stays valid whichever of
  // them ends first.
  auto loaded = std::make_shared<std::shared_ptr<AudioClip>>();
  auto load = Load(newkey, [loaded](std::shared_ptr<AudioClip> clip) { *loaded = std::move(clip); });
  if (!load) co_return;
  co_await engine::WaitFor(load);
  // The wait may span many frames, so both channels and the clip are tested again before use.
  if (!faded || !inner || !*loaded) co_return;
  SetChannelClip(*inner, newkey, *loaded);
  inner->SetLoop(true);
  inner->Play();
  while (faded && inner && faded->Volume() > 0 && FadeTime > 0) {
    // The same amount leaves one channel and enters the other. From a start of 0.6 with a
    // `FadeTime` of 2, a frame of 0.1 moves 0.03, so the old track is silent after about
    // `FadeTime` whatever its start.
    float step = startVolume * engine::Time::DeltaTime() / FadeTime;
    faded->SetVolume(faded->Volume() - step);
    inner->SetVolume(inner->Volume() + step);
    co_await engine::NextFrame();
  }
  if (!faded) co_return;
  faded->Stop();
  ReleaseChannel(faded.Get());
}

engine::Routine AudioManager::FadeOut(engine::Ref<AudioSource> audioSource, float FadeTime) {
  if (!audioSource) co_return;
  float startVolume = audioSource->Volume();
  // A source already at zero, or a `FadeTime` of zero, skips the loop and goes straight to the
  // stop.
  while (audioSource && audioSource->Volume() > 0 && FadeTime > 0) {
    audioSource->SetVolume(audioSource->Volume() - startVolume * engine::Time::DeltaTime() / FadeTime);
    co_await engine::NextFrame();
  }
  AudioSource* channel = channelB.Get();
  if (!channel) co_return;
  channel->SetLoop(false);
  ReleaseChannel(channel);
  channel->Stop();
}

void AudioManager::ResetCashe() {
  // The channels' clips are released first: stopping the ambience takes its clip off the channel.
  for (AudioSource* channel : {channelA.Get(), channelAD.Get(), channelB.Get()}) ReleaseChannel(channel);
  StopPlayB(true);
  StopPlayA();
  for (auto& [key, clip] : soundDictionary) Release(key);
  // This drops the markers of running loads too, so the next request for such a key starts a new
  // load.
  soundDictionary.clear();
}

TARNMAIN_COMPONENT(AudioManager);

/*
 * Plays one main clip and a list of one-shots, keeping time itself rather than asking OpenAL, so
 * playback runs on and ends even without a device or a voice. Play and PlayOneShot only set up a
 * Voice and register the source; Advance then moves the clocks, ends what has run out and lets
 * Sync start or update the OpenAL side. A device voice can be taken away by another play, which is
 * why its OpenAL source is looked up again before each use. A source with nothing playing, paused
 * or in its one-shot list unregisters itself.
 */
#include "engine/audio/audio_source.hpp"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 3.0f;

// NaN fails the comparison and gives 0, where std::clamp would pass it on.
float Clamped01(float value) { return value >= 0 ? std::min(value, 1.0f) : 0.0f; }

audio_detail::VoiceHandle HandleOf(int slot, std::uint32_t generation) { return {slot, generation}; }

}  // namespace

TARNMAIN_COMPONENT(AudioSource);

void AudioSource::Fields(FieldVisitor& v) {
  // The clip in use decides the path shown to the visitor. A path the visitor changes takes effect
  // in OnCreate, and Normalise puts the visited numbers through the limits of the setters.
  if (clip_) clipPath_ = clip_->Path();
  v("clip", clipPath_);
  v("playOnAwake", playOnAwake_);
  v("loop", loop_);
  v("mute", mute_);
  v("volume", volume_);
  v("pitch", pitch_);
  v("priority", priority_);
  v("spatialBlend", spatialBlend_);
  v("minDistance", minDistance_);
  v("maxDistance", maxDistance_);
  v("reverbZoneMix", reverbZoneMix_);
  Normalise();
}

void AudioSource::Normalise() {
  SetVolume(volume_);
  SetPitch(pitch_);
  SetPriority(priority_);
  SetSpatialBlend(spatialBlend_);
  SetDistances(minDistance_, maxDistance_);
  SetReverbZoneMix(reverbZoneMix_);
}

void AudioSource::OnCreate() {
  if (!clipPath_.empty() && (!clip_ || clip_->Path() != clipPath_)) clip_ = audio_detail::LoadClipNow(clipPath_);
}

void AudioSource::OnEnable() {
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  Stop();
  if (watched_) audio_detail::Unregister(this);
  watched_ = false;
}

AudioSource::~AudioSource() {
  ReleaseVoice(main_);
  for (auto& voice : oneShots_) ReleaseVoice(voice);
  if (watched_) audio_detail::Unregister(this);
}

void AudioSource::Watch() {
  if (watched_) return;
  watched_ = true;
  audio_detail::Register(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  // Stops the main clip only; one-shots hold their own clips and play on.
  StopMain();
  clip_ = std::move(clip);
  // Assigned in place: the name's room is kept from clip to clip.
  if (clip_)
    clipPath_.assign(clip_->Path());
  else
    clipPath_.clear();
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float seconds) {
  if (!clip_ || !IsActiveAndEnabled()) return;
  // A stopped source starts at the time left by SetPlaybackTime, while a playing or paused one
  // starts over. With 2 set on a stopped 5-second clip, Play begins at 2 and a second Play begins
  // at 0. This is read before StopMain, which replaces main_.
  float start = playing_ || paused_ ? 0 : std::min(main_.time, clip_->Length());
  StopMain();
  main_.clip = clip_;
  main_.time = start;
  // The first Advance adds no time for a fresh voice, since its step may cover time before the
  // play began.
  main_.fresh = true;
  delay_ = seconds > 0 ? seconds : 0;
  playing_ = true;
  Watch();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !IsActiveAndEnabled()) return;
  Voice voice;
  voice.clip = std::move(clip);
  voice.volumeScale = Clamped01(volumeScale);
  oneShots_.push_back(std::move(voice));
  Watch();
}

void AudioSource::Stop() {
  StopMain();
  for (auto& voice : oneShots_) ReleaseVoice(voice);
  oneShots_.clear();
}

void AudioSource::StopMain() {
  ReleaseVoice(main_);
  main_ = Voice();
  playing_ = false;
  paused_ = false;
  delay_ = 0;
}

void AudioSource::Pause() {
  if (!playing_) return;
  playing_ = false;
  paused_ = true;
  if (unsigned source = audio_detail::Device::Source(HandleOf(main_.slot, main_.slotGeneration))) alSourcePause(source);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  playing_ = true;
  if (unsigned source = audio_detail::Device::Source(HandleOf(main_.slot, main_.slotGeneration))) alSourcePlay(source);
}

bool AudioSource::IsPlaying() const { return playing_; }

void AudioSource::SetPlaybackTime(float seconds) {
  float length = clip_ ? clip_->Length() : 0;
  main_.time = seconds > 0 ? std::min(seconds, length) : 0;
  if (unsigned source = audio_detail::Device::Source(HandleOf(main_.slot, main_.slotGeneration)))
    alSourcef(source, AL_SEC_OFFSET, main_.time);
}

void AudioSource::SetVolume(float volume) { volume_ = Clamped01(volume); }

// NaN becomes normal pitch. The lower limit is above 0, so time moves forward and a clip reaches
// its end.
void AudioSource::SetPitch(float pitch) { pitch_ = pitch == pitch ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f; }

void AudioSource::SetPriority(int priority) { priority_ = std::clamp(priority, kHighestPriority, kLowestPriority); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = Clamped01(blend); }

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  // Keeps 0.01 <= minDistance_ <= maxDistance_, which DistanceGain needs for its clamp and its
  // division. NaN fails both comparisons and falls to the lower bound.
  minDistance_ = minDistance > 0.01f ? minDistance : 0.01f;
  maxDistance_ = maxDistance > minDistance_ ? maxDistance : minDistance_;
}

void AudioSource::SetReverbZoneMix(float mix) { reverbZoneMix_ = Clamped01(mix); }

float AudioSource::DistanceGain(Vec3& place) const {
  // `place`: the source seen from the listener, in the listener's frame (+x right, +y up, +z forward).
  auto listener = audio_detail::CurrentListenerPose();
  // A source that is not active counts as standing at the listener, so its distance is 0 and its
  // gain full.
  Vec3 world = IsActiveAndEnabled() ? GetObject().Position() : listener.position;
  place = glm::inverse(listener.rotation) * (world - listener.position);
  float distance = glm::length(place);
  if (!(distance == distance)) distance = 0;
  float clamped = std::clamp(distance, minDistance_, maxDistance_);
  // With distances of 2 and 10, the gain is 1 up to 2, 0.25 at 8, and stays at 0.2 from 10 on.
  return minDistance_ / clamped;
}

// Speaks for the main clip alone. The global volume is included here, while the gain that Advance
// hands to OpenAL leaves it out.
float AudioSource::AudibleVolume() const {
  if (!playing_ || delay_ > 0 || mute_ || AudioListener::Paused()) return 0;
  Vec3 place;
  float distanceGain = DistanceGain(place);
  return volume_ * AudioListener::Volume() * (1 + (distanceGain - 1) * spatialBlend_);
}

void AudioSource::Advance(float seconds) {
  bool held = AudioListener::Paused();
  if (playing_ && !held) {
    if (main_.fresh) {
      main_.fresh = false;
    } else if (delay_ > 0) {
      delay_ -= seconds;
      if (delay_ <= 0) {
        // Time past the end of the delay goes into the clip: with 0.05 s left, a step of 0.1 s and
        // pitch 2, it starts at 0.1 s.
        main_.time = -delay_ * pitch_;
        delay_ = 0;
      }
    } else {
      main_.time += seconds * pitch_;
    }
    float length = main_.clip->Length();
    if (delay_ <= 0 && main_.time >= length) {
      if (loop_ && length > 0) {
        // Keeps the overshoot, so the loop stays in time: 5.3 s in a 2-second clip becomes 1.3 s.
        main_.time = std::fmod(main_.time, length);
      } else {
        StopMain();
      }
    }
  }
  for (std::size_t i = 0; i < oneShots_.size();) {
    Voice& voice = oneShots_[i];
    if (!held) {
      if (voice.fresh) {
        voice.fresh = false;
      } else {
        voice.time += seconds * pitch_;
      }
    }
    if (voice.time >= voice.clip->Length()) {
      // The voice goes back before the entry is erased, since the entry holds the only record of
      // its slot. The index then stays, as the next one-shot has moved into its place.
      ReleaseVoice(voice);
      oneShots_.erase(oneShots_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      ++i;
    }
  }

  if (audio_detail::Device::Active()) {
    Vec3 place;
    float distanceGain = DistanceGain(place);
    // With a distance gain of 0.25, a blend of 0.5 and a volume of 0.8, this gives 0.8 * 0.625 =
    // 0.5. A blend of 0 ignores distance.
    float gain = mute_ ? 0 : volume_ * (1 + (distanceGain - 1) * spatialBlend_);
    // OpenAL's frame is right-handed with -z forward; blending toward the listener's own place makes it 2D.
    Vec3 alPlace = Vec3(place.x, place.y, -place.z) * spatialBlend_;
    if (playing_ && delay_ <= 0) Sync(main_, true, gain, alPlace);
    for (auto& voice : oneShots_) Sync(voice, false, gain * voice.volumeScale, alPlace);
  }
  // A paused source stays registered, so it still drops its voice when the device closes.
  if (!playing_ && !paused_ && oneShots_.empty() && watched_) {
    watched_ = false;
    audio_detail::Unregister(this);
  }
}

void AudioSource::Sync(Voice& voice, bool main, float gain, const Vec3& place) {
  auto handle = HandleOf(voice.slot, voice.slotGeneration);
  unsigned source = audio_detail::Device::Source(handle);
  bool held = AudioListener::Paused();
  if (!voice.sounding) {
    if (held) return;  // starts once the listener goes on
    // Set before a voice is granted, so a play refused a buffer or a voice is not tried again each
    // frame; its time runs on unheard.
    voice.sounding = true;
    unsigned buffer = voice.clip->DeviceBuffer();
    if (!buffer) return;
    handle = audio_detail::Device::Acquire(priority_);
    source = audio_detail::Device::Source(handle);
    if (!source) return;  // every voice is busy with something that matters more: this one plays unheard
    voice.slot = handle.slot;
    voice.slotGeneration = handle.generation;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcei(source, AL_LOOPING, main && loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, pitch_);
    alSourcef(source, AL_GAIN, gain);
    alSource3f(source, AL_POSITION, place.x, place.y, place.z);
    alSourcef(source, AL_SEC_OFFSET, voice.time);
    alSourcePlay(source);
    return;
  }
  // The voice was refused or has been taken by another play. A new one is asked for only after
  // ReleaseVoice clears `sounding`.
  if (!source) return;
  alSourcei(source, AL_LOOPING, main && loop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_PITCH, pitch_);
  alSourcef(source, AL_GAIN, gain);
  alSource3f(source, AL_POSITION, place.x, place.y, place.z);
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  // The global pause is applied here, so it reaches a voice at the next Advance.
  if (held && state == AL_PLAYING) alSourcePause(source);
  if (!held && state == AL_PAUSED) alSourcePlay(source);
}

// Release empties only the local handle, so the fields of the voice are reset by hand. Calling
// this for a voice that holds nothing is harmless.
void AudioSource::ReleaseVoice(Voice& voice) {
  auto handle = HandleOf(voice.slot, voice.slotGeneration);
  audio_detail::Device::Release(handle);
  voice.slot = -1;
  voice.slotGeneration = 0;
  voice.sounding = false;
}

// Clips, times and the playing state stay, so once a device is active again Sync starts each sound
// from the place it has reached.
void AudioSource::DropVoices() {
  ReleaseVoice(main_);
  for (auto& voice : oneShots_) ReleaseVoice(voice);
}

}  // namespace engine

/*
 * Drives the sound system from the frame loop: one hook on the draw stage calls Audio::Update,
 * which passes the listener's volume to the device, advances the registered sources and players,
 * then ages the kept clips. Registering an item installs the hook too, so sources advance even
 * without Install. The lists hold plain pointers, so an item must unregister before it is
 * destroyed.
 */
#include "engine/audio/audio.hpp"

#include <algorithm>

#include "engine/audio/audio_device.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/video_player.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

struct Registry {
  std::vector<AudioSource*> sources;
  std::vector<VideoPlayer*> players;
  bool hooked = false;
};

Registry& Live() {
  // Never freed: components may outlive the other statics at exit.
  static auto* state = new Registry();
  return *state;
}

template <class T>
void Add(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

template <class T>
void Take(std::vector<T*>& list, T* item) {
  // Leaves a hole while a frame walks the list.
  auto found = std::find(list.begin(), list.end(), item);
  // Erasing here would shift later items under the index in Update: with [a, b, c], a removing
  // itself at index 0 would make the walk skip b and then read past the end.
  if (found != list.end()) *found = nullptr;
}

}  // namespace

namespace audio_detail {

void Register(AudioSource* source) {
  EnsureHook();
  Add(Live().sources, source);
}
void Unregister(AudioSource* source) { Take(Live().sources, source); }
void Register(VideoPlayer* player) {
  EnsureHook();
  Add(Live().players, player);
}
void Unregister(VideoPlayer* player) { Take(Live().players, player); }

void DropAllVoices() {
  for (AudioSource* source : Live().sources)
    if (source) source->DropVoices();
}

void EnsureHook() {
  auto& live = Live();
  if (live.hooked) return;
  // Never reset, so the hook outlives Shutdown and sources keep advancing without an output.
  live.hooked = true;
  SceneLoop::AddHook(Stage::Draw, [] { Audio::Update(Time::UnscaledDeltaTime()); });
}

ListenerPose CurrentListenerPose() {
  ListenerPose pose;
  if (AudioListener* listener = AudioListener::Current()) {
    pose.position = listener->GetObject().Position();
    pose.rotation = listener->GetObject().Rotation();
  }
  return pose;
}

}  // namespace audio_detail

void Audio::Install(AudioOutput output, int loopbackFrequency) {
  audio_detail::EnsureHook();
  audio_detail::DropAllVoices();
  audio_detail::Device::Open(output, loopbackFrequency);
}

void Audio::Shutdown() {
  audio_detail::DropAllVoices();
  audio_detail::Device::Close();
}

bool Audio::HasDevice() { return audio_detail::Device::Active(); }
AudioOutput Audio::Output() { return audio_detail::Device::Output(); }
std::string Audio::DeviceName() { return audio_detail::Device::Name(); }
std::vector<float> Audio::Render(int frames) { return audio_detail::Device::Render(frames); }
int Audio::LoopbackFrequency() { return audio_detail::Device::LoopbackFrequency(); }

void Audio::Update(float seconds) {
  // Written as a negation so that NaN, which fails every comparison, becomes 0 just as a negative
  // time does.
  if (!(seconds >= 0)) seconds = 0;
  audio_detail::Device::CheckConnected();
  audio_detail::Device::SetMasterGain(AudioListener::Volume());
  // Indices stay valid when an Advance registers something and the vector reallocates; iterators
  // would not.
  auto& live = Live();
  // Sources and players started during the walk wait for the next frame.
  for (std::size_t i = 0, count = live.sources.size(); i < count; ++i)
    if (AudioSource* source = live.sources[i]) source->Advance(seconds);
  for (std::size_t i = 0, count = live.players.size(); i < count; ++i)
    if (VideoPlayer* player = live.players[i]) player->Advance(seconds);
  std::erase(live.sources, nullptr);
  std::erase(live.players, nullptr);
  audio_detail::KeepClips(seconds);
}

int Audio::PlayingVoices() {
  int playing = 0;
  // A source playing its clip and two one-shots adds 3.
  for (AudioSource* source : Live().sources)
    if (source) playing += (source->IsPlaying() ? 1 : 0) + source->OneShotCount();
  return playing;
}

}  // namespace engine

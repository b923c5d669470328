/*
 * Keeps the enabled listeners in the order they were enabled, the last being the one that hears,
 * next to one volume and one pause flag shared by all.
 */
#include "engine/audio/audio_listener.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {
namespace {

struct Listeners {
  std::vector<AudioListener*> enabled;
  float volume = 1;
  bool paused = false;
};

Listeners& State() {
  // Never freed: components may outlive the other statics at exit.
  static auto* state = new Listeners();
  return *state;
}

}  // namespace

TARNMAIN_COMPONENT(AudioListener);

float AudioListener::Volume() { return State().volume; }
// NaN fails the comparison and becomes 0.
void AudioListener::SetVolume(float volume) { State().volume = volume >= 0 ? std::min(volume, 1.0f) : 0.0f; }
bool AudioListener::Paused() { return State().paused; }
void AudioListener::SetPaused(bool paused) { State().paused = paused; }

AudioListener* AudioListener::Current() {
  auto& enabled = State().enabled;
  return enabled.empty() ? nullptr : enabled.back();
}

void AudioListener::OnEnable() {
  // Erased first, so enabling again moves the listener to the end without a duplicate. With A and
  // then B enabled, B hears; once B is disabled, A hears again.
  std::erase(State().enabled, this);
  State().enabled.push_back(this);
}

void AudioListener::OnDisable() { std::erase(State().enabled, this); }
void AudioListener::OnDestroy() { std::erase(State().enabled, this); }
AudioListener::~AudioListener() { std::erase(State().enabled, this); }

}  // namespace engine

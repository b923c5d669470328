#pragma once
#include <string>

#include "game/app/singleton.hpp"

/// Music, ambience and sound playback from the audio catalog.
class AudioManager : public Singleton<AudioManager> {
 public:
  /// Adds the looping channels and applies the clip table and the stored volumes; once, when the catalog has loaded.
  void Init();
  /// Loads the clip of that key and plays it as music once loaded.
  void PlayB(const std::string& key);
  /// Stops music and ambience and drops every loaded clip.
  void ResetCashe();
};

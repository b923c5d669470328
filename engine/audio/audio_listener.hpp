#pragma once
#include "engine/scene/component.hpp"

namespace engine {

/// The ears of the scene: sources are heard as from this object's position and facing (+z forward, +y up). The
/// listener enabled last is the one that hears; with none, sounds are heard as from the world origin facing +z.
/// The global volume and pause belong to all listeners alike.
class AudioListener final : public Component {
 public:
  /// The global volume, 0..1 (values outside are clamped), 1 at start; it scales everything heard.
  static float Volume();
  static void SetVolume(float volume);
  /// While paused, sources hold their place and nothing is heard; one-shots started meanwhile wait.
  static bool Paused();
  static void SetPaused(bool paused);
  /// The listener that hears now, or null.
  static AudioListener* Current();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~AudioListener() override;
};

}  // namespace engine

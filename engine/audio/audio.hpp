#pragma once
#include <string>
#include <vector>

namespace engine {

/// Where the mix goes.
enum class AudioOutput {
  /// The system's default sound device; when there is none (or it is lost), no sound, and no error.
  Device,
  /// OpenAL's loopback device: nothing is heard, and `Audio::Render` hands the mix to the caller (tests).
  Loopback,
  /// No device at all: the game runs silent.
  None,
};

/// The sound system. Sources, listeners and clips keep their whole state (playing, time, delays, one-shots) with or
/// without a device: only the output is missing. Playback time follows the unscaled frame time, so a run is the same
/// with or without sound. Main thread only.
class Audio {
 public:
  /// Opens the output and registers the per-frame work (at `Stage::Draw`, once poses are final); the host calls it
  /// once. A second call changes the output; playing sources go on from where they are.
  static void Install(AudioOutput output = AudioOutput::Device, int loopbackFrequency = 48000);
  /// Closes the output; sources go on silently.
  static void Shutdown();
  /// True while a device (a real one or the loopback) takes the mix.
  static bool HasDevice();
  static AudioOutput Output();
  /// The device's name, or "none".
  static std::string DeviceName();

  /// With the loopback output: mixes the next `frames` sample frames of what is playing now, as interleaved stereo
  /// floats (left, right). Empty with any other output. Rendering does not advance game time: run frames for that.
  static std::vector<float> Render(int frames);
  /// The loopback output's sample frames per second.
  static int LoopbackFrequency();

  /// The per-frame work: advances every source by `seconds` and passes positions and volumes to the device. The
  /// installed hook calls it with the unscaled frame time; tests without the loop may call it directly.
  static void Update(float seconds);
  /// Sources that are playing a clip or a one-shot now, everywhere.
  static int PlayingVoices();
};

}  // namespace engine

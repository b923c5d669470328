#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/main_thread.hpp"

namespace engine {

/// A sound held in memory: 16-bit samples, one or two channels, at the rate of its file. Made from a WAV file
/// (PCM of 8, 16, 24 or 32 bits, or 32- or 64-bit float; mono or stereo).
/// A clip is shared by every source that plays it. One read from a file is kept a while after the last holder lets
/// go (up to 24 MB of such clips, each of at most 12 MB, for five minutes of play), so that a world change reads none
/// of the sounds and tracks the next world plays again; larger ones are freed when the last holder lets go.
class AudioClip {
 public:
  /// Reads a WAV file by content path ("audio/Brave.wav"). Null, with `error` naming the file and what is wrong
  /// with it, when the file is missing, is not a WAV file, or uses an encoding that is not one of the above.
  static std::shared_ptr<AudioClip> LoadResource(const std::string& path, std::string& error);
  /// The same, read and decoded off the main thread. `done` runs on the main thread in a later frame, with the clip
  /// or, after the error has been logged, with null; the operation completes right after it (with the error). A path
  /// whose clip is still held by someone, or kept, completes with that same clip, and two loads of one path in flight
  /// share one read.
  static std::shared_ptr<AsyncOperation> LoadAsync(std::string path, Action<std::shared_ptr<AudioClip>> done = {});
  /// Decodes WAV bytes; `source` names them in the error.
  static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string_view source, std::string& error);
  /// A clip made from interleaved samples in -1..1 (generated tones, tests).
  static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                const std::vector<float>& interleaved);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip();

  /// The file's name without folder and extension ("Brave"); callers find a clip's key by it.
  const std::string& Name() const { return name_; }
  /// The content path it was read from; empty for a made clip.
  const std::string& Path() const { return path_; }
  int Channels() const { return channels_; }
  /// Sample frames per second.
  int Frequency() const { return frequency_; }
  /// Sample frames (one sample per channel each).
  std::int64_t Frames() const;
  /// Seconds.
  float Length() const;
  /// Interleaved samples.
  const std::vector<std::int16_t>& Samples() const { return samples_; }

  /// The sound device's buffer for the clip, made on first use; 0 without a device. For the audio folder.
  unsigned DeviceBuffer();
  /// Forgets the device buffer (the device is closing).
  void DropDeviceBuffer();

 private:
  AudioClip() = default;
  /// A 16-bit PCM WAV file read straight into a clip; null for any other file, or one that cannot be read.
  static std::shared_ptr<AudioClip> ReadSixteenBits(const std::string& path);
  std::string name_;
  std::string path_;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<std::int16_t> samples_;
  unsigned buffer_ = 0;
  std::uint64_t bufferDevice_ = 0;
};

}  // namespace engine

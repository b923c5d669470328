#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/core/math.hpp"

// The audio folder's own view of the OpenAL device; no OpenAL type appears here.
namespace engine {

class AudioClip;
class AudioSource;
class VideoPlayer;

namespace audio_detail {

/// A device voice lent to one play; it reads as gone once taken by a play of higher priority.
struct VoiceHandle {
  int slot = -1;
  std::uint32_t generation = 0;
  bool Held() const { return slot >= 0; }
};

/// The open device, its voices and the listener.
class Device {
 public:
  static bool Open(AudioOutput output, int loopbackFrequency);
  static void Close();
  static bool Active();
  static AudioOutput Output();
  /// Grows each time a device opens, so buffers made for an older one are known to be gone.
  static std::uint64_t Generation();

  /// A voice for a play of that priority (0 highest), or an empty handle when every voice is held by plays that
  /// matter as much or more.
  static VoiceHandle Acquire(int priority);
  /// The OpenAL source behind a handle, or 0 when it was taken away.
  static unsigned Source(const VoiceHandle& handle);
  static void Release(VoiceHandle& handle);

  /// A buffer holding 16-bit samples; 0 without a device.
  static unsigned MakeBuffer(const std::vector<std::int16_t>& samples, int channels, int frequency);
  static void DeleteBuffer(unsigned buffer);

  /// Sets the gain on everything heard.
  static void SetMasterGain(float gain);
  /// Checks that the device is still there; closes it (and says so once) when it was lost.
  static void CheckConnected();
  static std::vector<float> Render(int frames);
  static int LoopbackFrequency();
  static const char* Name();
};

/// The listener's pose as used for spatial sound: sources are placed relative to it.
struct ListenerPose {
  Vec3 position{0};
  Quat rotation{1, 0, 0, 0};
};
ListenerPose CurrentListenerPose();

/// The sources and players that have something to advance.
void Register(AudioSource* source);
void Unregister(AudioSource* source);
void Register(VideoPlayer* player);
void Unregister(VideoPlayer* player);
/// Every registered source drops its device voices (before the device closes).
void DropAllVoices();
/// What the clip cache keeps of the clips nobody holds: each of at most `clipBytes` of samples, until they pass
/// `totalBytes` together (the longest unheld go first) or one has gone unheld for `seconds` of play. The three tracks
/// of the keep and a world (about 24 MB) fit.
struct ClipLimits {
  std::size_t clipBytes = 12u << 20;
  std::size_t totalBytes = 24u << 20;
  double seconds = 300;
};
ClipLimits& KeptClipLimits();
/// Advances the clip cache's clock and lets go of the clips it kept that nobody has held for too long, or that pass
/// its bound together; the per-frame work calls it.
void KeepClips(float seconds);
/// The clip of a content path, read now unless someone holds it already or the cache kept it; null (logged) on failure.
std::shared_ptr<AudioClip> LoadClipNow(const std::string& path);
/// Installs the per-frame hook once.
void EnsureHook();

}  // namespace audio_detail
}  // namespace engine

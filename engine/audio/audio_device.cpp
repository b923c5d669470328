/*
 * Opens an OpenAL output, either the sound device or a loopback that mixes on request, and lends
 * its sources out as voices. Every function works on the one DeviceState behind State(), and the
 * calls that act on voices, buffers or gain return early when no device is open. Acquire lends a
 * slot, Source turns the handle back into an OpenAL name for as long as the loan lasts, and
 * Release ends it. Close deletes the sources and empties the slots, so holders let go of their
 * voices before it runs.
 */
#include "engine/audio/audio_device.hpp"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.hpp"

namespace engine::audio_detail {
namespace {

/// Voices made at most; OpenAL Soft's default limit is 256, and a phone mixes far fewer.
constexpr int kMaxVoices = 64;

// One OpenAL source, made once and lent again and again until the device closes. `generation` goes
// up at each release, so older handles stop matching; `order` tells when the current loan began,
// lower being older.
struct Slot {
  ALuint source = 0;
  std::uint32_t generation = 1;
  int priority = 0;
  bool held = false;
  std::uint64_t order = 0;
};

struct DeviceState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  AudioOutput output = AudioOutput::None;
  int loopbackFrequency = 0;
  std::uint64_t generation = 0;
  std::uint64_t acquisitions = 0;
  std::vector<Slot> slots;
  std::string name = "none";
  LPALCRENDERSAMPLESSOFT render = nullptr;
};

DeviceState& State() {
  // Never freed: sources and clips may be let go while the other statics are torn down.
  static auto* state = new DeviceState();
  return *state;
}

// Fetches the loopback functions by name, as they belong to an extension, and leaves the mixing
// one in `render` for Device::Render. Stereo floats at the wanted rate must be supported, since
// Open asks for that format and Render sizes its result by it.
ALCdevice* OpenLoopback(int frequency, LPALCRENDERSAMPLESSOFT& render) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    Log::Warning("The sound library has no loopback device; the game runs silent");
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto supported =
      reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
  render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !supported || !render) return nullptr;
  ALCdevice* device = open(nullptr);
  if (device && !supported(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
    Log::Warning("The loopback device cannot mix stereo floats at {} Hz", frequency);
    alcCloseDevice(device);
    return nullptr;
  }
  return device;
}

}  // namespace

bool Device::Open(AudioOutput output, int loopbackFrequency) {
  // The library's own chatter (a missing sound card, say) is not the game's business; errors are reported here.
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  Close();
  auto& s = State();
  s.output = output;
  if (output == AudioOutput::None) return false;
  std::vector<ALCint> attributes;
  if (output == AudioOutput::Loopback) {
    s.device = OpenLoopback(loopbackFrequency, s.render);
    // Name and value pairs ended by a single 0, which is how alcCreateContext finds the end of the
    // list.
    attributes = {ALC_FORMAT_CHANNELS_SOFT,
                  ALC_STEREO_SOFT,
                  ALC_FORMAT_TYPE_SOFT,
                  ALC_FLOAT_SOFT,
                  ALC_FREQUENCY,
                  loopbackFrequency,
                  ALC_HRTF_SOFT,
                  ALC_FALSE,
                  0};
  } else {
    s.device = alcOpenDevice(nullptr);
  }
  if (!s.device) {
    if (output == AudioOutput::Device) Log::Info("No sound device; the game runs silent");
    s.output = AudioOutput::None;
    return false;
  }
  s.context = alcCreateContext(s.device, attributes.empty() ? nullptr : attributes.data());
  if (!s.context || !alcMakeContextCurrent(s.context)) {
    Log::Warning("The sound device cannot mix; the game runs silent");
    // The context goes before its device, and the output falls back to None so that Output()
    // agrees with Active().
    if (s.context) alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
    s.output = AudioOutput::None;
    return false;
  }
  s.loopbackFrequency = output == AudioOutput::Loopback ? loopbackFrequency : 0;
  const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
  s.name = output == AudioOutput::Loopback ? "loopback" : (name ? name : "default");
  // Sources are placed relative to the listener by hand, and their loudness over distance is worked out here too.
  alDistanceModel(AL_NONE);
  alDopplerFactor(0);
  ++s.generation;
  Log::Info("Sound plays on {}", s.name);
  return true;
}

void Device::Close() {
  auto& s = State();
  if (!s.device) return;
  // These calls act on the current context, so they come before it is detached below; the context
  // is then destroyed before the device is closed.
  for (auto& slot : s.slots) {
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    alDeleteSources(1, &slot.source);
  }
  s.slots.clear();
  alcMakeContextCurrent(nullptr);
  if (s.context) alcDestroyContext(s.context);
  alcCloseDevice(s.device);
  s.context = nullptr;
  s.device = nullptr;
  s.render = nullptr;
  s.name = "none";
  s.output = AudioOutput::None;
}

bool Device::Active() { return State().device != nullptr; }
AudioOutput Device::Output() { return State().output; }
std::uint64_t Device::Generation() { return State().generation; }
const char* Device::Name() { return State().name.c_str(); }
int Device::LoopbackFrequency() { return State().loopbackFrequency; }

VoiceHandle Device::Acquire(int priority) {
  auto& s = State();
  if (!s.device) return {};
  // Marks a slot as lent and stamps it with the next acquisition number. The handle carries the
  // generation the slot has at that moment.
  auto lend = [&](int index) {
    Slot& slot = s.slots[index];
    slot.held = true;
    slot.priority = priority;
    slot.order = ++s.acquisitions;
    return VoiceHandle{index, slot.generation};
  };
  // A free slot is reused before a new source is made, so the list grows only as far as the
  // largest number of voices held at once.
  for (int i = 0; i < static_cast<int>(s.slots.size()); ++i)
    if (!s.slots[i].held) return lend(i);
  if (static_cast<int>(s.slots.size()) < kMaxVoices) {
    Slot slot;
    // Clears any earlier error, so that the check below speaks for alGenSources alone. If another
    // source is refused, the search for a voice to take follows.
    alGetError();
    alGenSources(1, &slot.source);
    if (alGetError() == AL_NO_ERROR) {
      s.slots.push_back(slot);
      return lend(static_cast<int>(s.slots.size()) - 1);
    }
  }
  // Every voice is held: take the one of lowest priority (the oldest among equals) if it matters less.
  int victim = -1;
  for (int i = 0; i < static_cast<int>(s.slots.size()); ++i) {
    const Slot& slot = s.slots[i];
    // A larger number matters less, and a voice of equal priority is not taken. With voices held
    // at 200, 200 and 128, a request at 128 takes the older 200, while a request at 200 gets an
    // empty handle.
    if (slot.priority <= priority) continue;
    if (victim < 0 || slot.priority > s.slots[victim].priority ||
        (slot.priority == s.slots[victim].priority && slot.order < s.slots[victim].order))
      victim = i;
  }
  if (victim < 0) return {};
  VoiceHandle taken{victim, s.slots[victim].generation};
  // Release raises the generation before the slot is lent again: if the old holder has generation
  // 7, the new handle gets 8 and the old one resolves to 0 in Source.
  Release(taken);
  return lend(victim);
}

unsigned Device::Source(const VoiceHandle& handle) {
  auto& s = State();
  if (!s.device || handle.slot < 0 || handle.slot >= static_cast<int>(s.slots.size())) return 0;
  const Slot& slot = s.slots[handle.slot];
  return slot.held && slot.generation == handle.generation ? slot.source : 0;
}

// Stops the voice only if the handle is still current. A stale handle is merely emptied, so a play
// that lost its voice cannot silence the one that took it.
void Device::Release(VoiceHandle& handle) {
  if (unsigned source = Source(handle)) {
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    Slot& slot = State().slots[handle.slot];
    slot.held = false;
    ++slot.generation;
  }
  handle = {};
}

unsigned Device::MakeBuffer(const std::vector<std::int16_t>& samples, int channels, int frequency) {
  if (!State().device || samples.empty()) return 0;
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  // The size is in bytes: 1000 stereo frames are 2000 samples, thus 4000 bytes.
  alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), frequency);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    return 0;
  }
  return buffer;
}

void Device::DeleteBuffer(unsigned buffer) {
  if (!State().device || !buffer) return;
  ALuint id = buffer;
  alDeleteBuffers(1, &id);
}

void Device::SetMasterGain(float gain) {
  if (State().device) alListenerf(AL_GAIN, gain);
}

void Device::CheckConnected() {
  auto& s = State();
  if (!s.device || s.output != AudioOutput::Device) return;
  if (!alcIsExtensionPresent(s.device, "ALC_EXT_disconnect")) return;
  // Starts as true, so a query that writes no answer does not count as a lost device.
  ALCint connected = ALC_TRUE;
  alcGetIntegerv(s.device, ALC_CONNECTED, 1, &connected);
  if (connected) return;
  Log::Warning("The sound device {} was lost; the game runs silent", s.name);
  // Comes before Close, while the handles still resolve to sources that can be stopped.
  DropAllVoices();
  Close();
}

std::vector<float> Device::Render(int frames) {
  auto& s = State();
  if (!s.device || s.output != AudioOutput::Loopback || !s.render || frames <= 0) return {};
  // Two floats per frame, left and right interleaved: 480 frames give 960 floats. A loopback
  // device mixes only when asked, so each call moves the sound on by `frames`.
  std::vector<float> mix(static_cast<std::size_t>(frames) * 2);
  s.render(s.device, mix.data(), frames);
  return mix;
}

}  // namespace engine::audio_detail

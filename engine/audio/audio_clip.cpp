#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/assets/content.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint32_t Read32(const char* at) {
  auto* b = reinterpret_cast<const unsigned char*>(at);
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t Read16(const char* at) {
  auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::int16_t FromFloat(double value) {
  if (!(value == value)) return 0;
  value = std::clamp(value, -1.0, 1.0);
  return static_cast<std::int16_t>(std::lround(value * 32767.0));
}

/// One sample of `bits` bits in `encoding` as 16 bits.
std::int16_t Convert(const char* at, int bits, std::uint16_t encoding) {
  if (encoding == kFormatFloat) {
    if (bits == 32) {
      float value;
      std::memcpy(&value, at, 4);
      return FromFloat(value);
    }
    double value;
    std::memcpy(&value, at, 8);
    return FromFloat(value);
  }
  auto* b = reinterpret_cast<const unsigned char*>(at);
  switch (bits) {
    case 8: return static_cast<std::int16_t>((b[0] - 128) << 8);
    case 16: return static_cast<std::int16_t>(Read16(at));
    case 24: return static_cast<std::int16_t>(b[1] | (b[2] << 8));
    default: return static_cast<std::int16_t>(b[2] | (b[3] << 8));
  }
}

std::string StemOf(std::string_view path) {
  auto slash = path.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = file.find_last_of('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? file : file.substr(0, dot));
}

/// Clips by path that someone still holds, and loads in flight.
struct ClipCache {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<AudioClip>, std::less<>> clips;
};

ClipCache& Cache() {
  static ClipCache cache;
  return cache;
}

std::shared_ptr<AudioClip> Cached(const std::string& path) {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto found = cache.clips.find(path);
  return found == cache.clips.end() ? nullptr : found->second.lock();
}

void Remember(const std::string& path, const std::shared_ptr<AudioClip>& clip) {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.clips[path] = clip;
}

/// Reads and decodes clips one after another off the main thread.
class Loader {
 public:
  struct Waiter {
    Action<std::shared_ptr<AudioClip>> done;
    std::shared_ptr<AsyncOperation> operation;
  };

  ~Loader() {
    {
      std::lock_guard lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  /// Main thread: joins a load in flight or queues a new one.
  void Request(const std::string& path, Waiter waiter) {
    std::lock_guard lock(mutex_);
    auto& waiters = pending_[path];
    bool first = waiters.empty();
    waiters.push_back(std::move(waiter));
    if (!first) return;
    queue_.push_back(path);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    wake_.notify_one();
  }

 private:
  void Run() {
    for (;;) {
      std::string path;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
        if (quit_) return;
        path = std::move(queue_.front());
        queue_.pop_front();
      }
      std::string error;
      auto clip = AudioClip::LoadResource(path, error);
      MainThread::Post([this, path, clip, error] { Finish(path, clip, error); });
    }
  }

  void Finish(const std::string& path, const std::shared_ptr<AudioClip>& clip, const std::string& error) {
    std::vector<Waiter> waiters;
    {
      std::lock_guard lock(mutex_);
      waiters = std::move(pending_[path]);
      pending_.erase(path);
    }
    if (clip) {
      Remember(path, clip);
    } else {
      Log::Error("{}", error);
    }
    for (auto& waiter : waiters) {
      waiter.done(clip);
      waiter.operation->Complete(error);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::string> queue_;
  std::map<std::string, std::vector<Waiter>> pending_;
  std::thread thread_;
  bool quit_ = false;
};

Loader& Loads() {
  static Loader loader;
  return loader;
}

}  // namespace

namespace audio_detail {

/// The clip of a path, read now unless someone holds it already; logs what went wrong.
std::shared_ptr<AudioClip> LoadClipNow(const std::string& path) {
  if (auto clip = Cached(path)) return clip;
  std::string error;
  auto clip = AudioClip::LoadResource(path, error);
  if (!clip) {
    Log::Error("{}", error);
    return nullptr;
  }
  Remember(path, clip);
  return clip;
}

}  // namespace audio_detail

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path, std::string& error) {
  std::string readError;
  auto bytes = Content::Read(path, &readError);
  if (!bytes) {
    error = "Cannot read the sound " + path + ": " + readError;
    return nullptr;
  }
  auto clip = FromWav(*bytes, path, error);
  if (clip) clip->path_ = path;
  return clip;
}

std::shared_ptr<AsyncOperation> AudioClip::LoadAsync(std::string path, Action<std::shared_ptr<AudioClip>> done) {
  auto operation = std::make_shared<AsyncOperation>();
  if (auto clip = Cached(path)) {
    MainThread::Post([clip, done, operation] {
      done(clip);
      operation->Complete();
    });
    return operation;
  }
  Loads().Request(path, {std::move(done), operation});
  return operation;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string_view source, std::string& error) {
  auto fail = [&](std::string_view why) -> std::shared_ptr<AudioClip> {
    error = fmt::format("The sound {} cannot be read: {}", source, why);
    return nullptr;
  };
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE")
    return fail("it is not a WAV file");

  std::uint16_t encoding = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t frequency = 0;
  bool haveFormat = false;
  std::string_view data;
  bool haveData = false;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    std::string_view id = bytes.substr(at, 4);
    std::size_t size = Read32(bytes.data() + at + 4);
    std::size_t body = at + 8;
    std::size_t available = std::min(size, bytes.size() - body);
    if (id == "fmt ") {
      if (available < 16) return fail("its format chunk is too short");
      const char* f = bytes.data() + body;
      encoding = Read16(f);
      channels = Read16(f + 2);
      frequency = Read32(f + 4);
      blockAlign = Read16(f + 12);
      bits = Read16(f + 14);
      if (encoding == kFormatExtensible) {
        if (available < 40) return fail("its extensible format chunk is too short");
        encoding = Read16(f + 24);
      }
      haveFormat = true;
    } else if (id == "data") {
      // A file cut short keeps the samples it has.
      data = bytes.substr(body, available);
      haveData = true;
    }
    if (size > bytes.size() - body) break;
    at = body + size + (size & 1);
  }
  if (!haveFormat) return fail("it has no format chunk");
  if (!haveData) return fail("it has no data chunk");
  if (encoding != kFormatPcm && encoding != kFormatFloat)
    return fail(fmt::format("encoding {} is not supported (PCM or float only)", encoding));
  if (channels != 1 && channels != 2) return fail(fmt::format("{} channels are not supported (1 or 2)", channels));
  bool bitsOk =
      encoding == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bitsOk) return fail(fmt::format("{}-bit samples are not supported", bits));
  if (frequency < 1000 || frequency > 384000) return fail(fmt::format("a rate of {} Hz is not supported", frequency));
  int bytesPerSample = bits / 8;
  if (blockAlign != channels * bytesPerSample) return fail("its block size does not match its samples");

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = StemOf(source);
  clip->channels_ = channels;
  clip->frequency_ = static_cast<int>(frequency);
  std::size_t samples = data.size() / blockAlign * channels;
  clip->samples_.resize(samples);
  for (std::size_t i = 0; i < samples; ++i)
    clip->samples_[i] = Convert(data.data() + i * bytesPerSample, bits, encoding);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int channels, int frequency,
                                                  const std::vector<float>& interleaved) {
  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels == 2 ? 2 : 1;
  clip->frequency_ = std::clamp(frequency, 1000, 384000);
  clip->samples_.reserve(interleaved.size());
  for (float sample : interleaved) clip->samples_.push_back(FromFloat(sample));
  if (clip->channels_ == 2 && clip->samples_.size() % 2) clip->samples_.pop_back();
  return clip;
}

AudioClip::~AudioClip() {
  if (buffer_ && bufferDevice_ == audio_detail::Device::Generation()) audio_detail::Device::DeleteBuffer(buffer_);
}

std::int64_t AudioClip::Frames() const { return static_cast<std::int64_t>(samples_.size()) / channels_; }
float AudioClip::Length() const { return static_cast<float>(static_cast<double>(Frames()) / frequency_); }

unsigned AudioClip::DeviceBuffer() {
  if (!audio_detail::Device::Active()) return 0;
  if (buffer_ && bufferDevice_ == audio_detail::Device::Generation()) return buffer_;
  buffer_ = audio_detail::Device::MakeBuffer(samples_, channels_, frequency_);
  bufferDevice_ = audio_detail::Device::Generation();
  return buffer_;
}

void AudioClip::DropDeviceBuffer() {
  if (buffer_ && bufferDevice_ == audio_detail::Device::Generation()) audio_detail::Device::DeleteBuffer(buffer_);
  buffer_ = 0;
}

}  // namespace engine

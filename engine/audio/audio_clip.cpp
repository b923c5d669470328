#include "engine/audio/audio_clip.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fstream>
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

/// Where a WAV file keeps its format and its samples.
struct WavLayout {
  std::uint16_t encoding = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t frequency = 0;
  bool haveFormat = false, haveData = false;
  /// The samples' place in the file; a file cut short keeps the samples it has.
  std::size_t dataAt = 0, dataSize = 0;
  /// False when a chunk that matters lies past the bytes looked at (`head` was only the start of the file).
  bool complete = true;
  /// A format chunk too short for what it says, or null.
  const char* shortFormat = nullptr;
  /// Why these samples cannot be read, or empty.
  std::string Refusal() const;
};

/// Walks the chunks of a WAV file of `fileSize` bytes, of which `head` holds the first.
WavLayout LayoutOf(std::string_view head, std::size_t fileSize) {
  WavLayout wav;
  for (std::size_t at = 12; at + 8 <= fileSize;) {
    if (at + 8 > head.size()) {
      wav.complete = false;
      break;
    }
    std::string_view id = head.substr(at, 4);
    std::size_t size = Read32(head.data() + at + 4);
    std::size_t body = at + 8;
    std::size_t available = std::min(size, fileSize - body);
    if (id == "fmt ") {
      if (body + std::min<std::size_t>(available, 40) > head.size()) {
        wav.complete = false;
        break;
      }
      wav.haveFormat = true;
      if (available < 16) {
        wav.shortFormat = "its format chunk is too short";
        break;
      }
      const char* f = head.data() + body;
      wav.encoding = Read16(f);
      wav.channels = Read16(f + 2);
      wav.frequency = Read32(f + 4);
      wav.blockAlign = Read16(f + 12);
      wav.bits = Read16(f + 14);
      if (wav.encoding == kFormatExtensible) {
        if (available < 40) {
          wav.shortFormat = "its extensible format chunk is too short";
          break;
        }
        wav.encoding = Read16(f + 24);
      }
    } else if (id == "data") {
      wav.dataAt = body;
      wav.dataSize = available;
      wav.haveData = true;
    }
    if (size > fileSize - body) break;
    at = body + size + (size & 1);
  }
  return wav;
}

std::string WavLayout::Refusal() const {
  if (shortFormat) return shortFormat;
  if (!haveFormat) return "it has no format chunk";
  if (!haveData) return "it has no data chunk";
  if (encoding != kFormatPcm && encoding != kFormatFloat)
    return fmt::format("encoding {} is not supported (PCM or float only)", encoding);
  if (channels != 1 && channels != 2) return fmt::format("{} channels are not supported (1 or 2)", channels);
  bool bitsOk =
      encoding == kFormatPcm ? (bits == 8 || bits == 16 || bits == 24 || bits == 32) : (bits == 32 || bits == 64);
  if (!bitsOk) return fmt::format("{}-bit samples are not supported", bits);
  if (frequency < 1000 || frequency > 384000) return fmt::format("a rate of {} Hz is not supported", frequency);
  if (blockAlign != channels * (bits / 8)) return "its block size does not match its samples";
  return {};
}

/// Clips by content path (and the folders it was looked up in). A clip that nobody holds any more is kept a while, as
/// a world change lets go of every sound of the world left and the next one plays most of them again (its music and
/// ambience too: going back and forth between the keep and a world holds three tracks): see `KeptClipLimits`.
struct ClipCache {
  struct Entry {
    std::weak_ptr<AudioClip> clip;
    /// Held by the cache too while the clip is small enough to be kept.
    std::shared_ptr<AudioClip> kept;
    std::size_t bytes = 0;
    /// The cache's clock when it found itself the only holder; negative while others hold the clip.
    double unheldSince = -1;
  };
  std::mutex mutex;
  std::map<std::string, Entry, std::less<>> clips;
  /// Seconds of play, as the sound system's frames count them.
  double clock = 0;
};

ClipCache& Cache() {
  // Never freed: the clips it keeps would otherwise be freed at exit after the device's state they name.
  static auto* cache = new ClipCache();
  return *cache;
}

std::string CacheKey(const std::string& path) {
  return Content::ContentDir() + '\n' + Content::GeneratedDir() + '\n' + path;
}

std::shared_ptr<AudioClip> Cached(const std::string& path) {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto found = cache.clips.find(CacheKey(path));
  return found == cache.clips.end() ? nullptr : found->second.clip.lock();
}

void Remember(const std::string& path, const std::shared_ptr<AudioClip>& clip) {
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  auto& entry = cache.clips[CacheKey(path)];
  entry.clip = clip;
  entry.bytes = clip->Samples().size() * sizeof(std::int16_t);
  entry.kept = entry.bytes <= audio_detail::KeptClipLimits().clipBytes ? clip : nullptr;
  entry.unheldSince = -1;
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

ClipLimits& KeptClipLimits() {
  static ClipLimits limits;
  return limits;
}

void KeepClips(float seconds) {
  const ClipLimits& limits = KeptClipLimits();
  auto& cache = Cache();
  std::lock_guard lock(cache.mutex);
  cache.clock += seconds;
  // Under the lock nobody takes a clip from the cache, so one found held by the cache alone stays so meanwhile.
  std::size_t unheldBytes = 0;
  for (auto& [key, entry] : cache.clips) {
    if (!entry.kept) continue;
    if (entry.kept.use_count() > 1) {
      entry.unheldSince = -1;
      continue;
    }
    if (entry.unheldSince < 0) {
      entry.unheldSince = cache.clock;
      entry.kept->DropDeviceBuffer();
    }
    if (cache.clock - entry.unheldSince > limits.seconds)
      entry.kept.reset();
    else
      unheldBytes += entry.bytes;
  }
  while (unheldBytes > limits.totalBytes) {
    ClipCache::Entry* longest = nullptr;
    for (auto& [key, entry] : cache.clips)
      if (entry.kept && entry.unheldSince >= 0 && (!longest || entry.unheldSince < longest->unheldSince))
        longest = &entry;
    unheldBytes -= longest->bytes;
    longest->kept.reset();
  }
  std::erase_if(cache.clips, [](const auto& entry) { return !entry.second.kept && entry.second.clip.expired(); });
}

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

std::shared_ptr<AudioClip> AudioClip::ReadSixteenBits(const std::string& path) {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  auto file = Content::IsSafePath(path) ? Content::Resolve(path) : std::nullopt;
  if (!file) return nullptr;
  std::ifstream stream(*file, std::ios::binary | std::ios::ate);
  if (!stream) return nullptr;
  auto fileSize = static_cast<std::size_t>(std::max<std::streamoff>(stream.tellg(), 0));
  std::string head(std::min<std::size_t>(fileSize, 4096), '\0');
  stream.seekg(0);
  if (!stream.read(head.data(), static_cast<std::streamsize>(head.size()))) return nullptr;
  if (head.size() < 12 || head.compare(0, 4, "RIFF") != 0 || head.compare(8, 4, "WAVE") != 0) return nullptr;
  WavLayout wav = LayoutOf(head, fileSize);
  if (!wav.complete || !wav.Refusal().empty() || wav.encoding != kFormatPcm || wav.bits != 16) return nullptr;

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = StemOf(path);
  clip->channels_ = wav.channels;
  clip->frequency_ = static_cast<int>(wav.frequency);
  clip->samples_.resize(wav.dataSize / wav.blockAlign * wav.channels);
  stream.seekg(static_cast<std::streamoff>(wav.dataAt));
  if (!stream.read(reinterpret_cast<char*>(clip->samples_.data()),
                   static_cast<std::streamsize>(clip->samples_.size() * sizeof(std::int16_t))))
    return nullptr;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadResource(const std::string& path, std::string& error) {
  // Samples of 16 bits, as the generator writes them, go from the file straight into the clip: the file's bytes
  // are never held beside them (a piece of music is some ten megabytes). Anything else is read whole and decoded.
  if (auto clip = ReadSixteenBits(path)) {
    clip->path_ = path;
    return clip;
  }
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
  WavLayout wav = LayoutOf(bytes, bytes.size());
  if (auto why = wav.Refusal(); !why.empty()) return fail(why);

  auto clip = std::shared_ptr<AudioClip>(new AudioClip());
  clip->name_ = StemOf(source);
  clip->channels_ = wav.channels;
  clip->frequency_ = static_cast<int>(wav.frequency);
  int bytesPerSample = wav.bits / 8;
  std::size_t samples = wav.dataSize / wav.blockAlign * wav.channels;
  clip->samples_.resize(samples);
  const char* data = bytes.data() + wav.dataAt;
  for (std::size_t i = 0; i < samples; ++i)
    clip->samples_[i] = Convert(data + i * bytesPerSample, wav.bits, wav.encoding);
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

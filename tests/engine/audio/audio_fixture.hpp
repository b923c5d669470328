/*
 * Test support for sound: one half builds tones as plain samples, WAV bytes or ready clips, the
 * other is a test base that runs a scene with the sound system installed. The output chosen at
 * construction is kept until SetUp, where the scene comes up before the sound. Tests then make
 * sources, step frames by hand and read the state back.
 */
#pragma once
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_source.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

namespace audio_fixture {

/// A WAV file's bytes: `encoding` 1 (PCM) or 3 (float), samples interleaved in -1..1.
inline std::string Wav(const std::vector<double>& samples, int channels = 1, int frequency = 8000, int bits = 16,
                       int encoding = 1) {
  std::string data;
  for (double sample : samples) {
    char bytes[8] = {};
    if (encoding == 3 && bits == 32) {
      float value = static_cast<float>(sample);
      std::memcpy(bytes, &value, 4);
    } else if (encoding == 3) {
      std::memcpy(bytes, &sample, 8);
    } else if (bits == 8) {
      // Eight-bit samples are stored unsigned around 128: 0 becomes 128, 1 becomes 255 and -1
      // becomes 1.
      bytes[0] = static_cast<char>(static_cast<int>(std::lround(sample * 127)) + 128);
    } else {
      // Full scale is one less than the power of two, so that 1 still fits: at 16 bits 0.5 gives
      // 16383.5, rounded to 16384 and written low byte first as 00 40.
      auto value = static_cast<std::int64_t>(std::llround(sample * (std::pow(2.0, bits - 1) - 1)));
      for (int i = 0; i < bits / 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    data.append(bytes, bits / 8);
  }
  auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
  auto u16 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8)}; };
  std::string format = u16(encoding) + u16(channels) + u32(frequency) + u32(frequency * channels * bits / 8) +
                       u16(channels * bits / 8) + u16(bits);
  // The RIFF size counts what follows it: 4 + 8 + 16 + 8 = 36 bytes, plus the samples.
  std::string body = "WAVE" + std::string("fmt ") + u32(format.size()) + format + "data" + u32(data.size()) + data;
  return "RIFF" + u32(body.size()) + body;
}

/// `seconds` of a sine of `hertz` at `amplitude`, mono.
inline std::vector<double> Sine(double hertz, double seconds, int frequency, double amplitude = 0.5) {
  // The count is cut down to a whole number: 0.5 s at 48000 makes 24000 samples.
  std::vector<double> samples(static_cast<std::size_t>(seconds * frequency));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = amplitude * std::sin(2 * M_PI * hertz * i / frequency);
  return samples;
}

inline std::shared_ptr<engine::AudioClip> SineClip(double hertz, double seconds, int frequency = 48000,
                                                   double amplitude = 0.5) {
  std::vector<float> samples;
  for (double s : Sine(hertz, seconds, frequency, amplitude)) samples.push_back(static_cast<float>(s));
  return engine::AudioClip::FromSamples("tone", 1, frequency, samples);
}

}  // namespace audio_fixture

/// A scene on a manual clock with the sound system installed on `output`.
class AudioTest : public SceneTest {
 protected:
  explicit AudioTest(engine::AudioOutput output = engine::AudioOutput::None) : output_(output) {}
  void SetUp() override {
    SceneTest::SetUp();
    engine::Audio::Install(output_);
  }
  void TearDown() override {
    // Not the mirror of SetUp: the sound system is still installed while the scene is torn down.
    SceneTest::TearDown();
    engine::Audio::Shutdown();
  }
  /// Runs frames until `done` holds, sleeping a little between them, for work done on other threads.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 10) {
    // The limit is real time, since the scene's clock moves by frames alone and says nothing about
    // how long another thread has had.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is asked before the limit, so one that already holds runs no frame, and one
    // met by the last frame still counts.
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  engine::AudioSource* MakeSource(const std::shared_ptr<engine::AudioClip>& clip) {
    // A new object for each call. The clip may be null, for a source that is to play one-shots or
    // just be configured.
    auto* object = engine::Object::Create("speaker");
    auto* source = object->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    return source;
  }

  engine::AudioOutput output_;
};

/*
 * Builds sounds as plain sample arrays and turns them into 16-bit WAV bytes. Tone, Noise and Pluck
 * start from Sound::Silence and fill a mono buffer; Envelope, Fade, Filter and Reverb rework a
 * sound in place, and Mix layers one sound onto another. Lengths in seconds become whole frames
 * through the sound's own rate, so sounds that meet in Mix need the same rate. Samples may pass
 * full scale on the way, since ToWav clamps them at the end.
 */
#include "tools/generator/kit/audio.hpp"

#include <algorithm>
#include <cmath>

#include "tools/generator/kit/gltf_writer.hpp"

namespace art {

// The length is cut to whole frames before it is multiplied by the channels, so no frame is left
// half filled: 0.5 s at 44100 Hz in stereo gives 22050 frames and 44100 samples. A negative length
// gives an empty sound.
Sound Sound::Silence(float seconds, int rate, int channels) {
  Sound s;
  s.rate = rate;
  s.channels = channels;
  s.samples.assign(static_cast<size_t>(std::max(0.0f, seconds) * rate) * channels, 0.0f);
  return s;
}

void Sound::Mix(const Sound& other, float at, float gain, float pan) {
  size_t start = static_cast<size_t>(std::max(0.0f, at) * rate);
  size_t frames = other.Frames();
  if (Frames() < start + frames) samples.resize((start + frames) * channels, 0.0f);
  // Equal-power pan: the squares of the two gains add up to 1 at every position from -1 to 1. At
  // pan 0 both are 0.707, and the factor 1.414 below brings them back to 1, so a centred mono
  // sound keeps its level.
  float left = std::sqrt(0.5f * (1 - pan)), right = std::sqrt(0.5f * (1 + pan));
  for (size_t f = 0; f < frames; ++f) {
    if (channels == other.channels) {
      for (int c = 0; c < channels; ++c) samples[(start + f) * channels + c] += other.samples[f * channels + c] * gain;
    } else if (channels == 2 && other.channels == 1) {
      float v = other.samples[f] * gain;
      samples[(start + f) * 2] += v * left * 1.41421356f;
      samples[(start + f) * 2 + 1] += v * right * 1.41421356f;
    } else {
      float v = 0;
      for (int c = 0; c < other.channels; ++c) v += other.samples[f * other.channels + c];
      samples[start + f] += v / other.channels * gain;
    }
  }
}

void Sound::Normalise(float peak) {
  float top = 0;
  for (float v : samples) top = std::max(top, std::abs(v));
  // A silent sound stays as it is, as the division below would be by zero.
  if (top <= 0) return;
  for (float& v : samples) v *= peak / top;
}

void Sound::WrapTail(float seconds) {
  size_t keep = static_cast<size_t>(seconds * rate) * channels;
  if (samples.size() <= keep) {
    samples.resize(keep, 0.0f);
    return;
  }
  // A tail longer than the loop wraps round again: with 4 samples kept, sample 9 lands on 1.
  // `keep` is a whole number of frames, so left stays on left.
  for (size_t i = keep; i < samples.size(); ++i) samples[(i - keep) % keep] += samples[i];
  samples.resize(keep);
}

void Sound::SoftClip(float drive) {
  // Dividing by tanh(drive) maps an input of 1 to 1 and lifts quieter samples: with drive 2, 0.5
  // becomes 0.762 / 0.964 = 0.79.
  for (float& v : samples) v = std::tanh(v * drive) / std::tanh(drive);
}

std::vector<uint8_t> Sound::ToWav() const {
  std::vector<uint8_t> out;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(36 + bytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate * channels * 2));
  put16(static_cast<uint16_t>(channels * 2));
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(bytes);
  for (float v : samples) {
    // Clamping comes before the conversion, so a sample of 1.3 is written as 32767 and does not
    // wrap to a negative value.
    int s = static_cast<int>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    put16(static_cast<uint16_t>(static_cast<int16_t>(s)));
  }
  return out;
}

void Sound::SaveWav(const std::string& path) const { WriteFile(path, ToWav()); }

Sound Tone(Wave wave, float from, float to, float seconds, Random& random, int rate) {
  Sound s = Sound::Silence(seconds, rate);
  double phase = 0;
  size_t n = s.samples.size();
  float ratio = from > 0 && to > 0 ? to / from : 1.0f;
  for (size_t i = 0; i < n; ++i) {
    float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    float f = from * std::pow(ratio, t);
    // Phase is summed step by step and not computed from the time, so the wave stays continuous
    // while the frequency glides.
    phase += f / rate;
    phase -= std::floor(phase);
    float p = static_cast<float>(phase), v = 0;
    switch (wave) {
      case Wave::Sine: v = std::sin(2 * kPi * p); break;
      case Wave::Triangle: v = 4 * std::abs(p - 0.5f) - 1; break;
      case Wave::Saw: v = 2 * p - 1; break;
      case Wave::Square: v = p < 0.5f ? 1.0f : -1.0f; break;
      case Wave::Noise: v = random.Range(-1, 1); break;
    }
    s.samples[i] = v;
  }
  return s;
}

Sound Noise(float seconds, int colour, Random& random, int rate) {
  Sound s = Sound::Silence(seconds, rate);
  float b0 = 0, b1 = 0, b2 = 0, brown = 0;
  for (float& v : s.samples) {
    float white = random.Range(-1, 1);
    if (colour == 0) {
      v = white;
    } else if (colour == 1) {
      b0 = 0.99765f * b0 + white * 0.0990460f;
      b1 = 0.96300f * b1 + white * 0.2965164f;
      b2 = 0.57000f * b2 + white * 1.0526913f;
      v = (b0 + b1 + b2 + white * 0.1848f) * 0.25f;
    } else {
      brown = (brown + 0.02f * white) / 1.02f;
      v = brown * 3.5f;
    }
  }
  return s;
}

Sound Pluck(float frequency, float seconds, float brightness, float decay, Random& random, int rate) {
  Sound s = Sound::Silence(seconds, rate);
  // The line holds one period, cut to whole samples, so high notes are tuned more coarsely: 440 Hz
  // at 44100 Hz gives 100 samples.
  size_t period = std::max<size_t>(2, static_cast<size_t>(rate / frequency));
  std::vector<float> line(period);
  for (auto& v : line) v = random.Range(-1, 1);
  // Soften the initial burst for darker strings.
  for (int pass = 0; pass < static_cast<int>((1 - brightness) * 4); ++pass)
    for (size_t i = 1; i < period; ++i) line[i] = 0.5f * (line[i] + line[i - 1]);
  size_t at = 0;
  for (float& v : s.samples) {
    size_t next = (at + 1) % period;
    float out = line[at];
    // Averaging with the next sample on every trip round the line wears the high partials down
    // faster than the low ones, as in a real string.
    line[at] = decay * 0.5f * (line[at] + line[next]);
    v = out;
    at = next;
  }
  return s;
}

// 4.6 is about ln(100), so the level is down to 1% once `decay` seconds have passed after the
// hold; what follows goes on falling and is not cut.
void Envelope(Sound& s, float attack, float hold, float decay) {
  size_t n = s.Frames();
  for (size_t f = 0; f < n; ++f) {
    float t = static_cast<float>(f) / s.rate;
    float g;
    if (t < attack)
      g = attack > 0 ? t / attack : 1.0f;
    else if (t < attack + hold)
      g = 1.0f;
    else
      g = decay > 0 ? std::exp(-(t - attack - hold) / decay * 4.6f) : 0.0f;
    for (int c = 0; c < s.channels; ++c) s.samples[f * s.channels + c] *= g;
  }
}

void Fade(Sound& s, float in, float out) {
  size_t n = s.Frames();
  float total = s.Seconds();
  for (size_t f = 0; f < n; ++f) {
    float t = static_cast<float>(f) / s.rate;
    float g = 1;
    if (in > 0 && t < in) g *= t / in;
    if (out > 0 && t > total - out) g *= std::max(0.0f, (total - t) / out);
    for (int c = 0; c < s.channels; ++c) s.samples[f * s.channels + c] *= g;
  }
}

void Filter(Sound& s, FilterKind kind, float from, float to, float q) {
  size_t n = s.Frames();
  float ratio = to / from;
  for (int c = 0; c < s.channels; ++c) {
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t f = 0; f < n; ++f) {
      float t = n > 1 ? static_cast<float>(f) / static_cast<float>(n - 1) : 0.0f;
      float fc = std::clamp(from * std::pow(ratio, t), 10.0f, s.rate * 0.45f);
      float w = 2 * kPi * fc / s.rate, alpha = std::sin(w) / (2 * q), cw = std::cos(w);
      float b0, b1, b2;
      if (kind == FilterKind::LowPass) {
        b0 = (1 - cw) / 2;
        b1 = 1 - cw;
        b2 = (1 - cw) / 2;
      } else if (kind == FilterKind::HighPass) {
        b0 = (1 + cw) / 2;
        b1 = -(1 + cw);
        b2 = (1 + cw) / 2;
      } else {
        b0 = alpha;
        b1 = 0;
        b2 = -alpha;
      }
      float a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
      float& x = s.samples[f * s.channels + c];
      float y = (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
      // `x` refers to the sample in the buffer, so the input must be saved in x1 before y
      // overwrites it.
      x2 = x1;
      x1 = x;
      y2 = y1;
      y1 = y;
      x = y;
    }
  }
}

void Reverb(Sound& s, float size, float mix) {
  // Four combs and two all-passes per channel, with slightly different lengths left and right.
  const int combs[4] = {1557, 1617, 1491, 1422};
  const int passes[2] = {225, 556};
  // The clamp holds the feedback between 0.7 and 0.98; at 1 the combs would not die out.
  float feedback = 0.7f + 0.28f * std::clamp(size, 0.0f, 1.0f);
  // The sound is not made longer, so the echo ends with the last frame; it needs silence at the
  // end to ring out.
  size_t n = s.Frames();
  float scale = s.rate / 44100.0f;
  for (int c = 0; c < s.channels; ++c) {
    std::vector<std::vector<float>> comb(4), pass(2);
    std::vector<size_t> ci(4, 0), pi(2, 0);
    std::vector<float> low(4, 0);
    for (int k = 0; k < 4; ++k) comb[k].assign(static_cast<size_t>((combs[k] + 23 * c) * scale * (0.6f + size)), 0);
    for (int k = 0; k < 2; ++k) pass[k].assign(static_cast<size_t>((passes[k] + 11 * c) * scale), 0);
    for (size_t f = 0; f < n; ++f) {
      float in = s.samples[f * s.channels + c];
      float out = 0;
      for (int k = 0; k < 4; ++k) {
        float y = comb[k][ci[k]];
        low[k] = y * 0.8f + low[k] * 0.2f;
        comb[k][ci[k]] = in + low[k] * feedback;
        ci[k] = (ci[k] + 1) % comb[k].size();
        out += y;
      }
      out *= 0.25f;
      for (int k = 0; k < 2; ++k) {
        float b = pass[k][pi[k]];
        float y = -out + b;
        pass[k][pi[k]] = out + b * 0.5f;
        pi[k] = (pi[k] + 1) % pass[k].size();
        out = y;
      }
      s.samples[f * s.channels + c] = in * (1 - mix) + out * mix;
    }
  }
}

// Twelve semitones double the frequency; -9 gives 440 * 2^-0.75 = 261.6 Hz.
float NoteFrequency(float semitonesFromA4) { return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f); }

}  // namespace art

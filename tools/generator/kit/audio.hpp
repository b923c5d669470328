#pragma once
// Sound synthesis: oscillators, noise, envelopes, filters, plucked strings, a small reverb, and WAV output.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/generator/kit/math.hpp"

namespace art {

/// Interleaved floating-point samples in [-1, 1].
struct Sound {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;

  size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
  float Seconds() const { return static_cast<float>(Frames()) / static_cast<float>(rate); }
  static Sound Silence(float seconds, int rate = 44100, int channels = 1);

  /// Adds `other` (same rate, mono or the same channels) starting at `at` seconds, scaled by `gain`, panned
  /// (-1 left, +1 right) when this sound is stereo and the other mono.
  void Mix(const Sound& other, float at, float gain = 1.0f, float pan = 0.0f);
  /// Scales so the loudest sample reaches `peak`.
  void Normalise(float peak = 0.89f);
  /// Adds what runs past `seconds` back onto the start and cuts there, so the sound loops without a seam.
  void WrapTail(float seconds);
  /// Gentle saturation that keeps peaks under 1.
  void SoftClip(float drive = 1.0f);
  std::vector<uint8_t> ToWav() const;
  void SaveWav(const std::string& path) const;
};

enum class Wave { Sine, Triangle, Saw, Square, Noise };

/// One voice: a wave whose frequency glides exponentially from `from` to `to` over the duration.
Sound Tone(Wave wave, float from, float to, float seconds, Random& random, int rate = 44100);

/// Coloured noise: 0 white, 1 pink-ish, 2 brown.
Sound Noise(float seconds, int colour, Random& random, int rate = 44100);

/// A plucked string (Karplus-Strong): `brightness` 0..1, `decay` the share of energy kept each period.
Sound Pluck(float frequency, float seconds, float brightness, float decay, Random& random, int rate = 44100);

/// Attack, then exponential decay to silence over the rest; `hold` keeps the level for that long first.
void Envelope(Sound& s, float attack, float hold, float decay);
/// Fades in and out over the given seconds.
void Fade(Sound& s, float in, float out);

enum class FilterKind { LowPass, HighPass, BandPass };
/// A resonant two-pole filter whose cutoff glides exponentially from `from` to `to`.
void Filter(Sound& s, FilterKind kind, float from, float to, float q);

/// A small room or hall: `size` 0..1, `mix` the share of the wet signal.
void Reverb(Sound& s, float size, float mix);

/// Frequency of a note counted in semitones from A4 (440 Hz).
float NoteFrequency(float semitonesFromA4);

}  // namespace art

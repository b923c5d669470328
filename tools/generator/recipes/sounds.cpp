// Sounds, music and ambience loops from content/art/audio/*.json. A sound is layers of tones, noises and plucks,
// each shaped by an envelope and a filter, placed once or scattered over the length; music is composed from a
// chord cycle, a bass line, pads, a plucked melody that walks the scale, and drums.

#include <cmath>
#include <future>
#include <nlohmann/json.hpp>

#include "tools/generator/kit/audio.hpp"
#include "tools/generator/kit/math.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

namespace {

using json = nlohmann::json;

// Names must match exactly, case included. An unknown one throws instead of falling back to a
// default, and for sounds and ambience BuildSounds adds the entry's name to the message.
Wave WaveOf(const std::string& name) {
  if (name == "sine") return Wave::Sine;
  if (name == "triangle") return Wave::Triangle;
  if (name == "saw") return Wave::Saw;
  if (name == "square") return Wave::Square;
  if (name == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave " + name);
}

FilterKind FilterOf(const std::string& name) {
  if (name == "low") return FilterKind::LowPass;
  if (name == "high") return FilterKind::HighPass;
  if (name == "band") return FilterKind::BandPass;
  throw std::runtime_error("unknown filter " + name);
}

/// One layer, once: its source, envelope and filter; `pitch` scales every frequency.
Sound Layer(const json& l, Random& random, float pitch, int rate) {
  // The same 0.3 default stands in Render's test for layers that fill the loop, so the two must
  // change together.
  float length = l.value("length", 0.3f);
  Sound s;
  if (l.contains("tone")) {
    // One entry gives a steady pitch, two give a glide: [440, 220] at pitch 1.1 runs from 484 to
    // 242 Hz.
    auto f = l.at("freq");
    s = Tone(WaveOf(l["tone"]), f[0].get<float>() * pitch, f[f.size() > 1 ? 1 : 0].get<float>() * pitch, length, random,
             rate);
  } else if (l.contains("noise")) {
    s = Noise(length, l["noise"], random, rate);
  } else if (l.contains("pluck")) {
    s = Pluck(l["pluck"].get<float>() * pitch, length, l.value("bright", 0.6f), l.value("decay", 0.996f), random, rate);
  } else {
    throw std::runtime_error("a layer needs tone, noise or pluck");
  }
  // Works on tone layers only, since it reads `tone` and `freq` again. The value is a ratio, not
  // an offset: 1.01 puts the second voice of a 440 Hz tone at 444.4 Hz.
  if (l.contains("detune")) {
    // A second voice slightly off pitch, for width and body.
    auto f = l.at("freq");
    float d = l["detune"];
    Sound t = Tone(WaveOf(l["tone"]), f[0].get<float>() * pitch * d, f[f.size() > 1 ? 1 : 0].get<float>() * pitch * d,
                   length, random, rate);
    s.Mix(t, 0, 1.0f);
  }
  if (l.contains("filter")) {
    // The entries are kind, first cutoff, second cutoff and an optional fourth that falls back to
    // 0.7. The cutoffs stay where they are when the pitch varies, unless `filterPitch` is set.
    auto f = l["filter"];
    Filter(s, FilterOf(f[0]), f[1].get<float>() * (l.value("filterPitch", false) ? pitch : 1.0f),
           f[2].get<float>() * (l.value("filterPitch", false) ? pitch : 1.0f), f.size() > 3 ? f[3].get<float>() : 0.7f);
  }
  if (l.contains("env")) {
    auto e = l["env"];
    Envelope(s, e[0], e[1], e[2]);
  }
  if (l.contains("fade")) Fade(s, l["fade"][0], l["fade"][1]);
  if (l.contains("lfo")) {
    // Slow swells of loudness from smooth noise.
    float rateHz = l["lfo"][0], depth = l["lfo"][1];
    // This takes a number from the shared generator, so giving a layer an lfo changes what the
    // layers after it draw.
    uint32_t seed = static_cast<uint32_t>(random.Next());
    for (size_t i = 0; i < s.samples.size(); ++i) {
      float t = static_cast<float>(i) / rate;
      float n = Noise3(glm::vec3(t * rateHz, 0.5f, 0.5f), seed);
      // Noise at 1 leaves the sample as it is and noise at -1 scales it by 1 - depth, so a depth
      // of 0.6 swings between 1.0 and 0.4.
      s.samples[i] *= 1.0f - depth * 0.5f + depth * 0.5f * n;
    }
  }
  return s;
}

Sound Render(const json& spec, uint64_t seed, float pitchVary) {
  int rate = spec.value("rate", 44100);
  bool stereo = spec.value("stereo", false);
  float length = spec.at("length");
  Random random(seed);
  // Drawn once for the whole sound, so that its layers stay in tune with each other. A pitchVary
  // of 0.06 gives 0.94 to 1.06, and zero gives exactly 1.
  float pitch = 1.0f + random.Range(-pitchVary, pitchVary);
  Sound out = Sound::Silence(length, rate, stereo ? 2 : 1);
  for (auto& l : spec.at("layers")) {
    float gain = l.value("gain", 1.0f);
    if (l.contains("every")) {
      // Scattered events across the whole length (drips, crackles, birdsong).
      float lo = l["every"][0], hi = l["every"][1];
      // The first event falls somewhere in the first `hi` seconds, and each later one follows
      // after a gap of `lo` to `hi`. Only the gap moves t forward, so `hi` must be above zero.
      for (float t = random.Range(0, hi); t < length; t += random.Range(lo, hi)) {
        float p = pitch * (1.0f + random.Range(-l.value("vary", 0.1f), l.value("vary", 0.1f)));
        // Each event is built anew, so pitch, loudness and place differ from one to the next. The
        // layer's `at` and `pan` are not read here.
        out.Mix(Layer(l, random, p, rate), t, gain * random.Range(0.5f, 1.0f), stereo ? random.Range(-0.8f, 0.8f) : 0);
      }
    } else if (spec.value("loop", false) && l.value("length", 0.3f) >= length) {
      // A layer that lasts the whole loop runs a second longer and crossfades its end into its start.
      const float overlap = 1.0f;
      // The spec is read-only, so the longer length goes into a copy. In a 10 s loop the layer
      // becomes 11 s: its last second fades out while its first fades in, and WrapTail brings the
      // two together.
      json longer = l;
      longer["length"] = length + overlap;
      Sound s = Layer(longer, random, pitch, rate);
      Fade(s, overlap, overlap);
      out.Mix(s, 0.0f, gain, l.value("pan", 0.0f));
    } else {
      out.Mix(Layer(l, random, pitch, rate), l.value("at", 0.0f), gain, l.value("pan", 0.0f));
    }
  }
  if (spec.contains("reverb")) {
    out.samples.resize(out.samples.size(), 0.0f);
    Reverb(out, spec["reverb"][0], spec["reverb"][1]);
  }
  // Wrapping waits until the layers and the reverb are in, so that sound past `length` is
  // included. It changes the levels, so normalising has to follow it.
  if (spec.value("loop", false)) out.WrapTail(length);
  out.Normalise(spec.value("peak", 0.85f));
  // One-shots end in a fade of 20 ms, or a tenth of their length if that is shorter: 10 ms for a
  // 0.1 s sound. On a loop this would leave a dip at the seam.
  if (!spec.value("loop", false)) Fade(out, 0.0f, std::min(0.02f, length * 0.1f));
  return out;
}

/// Music: bars of a chord cycle in a scale, with pads, bass, a plucked melody and drums, looped seamlessly.
Sound Compose(const json& m, uint64_t seed) {
  const int rate = 44100;
  Random random(seed);
  float bpm = m.at("bpm");
  int bars = m.at("bars"), beats = m.value("beats", 4);
  // All in seconds: 120 bpm, 4 beats and 8 bars give a beat of 0.5, a bar of 2 and a length of 16.
  float beat = 60.0f / bpm, bar = beat * beats, length = bar * bars;
  std::vector<int> scale = m.at("scale").get<std::vector<int>>();
  std::vector<int> chords = m.at("chords").get<std::vector<int>>();
  float root = m.at("root");
  // Turns a scale degree, which may be negative or beyond the scale, into a note number with 12 to
  // the octave. With seven notes, degree 9 is scale[2] an octave up and degree -1 is scale[6] an
  // octave down. The scale must not be empty.
  auto degree = [&](int d, int octave) {
    int n = static_cast<int>(scale.size());
    int wrapped = ((d % n) + n) % n;
    int oct = (d - wrapped) / n;
    return root + scale[wrapped] + 12.0f * (oct + octave);
  };
  // The extra four seconds make room for notes that ring past the last bar, until WrapTail deals
  // with them.
  Sound out = Sound::Silence(length + 4.0f, rate, 2);
  int walk = 2;  // where the melody stands on the scale
  for (int b = 0; b < bars; ++b) {
    int chord = chords[b % chords.size()];
    float t0 = b * bar;
    if (m.contains("pad")) {
      const json& p = m["pad"];
      // Every other scale degree makes the chord: in a major scale, chord 0 gives semitones 0, 4
      // and 7. The first voice sits in the centre and the others to either side.
      for (int k = 0; k < 3; ++k) {
        float f = NoteFrequency(degree(chord + 2 * k, p.value("octave", -1)));
        Sound v = Tone(WaveOf(p.value("wave", "saw")), f, f, bar + 1.5f, random, rate);
        Sound w = Tone(WaveOf(p.value("wave", "saw")), f * 1.004f, f * 1.004f, bar + 1.5f, random, rate);
        v.Mix(w, 0);
        Filter(v, FilterKind::LowPass, p.value("cutoff", 900.0f), p.value("cutoff", 900.0f) * 0.7f, 0.8f);
        // The fade-out matches the 1.5 s added to the tone's length, so it begins at the bar line
        // and overlaps the next bar's pad as that one rises.
        Fade(v, p.value("attack", 1.2f), 1.5f);
        out.Mix(v, t0, p.value("gain", 0.2f) / 3, k == 1 ? -0.4f : (k == 2 ? 0.4f : 0.0f));
      }
    }
    if (m.contains("bass")) {
      const json& p = m["bass"];
      auto pattern = p.at("pattern").get<std::vector<int>>();
      float step = bar / static_cast<float>(pattern.size());
      for (size_t i = 0; i < pattern.size(); ++i) {
        // Zero is a rest, 2 plays four scale degrees above the chord's root, and other values play
        // the root itself.
        if (!pattern[i]) continue;
        float f = NoteFrequency(degree(chord + (pattern[i] == 2 ? 4 : 0), p.value("octave", -2)));
        Sound v = Tone(Wave::Triangle, f, f, step * p.value("hold", 1.8f), random, rate);
        Sound sub = Tone(Wave::Sine, f * 0.5f, f * 0.5f, step * p.value("hold", 1.8f), random, rate);
        v.Mix(sub, 0, 0.6f);
        Filter(v, FilterKind::LowPass, 500, 300, 0.7f);
        Envelope(v, 0.01f, step * 0.4f, step * 1.2f);
        out.Mix(v, t0 + i * step, p.value("gain", 0.3f));
      }
    }
    if (m.contains("pluck")) {
      const json& p = m["pluck"];
      int steps = p.value("steps", 8);
      float step = bar / steps;
      for (int i = 0; i < steps; ++i) {
        // Skipped steps leave the walk where it was, so a low density thins the melody without
        // making it jump further between notes.
        if (random.Uniform() > p.value("density", 0.5f)) continue;
        walk += random.Integer(-2, 3);
        // The walk carries on from bar to bar and counts from the current chord, so these limits
        // keep the melody near it in every bar.
        walk = std::clamp(walk, -2, 9);
        // Lean toward the chord's own notes on strong steps.
        int d = (i % 4 == 0) ? chord + 2 * random.Integer(0, 3) : chord + walk;
        float f = NoteFrequency(degree(d, p.value("octave", 0)));
        Sound v = Pluck(f, step * 4, p.value("bright", 0.55f), p.value("decay", 0.997f), random, rate);
        out.Mix(v, t0 + i * step, p.value("gain", 0.2f) * random.Range(0.7f, 1.0f), random.Range(-0.5f, 0.5f));
      }
    }
    if (m.contains("drums")) {
      const json& p = m["drums"];
      auto kick = p.value("kick", std::vector<int>{});
      auto snare = p.value("snare", std::vector<int>{});
      auto hat = p.value("hat", std::vector<int>{});
      auto tom = p.value("tom", std::vector<int>{});
      // Each lane divides the bar by its own pattern's length, so 16 hats and 4 kicks can share a
      // 2 s bar at 0.125 s and 0.5 s steps. `make` runs once per hit, and a 2 marks an accent at
      // full gain against 0.7.
      auto lane = [&](const std::vector<int>& pattern, auto make, float gain) {
        if (pattern.empty()) return;
        float step = bar / static_cast<float>(pattern.size());
        for (size_t i = 0; i < pattern.size(); ++i)
          if (pattern[i]) out.Mix(make(), t0 + i * step, gain * (pattern[i] == 2 ? 1.0f : 0.7f));
      };
      float g = p.value("gain", 0.3f);
      lane(
          kick,
          [&] {
            Sound s = Tone(Wave::Sine, 110, 42, 0.45f, random, rate);
            Envelope(s, 0.002f, 0.02f, 0.35f);
            return s;
          },
          g);
      lane(
          tom,
          [&] {
            Sound s = Tone(Wave::Sine, 140, 90, 0.6f, random, rate);
            Sound n = Noise(0.6f, 2, random, rate);
            s.Mix(n, 0, 0.5f);
            Envelope(s, 0.002f, 0.03f, 0.5f);
            return s;
          },
          g * 0.8f);
      lane(
          snare,
          [&] {
            Sound s = Noise(0.3f, 0, random, rate);
            Filter(s, FilterKind::BandPass, 1800, 1200, 0.9f);
            Envelope(s, 0.001f, 0.01f, 0.2f);
            return s;
          },
          g * 0.6f);
      lane(
          hat,
          [&] {
            Sound s = Noise(0.08f, 0, random, rate);
            Filter(s, FilterKind::HighPass, 7000, 7000, 0.7f);
            Envelope(s, 0.001f, 0.0f, 0.05f);
            return s;
          },
          g * 0.25f);
    }
    // Each drone lasts two bars plus 2 s and fades for 2 s at both ends, so its end overlaps the
    // start of the next. It holds the root whatever the chord.
    if (m.contains("drone") && b % 2 == 0) {
      const json& p = m["drone"];
      float f = NoteFrequency(root + 12.0f * p.value("octave", -2));
      Sound v = Tone(Wave::Saw, f, f, bar * 2 + 2, random, rate);
      // A ratio of 1.498 is very nearly a tempered fifth above the root.
      Sound w = Tone(Wave::Saw, f * 1.498f, f * 1.498f, bar * 2 + 2, random, rate);
      v.Mix(w, 0, 0.5f);
      Filter(v, FilterKind::LowPass, p.value("cutoff", 300.0f), p.value("cutoff", 300.0f), 0.9f);
      Fade(v, 2.0f, 2.0f);
      out.Mix(v, t0, p.value("gain", 0.15f));
    }
  }
  if (m.contains("reverb")) Reverb(out, m["reverb"][0], m["reverb"][1]);
  out.WrapTail(length);
  // Soft clipping alters the peak, so normalising comes last to set the final level.
  out.SoftClip(1.2f);
  out.Normalise(0.8f);
  return out;
}

}  // namespace

void BuildSounds(Context& c) {
  json sounds = json::parse(c.ReadText(c.Recipe("audio/sounds.json")));
  for (auto& [name, spec] : sounds.at("sounds").items()) {
    try {
      int variants = spec.value("variants", 1);
      for (int v = 0; v < variants; ++v) {
        // The file name is also the seed, so variants differ from each other while each repeats
        // its own draws on every run; renaming one changes its sound. Three variants of "step"
        // become step_1 to step_3, and a lone one keeps the plain name and unvaried pitch.
        std::string file = variants > 1 ? name + "_" + std::to_string(v + 1) : name;
        Render(spec, HashText(file), variants > 1 ? spec.value("vary", 0.06f) : 0.0f)
            .SaveWav(c.Output("sounds/" + file + ".wav"));
      }
    } catch (const std::exception& e) {
      throw std::runtime_error("sound " + name + ": " + e.what());
    }
  }
  // This section is optional: without it the empty object makes the loop do nothing. It needs a
  // named variable because items() refers to the object without owning it.
  json ambience = sounds.value("ambience", json::object());
  for (auto& [name, spec] : ambience.items()) {
    try {
      Render(spec, HashText(name), 0.0f).SaveWav(c.Output("ambience/" + name + ".wav"));
    } catch (const std::exception& e) {
      throw std::runtime_error("ambience " + name + ": " + e.what());
    }
  }
}

void BuildMusic(Context& c) {
  // Each track is seeded from its name alone, so adding or reordering tracks leaves the others'
  // draws unchanged.
  json music = json::parse(c.ReadText(c.Recipe("audio/music.json")));
  for (auto& [name, spec] : music.at("music").items())
    Compose(spec, HashText(name)).SaveWav(c.Output("music/" + name + ".wav"));
}

}  // namespace art

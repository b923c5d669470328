/*
 * All draws come from one generator shared by the whole process, so results depend on the seed and
 * on the order in which callers draw. Public calls lock its mutex before they touch the state,
 * while the state's own methods take no lock and rely on that. Fractions and integer ranges use up
 * queued script values first; raw bits leave the queue alone. Reseeding does not empty the queue.
 */
#include "engine/core/random.hpp"

#include <cmath>
#include <deque>
#include <mutex>

namespace engine {
namespace {

/// xoshiro256** seeded through splitmix64: fast, and the same on every machine.
struct Source {
  std::uint64_t s[4]{};
  std::deque<float> script;
  std::mutex mutex;

  Source() { Seed(0x7a31f00dULL); }

  void Seed(std::uint64_t seed) {
    for (auto& word : s) {
      seed += 0x9e3779b97f4a7c15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31);
    }
  }

  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

  std::uint64_t Next() {
    std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    // Taken before s[1] is overwritten below; the sequence depends on the old value.
    std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }

  /// 0..1 inclusive of both ends.
  float Fraction() {
    if (!script.empty()) {
      float value = script.front();
      script.pop_front();
      return value;
    }
    // The top 24 bits convert to float exactly, and dividing by 2^24 - 1 rather than 2^24 lets 1
    // come out as well as 0.
    return static_cast<float>(static_cast<double>(Next() >> 40) / static_cast<double>((1ULL << 24) - 1));
  }
};

Source& State() {
  static Source source;
  return source;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  auto& source = State();
  std::lock_guard lock(source.mutex);
  source.Seed(seed);
}

int Random::Range(int low, int high) {
  if (high <= low) return low;
  auto& source = State();
  std::lock_guard lock(source.mutex);
  // Widened before subtracting, since high - low can overflow an int.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low);
  if (!source.script.empty()) {
    float fraction = source.Fraction();
    auto offset = static_cast<std::uint64_t>(std::floor(static_cast<double>(fraction) * static_cast<double>(span)));
    // A scripted 1.0 in Range(0, 10) gives offset 10, which becomes 9 to keep `high` out.
    if (offset >= span) offset = span - 1;
    return static_cast<int>(low + static_cast<std::int64_t>(offset));
  }
  return static_cast<int>(low + static_cast<std::int64_t>(source.Next() % span));
}

float Random::Range(float a, float b) {
  auto& source = State();
  std::lock_guard lock(source.mutex);
  float fraction = source.Fraction();
  return a + (b - a) * fraction;
}

float Random::Value() { return Range(0.0f, 1.0f); }

std::uint64_t Random::Bits() {
  auto& source = State();
  std::lock_guard lock(source.mutex);
  return source.Next();
}

void Random::Script(std::vector<float> fractions) {
  auto& source = State();
  std::lock_guard lock(source.mutex);
  source.script.insert(source.script.end(), fractions.begin(), fractions.end());
}

void Random::ClearScript() {
  auto& source = State();
  std::lock_guard lock(source.mutex);
  source.script.clear();
}

}  // namespace engine

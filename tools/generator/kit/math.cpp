/*
 * Supplies rotations, easing, the sRGB curve and repeatable pseudo-random values. Random carries a
 * state, so its results depend on the order of the calls, while the noise functions hash lattice
 * positions and depend only on their arguments. Changing a constant in the hashes or generators
 * changes everything derived from them.
 */
#include "tools/generator/kit/math.hpp"

#include <algorithm>
#include <cmath>

namespace art {

glm::quat EulerXYZ(glm::vec3 degrees) {
  glm::quat x = glm::angleAxis(Radians(degrees.x), glm::vec3(1, 0, 0));
  glm::quat y = glm::angleAxis(Radians(degrees.y), glm::vec3(0, 1, 0));
  glm::quat z = glm::angleAxis(Radians(degrees.z), glm::vec3(0, 0, 1));
  // A quaternion product applies its rightmost factor first, hence x at the end.
  return z * y * x;
}

float Smoothstep(float edge0, float edge1, float x) {
  // Equal edges make a hard step and avoid dividing by zero. Reversed edges work too and give a
  // falling ramp: from 1 to 0 at x = 0.25, t is 0.75 and the result about 0.84.
  if (edge0 == edge1) return x < edge0 ? 0.0f : 1.0f;
  float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

static float ChannelToLinear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

static float ChannelToSrgb(float c) {
  // Unlike the opposite conversion, this one clamps, so light brighter than 1 comes out as 1.
  c = std::clamp(c, 0.0f, 1.0f);
  return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

glm::vec3 SrgbToLinear(glm::vec3 srgb) {
  return {ChannelToLinear(srgb.r), ChannelToLinear(srgb.g), ChannelToLinear(srgb.b)};
}

glm::vec3 LinearToSrgb(glm::vec3 linear) {
  return {ChannelToSrgb(linear.r), ChannelToSrgb(linear.g), ChannelToSrgb(linear.b)};
}

uint64_t HashText(std::string_view text) {
  uint64_t hash = 1469598103934665603ull;
  // Read as unsigned, so that bytes above 127 are not sign-extended into the upper bits of the
  // hash.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

uint64_t Random::Next() {
  // The state only steps by a constant; the lines below scramble a copy, so the nth value follows
  // from the seed and n alone.
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A float holds 24 significant bits, so the top 24 convert exactly and the result cannot round up
// to 1.
float Random::Uniform() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }

int Random::Integer(int low, int high) {
  // An empty range returns without drawing a number, leaving the later sequence as it was.
  if (high <= low) return low;
  return low + static_cast<int>(Next() % static_cast<uint64_t>(high - low));
}

// A fixed value of about -1 to 1 for a lattice point. The rotations between coordinates make their
// order matter, and the unsigned casts let negative coordinates wrap predictably.
static float Lattice(int x, int y, int z, uint32_t seed) {
  uint32_t h = seed * 0x27d4eb2du;
  h ^= static_cast<uint32_t>(x) * 0x85ebca6bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<uint32_t>(y) * 0xc2b2ae35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<uint32_t>(z) * 0x165667b1u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return static_cast<float>(h & 0xffffffu) / static_cast<float>(0x7fffff) - 1.0f;
}

float Noise3(glm::vec3 p, uint32_t seed) {
  // Floor, not truncation, keeps cells even across zero: -0.25 lies in cell -1 with fraction 0.75.
  glm::vec3 cell = glm::floor(p);
  glm::vec3 f = p - cell;
  // The easing has zero slope at both ends, so neighbouring cells meet without a crease.
  glm::vec3 u = f * f * (3.0f - 2.0f * f);
  int x = static_cast<int>(cell.x), y = static_cast<int>(cell.y), z = static_cast<int>(cell.z);
  auto at = [&](int dx, int dy, int dz) { return Lattice(x + dx, y + dy, z + dz, seed); };
  float x00 = glm::mix(at(0, 0, 0), at(1, 0, 0), u.x), x10 = glm::mix(at(0, 1, 0), at(1, 1, 0), u.x);
  float x01 = glm::mix(at(0, 0, 1), at(1, 0, 1), u.x), x11 = glm::mix(at(0, 1, 1), at(1, 1, 1), u.x);
  return glm::mix(glm::mix(x00, x10, u.y), glm::mix(x01, x11, u.y), u.z);
}

float Fractal3(glm::vec3 p, uint32_t seed, int octaves) {
  float sum = 0, weight = 0.5f, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each layer has its own seed, so the layers do not repeat one pattern at different sizes.
    sum += weight * Noise3(p, seed + static_cast<uint32_t>(i) * 101u);
    total += weight;
    p *= 2.03f;
    weight *= 0.5f;
  }
  // Dividing by the weights used keeps the range of a single layer: three octaves sum to 0.875. No
  // octaves give 0.
  return total > 0 ? sum / total : 0.0f;
}

}  // namespace art

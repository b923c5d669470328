#pragma once
// Small helpers of the kit: angles, colours and a deterministic random source.

#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace art {

inline constexpr float kPi = 3.14159265358979f;

inline float Radians(float degrees) { return degrees * (kPi / 180.0f); }

/// Euler angles in degrees, applied about the parent's x axis first, then y, then z.
glm::quat EulerXYZ(glm::vec3 degrees);

/// Hermite step from 0 at `edge0` to 1 at `edge1`; clamps outside.
float Smoothstep(float edge0, float edge1, float x);

/// Colour conversions; glTF vertex colours are linear, pictures are sRGB.
glm::vec3 SrgbToLinear(glm::vec3 srgb);
glm::vec3 LinearToSrgb(glm::vec3 linear);

/// FNV-1a of a text; seeds a recipe's random source from its name so recipes do not disturb each other.
uint64_t HashText(std::string_view text);

/// A small deterministic random source (splitmix64); the same seed gives the same art on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next();
  /// A real in [0, 1).
  float Uniform();
  /// A real in [low, high).
  float Range(float low, float high) { return low + (high - low) * Uniform(); }
  /// An integer in [low, high); `low` when both are equal.
  int Integer(int low, int high);

 private:
  uint64_t state_;
};

/// Smooth value noise in [-1, 1], continuous in all three coordinates.
float Noise3(glm::vec3 p, uint32_t seed);
/// Sum of `octaves` noise layers, each at twice the frequency and half the weight of the last.
float Fractal3(glm::vec3 p, uint32_t seed, int octaves);

}  // namespace art

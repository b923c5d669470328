#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// The game's one random source: seedable, and scriptable by tests that need given draws.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  /// A whole number from `low` up to but not including `high`; `low` when the two are equal or reversed.
  static int Range(int low, int high);
  /// A real number between the two bounds, both possible, in either order.
  static float Range(float a, float b);
  /// A real number from 0 to 1, both possible.
  static float Value();
  /// Raw 64 bits, for identifiers.
  static std::uint64_t Bits();

  /// Queues values that the next real draws return (as fractions 0..1 of their range); integer draws take them too.
  static void Script(std::vector<float> fractions);
  static void ClearScript();
};

}  // namespace engine

#pragma once
#include "engine/core/math.hpp"

/// Locomotion of a character entity.
class MovementComponent {
 public:
  virtual ~MovementComponent() = default;
  /// Places the character at once.
  void ForceSetPosition(engine::Vec3 position);
  /// Turns the character at once to Euler angles in degrees.
  void ForceSetEulerAngles(engine::Vec3 euler);
};

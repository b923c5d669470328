#pragma once
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {
class Object;
}

/// Locomotion of a character entity.
class MovementComponent {
 public:
  virtual ~MovementComponent() = default;
  /// The moved transform.
  engine::Ref<engine::Object> cashedTransform;
  /// The transform whose forward and right axes define the movement directions.
  engine::Ref<engine::Object> navigator;

  /// Places the character at once.
  void ForceSetPosition(engine::Vec3 position);
  /// Turns the character at once to Euler angles in degrees.
  void ForceSetEulerAngles(engine::Vec3 euler);
  /// The character's world position.
  engine::Vec3 CurrentPosition() const;
};

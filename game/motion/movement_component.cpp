#include "game/motion/movement_component.hpp"

#include "engine/core/log.hpp"

void MovementComponent::ForceSetPosition(engine::Vec3) { engine::Unbuilt("MovementComponent::ForceSetPosition"); }
void MovementComponent::ForceSetEulerAngles(engine::Vec3) { engine::Unbuilt("MovementComponent::ForceSetEulerAngles"); }
engine::Vec3 MovementComponent::CurrentPosition() const {
  engine::Unbuilt("MovementComponent::CurrentPosition");
  return engine::Vec3(0);
}

/*
 * Passes changes in a body's state, and its enabling or disabling, to the physics world through
 * TouchUnder, while pose calls go straight to the object.
 */
#include "engine/physics/rigidbody.hpp"

#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::World;

Rigidbody::Rigidbody() { ++World::Get().rigidbodiesMade; }

void Rigidbody::SetKinematic(bool kinematic) {
  // Setting the value it already has returns here, so the world is not touched for nothing.
  if (isKinematic_ == kinematic) return;
  isKinematic_ = kinematic;
  World::Get().TouchUnder(GetObject());
}

void Rigidbody::SetDetectCollisions(bool detect) {
  if (detectCollisions_ == detect) return;
  detectCollisions_ = detect;
  World::Get().TouchUnder(GetObject());
}

void Rigidbody::WakeUp() {
  // Simulate passes by pairs in which neither body is marked moved, and waking is not among the
  // changes MeetsAsBefore compares, so the world must be told here.
  if (!sleeping_) return;
  sleeping_ = false;
  World::Get().TouchUnder(GetObject());
}

Vec3 Rigidbody::Position() const { return GetObject().Position(); }
Quat Rigidbody::Rotation() const { return GetObject().Rotation(); }
void Rigidbody::MovePosition(const Vec3& position) { GetObject().SetPosition(position); }
void Rigidbody::MoveRotation(const Quat& rotation) { GetObject().SetRotation(rotation); }

void Rigidbody::Fields(FieldVisitor& v) { v("isKinematic", isKinematic_); }

void Rigidbody::OnEnable() { World::Get().TouchUnder(GetObject()); }
void Rigidbody::OnDisable() { World::Get().TouchUnder(GetObject()); }

TARNMAIN_COMPONENT(Rigidbody);

}  // namespace engine

#pragma once
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

/// Makes the colliders of its object and of its children one body. The world simulates no forces: a body goes
/// where its object is put. What a body changes is what its colliders meet: two triggers meet only when one of them
/// belongs to a body; a non-kinematic body's solid colliders raise `OnCollisionEnter` when they begin to touch
/// another solid collider.
///
/// A sleeping body keeps the trigger overlaps it had and reports no new enter or exit until it is woken; its
/// colliders are still seen by queries. Bodies start awake.
class Rigidbody : public Component {
 public:
  Rigidbody();
  /// Default true.
  bool IsKinematic() const { return isKinematic_; }
  void SetKinematic(bool kinematic);
  /// Default true; false leaves the body's colliders out of every trigger and contact (queries still see them).
  bool DetectCollisions() const { return detectCollisions_; }
  void SetDetectCollisions(bool detect);

  bool IsSleeping() const { return sleeping_; }
  void Sleep() { sleeping_ = true; }
  void WakeUp();

  /// The object's world pose; moving it wakes nothing (see `Sleep`).
  Vec3 Position() const;
  Quat Rotation() const;
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  /// "isKinematic".
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool isKinematic_ = true;
  bool detectCollisions_ = true;
  bool sleeping_ = false;
};

}  // namespace engine

#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/bounds.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Rigidbody;

namespace physics_detail {
struct Body;
}

/// One point where two colliders touch.
struct ContactPoint {
  Vec3 point{0};
  /// Points from the other collider toward this one.
  Vec3 normal{0};
  /// Negative while the two overlap.
  float separation = 0;
};

/// What `Component::OnCollisionEnter` receives: the other side of a new contact between solid colliders, at least
/// one of them on a non-kinematic `Rigidbody`.
struct Collision {
  /// The other collider.
  Ref<Collider> collider;
  /// The other collider's body, when it has one.
  Ref<Rigidbody> rigidbody;
  std::vector<ContactPoint> contacts;

  Object* GetObject() const;
};

/// A shape in the physics world, placed by its object's transform (position, rotation and scale). It takes part
/// while it is enabled and its object active: inactive objects and disabled colliders are invisible to every query
/// and meet no trigger. Its layer is its object's layer (0..31); the layer matrix of `Physics` decides whom it meets.
///
/// A collider belongs to the `Rigidbody` on its object or on the nearest parent that has one; without one it is
/// static. Nothing is simulated: bodies move only when their objects are moved.
///
/// A trigger reports, once each physics step, the colliders that began (`OnTriggerEnter`) and ceased
/// (`OnTriggerExit`) to overlap it, to every enabled component of both objects (and of the objects of their bodies).
/// A trigger meets every solid collider its layer allows, moving or not; two triggers meet only when one of them
/// belongs to a `Rigidbody`. Colliders of one object, or of one body, never meet.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  /// A trigger reports overlaps and blocks nothing. Default false.
  bool IsTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger);

  /// The body this collider moves with, or null for a static collider.
  Rigidbody* AttachedRigidbody() const;
  /// The world box that holds the collider (its object's pose of now).
  Bounds GetBounds() const;
  /// The point of the collider's surface or volume nearest to `position`: the position itself when it lies inside a
  /// solid convex collider; for a triangle mesh, the nearest point on its triangles.
  Vec3 ClosestPoint(const Vec3& position) const;
  /// True while the collider is in the physics world: enabled, on an active object, with a usable shape.
  bool InWorld() const;
  /// Appends the collider's surface as world-space triangles facing outward (the normal (v1 - v0) x (v2 - v0)
  /// points out), for the navigation baker and for drawing. Round shapes come out as coarse polyhedra.
  void Triangulate(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) const;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// The physics world's record of this collider; for the engine's own use.
  physics_detail::Body* BodyRecord() const { return body_.get(); }

 protected:
  /// Rebuilds the shape from the fields before the next query or step.
  void ShapeChanged();

 private:
  friend struct physics_detail::Body;
  bool isTrigger_ = false;
  std::unique_ptr<physics_detail::Body> body_;
};

/// A box of `size` around `center`, in the object's local space.
class BoxCollider : public Collider {
 public:
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);
  /// Full edge lengths in local units; default 1 on each axis.
  Vec3 Size() const { return size_; }
  void SetSize(const Vec3& size);

  void Fields(FieldVisitor& v) override;

 private:
  Vec3 center_{0};
  Vec3 size_{1};
};

/// A sphere of `radius` around `center`; the object's largest scale axis scales the radius.
class SphereCollider : public Collider {
 public:
  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);
  /// Local units; default 0.5.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  void Fields(FieldVisitor& v) override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
};

/// A capsule: a cylinder with a hemisphere on each end, `height` long in all along the local axis `direction`.
class CapsuleCollider : public Collider {
 public:
  enum Axis { kX = 0, kY = 1, kZ = 2 };

  Vec3 Center() const { return center_; }
  void SetCenter(const Vec3& center);
  /// Local units; default 0.5.
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  /// End to end, hemispheres included; a height below twice the radius gives a sphere. Default 2.
  float Height() const { return height_; }
  void SetHeight(float height);
  /// The local axis the capsule lies along; default y.
  int Direction() const { return direction_; }
  void SetDirection(int axis);

  void Fields(FieldVisitor& v) override;

 private:
  Vec3 center_{0};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  std::int32_t direction_ = kY;
};

}  // namespace engine

#pragma once
// Queries shared by the sources of engine/physics; not for use elsewhere.
#include <functional>
#include <vector>

#include "engine/physics/physics_world.hpp"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;

namespace engine::physics_detail {

/// Which bodies a query sees.
struct QueryFilter {
  LayerMask mask = Physics::kAllLayers;
  bool triggers = true;
  /// Bodies to leave out besides those the mask and the trigger flag exclude.
  std::function<bool(const Body&)> ignore;

  bool Accepts(const Body& body) const;
  static QueryFilter For(LayerMask mask, QueryTriggers triggers);
};

struct SweepHit {
  Body* body;
  float fraction;
  Vec3 point;
  Vec3 normal;
  int triangleIndex;
};

Body* BodyOf(const btCollisionObject* object);
/// A finite length for a query: `maxDistance`, or past the far side of everything when it is infinite.
float ReachFrom(const Vec3& origin, float maxDistance);
/// The bodies that overlap (or touch) a collision object placed anywhere, in the order found.
std::vector<Body*> Overlapping(btCollisionObject& probe, const QueryFilter& filter);
std::vector<Body*> OverlappingShape(btCollisionShape& shape, const Vec3& at, const Quat& rotation,
                                    const QueryFilter& filter);
/// A ray against the world: one hit per collider, nearest first, into `hits` (emptied first, so that a list kept by
/// the caller serves query after query).
void CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter, bool nearestOnly,
             std::vector<RaycastHit>& hits);
/// A convex shape swept from `from` along the unit `direction` for `distance`: one hit per body, nearest first, into
/// `hits` (emptied first).
void Sweep(const btConvexShape& shape, const Vec3& from, const Quat& rotation, const Vec3& direction, float distance,
           const QueryFilter& filter, bool nearestOnly, std::vector<SweepHit>& hits);

}  // namespace engine::physics_detail

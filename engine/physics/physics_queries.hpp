#pragma once
// Queries shared by the sources of engine/physics; not for use elsewhere.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/physics_world.hpp"

class btCollisionObject;
class btCollisionShape;
class btConvexShape;
struct btDbvtNode;

namespace engine::physics_detail {

/// Room taken at once for the bodies around a character in a crowd, in the lists that its moves keep.
constexpr std::size_t kCrowdReach = 64;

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

/// What the test of lying plainly clear of a path reads of a body: its kind and place, a box's half extents and the
/// directions of its sides, a round body's radius and whether a capsule stands upright.
struct ClearForm {
  ShapeKind kind = ShapeKind::None;
  Vec3 origin{0};
  Vec3 sides[3] = {Vec3(0), Vec3(0), Vec3(0)};
  Vec3 halfExtents{0};
  float radius = 0;
  bool upright = false;

  static ClearForm Of(const Body& body);
};

/// A sphere or an upright capsule moved in a straight line (or standing, with no motion), to pass by the bodies it
/// plainly never comes near: the sweeps of a character in a crowd, and its push out of overlaps, have the ground and
/// their neighbours within their bounds at every move, and the general cast or contact test works each of them out
/// in full. Of no use for other shapes, and while the world's `sweepsPassBy` is off.
struct SweptRound {
  bool usable = false;
  Vec3 from{0}, motion{0};
  float radius = 0, halfHeight = 0;

  SweptRound(const btConvexShape& shape, const Vec3& start, const Quat& rotation, const Vec3& travel);
  /// True when the body lies clear of the whole path by more than any cast's or contact test's tolerance: beyond
  /// one face plane of a box at both ends of the path, or, for upright round bodies, further off across the ground
  /// than both radii.
  bool Clear(const Body& body) const { return usable && Clear(ClearForm::Of(body)); }
  bool Clear(const ClearForm& body) const;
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
/// Each ray's nearest hit, as `CastRay` finds it, in one walk of the trees over the box around all of them.
void CastRays(RayQuery* rays, std::size_t count, const QueryFilter& filter);

/// The solid bodies whose bounds in the solids' tree meet a box, gathered by one walk of the tree, in the order its
/// walks reach them. While the tree stands as it stood then (nothing in it added, moved or taken out) and the list is
/// served, a walk of the tree for a query that keeps within the box (a sweep, a ray, a contact test, a look at
/// bounds) goes over the list instead, and reaches the same bodies in the same order: a walk comes down to a leaf
/// exactly when the leaf's own bounds pass its test, since every node above a leaf holds the leaf's bounds. A
/// character's move makes several such queries around one place.
class NearSolids {
 public:
  NearSolids();
  ~NearSolids();
  NearSolids(const NearSolids&) = delete;
  NearSolids& operator=(const NearSolids&) = delete;

  /// Walks the solids' tree for the bodies whose bounds there meet the box from `low` to `high`. Given the filter of
  /// the sweeps to come (which must live until the list is gathered again or `Forget` is called), those sweeps go over
  /// the list's own records of the solids in place of the tree's walk and callbacks (see `Sweep`).
  void Gather(const Vec3& low, const Vec3& high, const QueryFilter* filter = nullptr);
  /// Holds nothing: every walk goes to the tree.
  void Forget();
  /// Whether a query whose walk keeps within `low`..`high` finds all it may reach on the list.
  bool Holds(const Vec3& low, const Vec3& high) const;

  /// A solid on the list as a sweep reads it, worked out at its first sweep: whether the filter lets it in, what
  /// the test of lying clear of the path reads of it, and its shape in closed form where it is a capsule or a box.
  struct Solid;
  /// The records, when the list holds the world as it was gathered and was gathered for `filter`; null otherwise.
  std::vector<Solid>* Solids(const QueryFilter& filter) const;

  /// While it lives, the solids' tree's walks within the list's box go over the list; none when given null.
  class Served {
   public:
    explicit Served(const NearSolids* near);
    ~Served();
    Served(const Served&) = delete;
    Served& operator=(const Served&) = delete;

   private:
    const NearSolids* near_;
  };

 private:
  struct Tree;
  std::unique_ptr<Tree> tree_;
  std::vector<const btDbvtNode*> leaves_;
  Vec3 low_{0}, high_{-1};
  bool holds_ = false;
  /// The world's count of the solids' changes when the list was gathered: the list is served only while it stands.
  std::uint64_t changes_ = 0;
  const QueryFilter* filter_ = nullptr;
  /// One for each leaf, in its order; kept from move to move, so that a crowd's lists do not grow step by step.
  mutable std::vector<Solid> solids_;
};

/// A convex shape swept from `from` along the unit `direction` for `distance`: one hit per body, nearest first, into
/// `hits` (emptied first). Given a list of the solids near, it walks that instead of the solids' tree where the
/// list holds the sweep's path; an unturned sweep with the filter the list was gathered for goes over the list's
/// records, in their order, each tested as the tree's walk and the sweep's callback test it, in the same figures,
/// and only what the closed forms leave goes to the general cast.
void Sweep(const btConvexShape& shape, const Vec3& from, const Quat& rotation, const Vec3& direction, float distance,
           const QueryFilter& filter, bool nearestOnly, std::vector<SweepHit>& hits, const NearSolids* near = nullptr);

/// How deep the probe, an unturned sphere or capsule where it stands, overlaps the solid body it overlaps most among
/// those the filter lets in, with the push out of it (along the contact's normal, by the depth): 0 where it overlaps
/// none by more than a tenth of a millimetre. What lies plainly clear of it cannot be the deepest overlap, and is
/// passed by before the contact test. Given a list of the solids near, it goes over that where the list holds the
/// probe's bounds, as `Sweep` does: each record tested as the tree's walk and the contact test's callback test it.
float DeepestOverlap(btCollisionObject& probe, const QueryFilter& filter, const NearSolids* near, Vec3& push);

/// Sweeps of capsules against capsules and boxes are worked out in closed form rather than by the general cast,
/// landing on the contact itself where the general cast settles within a millimetre short of it; the tests turn it
/// off to hold the two against each other.
bool& SweepsSolved();

/// Called, when set, after each sweep of a character's move made over a list of the solids near it, with what it
/// found and what the same sweep over the whole tree finds; the tests hold the two against each other.
using SweepWatch = std::function<void(const std::vector<SweepHit>& near, const std::vector<SweepHit>& whole)>;
SweepWatch& WatchSweeps();

}  // namespace engine::physics_detail

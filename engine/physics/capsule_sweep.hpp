#pragma once
// Where a capsule swept in a straight line first touches a capsule or a box, in closed form; shared by the sources
// of engine/physics, not for use elsewhere.
#include "engine/core/math.hpp"

namespace engine::physics_detail {

/// A capsule as the collision library holds one: a core segment (its middle, its unit axis, half its length)
/// rounded by the radius, which is the shape's margin.
struct CapsuleForm {
  Vec3 center{0};
  Vec3 axis{0, 1, 0};
  float half = 0;
  float radius = 0;
};

/// A box as the collision library holds one: a core box of half extents `core` along its three unit axes, rounded
/// all round by its margin (so its faces lie at `core + margin`, and its edges and corners are round).
struct RoundedBox {
  Vec3 center{0};
  Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 core{0};
  float margin = 0;
};

/// Where a sweep first touches: how far along its direction, the point on the surface met, and the unit normal
/// there, pointing from the body met toward the capsule.
struct SweepContact {
  float distance = 0;
  Vec3 point{0};
  Vec3 normal{0};
};

enum class SweepMeets {
  Nothing,
  Contact,
  /// The capsule starts touching the body, overlapping it or within a couple of millimetres of it: how the cast
  /// settles there is the general cast's to say.
  Touching,
};

/// The sweep against a box leaves out its edges and corners that lie too far from the capsule to be met before a
/// piece already met, or to touch it at the start, which comes to the same answer, to the bit; the tests turn it
/// off to hold the two against each other.
bool& PassesFarPiecesBy();

/// The capsule swept from where it stands along the unit `direction`, touching within less than `distance`.
SweepMeets SweepAgainst(const CapsuleForm& moving, const Vec3& direction, float distance, const CapsuleForm& other,
                        SweepContact& contact);
SweepMeets SweepAgainst(const CapsuleForm& moving, const Vec3& direction, float distance, const RoundedBox& box,
                        SweepContact& contact);

}  // namespace engine::physics_detail

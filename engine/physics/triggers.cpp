#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <optional>

#include "engine/core/borrowed_list.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::Body;
using physics_detail::kFirstRoom;
using physics_detail::Pair;
using physics_detail::PairKey;
using physics_detail::World;

namespace {

enum class Meeting { None, Trigger, Contact };

PairKey KeyOf(const Body& a, const Body& b) { return a.id < b.id ? PairKey{a.id, b.id} : PairKey{b.id, a.id}; }

// These read the bodies' state as the pass found it when it began (`Body::held` and what `NoteMeeting` notes).
bool Dynamic(const Body& body) { return body.dynamic; }

bool Frozen(const Body& body) { return body.frozen; }

bool Reports(const Body& body) { return body.trigger || body.dynamic; }

void NoteMeeting(Body& body) {
  Rigidbody* held = body.held;
  body.trigger = body.IsTrigger();
  body.convex = body.Convex();
  body.detects = !held || held->DetectCollisions();
  body.dynamic = held && !held->IsKinematic();
  body.frozen = held && held->IsSleeping();
  body.owner = &body.collider->GetObject();
  body.meets = Physics::CollisionMask(body.layer);
}

/// Whether what decides the body's meetings (as `NoteMeeting` noted it) is as it was at the last pass; keeps it for
/// the next.
bool MeetsAsBefore(Body& body) {
  Body::Met now{body.owner,  body.held,    body.layer,   body.meets, body.trigger,
                body.convex, body.detects, body.dynamic, true};
  bool same = body.met == now;
  body.met = now;
  return same;
}

/// What the pass's walk of the kept pairs reads of a body, side by side with the other bodies' (by
/// `Body::passIndex`): a pair whose test can be passed by is passed by without touching its bodies.
struct Slot {
  double travel, uprightTravel;
  /// How far it went at this step, within bounds, by its travel and by its upright travel: what it may go at the
  /// next, to share a pair's slack by.
  double pace[2];
  bool live, moved, frozen, reports;
  /// Meets as it did at the last pass (`MeetsAsBefore`).
  bool same;
  /// Its form is copied into the pass's list of forms (on the first test of one of its pairs there).
  bool formed;
};

/// What the walk of a wide body's list reads of each body on it (`Body::Near`), side by side by `Body::markIndex`, as
/// the pass found it when it began: most entries are passed by on these alone, without a read of their bodies, which
/// lie far apart in memory. The entries hold marks alone: the body is found here.
struct Seen {
  Body* body;
  double travel;
  bool moved, live, frozen, inTriggerTree;
};

/// Whether two bodies may meet at all: layers, objects and bodies of their own.
bool MayMeet(const Body& a, const Body& b) {
  if (&a == &b) return false;
  if (!(a.meets & physics_detail::LayerBit(b.layer))) return false;
  if (a.owner == b.owner) return false;
  return !a.held || a.held != b.held;
}

Meeting MeetingOf(const Body& a, const Body& b) {
  if (!MayMeet(a, b)) return Meeting::None;
  if (!a.detects || !b.detects) return Meeting::None;
  if (!a.convex && !b.convex) return Meeting::None;
  if (a.trigger || b.trigger) {
    if (a.trigger && b.trigger && !a.held && !b.held) return Meeting::None;
    return Meeting::Trigger;
  }
  return Dynamic(a) || Dynamic(b) ? Meeting::Contact : Meeting::None;
}

/// Contact points between two bodies, as seen from `a` (normals pointing toward it).
struct PairCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* a = nullptr;
  bool touching = false;
  /// Where the points go; null when only whether the two touch is asked.
  std::vector<ContactPoint>* points = nullptr;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() > 0) return 0;
    touching = true;
    if (points && points->size() < 4) {
      // The normal on the second object points toward the first.
      btVector3 normal = point.m_normalWorldOnB;
      if (first->getCollisionObject() != a) normal = -normal;
      btVector3 at = point.getPositionWorldOnB();
      points->push_back({{at.x(), at.y(), at.z()}, {normal.x(), normal.y(), normal.z()}, point.getDistance()});
    }
    return 0;
  }
};

bool Touching(Body& a, Body& b, std::vector<ContactPoint>* points) {
  PairCallback callback;
  callback.a = a.object.get();
  callback.points = points;
  if (points) points->clear();
  World::Get().Bullet().contactPairTest(a.object.get(), b.object.get(), callback);
  return callback.touching;
}

/// The core of a sphere (a point) or a capsule (a segment) in world space, with the radius around it; none for
/// other shapes.
struct Round {
  btVector3 from, to;
  btScalar radius;
};
std::optional<Round> RoundOf(const btCollisionShape* shape, const btTransform& pose) {
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    auto* sphere = static_cast<const btSphereShape*>(shape);
    return Round{pose.getOrigin(), pose.getOrigin(), sphere->getRadius()};
  }
  if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    auto* capsule = static_cast<const btCapsuleShape*>(shape);
    btVector3 axis = pose.getBasis().getColumn(capsule->getUpAxis()) * capsule->getHalfHeight();
    return Round{pose.getOrigin() - axis, pose.getOrigin() + axis, capsule->getRadius()};
  }
  return std::nullopt;
}

/// Squared distance between two segments (points when an end meets the other).
btScalar SegmentDistance2(const btVector3& p0, const btVector3& p1, const btVector3& q0, const btVector3& q1) {
  btVector3 d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
  btScalar a = d1.dot(d1), e = d2.dot(d2), f = d2.dot(r);
  btScalar s = 0, t = 0;
  const btScalar tiny = btScalar(1e-12);
  if (a <= tiny && e <= tiny) return r.length2();
  if (a <= tiny) {
    t = btClamped(f / e, btScalar(0), btScalar(1));
  } else {
    btScalar c = d1.dot(r);
    if (e <= tiny) {
      s = btClamped(-c / a, btScalar(0), btScalar(1));
    } else {
      btScalar b = d1.dot(d2), denominator = a * e - b * b;
      s = denominator > tiny ? btClamped((b * f - c * e) / denominator, btScalar(0), btScalar(1)) : 0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = btClamped(-c / a, btScalar(0), btScalar(1));
      } else if (t > 1) {
        t = 1;
        s = btClamped((b - c) / a, btScalar(0), btScalar(1));
      }
    }
  }
  return ((p0 + d1 * s) - (q0 + d2 * t)).length2();
}

/// Squared distance between a segment and a box around the origin with half extents `half` (the segment in the
/// box's frame). Along the segment the squared distance is convex and quadratic between the points where the
/// segment crosses a face's plane, so the least of each piece's least is the answer.
btScalar BoxSegmentDistance2(const btVector3& half, const btVector3& p, const btVector3& d) {
  auto at = [&](btScalar t) {
    btScalar sum = 0;
    for (int i = 0; i < 3; ++i) {
      btScalar outside = btFabs(p[i] + d[i] * t) - half[i];
      if (outside > 0) sum += outside * outside;
    }
    return sum;
  };
  btScalar cuts[8];
  int count = 0;
  cuts[count++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < btScalar(1e-12)) continue;
    for (btScalar face : {-half[i], half[i]}) {
      btScalar t = (face - p[i]) / d[i];
      if (t > 0 && t < 1) cuts[count++] = t;
    }
  }
  cuts[count++] = 1;
  std::sort(cuts, cuts + count);
  btScalar best = at(0);
  for (int k = 0; k + 1 < count; ++k) {
    btScalar t0 = cuts[k], t1 = cuts[k + 1];
    if (t1 <= t0) continue;
    // Within the piece each axis lies inside the slab or beyond one face throughout: a quadratic a t^2 + b t + c.
    btScalar middle = (t0 + t1) / 2, a = 0, b = 0;
    for (int i = 0; i < 3; ++i) {
      btScalar x = p[i] + d[i] * middle;
      if (btFabs(x) <= half[i]) continue;
      btScalar face = x > 0 ? half[i] : -half[i];
      a += d[i] * d[i];
      b += 2 * d[i] * (p[i] - face);
    }
    btScalar t = a > 0 ? btClamped(-b / (2 * a), t0, t1) : t0;
    best = std::min({best, at(t), at(t1)});
  }
  return best;
}

/// How far the two bodies of a pair that touch may go in all and still touch, by their travel (`full`) and by their
/// upright travel (`upright`); negative where unknown.
struct Slack {
  float full = -1, upright = -1;
};

/// Whether a box and a sphere or capsule touch: the distance from the round core to the box's core within their
/// margins, as the general test finds. When they touch, `slack` is how far the two may go in all and still touch:
/// the reach left, and as deep as an end of the core lies inside the box's core; and, by their upright travel, the
/// reach and as deep as an end lies inside the upright cylinder inscribed in the box's core, where one does. A turn
/// of the box about its vertical centre line leaves that cylinder where it is, and a point of the core within it
/// within the box: only the box's centre moving, or its vertical tilting, counts against the second.
bool BoxRoundOverlap(const btTransform& pose, const btVector3& half, btScalar margin, const Round& round,
                     Slack& slack) {
  btVector3 from = pose.invXform(round.from), to = pose.invXform(round.to);
  btScalar reach = margin + round.radius;
  // Most pairs are plain: the core wholly inside the box, or beyond one face's reach.
  bool inside = true;
  for (int i = 0; i < 3; ++i) {
    if (std::min(from[i], to[i]) > half[i] + reach || std::max(from[i], to[i]) < -half[i] - reach) return false;
    inside = inside && btFabs(from[i]) <= half[i] && btFabs(to[i]) <= half[i];
  }
  auto depth = [&](const btVector3& end) {
    btScalar least = half[0] - btFabs(end[0]);
    for (int i = 1; i < 3; ++i) least = std::min(least, half[i] - btFabs(end[i]));
    return least;
  };
  btScalar deepest = std::max(depth(from), depth(to));
  btScalar radius = std::min(half[0], half[2]);
  auto uprightDepth = [&](const btVector3& end) {
    return std::min(radius - btSqrt(end[0] * end[0] + end[2] * end[2]), half[1] - btFabs(end[1]));
  };
  btScalar uprightDeepest = std::max(uprightDepth(from), uprightDepth(to));
  if (uprightDeepest >= 0) slack.upright = reach + uprightDeepest;
  if (inside) {
    slack.full = reach + deepest;
    return true;
  }
  btScalar distance2 = BoxSegmentDistance2(half, from, to - from);
  if (distance2 > reach * reach) return false;
  slack.full = reach - btSqrt(distance2) + std::max(deepest, btScalar(0));
  return true;
}

Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }

/// The travel a change of a body's core counts as: beyond any slack.
constexpr double kCoreChanged = 1e6;

/// Notes a body's core and whether it is a box, for the pass's tests, and how far its core went since the last note.
/// Every point of a segment goes at most as far as the farther of its ends; a point of a box at local coordinates q
/// goes by the box's move plus the sum of q's components times how far each of the box's axes turned. The box's
/// upright cylinder turns into itself about its centre line: a turn of the box is that turn and a tilt of the line
/// (by the least rotation that takes it where it goes), so each of the cylinder's points has a point of the cylinder
/// as it then stands within the centre's move and the tilt's chord times the farthest a point is from the centre.
/// The shape is read as the body holds it, which is the one its Bullet object holds.
void NoteCore(Body& body) {
  // Nothing moves a body's Bullet pose or changes its shape without marking it moved: a still body's core is the one
  // noted last, and its travels stay. Its Bullet object and shape are then not read at all.
  if (!body.moved && body.noteHolds) return;
  body.noteHolds = false;
  const btCollisionShape* shape = body.shape.get();
  if (!shape) {
    // Without a shape (its mesh missing) a body meets nothing; once it has one, its core counts as changed.
    body.round = body.box = body.noted = false;
    return;
  }
  const btTransform& pose = body.object->getWorldTransform();
  auto round = RoundOf(shape, pose);
  body.round = round.has_value();
  body.box = shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
  bool same = body.noted;
  if (round) {
    Vec3 from = FromBt(round->from), to = FromBt(round->to);
    float radius = round->radius;
    same = same && body.notedSize == radius && body.notedHalf == Vec3(-1);
    if (same) {
      double went = std::max(glm::length(from - body.notedFrom), glm::length(to - body.notedTo));
      body.travel += went;
      body.uprightTravel += went;
    }
    body.notedFrom = from;
    body.notedTo = to;
    body.notedSize = radius;
    body.notedHalf = Vec3(-1);
  } else if (body.box) {
    auto* box = static_cast<const btBoxShape*>(shape);
    Vec3 half = FromBt(box->getHalfExtentsWithoutMargin());
    same = same && body.notedSize == box->getMargin() && body.notedHalf == half;
    Vec3 origin = FromBt(pose.getOrigin());
    Vec3 axes[3];
    for (int i = 0; i < 3; ++i) axes[i] = FromBt(pose.getBasis().getColumn(i));
    if (same) {
      double moved = glm::length(origin - body.notedFrom), went = moved;
      for (int i = 0; i < 3; ++i) went += half[i] * glm::length(axes[i] - body.notedAxes[i]);
      body.travel += went;
      double radius = std::min(half.x, half.z), farthest = std::sqrt(radius * radius + double(half.y) * half.y);
      body.uprightTravel += moved + farthest * glm::length(axes[1] - body.notedAxes[1]);
    }
    body.notedFrom = origin;
    for (int i = 0; i < 3; ++i) body.notedAxes[i] = axes[i];
    body.notedSize = box->getMargin();
    body.notedHalf = half;
  } else {
    same = false;
  }
  if (!same) {
    body.travel += kCoreChanged;
    body.uprightTravel += kCoreChanged;
  }
  body.noted = body.round || body.box;
  auto finite = [](const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
  if (body.round)
    body.noteHolds = std::isfinite(body.notedSize) && finite(body.notedFrom) && finite(body.notedTo);
  else if (body.box)
    body.noteHolds = std::isfinite(body.notedSize) && finite(body.notedFrom) && finite(body.notedHalf) &&
                     finite(body.notedAxes[0]) && finite(body.notedAxes[1]) && finite(body.notedAxes[2]);
}

std::optional<Round> CoreOf(const Body& body) {
  if (!body.round) return std::nullopt;
  return Round{{body.notedFrom.x, body.notedFrom.y, body.notedFrom.z},
               {body.notedTo.x, body.notedTo.y, body.notedTo.z},
               body.notedSize};
}

/// What the closed forms below read of a body's shape: its round core, or its box's pose, half extents (without the
/// margin) and margin; copied for a body at its first kept pair's test in a pass, so that the others' read them side by
/// side.
struct Form {
  bool round = false, box = false;
  /// Set for a round body alone; the rest for a box alone.
  Round core;
  btTransform pose;
  btVector3 half;
  btScalar margin;
};

Form FormOf(const Body& body) {
  Form form;
  form.round = body.round;
  form.box = body.box;
  if (body.round) form.core = {ToBt(body.notedFrom), ToBt(body.notedTo), body.notedSize};
  if (body.box) {
    auto* box = static_cast<const btBoxShape*>(body.object->getCollisionShape());
    form.pose = body.object->getWorldTransform();
    form.half = box->getHalfExtentsWithoutMargin();
    form.margin = box->getMargin();
  }
  return form;
}

/// Whether two spheres or capsules, or a box and one of them, touch, worked out in closed form (they are the most
/// common pairs by far: the wide triggers around characters against their bodies); none for other shapes. The
/// cores are those noted when the pass began (nothing moves before it tells what it found).
/// When they touch, `slack` is how far the two may go in all and still touch.
std::optional<bool> FormOverlap(const Form& a, const Form& b, Slack& slack) {
  if (a.round && b.round) {
    btScalar reach = a.core.radius + b.core.radius;
    btScalar distance2 = SegmentDistance2(a.core.from, a.core.to, b.core.from, b.core.to);
    if (distance2 > reach * reach) return false;
    slack.full = reach - btSqrt(distance2);
    return true;
  }
  if (b.round && a.box) return BoxRoundOverlap(a.pose, a.half, a.margin, b.core, slack);
  if (a.round && b.box) return BoxRoundOverlap(b.pose, b.half, b.margin, a.core, slack);
  return std::nullopt;
}

std::optional<bool> RoundOverlap(const Body& a, const Body& b, Slack& slack) {
  if (!(a.round && (b.round || b.box)) && !(b.round && a.box)) return std::nullopt;
  return FormOverlap(FormOf(a), FormOf(b), slack);
}

/// How far apart beyond their reach, at the least, two bodies are that `FormOverlap` found apart: along the axis of
/// a box that parts them most, or else by the distance between their cores; none where no closed form decides or
/// rounding leaves it in doubt.
std::optional<double> Clearance(const Form& a, const Form& b) {
  btScalar apart = -1;
  if (a.round && b.round) {
    apart = btSqrt(SegmentDistance2(a.core.from, a.core.to, b.core.from, b.core.to)) - a.core.radius - b.core.radius;
  } else if (a.box != b.box && (a.round || b.round)) {
    const Form& box = a.box ? a : b;
    const Round& round = a.box ? b.core : a.core;
    btVector3 from = box.pose.invXform(round.from), to = box.pose.invXform(round.to);
    btScalar reach = box.margin + round.radius;
    for (int i = 0; i < 3; ++i)
      apart = std::max(
          {apart, std::min(from[i], to[i]) - box.half[i] - reach, -std::max(from[i], to[i]) - box.half[i] - reach});
    if (apart <= 0) apart = btSqrt(BoxSegmentDistance2(box.half, from, to - from)) - reach;
  }
  if (apart <= 0) return std::nullopt;
  return apart;
}

/// How far beyond the general test's tolerance a plain answer below must lie: GJK settles distances to a small part
/// of a millimetre at the sizes and distances from the origin a world has.
constexpr double kPlainly = 0.005;

using Dvec3 = glm::dvec3;
Dvec3 ToD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Whether two boxes touch, where the answer is plain: their cores (the boxes without their margins) lie apart,
/// along one of the axes that can part two boxes, by more than the margins together (the distance is no less); or
/// they overlap along every one of them (the cores then meet); or a corner of one core lies within the margins of
/// the other core (the distance is no more: a box standing on the ground, its face on the ground's). None where it
/// is close either way. When they touch, `slack` is how far the two may go in all and still plainly touch: for cores
/// that overlap, as little as they overlap along any of the axes (no motion that small can part them, and the least
/// overlap over every direction is found along one of these axes, unless two edges are all but parallel: then it is
/// left unknown); for a corner within the margins, the reach left to it.
std::optional<bool> BoxBoxOverlap(const btCollisionObject& first, const btCollisionObject& second, float& slack) {
  auto* boxA = static_cast<const btBoxShape*>(first.getCollisionShape());
  auto* boxB = static_cast<const btBoxShape*>(second.getCollisionShape());
  const btMatrix3x3& basisA = first.getWorldTransform().getBasis();
  const btMatrix3x3& basisB = second.getWorldTransform().getBasis();
  Dvec3 halfA = ToD(boxA->getHalfExtentsWithoutMargin()), halfB = ToD(boxB->getHalfExtentsWithoutMargin());
  Dvec3 axesA[3], axesB[3];
  for (int i = 0; i < 3; ++i) {
    axesA[i] = ToD(basisA.getColumn(i));
    axesB[i] = ToD(basisB.getColumn(i));
  }
  Dvec3 between = ToD(second.getWorldTransform().getOrigin()) - ToD(first.getWorldTransform().getOrigin());
  double reach = double(boxA->getMargin()) + double(boxB->getMargin());
  bool deep = true, allAxes = true;
  double leastOverlap = std::numeric_limits<double>::infinity();
  // True when the cores lie plainly apart along the axis.
  auto apart = [&](Dvec3 axis) {
    double length = glm::length(axis);
    if (length < 1e-6) {  // parallel edges: the faces' axes stand for them
      if (length > 0) allAxes = false;
      return false;
    }
    axis /= length;
    double extent = 0;
    for (int i = 0; i < 3; ++i)
      extent += halfA[i] * std::fabs(glm::dot(axesA[i], axis)) + halfB[i] * std::fabs(glm::dot(axesB[i], axis));
    double gap = std::fabs(glm::dot(between, axis)) - extent;
    if (gap > -kPlainly) deep = false;
    leastOverlap = std::min(leastOverlap, -gap);
    return gap > reach + kPlainly;
  };
  for (int i = 0; i < 3; ++i)
    if (apart(axesA[i]) || apart(axesB[i])) return false;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (apart(glm::cross(axesA[i], axesB[j]))) return false;
  if (deep) {
    if (allAxes) slack = static_cast<float>(leastOverlap);
    return true;
  }
  // The nearest corner of either core to the other core.
  Dvec3 centreA = ToD(first.getWorldTransform().getOrigin()), centreB = centreA + between;
  auto nearest = [](const Dvec3& centre, const Dvec3* axes, const Dvec3& half, const Dvec3& otherCentre,
                    const Dvec3* otherAxes, const Dvec3& otherHalf) {
    double least = std::numeric_limits<double>::infinity();
    for (int corner = 0; corner < 8; ++corner) {
      Dvec3 at = centre;
      for (int i = 0; i < 3; ++i) at += axes[i] * ((corner >> i & 1) ? half[i] : -half[i]);
      double outside2 = 0;
      for (int i = 0; i < 3; ++i) {
        double out = std::fabs(glm::dot(at - otherCentre, otherAxes[i])) - otherHalf[i];
        if (out > 0) outside2 += out * out;
      }
      least = std::min(least, outside2);
    }
    return least;
  };
  double within = reach - kPlainly;
  double least = std::min(nearest(centreA, axesA, halfA, centreB, axesB, halfB),
                          nearest(centreB, axesB, halfB, centreA, axesA, halfA));
  if (within > 0 && least <= within * within) {
    // A corner of one core within the reach: while the two go less than what is left of it, the cores stay nearer
    // than that, which every test finds touching.
    slack = static_cast<float>(within - std::sqrt(least));
    return true;
  }
  return std::nullopt;
}

/// Whether a convex hull and a sphere or capsule touch, where the answer is plain: the round core lies wholly beyond
/// one of the hull's faces by more than the margin and radius together, or wholly inside the hull by more than a
/// tolerance. None where it is close either way.
std::optional<bool> HullRoundOverlap(const Body& hull, const Round& round) {
  const auto& planes = physics_detail::HullPlanes(hull);
  if (planes.empty()) return std::nullopt;
  const btTransform& pose = hull.object->getWorldTransform();
  Dvec3 from = ToD(pose.invXform(round.from)), to = ToD(pose.invXform(round.to));
  double reach = double(hull.object->getCollisionShape()->getMargin()) + double(round.radius);
  bool inside = true;
  for (const Vec4& plane : planes) {
    Dvec3 normal(plane.x, plane.y, plane.z);
    double atFrom = glm::dot(normal, from) - plane.w, atTo = glm::dot(normal, to) - plane.w;
    if (std::min(atFrom, atTo) > reach + kPlainly) return false;
    if (std::max(atFrom, atTo) > -kPlainly) inside = false;
  }
  if (inside) return true;
  return std::nullopt;
}

/// Whether two convex bodies that no closed form above decides touch, where the answer is plain (pairs of boxes: a
/// character's range against the ground and the things standing on it, a weapon against a body; and a hull against a
/// sphere or capsule: the camera's volume against the lock-on points); none otherwise.
std::optional<bool> PlainOverlap(const Body& a, const Body& b, Slack& slack) {
  if (a.box && b.box) return BoxBoxOverlap(*a.object, *b.object, slack.full);
  if (a.spec.kind == physics_detail::ShapeKind::ConvexHull)
    if (auto round = CoreOf(b)) return HullRoundOverlap(a, *round);
  if (b.spec.kind == physics_detail::ShapeKind::ConvexHull)
    if (auto round = CoreOf(a)) return HullRoundOverlap(b, *round);
  return std::nullopt;
}

/// Whether the cores of two convex shapes lie farther apart than `margins` along `axis`, from the first toward the
/// second.
bool PartedAlong(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b, const btTransform& poseB,
                 btVector3 axis, btScalar margins) {
  if (axis.length2() < btScalar(1e-12)) return false;
  axis.normalize();
  btVector3 farA = poseA * a.localGetSupportingVertexWithoutMargin(axis * poseA.getBasis());
  btVector3 nearB = poseB * b.localGetSupportingVertexWithoutMargin(-axis * poseB.getBasis());
  return axis.dot(nearB) - axis.dot(farA) > margins;
}

/// Whether two bodies touch, when no contact points are wanted. Two convex shapes touch when the distance between
/// their cores is within their margins (as a contact test finds, without working out how deep they overlap, which
/// is costly for a wide trigger around a body); anything else takes the full contact test.
/// `slack` is as for `RoundOverlap`, negative where unknown (as it comes in, for `OverlappingBeyondForms`, which
/// takes the pairs that `FormOverlap` does not decide).
bool OverlappingBeyondForms(Body& a, Body& b, Slack& slack) {
  const btCollisionShape* shapeA = a.object->getCollisionShape();
  const btCollisionShape* shapeB = b.object->getCollisionShape();
  if (auto plain = PlainOverlap(a, b, slack)) return *plain;
  if (shapeA->isConvex() && shapeB->isConvex()) {
    auto* convexA = static_cast<const btConvexShape*>(shapeA);
    auto* convexB = static_cast<const btConvexShape*>(shapeB);
    const btTransform& poseA = a.object->getWorldTransform();
    const btTransform& poseB = b.object->getWorldTransform();
    btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults results;
    if (btGjkEpaSolver2::Distance(convexA, poseA, convexB, poseB, guess, results)) {
      // The distance found is between points of the two, so no less than the true one: touching is plain. Apart is
      // taken where the plane between those points parts them: the solver stops short on some pairs of a box and a
      // hull that touch, and finds them apart.
      btScalar margins = convexA->getMargin() + convexB->getMargin();
      if (results.distance <= margins) return true;
      if (PartedAlong(*convexA, poseA, *convexB, poseB, results.witnesses[1] - results.witnesses[0], margins))
        return false;
    } else if (results.status == btGjkEpaSolver2::sResults::Penetrating) {
      return true;
    }
  }
  return Touching(a, b, nullptr);
}

bool Overlapping(Body& a, Body& b, Slack& slack) {
  slack = {};
  if (auto round = RoundOverlap(a, b, slack)) return *round;
  return OverlappingBeyondForms(a, b, slack);
}

bool Overlapping(Body& a, Body& b) {
  Slack slack;
  return Overlapping(a, b, slack);
}

/// Rounding of the closed forms, at the distances from the origin a world has, is far below this.
constexpr double kSlackRounding = 1e-3;

/// Notes, in a pair found touching, how far its bodies may go before it must be tested again: the travel and the
/// upright travel of both together at the test, with the test's slack.
void NoteReach(Pair& pair, double travel, double uprightTravel, const Slack& slack) {
  pair.reach = slack.full >= 0 ? travel + slack.full : 0;
  constexpr float kUnknown = -std::numeric_limits<float>::infinity();
  pair.uprightLead = kUnknown;
  if (slack.upright < 0) return;
  double lead = uprightTravel + slack.upright - pair.reach;
  auto kept = static_cast<float>(lead);
  pair.uprightLead = double(kept) > lead ? std::nextafter(kept, kUnknown) : kept;
}

/// Whether a pair that touched at its last test still does without a test: while the two have gone less, in all,
/// than the pair's slack by either measure (a change of either's core counts as going too far).
bool Holds(const Pair& pair, double travel, double uprightTravel) {
  return travel + kSlackRounding < pair.reach || uprightTravel + kSlackRounding < pair.reach + pair.uprightLead;
}

/// The bounds of a body's pace (`Slot::pace`), in metres a step.
constexpr double kLeastPace = 1e-3, kMostPace = 1;

/// Puts a kept pair where the pass looks at it again: when either body has gone its share of what is left of the
/// pair's slack, by the measure that leaves more (then the two together have not gone all of it, and the pair
/// holds), or at the next pass when nothing is left. Each body's share is as its pace to both, so that a pair of a
/// body that keeps still is looked at about when its slack is spent.
void Schedule(World& world, std::uint32_t place, Pair& pair, const Slot& first, const Slot& second) {
  double travel = first.travel + second.travel, uprightTravel = first.uprightTravel + second.uprightTravel;
  double left = pair.reach - kSlackRounding - travel;
  double uprightLeft = pair.reach + double(pair.uprightLead) - kSlackRounding - uprightTravel;
  bool upright = uprightLeft > left;
  // Rounding of the sums, at any travel a long game adds up (a change of a core counts a million), is far below the
  // part taken off.
  double share = std::max(left, uprightLeft) - 1e-12 * (pair.reach + travel + uprightTravel) - 1e-9;
  double firstShare = share * (first.pace[upright] / (first.pace[upright] + second.pace[upright]));
  auto put = [&](Body& body, std::uint32_t at, double went, double part) {
    double due = share > 0 ? went + part : std::numeric_limits<double>::infinity();
    body.dues[at] = Body::Due::Of(due, upright);
    body.nextDue[upright] = std::min(body.nextDue[upright], due);
  };
  put(*pair.a, pair.inA, upright ? first.uprightTravel : first.travel, firstShare);
  put(*pair.b, pair.inB, upright ? second.uprightTravel : second.travel, share - firstShare);
  if (!(share > 0)) world.duePairs.push_back(place);
}

/// Tests a pair that touched and notes how far its bodies may go before it must be tested again.
bool TestPair(Pair& pair) {
  Slack slack;
  bool touching = Overlapping(*pair.a, *pair.b, slack);
  NoteReach(pair, pair.a->travel + pair.b->travel, pair.a->uprightTravel + pair.b->uprightTravel, slack);
  return touching;
}

/// Whether a pair that touched at its last test still does.
bool StillTouching(Pair& pair) {
  return Holds(pair, pair.a->travel + pair.b->travel, pair.a->uprightTravel + pair.b->uprightTravel) || TestPair(pair);
}

enum class Kind { Exit, Enter, Collide };

struct Notice {
  Kind kind;
  PairKey key;
  std::uint64_t idA, idB;
  std::uint32_t generationA, generationB;
  /// The two bodies, and the world's count of comings as the notice was made: while the count stays, nobody came
  /// or left since, and both are these, in the world as they entered it.
  Body* a;
  Body* b;
  std::uint64_t comings;
  std::vector<ContactPoint> contacts;
  /// Place among the step's notices, which orders those of one kind and pair as they were made.
  std::size_t order = 0;
};

/// The components a body's events reach: those of its own object and its rigidbody's whose classes answer them,
/// into `listeners`.
void Listeners(const Body& body, std::vector<Ref<Component>>& listeners) {
  listeners.clear();
  auto add = [&](const Object& object) {
    for (auto& component : object.Components())
      if (component->AnswersContacts()) listeners.emplace_back(component.get());
  };
  Object& object = body.collider->GetObject();
  add(object);
  Rigidbody* rigidbody = body.rigidbody.Get();
  if (rigidbody && &rigidbody->GetObject() != &object) add(rigidbody->GetObject());
}

bool StillMeets(const Notice& notice, Body*& a, Body*& b) {
  auto& world = World::Get();
  if (world.comings == notice.comings) {
    a = notice.a;
    b = notice.b;
  } else {
    // Someone came or left (a listener may destroy a collider, or make one): found again by their ids.
    a = world.Find(notice.idA);
    b = world.Find(notice.idB);
    if (!a || !b || a->generation != notice.generationA || b->generation != notice.generationB) return false;
  }
  return a->Live() && b->Live();
}

/// Tells `to`'s listeners about `other`; stops as soon as either collider leaves.
void Tell(const Notice& notice, bool toA) {
  Body *a, *b;
  if (!StillMeets(notice, a, b)) return;
  Body* to = toA ? a : b;
  // A listener may step the world or tell of other meetings itself: each depth of telling keeps a list of its own
  // (a deque, so that a deeper one added leaves the outer ones in place).
  static thread_local std::deque<std::vector<Ref<Component>>> lists;
  static thread_local std::size_t depth = 0;
  if (lists.size() <= depth) lists.emplace_back();
  std::vector<Ref<Component>>& listeners = lists[depth];
  struct Deeper {
    std::size_t& depth;
    std::vector<Ref<Component>>& list;
    Deeper(std::size_t& at, std::vector<Ref<Component>>& held) : depth(at), list(held) { ++depth; }
    ~Deeper() {
      list.clear();
      --depth;
    }
  } deeper(depth, listeners);
  Listeners(*to, listeners);
  for (auto& listener : listeners) {
    if (!StillMeets(notice, a, b)) return;
    Component* component = listener.Get();
    if (!component || !component->IsActiveAndEnabled()) continue;
    Collider& other = *(toA ? b : a)->collider;
    switch (notice.kind) {
      case Kind::Enter: component->OnTriggerEnter(other); break;
      case Kind::Exit: component->OnTriggerExit(other); break;
      case Kind::Collide: {
        Collision collision;
        collision.collider = &other;
        collision.rigidbody = (toA ? b : a)->rigidbody;
        collision.contacts = notice.contacts;
        if (!toA)
          for (auto& contact : collision.contacts) contact.normal = -contact.normal;
        component->OnCollisionEnter(collision);
        break;
      }
    }
  }
}

Notice MakeNotice(Kind kind, Body& a, Body& b) {
  Body& low = a.id < b.id ? a : b;
  Body& high = a.id < b.id ? b : a;
  return {kind, KeyOf(a, b), low.id, high.id, low.generation, high.generation, &low, &high, World::Get().comings, {}};
}

/// A body whose box is at least this wide across keeps what its look in the trees found, from step to step: an aggro
/// range around a character (20 m across) holds a hundred bodies and more in a crowd, nearly all of them paired with
/// it already, where a hit box or a lock-on point meets a few and walks a few centimetres of tree.
constexpr btScalar kWideLook = 5;
/// How much wider than its box a wide body looks when it makes its list.
constexpr btScalar kNearMargin = 2;
/// A move at one step of at least this much is a jump: the body goes onto the lists of the wide bodies near where it
/// lands, rather than into the drift that every list must allow for.
constexpr double kJump = 0.25;
/// Rounding of the boxes and of the travel, at the distances from the origin a world has, is far below this.
constexpr btScalar kNearRounding = 0.01f;
/// How much wider than its box a narrow body walks the trees (see `Body::narrowNear`): a hit box or a lock-on point
/// goes a few centimetres at a step.
constexpr btScalar kNarrowMargin = 0.5f;

int TreeOf(const Body& body) { return body.inTriggerTree ? 1 : 0; }

/// Whether a body's look for new pairs walks the triggers' tree as well as the solids'.
bool LooksInBoth(const Body& body) { return !body.trigger || body.held; }

bool Wide(const btVector3& low, const btVector3& high) {
  return high.x() - low.x() >= kWideLook || high.z() - low.z() >= kWideLook;
}

/// Whether the body's box in the trees meets the given one.
bool InBox(const Body& body, const btVector3& low, const btVector3& high) {
  const btBroadphaseProxy* proxy = body.object->getBroadphaseHandle();
  return proxy && TestAabbAgainstAabb2(proxy->m_aabbMin, proxy->m_aabbMax, low, high);
}

bool Within(const btVector3& low, const btVector3& high, const Vec3& outerLow, const Vec3& outerHigh) {
  return low.x() >= outerLow.x && low.y() >= outerLow.y && low.z() >= outerLow.z && high.x() <= outerHigh.x &&
         high.y() <= outerHigh.y && high.z() <= outerHigh.z;
}

/// Notes how far a body went at this step: into the farthest of its tree, or, for a move that the drift should not
/// have to allow for, onto `jumps`: a jump, a body that came or changed trees or layers, a move of a shape whose
/// travel is not known.
void NoteDrift(Body& body, std::vector<Body*>& jumps, double farthest[2]) {
  double went = body.travel - body.travelBefore;
  body.travelBefore = body.travel;
  if (body.live) {
    bool jumped = !body.wasLive || body.inTriggerTree != body.wasInTriggerTree || body.layer != body.wasLayer;
    if (!body.noted) {
      jumped = jumped || body.moved;
      went = 0;
    }
    jumped = jumped || went >= kJump;
    if (jumped)
      jumps.push_back(&body);
    else
      farthest[TreeOf(body)] = std::max(farthest[TreeOf(body)], went);
  }
  body.wasLive = body.live;
  body.wasInTriggerTree = body.inTriggerTree;
  body.wasLayer = body.layer;
}

/// Takes the bodies that left the world off the wide bodies' lists (`wide`: every body whose list holds), by the marks
/// they had; one that came back since is taken off too, and goes back on as what came does.
void ForgetThoseThatLeft(const std::vector<Body*>& wide, std::vector<std::uint32_t>& left) {
  if (left.empty()) return;
  std::sort(left.begin(), left.end());
  for (Body* body : wide)
    std::erase_if(body->near,
                  [&](const Body::Near& near) { return std::binary_search(left.begin(), left.end(), near.mark); });
  left.clear();
}

/// Puts `other` on a wide body's list, when it keeps one and its walk would not pass `other` by as it stands: on a tree
/// the look does not walk, or a layer it does not meet (as its walk of the trees leaves those out). A body that
/// moves to that tree or to such a layer later jumps, and comes back as what jumps does.
void BackNear(Body& self, Body& other) {
  if (!self.nearValid) return;
  if ((TreeOf(other) != 0 && !self.nearBoth) || !(self.nearMeets & physics_detail::LayerBit(other.layer))) return;
  self.near.push_back({0, other.markIndex});
  other.inNear = true;
}

}  // namespace

void Physics::Simulate() {
  auto& world = World::Get();
  world.SyncAllAndLayers();
  // Kept from step to step, so that a steady crowd of overlapping pairs allocates nothing: the pairs found, and the
  // bodies in the order of their ids.
  static thread_local std::vector<Pair> fresh;
  static thread_local std::vector<Body*> bodies;
  static thread_local std::vector<Notice> notices;
  // A bit per body in the world, by its `markIndex`: those the present look knows of already.
  static thread_local std::vector<std::uint64_t> known;
  // The bodies that jumped at this step (see `kJump`), and those that keep a list of what is near them.
  static thread_local std::vector<Body*> jumps, wide;
  // The bodies of the pairs that ended, which go onto their wide partners' lists once the looks below are done (a
  // look passes them by at this step, as it passes every partner by, and may make its list anew).
  static thread_local std::vector<std::pair<Body*, Body*>> ended;
  // The places of the pairs looked at again at this step, and of those that ended (on their bodies' lists of
  // partners until the looks are done, which pass them by).
  static thread_local std::vector<std::uint32_t> visits, ending;
  static thread_local std::vector<std::uint32_t> dueNow;
  static thread_local std::vector<Slot> slots;
  static thread_local std::vector<Form> forms;
  static thread_local std::vector<Seen> seen;
  fresh.clear();
  notices.clear();
  jumps.clear();
  wide.clear();
  ended.clear();
  visits.clear();
  ending.clear();
  double farthest[2] = {0, 0};
  world.OrderBodies();
  // Room to spare, as a crowd's count climbs: assigning past the room takes exactly the new count.
  if (bodies.capacity() < world.Bodies().size()) bodies.reserve(2 * world.Bodies().size());
  bodies.assign(world.Bodies().begin(), world.Bodies().end());
  known.assign((world.MarkCount() + 63) / 64, 0);
  for (std::uint32_t at = 0; at < bodies.size(); ++at) bodies[at]->passIndex = at;
  slots.resize(bodies.size());
  forms.resize(bodies.size());
  if (seen.size() < world.MarkCount()) seen.resize(world.MarkCount());
  for (Body* body : bodies) {
    body->foundBy.clear();
    body->live = body->Live();
    body->held = body->rigidbody.Get();
    NoteMeeting(*body);
    NoteCore(*body);
    double pace = std::clamp(body->travel - body->travelBefore, kLeastPace, kMostPace);
    double uprightPace = std::clamp(body->uprightTravel - body->uprightTravelBefore, kLeastPace, kMostPace);
    body->uprightTravelBefore = body->uprightTravel;
    NoteDrift(*body, jumps, farthest);
    slots[body->passIndex] = {.travel = body->travel,
                              .uprightTravel = body->uprightTravel,
                              .pace = {pace, uprightPace},
                              .live = body->live,
                              .moved = body->moved,
                              .frozen = Frozen(*body),
                              .reports = Reports(*body),
                              .same = MeetsAsBefore(*body),
                              .formed = false};
    seen[body->markIndex] = {.body = body,
                             .travel = body->travel,
                             .moved = body->moved,
                             .live = body->live,
                             .frozen = Frozen(*body),
                             .inTriggerTree = body->inTriggerTree};
    if (!body->live || !Reports(*body) || Frozen(*body)) body->nearValid = false;
    if (body->nearValid) wide.push_back(body);
  }
  for (int tree = 0; tree < 2; ++tree) world.drift[tree] += farthest[tree];
  ForgetThoseThatLeft(wide, world.leftNear);

  // Pairs that overlapped at the last step: looked at again when they may have changed, kept otherwise. Those of a
  // body that left the world went with it, so every body of a pair is in the list, where the pair last found it
  // unless the list changed since. A pair is looked at when its slack may be spent (`Body::dues`, or it was spent
  // already), and every pair of a body that no longer takes part or meets otherwise than it did. It is then kept
  // while nothing moved or its slack holds, or tested: from its bodies' slots and forms side by side, where they
  // meet as they did (only a pair that ends, or one that no closed form decides, reads its bodies).
  // The lists are read through pointers held here: their own (kept from pass to pass) would be looked up again
  // after every write the walk makes.
  ++world.passes;
  Pair* const entries = world.pairs.data();
  // A pair may be put on the list twice (by both bodies); the walk below looks at it once. The pairs are far apart
  // in memory: each is asked for as it is listed, and read once all are.
  auto visit = [&](std::uint32_t place) {
    __builtin_prefetch(entries + place);
    visits.push_back(place);
  };
  // Those due whatever their bodies travel may have ended since (their bodies left the world).
  dueNow.swap(world.duePairs);
  world.duePairs.clear();
  for (std::uint32_t at : dueNow)
    if (entries[at].a) visit(at);
  for (std::uint32_t at = 0; at < bodies.size(); ++at) {
    Body& body = *bodies[at];
    const Slot& slot = slots[at];
    bool all = !slot.live || !slot.same;
    if (!all && slot.travel < body.nextDue[0] && slot.uprightTravel < body.nextDue[1]) continue;
    // Those not due yet set when the body is next due; those looked at again here, when they are put back.
    body.nextDue[0] = body.nextDue[1] = std::numeric_limits<double>::infinity();
    const Body::Due* dues = body.dues.data();
    for (std::size_t k = 0; k < body.dues.size(); ++k) {
      bool upright = dues[k].Upright();
      double due = dues[k].At();
      double& next = body.nextDue[upright];
      if (all || (upright ? slot.uprightTravel : slot.travel) >= due)
        visit(body.duePairs[k]);
      else
        next = std::min(next, due);
    }
  }
  Body* const* listed = bodies.data();
  Slot* slotAt = slots.data();
  const std::size_t count = bodies.size();
  auto slotOf = [&](Body* body, std::uint32_t& place) -> Slot& {
    if (place >= count || listed[place] != body) place = body->passIndex;
    return slotAt[place];
  };
  auto formOf = [&](Slot& slot, const Body& body, std::uint32_t place) -> const Form& {
    if (!slot.formed) forms[place] = FormOf(body);
    slot.formed = true;
    return forms[place];
  };
  for (std::uint32_t at : visits) {
    Pair& pair = entries[at];
    if (pair.visited == world.passes) continue;
    pair.visited = world.passes;
    Slot& first = slotOf(pair.a, pair.placeA);
    Slot& second = slotOf(pair.b, pair.placeB);
    Body& a = *pair.a;
    Body& b = *pair.b;
    if (!first.live || !second.live) {  // leaving quietly
      ended.emplace_back(&a, &b);
      ending.push_back(at);
      continue;
    }
    // What is noted of the pair changes in its place; an exit tells what it was.
    bool wasTrigger = pair.trigger;
    bool keep;
    if (first.same && second.same) {
      // Met as before: only whether they still touch is in question.
      double travel = first.travel + second.travel, uprightTravel = first.uprightTravel + second.uprightTravel;
      keep = first.frozen || second.frozen || (!first.moved && !second.moved) || Holds(pair, travel, uprightTravel);
      if (!keep) {
        Slack slack;
        auto plain = FormOverlap(formOf(first, a, pair.placeA), formOf(second, b, pair.placeB), slack);
        keep = plain ? *plain : OverlappingBeyondForms(a, b, slack);
        NoteReach(pair, travel, uprightTravel, slack);
      }
    } else {
      Meeting meeting = MeetingOf(a, b);
      pair.trigger = meeting == Meeting::Trigger;
      keep = meeting != Meeting::None && (Frozen(a) || Frozen(b) || (!a.moved && !b.moved) || StillTouching(pair));
    }
    if (keep) {
      Schedule(world, at, pair, first, second);
      continue;
    }
    if (wasTrigger) {
      notices.push_back(MakeNotice(Kind::Exit, a, b));
      notices.back().order = notices.size() - 1;
    }
    ended.emplace_back(&a, &b);
    ending.push_back(at);
  }
  // What jumped goes onto the lists of the wide bodies whose looks' boxes it now meets, in the order it jumped.
  if (!jumps.empty())
    for (Body* body : wide) {
      btVector3 low = ToBt(body->nearLow), high = ToBt(body->nearHigh);
      bool both = LooksInBoth(*body);
      for (Body* jumped : jumps)
        if (jumped != body && (TreeOf(*jumped) == 0 || both) && InBox(*jumped, low, high)) BackNear(*body, *jumped);
    }

  // New pairs: each reporting collider asks the trees for its neighbours; pairs where neither side moved are known.
  // A trigger without a body meets solids alone, so it looks in their tree; triggers with a body and moving bodies
  // look in both. The cheap tests come first: a wide trigger has many neighbours, most of them known already.
  struct Finder : btBroadphaseAabbCallback {
    Body* self;
    const std::uint64_t* known;
    std::vector<Body*> touching;
    /// For a wide body: its box, which what it meets must meet, and the list its walk of the trees fills (or none).
    bool wide = false;
    btVector3 low, high;
    std::vector<Body::Near>* near = nullptr;
    /// Paired at the last step, or found at this one by the other side's look (both marked before the look), by the
    /// other's mark.
    bool KnownAt(std::uint32_t mark) const { return known[mark >> 6] >> (mark & 63) & 1; }
    bool Known(Body& other) const { return KnownAt(other.markIndex); }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == self->object.get()) return true;
      Body* other = physics_detail::BodyOf(object);
      if (other == self) return true;
      if (near && !(self->meets & physics_detail::LayerBit(other->layer))) return true;
      if (near && !Known(*other)) {
        near->push_back({0, other->markIndex});
        other->inNear = true;
        Consider(*other, &near->back().clear);
        return true;
      }
      Consider(*other);
      return true;
    }
    /// With `clear` (the other's on a wide body's list), passes by a body that went too little to reach this one
    /// since a test found them apart, and notes how far apart a test that finds them so leaves them.
    void Consider(Body& other, double* clear = nullptr) {
      if (!PassedBy(other.moved, other.travel, other.markIndex, other.live, Frozen(other), clear)) Test(other, clear);
    }
    /// The same for an entry of the wide body's list, by what the pass noted of its body.
    void Consider(Body::Near& near, const Seen& other) {
      if (!PassedBy(other.moved, other.travel, near.mark, other.live, other.frozen, &near.clear))
        Test(*other.body, &near.clear);
    }
    /// The cheap tests, on the other body's state as the pass found it: whether nothing can be new of the two.
    bool PassedBy(bool moved, double travel, std::uint32_t mark, bool live, bool frozen, const double* clear) const {
      if (!self->moved && !moved) return true;
      if (clear && self->travel + travel + kSlackRounding < *clear) return true;
      return KnownAt(mark) || !live || frozen;
    }
    void Test(Body& other, double* clear) {
      if (MeetingOf(*self, other) == Meeting::None) return;
      if (wide && !InBox(other, low, high)) {
        if (clear) NoteBoxesApart(other, *clear);
        return;
      }
      if (Overlapping(*self, other))
        touching.push_back(&other);
      else if (clear)
        NoteClear(other, *clear);
    }
    /// Boxes in the trees that do not meet hold what they bound as far apart as they are along an axis that parts
    /// them: so far, at the least, are the cores beyond their reach, which the closed forms then find.
    void NoteBoxesApart(const Body& other, double& clear) const {
      if (!other.round || !(self->box || self->round)) return;
      const btBroadphaseProxy* proxy = other.object->getBroadphaseHandle();
      if (!proxy) return;
      btScalar apart = 0;
      for (int i = 0; i < 3; ++i)
        apart = std::max({apart, proxy->m_aabbMin[i] - high[i], low[i] - proxy->m_aabbMax[i]});
      if (apart > 0) clear = self->travel + other.travel + apart;
    }
    /// The wide body's form, copied at its first test in a look.
    Form form;
    bool formed = false;
    void NoteClear(const Body& other, double& clear) {
      if (!other.round) return;
      if (!formed) form = FormOf(*self);
      formed = true;
      if (auto apart = Clearance(form, FormOf(other))) clear = self->travel + other.travel + *apart;
    }
  };
  static thread_local Finder finder;
  // A narrow look walks the trees that hold bodies on the layers it meets, over a box a margin wider than its own,
  // and keeps those on these layers there. While its box keeps within the wider one and nothing on these layers
  // changed, it offers the finder those it kept in place of the walk.
  struct Narrow : btBroadphaseAabbCallback {
    LayerMask meets;
    std::vector<Body*>* near;
    bool process(const btBroadphaseProxy* proxy) override {
      Body* other = physics_detail::BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (meets & physics_detail::LayerBit(other->layer)) near->push_back(other);
      return true;
    }
  };
  auto narrow = [&](Body& body, const btVector3& low, const btVector3& high, bool both) {
    if (!(body.meets & (world.Holding(false) | (both ? world.Holding(true) : 0)))) return;
    std::uint64_t changes = world.ChangesOn(body.meets, both);
    if (!body.narrowValid || body.narrowMeets != body.meets || body.narrowBoth != both ||
        body.narrowChanges != changes || !Within(low, high, body.narrowLow, body.narrowHigh)) {
      Narrow walk;
      walk.meets = body.meets;
      walk.near = &body.narrowNear;
      body.narrowNear.clear();
      btVector3 margin(kNarrowMargin, kNarrowMargin, kNarrowMargin);
      btVector3 nearLow = low - margin, nearHigh = high + margin;
      world.EachTree(both, body.meets,
                     [&](btCollisionWorld& tree) { tree.getBroadphase()->aabbTest(nearLow, nearHigh, walk); });
      body.narrowValid = true;
      body.narrowMeets = body.meets;
      body.narrowBoth = both;
      body.narrowChanges = changes;
      body.narrowLow = FromBt(nearLow);
      body.narrowHigh = FromBt(nearHigh);
    }
    // As the tree's own walk of the narrow box tests each leaf.
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    for (Body* other : body.narrowNear) {
      auto* proxy = static_cast<const btDbvtProxy*>(other->object->getBroadphaseHandle());
      if (proxy && Intersect(proxy->leaf->volume, bounds)) finder.process(proxy);
    }
  };
  // A wide body looks at its list while it keeps within the box the list was made for by more than any body may have
  // gone since; else it walks the trees over a wider box and makes its list anew.
  auto look = [&](Body& body, const btVector3& low, const btVector3& high) {
    bool both = LooksInBoth(body);
    finder.wide = Wide(low, high);
    finder.near = nullptr;
    finder.formed = false;
    if (!finder.wide) {
      body.nearValid = false;
      body.near.clear();
      narrow(body, low, high, both);
      return;
    }
    finder.low = low;
    finder.high = high;
    double drift = world.drift[0] - body.nearDrift[0];
    if (both) drift = std::max(drift, world.drift[1] - body.nearDrift[1]);
    btVector3 reach(1, 1, 1);
    reach *= static_cast<btScalar>(drift) + kNearRounding;
    if (body.nearValid && body.nearBoth == both && body.nearMeets == body.meets &&
        Within(low - reach, high + reach, body.nearLow, body.nearHigh)) {
      for (Body::Near& near : body.near) {
        const Seen& other = seen[near.mark];
        if (!other.inTriggerTree || both) finder.Consider(near, other);
      }
      return;
    }
    body.near.clear();
    btVector3 margin(kNearMargin, kNearMargin, kNearMargin);
    btVector3 nearLow = low - margin, nearHigh = high + margin;
    body.nearLow = FromBt(nearLow);
    body.nearHigh = FromBt(nearHigh);
    body.nearValid = true;
    body.nearBoth = both;
    body.nearMeets = body.meets;
    body.nearDrift[0] = world.drift[0];
    body.nearDrift[1] = world.drift[1];
    finder.near = &body.near;
    world.EachTree(both, body.meets,
                   [&](btCollisionWorld& tree) { tree.getBroadphase()->aabbTest(nearLow, nearHigh, finder); });
    finder.near = nullptr;
  };
  for (std::uint32_t at = 0; at < bodies.size(); ++at) {
    const Slot& slot = slots[at];
    if (!slot.live || !slot.reports || slot.frozen) continue;
    Body* body = bodies[at];
    finder.self = body;
    auto mark = [](std::uint32_t index, std::uint64_t set) {
      std::uint64_t bit = std::uint64_t{1} << (index & 63);
      known[index >> 6] = set ? known[index >> 6] | bit : known[index >> 6] & ~bit;
    };
    // A body with more partners than the bits have words keeps theirs from step to step (`Body::partnerBits`), made as
    // wide as the marks at the first step it has so many, and copies them; the others mark each partner.
    bool keeps = !body->partnerBits.empty() || body->partners.size() > known.size();
    if (keeps) {
      if (body->partnerBits.empty()) {
        body->partnerBits.assign(known.size(), 0);
        for (std::uint32_t index : body->partnerMarks) body->MarkPartner(index, true);
      }
      std::copy(body->partnerBits.begin(), body->partnerBits.end(), known.begin());
    } else {
      for (std::uint32_t index : body->partnerMarks) mark(index, 1);
    }
    for (Body* seen : body->foundBy) mark(seen->markIndex, 1);
    finder.known = known.data();
    finder.touching.clear();
    // A body that looked at the last pass and has not moved since has the box it had then.
    btVector3 low, high;
    float* box = body->lookBox;
    if (!body->moved && body->lookPass + 1 == world.passes) {
      low = btVector3(box[0], box[1], box[2]);
      low.setW(box[3]);
      high = btVector3(box[4], box[5], box[6]);
      high.setW(box[7]);
    } else {
      body->shape->getAabb(body->object->getWorldTransform(), low, high);
      for (int i = 0; i < 4; ++i) {
        box[i] = low[i];
        box[4 + i] = high[i];
      }
    }
    body->lookPass = world.passes;
    look(*body, low, high);
    // Many bits set (a body's kept ones, or more partners than the bits have words): all cleared at once.
    if (keeps || body->partners.size() + body->foundBy.size() > known.size()) {
      std::fill(known.begin(), known.end(), 0);
    } else {
      for (std::uint32_t index : body->partnerMarks) mark(index, 0);
      for (Body* seen : body->foundBy) mark(seen->markIndex, 0);
    }
    std::vector<Body*>& touching = finder.touching;
    std::sort(touching.begin(), touching.end(), [](Body* a, Body* b) { return a->id < b->id; });
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    for (Body* other : touching) {
      // The other side, when it looks later, passes this pair by.
      if (Reports(*other)) {
        if (other->foundBy.capacity() == 0) other->foundBy.reserve(kFirstRoom);
        other->foundBy.push_back(body);
      }
      Meeting meeting = MeetingOf(*body, *other);
      Pair made{body, other, meeting == Meeting::Trigger};
      made.placeA = body->passIndex;
      made.placeB = other->passIndex;
      TestPair(made);
      fresh.push_back(made);
      Notice notice = MakeNotice(meeting == Meeting::Trigger ? Kind::Enter : Kind::Collide, *body, *other);
      if (meeting == Meeting::Contact) {
        Body& a = *world.Find(notice.idA);
        Touching(a, a.id == body->id ? *other : *body, &notice.contacts);
      }
      notice.order = notices.size();
      notices.push_back(std::move(notice));
    }
  }

  for (auto [a, b] : ended) {
    BackNear(*a, *b);
    BackNear(*b, *a);
  }
  for (std::uint32_t at : ending) world.EndPair(at);
  for (const Pair& made : fresh) {
    std::uint32_t at = world.AddPair(made);
    Schedule(world, at, world.pairs[at], slots[made.placeA], slots[made.placeB]);
  }
  for (Body* body : world.Bodies()) body->moved = false;

  // Sorted in place (a stable sort would want a buffer each step): the order they were made in settles ties.
  std::sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    if (x.key.low != y.key.low) return x.key.low < y.key.low;
    return x.key.high != y.key.high ? x.key.high < y.key.high : x.order < y.order;
  });
  // Listeners may step the world again or add and remove colliders: tell from a list of this step's own.
  BorrowedList<Notice> told(notices);
  for (const Notice& notice : *told) {
    Tell(notice, true);
    Tell(notice, false);
  }
}

}  // namespace engine

#include "engine/physics/character_controller.hpp"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/time.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::Body;
using physics_detail::QueryFilter;
using physics_detail::SweepHit;
using physics_detail::World;

namespace {

constexpr int kSlideIterations = 5;
constexpr float kTinyMove = 1e-5f;

/// One collide-and-slide move of a capsule through the world.
struct Mover {
  const btConvexShape* shape;
  QueryFilter filter;
  float skin;
  /// The smallest up component of a walkable surface's normal.
  float walkable;
  /// In the side pass, a walkable contact above this height is the top of an obstacle too high to step on.
  float stepTop = std::numeric_limits<float>::infinity();
  CollisionFlags flags = kCollidedNone;
  /// This move lifted the capsule by the step offset first.
  bool stepping = false;
  bool landedSteep = false;

  bool Walkable(const Vec3& normal) const { return normal.y >= walkable - 1e-4f; }

  void Note(const Vec3& normal, bool walk) {
    if (walk) {
      flags = static_cast<CollisionFlags>(flags | kCollidedBelow);
    } else if (normal.y < -0.1f) {
      flags = static_cast<CollisionFlags>(flags | kCollidedAbove);
    } else {
      flags = static_cast<CollisionFlags>(flags | kCollidedSides);
    }
  }

  std::optional<SweepHit> Cast(const Vec3& from, const Vec3& direction, float distance) const {
    static thread_local std::vector<SweepHit> hits;
    physics_detail::Sweep(*shape, from, Quat(1, 0, 0, 0), direction, distance + skin, filter, true, hits);
    if (hits.empty()) return std::nullopt;
    hits.front().fraction *= distance + skin;  // as a distance from here on
    return hits.front();
  }

  /// How far to go along `direction` toward a hit so that a skin width stays between, measured along its normal.
  float Travel(const SweepHit& hit, const Vec3& direction, float wanted) const {
    float approach = -glm::dot(direction, hit.normal);
    float keep = approach > 1e-3f ? skin / approach : wanted + skin;
    return std::clamp(hit.fraction - keep, 0.0f, wanted);
  }

  /// Moves by `motion`, sliding along what it meets; in the side pass, slopes too steep to walk act as walls.
  Vec3 Slide(Vec3 position, const Vec3& motion, bool sidePass) {
    Vec3 remaining = motion;
    Vec3 planes[2];
    int planeCount = 0;
    for (int i = 0; i < kSlideIterations; ++i) {
      float length = glm::length(remaining);
      if (length < kTinyMove) break;
      Vec3 direction = remaining / length;
      auto hit = Cast(position, direction, length);
      if (!hit) {
        position += remaining;
        break;
      }
      Vec3 normal = hit->normal;
      if (glm::dot(normal, normal) < 0.5f) break;
      bool walk = Walkable(normal) && (!sidePass || hit->point.y <= stepTop);
      Note(normal, walk);
      if (sidePass && !walk) {
        normal.y = 0;
        normal = Normalized(normal);
        if (normal == Vec3(0)) break;
      }
      float travel = Travel(*hit, direction, length);
      position += direction * travel;
      Vec3 left = direction * (length - travel);
      // Slide along the plane; along the crease when a second plane holds it; stop at a third, and never turn back.
      if (planeCount == 0 || glm::dot(normal, planes[planeCount - 1]) > 0.999f) {
        if (planeCount == 0) planes[planeCount++] = normal;
        left -= normal * glm::dot(left, normal);
      } else if (planeCount == 1) {
        planes[planeCount++] = normal;
        Vec3 along = left - normal * glm::dot(left, normal);
        if (glm::dot(along, planes[0]) < -1e-5f) {
          Vec3 crease = Normalized(glm::cross(planes[0], normal));
          along = crease * glm::dot(left, crease);
        }
        left = along;
      } else {
        break;
      }
      if (glm::dot(left, motion) <= 0) break;
      remaining = left;
    }
    return position;
  }

  /// The normal of the surface itself at a contact: the rounded capsule meets an edge with a slanted contact
  /// normal, though the face beyond the edge may be flat. A short ray just past the contact finds the face.
  Vec3 SurfaceNormal(const SweepHit& hit, const Vec3& center) const {
    Vec3 out(hit.point.x - center.x, 0, hit.point.z - center.z);
    Vec3 from = hit.point + Normalized(out) * 0.01f + Vec3(0, 0.05f, 0);
    static thread_local std::vector<RaycastHit> below;
    physics_detail::CastRay(from, Vec3(0, -1, 0), 0.1f, filter, true, below);
    return below.empty() ? hit.normal : below.front().normal;
  }

  /// Drops by `drop` (plus a skin width of probing); lands on walkable ground or slides down steep ground.
  Vec3 Fall(Vec3 position, float drop) {
    if (drop <= 0) return position;
    Vec3 down(0, -1, 0);
    auto hit = Cast(position, down, drop);
    if (!hit) return position + down * drop;
    float travel = Travel(*hit, down, drop);
    position += down * travel;
    if (stepping && hit->point.y > stepTop) {
      landedSteep = true;  // higher than a step may be
      return position;
    }
    if (Walkable(hit->normal) || Walkable(SurfaceNormal(*hit, position))) {
      flags = static_cast<CollisionFlags>(flags | kCollidedBelow);
      return position;
    }
    landedSteep = true;
    Note(hit->normal, false);
    Vec3 rest = down * (drop - travel);
    return Slide(position, rest - hit->normal * glm::dot(rest, hit->normal), false);
  }
};

/// Pushes the capsule at `at` out of whatever solid it overlaps. What lies plainly clear of it cannot be the deepest
/// overlap, and is passed by before the contact test.
Vec3 Recover(btConvexShape& shape, Vec3 at, const QueryFilter& filter) {
  struct Deepest : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* self;
    const QueryFilter* filter;
    const physics_detail::SweptRound* standing;
    float depth = 0;
    Vec3 push{0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == self) return false;
      const Body& body = *physics_detail::BodyOf(object);
      return filter->Accepts(body) && !standing->Clear(body);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      float distance = point.getDistance();
      if (distance >= -1e-4f || -distance <= depth) return 0;
      btVector3 normal = point.m_normalWorldOnB;  // from the second object toward the first
      if (a->getCollisionObject() != self) normal = -normal;
      depth = -distance;
      push = Vec3(normal.x(), normal.y(), normal.z()) * depth;
      return 0;
    }
  };
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    physics_detail::SweptRound standing(shape, at, Quat(1, 0, 0, 0), Vec3(0));
    Deepest deepest;
    deepest.self = &probe;
    deepest.filter = &filter;
    deepest.standing = &standing;
    World::Get().EachTree(filter.triggers, [&](btCollisionWorld& tree) { tree.contactTest(&probe, deepest); });
    if (deepest.depth <= 0) break;
    at += deepest.push;
  }
  return at;
}

}  // namespace

CollisionFlags CharacterController::Move(const Vec3& motion) {
  if (!IsActiveAndEnabled() || !IsFinite(motion)) return kCollidedNone;
  auto& world = World::Get();
  world.SyncAll(IsTrigger());  // its sweeps and contact tests pass triggers by
  Body& body = *BodyRecord();
  if (!body.Live()) return kCollidedNone;
  float seconds = Time::DeltaTime();
  if (glm::length(motion) < minMoveDistance_) {
    velocity_ = Vec3(0);
    return flags_;
  }

  Object& self = GetObject();
  QueryFilter filter;
  filter.mask = Physics::CollisionMask(self.Layer());
  filter.triggers = false;
  filter.ignore = [&self](const Body& other) { return other.collider->GetObject().IsChildOf(self); };
  auto* shape = static_cast<const btConvexShape*>(body.shape.get());

  Vec3 start = body.origin;
  Vec3 across(motion.x, 0, motion.z);
  float rise = std::max(motion.y, 0.0f);
  float sink = std::max(-motion.y, 0.0f);
  bool mayStep = IsGrounded() && stepOffset_ > 0 && glm::length(across) > kTinyMove;

  auto attempt = [&](bool step, Mover& mover) {
    mover.stepping = step;
    Vec3 at = start;
    float lift = rise + (step ? stepOffset_ : 0.0f);
    float lifted = 0;
    if (lift > 0) {
      Vec3 up = mover.Slide(at, Vec3(0, lift, 0), false);
      lifted = up.y - at.y;
      at = up;
    }
    at = mover.Slide(at, across, true);
    float stepped = std::max(lifted - rise, 0.0f);
    return mover.Fall(at, sink + stepped);
  };

  float cosine = std::cos(std::clamp(slopeLimit_, 0.0f, 90.0f) * kDegToRad);
  float foot = start.y - body.spec.segment * 0.5f - body.spec.radius;
  float stepTop = foot + stepOffset_ + skinWidth_;
  Mover mover{shape, filter, skinWidth_, cosine, stepTop};
  Vec3 end = attempt(mayStep, mover);
  if (mayStep && mover.landedSteep) {
    // A step that ends on ground too steep to stand on is no step: go again at the starting height.
    mover = Mover{shape, filter, skinWidth_, cosine, stepTop};
    end = attempt(false, mover);
  }
  end = Recover(*static_cast<btConvexShape*>(body.shape.get()), end, filter);

  Vec3 moved = end - start;
  if (glm::length(moved) > 0) self.SetPosition(self.Position() + moved);
  world.Refresh(body);
  flags_ = mover.flags;
  velocity_ = seconds > 0 ? moved / seconds : Vec3(0);
  return flags_;
}

bool CharacterController::SimpleMove(const Vec3& speed) {
  if (!IsActiveAndEnabled()) return false;
  float seconds = Time::DeltaTime();
  fallSpeed_ += Physics::Gravity().y * seconds;
  Move(Vec3(speed.x * seconds, fallSpeed_ * seconds, speed.z * seconds));
  if (IsGrounded()) fallSpeed_ = 0;
  return IsGrounded();
}

void CharacterController::SetCenter(const Vec3& center) {
  center_ = center;
  ShapeChanged();
}

void CharacterController::SetHeight(float height) {
  height_ = std::max(height, 0.0f);
  ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
  radius_ = std::max(radius, 1e-3f);
  ShapeChanged();
}

void CharacterController::SetSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f); }
void CharacterController::SetStepOffset(float metres) { stepOffset_ = std::max(metres, 0.0f); }
void CharacterController::SetSkinWidth(float metres) { skinWidth_ = std::max(metres, 1e-4f); }

void CharacterController::Fields(FieldVisitor& v) {
  v("center", center_);
  v("radius", radius_);
  v("height", height_);
  v("slopeLimit", slopeLimit_);
  v("stepOffset", stepOffset_);
  v("skinWidth", skinWidth_);
  v("minMoveDistance", minMoveDistance_);
  ShapeChanged();
}

TARNMAIN_COMPONENT(CharacterController);

}  // namespace engine

#include "engine/physics/character_controller.hpp"

#include <btBulletCollisionCommon.h>

#include <cstring>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/same_bits.hpp"
#include "engine/core/time.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::Body;
using physics_detail::NearSolids;
using physics_detail::QueryFilter;
using physics_detail::SweepHit;
using physics_detail::World;

namespace {

constexpr int kSlideIterations = 5;
constexpr float kTinyMove = 1e-5f;

/// A box in world space, grown to hold what a move's queries reach.
struct Reach {
  Vec3 low{std::numeric_limits<float>::infinity()};
  Vec3 high{-std::numeric_limits<float>::infinity()};
  void Take(const Vec3& point, const Vec3& half) {
    low = glm::min(low, point - half);
    high = glm::max(high, point + half);
  }
};

/// One collide-and-slide move of a capsule through the world.
struct Mover {
  const btConvexShape* shape;
  /// The move's own, for which the solids near it were gathered.
  const QueryFilter* filter;
  float skin;
  /// The smallest up component of a walkable surface's normal.
  float walkable;
  /// In the side pass, a walkable contact above this height is the top of an obstacle too high to step on.
  float stepTop = std::numeric_limits<float>::infinity();
  /// Half the capsule's extent along each axis.
  Vec3 half{0};
  /// Where the queries of the move reach: no body beyond it can change where the move ends.
  Reach* reach = nullptr;
  /// The solids around the move, which its queries walk in place of the tree; null for none.
  const NearSolids* near = nullptr;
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
    reach->Take(from, half);
    reach->Take(from + direction * (distance + skin), half);
    physics_detail::Sweep(*shape, from, Quat(1, 0, 0, 0), direction, distance + skin, *filter, true, hits, near);
    if (const auto& watch = physics_detail::WatchSweeps(); watch && near) {
      static thread_local std::vector<SweepHit> whole;
      physics_detail::Sweep(*shape, from, Quat(1, 0, 0, 0), direction, distance + skin, *filter, true, whole);
      watch(hits, whole);
    }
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
    reach->Take(from, Vec3(0));
    reach->Take(from + Vec3(0, -0.1f, 0), Vec3(0));
    NearSolids::Served served(near);
    physics_detail::CastRay(from, Vec3(0, -1, 0), 0.1f, *filter, true, below);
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

/// Pushes the capsule at `at` out of whatever solid it overlaps.
Vec3 Recover(btConvexShape& shape, Vec3 at, const QueryFilter& filter, const Vec3& half, Reach& reach,
             const NearSolids* near) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  for (int i = 0; i < 4; ++i) {
    reach.Take(at, half);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    Vec3 push{0};
    if (physics_detail::DeepestOverlap(probe, filter, near, push) <= 0) break;
    at += push;
  }
  return at;
}

bool& RepeatsKnownMoves() {
  static bool repeat = true;
  return repeat;
}

std::uint64_t& Repeated() {
  static std::uint64_t count = 0;
  return count;
}

/// Farther than this beyond what a query reaches, no body touches its answer: Bullet's casts and contact tests
/// settle within a few millimetres, and a body's bounds in its tree are wider than the body itself.
constexpr float kReachSlack = 0.05f;

/// Room around a move's reach for the solids gathered near it: a push out of an overlap or a slide down steep ground
/// ends a little further off than the motion itself.
constexpr float kNearMargin = 0.1f;

}  // namespace

/// The last moves that ended where a move began (a character pressing against a wall or a neighbour ends where it
/// began, or rocks between two places, step after step), each with what it was asked, where it ended and every
/// body that stood within the reach of its queries.
struct CharacterController::KnownMoves {
  /// What a move was asked, and of what shape; compared to the bit, so all of four bytes each, with no padding.
  struct Ask {
    Vec3 start{0}, motion{0};
    float stepOffset = 0, slopeLimit = 0, skinWidth = 0, radius = 0, segment = 0;
    std::uint32_t grounded = 0;
    LayerMask mask = 0;
  };
  static_assert(sizeof(Ask) == 13 * 4);
  /// A body as the move found it: its entry into its tree (a fresh one for each), its pose, and whether the move's
  /// queries took it in.
  struct Seen {
    int entry;
    Vec3 origin;
    Quat rotation;
    bool accepted;
  };
  struct Known {
    bool known = false;
    Ask ask;
    Vec3 end{0};
    CollisionFlags flags = kCollidedNone;
    Reach reach;
    std::vector<Seen> seen;
  };
  Known moves[2];
  /// The one to be written over next.
  int older = 0;
  /// Where the move before this one began.
  bool hasPrevious = false;
  Vec3 previousStart{0};
  /// The bodies within a reach now, kept from look to look.
  std::vector<Seen> now;
  /// The solids around the move being worked out.
  NearSolids near;

  /// The lists take room for a crowd's reach at once, so that they do not grow step by step in a fight.
  KnownMoves() {
    using physics_detail::kCrowdReach;
    for (Known& move : moves) move.seen.reserve(kCrowdReach);
    now.reserve(kCrowdReach);
  }

  /// The solid bodies whose bounds meet a reach, in the order of the tree.
  static void Look(const Reach& reach, const QueryFilter& filter, std::vector<Seen>& into) {
    struct Visit : btBroadphaseAabbCallback {
      const Reach* reach;
      const QueryFilter* filter;
      std::vector<Seen>* into;
      bool process(const btBroadphaseProxy* proxy) override {
        const btVector3 &low = proxy->m_aabbMin, &high = proxy->m_aabbMax;
        if (low.x() > reach->high.x || low.y() > reach->high.y || low.z() > reach->high.z || high.x() < reach->low.x ||
            high.y() < reach->low.y || high.z() < reach->low.z)
          return true;
        const Body& body = *physics_detail::BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        into->push_back({proxy->m_uniqueId, body.origin, body.rotation, filter->Accepts(body)});
        return true;
      }
    };
    into.clear();
    Visit visit;
    visit.reach = &reach;
    visit.filter = &filter;
    visit.into = &into;
    Vec3 slack(kReachSlack), low = reach.low - slack, high = reach.high + slack;
    World::Get().Bullet().getBroadphase()->aabbTest(btVector3(low.x, low.y, low.z), btVector3(high.x, high.y, high.z),
                                                    visit);
  }

  /// The known move asked as `ask` whose bodies all stand as it found them, to the bit; null when there is none.
  const Known* Find(const Ask& ask, const QueryFilter& filter) {
    auto stands = [&](const Known& move) {
      Look(move.reach, filter, now);
      if (now.size() != move.seen.size()) return false;
      for (std::size_t i = 0; i < now.size(); ++i) {
        const Seen &a = now[i], &b = move.seen[i];
        if (a.entry != b.entry || a.accepted != b.accepted || std::memcmp(&a.origin, &b.origin, sizeof a.origin) != 0 ||
            std::memcmp(&a.rotation, &b.rotation, sizeof a.rotation) != 0)
          return false;
      }
      return true;
    };
    for (const Known& move : moves)
      if (move.known && std::memcmp(&ask, &move.ask, sizeof ask) == 0 && stands(move)) return &move;
    return nullptr;
  }
};

CharacterController::CharacterController() : known_(std::make_unique<KnownMoves>()) {}
CharacterController::~CharacterController() = default;

void CharacterController::SetRepeatsKnownMoves(bool repeat) { RepeatsKnownMoves() = repeat; }
std::uint64_t CharacterController::MovesRepeated() { return Repeated(); }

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
  KnownMoves& known = *known_;
  KnownMoves::Ask ask{start,      motion,           stepOffset_,       slopeLimit_,
                      skinWidth_, body.spec.radius, body.spec.segment, IsGrounded() ? 1u : 0u,
                      filter.mask};
  const KnownMoves::Known* same = RepeatsKnownMoves() ? known.Find(ask, filter) : nullptr;
  bool hasPrevious = known.hasPrevious;
  Vec3 previousStart = known.previousStart;
  known.hasPrevious = true;
  known.previousStart = start;
  if (same) {
    ++Repeated();
    Finish(same->end - start, same->flags, seconds);
    return flags_;
  }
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
  Vec3 half(body.spec.radius, body.spec.radius + body.spec.segment * 0.5f, body.spec.radius);
  KnownMoves::Known& next = known.moves[known.older];
  next.known = false;
  next.reach = Reach{};
  // Every query of the move keeps near where it starts: the solids around are gathered once, with room for a step,
  // the motion and the skin; a query that reaches past them walks the tree.
  const NearSolids* near = nullptr;
  if (world.sweepsNear) {
    Vec3 around = half + Vec3(glm::length(motion) + stepOffset_ + skinWidth_ + kNearMargin);
    known.near.Gather(start - around, start + around, &filter);
    near = &known.near;
  }
  Mover mover{shape, &filter, skinWidth_, cosine, stepTop, half, &next.reach, near};
  Vec3 end = attempt(mayStep, mover);
  if (mayStep && mover.landedSteep) {
    // A step that ends on ground too steep to stand on is no step: go again at the starting height.
    mover = Mover{shape, &filter, skinWidth_, cosine, stepTop, half, &next.reach, near};
    end = attempt(false, mover);
  }
  end = Recover(*static_cast<btConvexShape*>(body.shape.get()), end, filter, half, next.reach, near);

  // A move is asked again from where it began when it ends there, or where the move before began (and that one
  // ended where this began), unless something else puts the character back.
  bool back =
      std::memcmp(&end, &start, sizeof end) == 0 || (hasPrevious && std::memcmp(&end, &previousStart, sizeof end) == 0);
  if (RepeatsKnownMoves() && back) {
    NearSolids::Served served(near);
    KnownMoves::Look(next.reach, filter, next.seen);
    next.ask = ask;
    next.end = end;
    next.flags = mover.flags;
    next.known = true;
    known.older = 1 - known.older;
  }
  known.near.Forget();
  Finish(end - start, mover.flags, seconds);
  return flags_;
}

void CharacterController::Finish(const Vec3& moved, CollisionFlags flags, float seconds) {
  Object& self = GetObject();
  if (glm::length(moved) > 0) self.SetPosition(self.Position() + moved);
  World::Get().Refresh(*BodyRecord());
  flags_ = flags;
  velocity_ = seconds > 0 ? moved / seconds : Vec3(0);
}

bool CharacterController::SimpleMove(const Vec3& speed) {
  if (!IsActiveAndEnabled()) return false;
  float seconds = Time::DeltaTime();
  fallSpeed_ += Physics::Gravity().y * seconds;
  Move(Vec3(speed.x * seconds, fallSpeed_ * seconds, speed.z * seconds));
  if (IsGrounded()) fallSpeed_ = 0;
  return IsGrounded();
}

// A capsule given the figures it has keeps its place in the world as it stood: the body is not refreshed, nor
// counted as moved (the foot placement sets the centre at every step, mostly to the value it had).
void CharacterController::SetCenter(const Vec3& center) {
  if (SameBits(center, center_)) return;
  center_ = center;
  ShapeChanged();
}

void CharacterController::SetHeight(float height) {
  float value = std::max(height, 0.0f);
  if (SameBits(value, height_)) return;
  height_ = value;
  ShapeChanged();
}

void CharacterController::SetRadius(float radius) {
  float value = std::max(radius, 1e-3f);
  if (SameBits(value, radius_)) return;
  radius_ = value;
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

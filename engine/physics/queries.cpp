#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/same_bits.hpp"
#include "engine/physics/capsule_sweep.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::Body;
using physics_detail::World;

namespace physics_detail {

namespace {
btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// A hit's normal in world space, of unit length, from the one Bullet reports in the body's frame or the world's.
Vec3 WorldNormal(const btCollisionObject& object, const btVector3& normal, bool inWorld) {
  btVector3 world = inWorld ? normal : object.getWorldTransform().getBasis() * normal;
  if (world.length2() > 0) world.normalize();
  return FromBt(world);
}
}  // namespace

Body* BodyOf(const btCollisionObject* object) { return static_cast<Body*>(object->getUserPointer()); }

bool QueryFilter::Accepts(const Body& body) const {
  // The cheap tests first: whether the body takes part asks its object's whole line of parents.
  if (!(mask & LayerBit(body.collider->GetObject().Layer()))) return false;
  if (!triggers && body.IsTrigger()) return false;
  if (!body.Live()) return false;
  if (ignore && ignore(body)) return false;
  return true;
}

QueryFilter QueryFilter::For(LayerMask mask, QueryTriggers triggers) {
  QueryFilter filter;
  filter.mask = mask;
  filter.triggers =
      triggers == QueryTriggers::Collide || (triggers == QueryTriggers::UseGlobal && World::Get().queriesHitTriggers);
  return filter;
}

float ReachFrom(const Vec3& origin, float maxDistance) {
  if (std::isfinite(maxDistance)) return maxDistance;
  Vec3 lowV(std::numeric_limits<float>::infinity()), highV(-std::numeric_limits<float>::infinity());
  World::Get().EachTree(true, Physics::kAllLayers, [&](btCollisionWorld& tree) {
    if (tree.getNumCollisionObjects() == 0) return;
    btVector3 low, high;
    tree.getBroadphase()->getBroadphaseAabb(low, high);
    lowV = glm::min(lowV, FromBt(low));
    highV = glm::max(highV, FromBt(high));
  });
  if (!(lowV.x <= highV.x)) return 0;
  Vec3 far = glm::max(glm::abs(lowV - origin), glm::abs(highV - origin));
  return glm::length(far) + 1.0f;
}

namespace {

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* probe;
  const QueryFilter* filter;
  std::vector<Body*>* found;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == probe) return false;
    return filter->Accepts(*BodyOf(object));
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (point.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
    Body* body = BodyOf(other);
    if (std::find(found->begin(), found->end(), body) == found->end()) found->push_back(body);
    return 0;
  }
};

}  // namespace

std::vector<Body*> Overlapping(btCollisionObject& probe, const QueryFilter& filter) {
  std::vector<Body*> found;
  OverlapCallback callback;
  callback.probe = &probe;
  callback.filter = &filter;
  callback.found = &found;
  World::Get().EachTree(filter.triggers, filter.mask,
                        [&](btCollisionWorld& tree) { tree.contactTest(&probe, callback); });
  return found;
}

std::vector<Body*> OverlappingShape(btCollisionShape& shape, const Vec3& at, const Quat& rotation,
                                    const QueryFilter& filter) {
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(at)));
  return Overlapping(probe, filter);
}

SweptRound::SweptRound(const btConvexShape& shape, const Vec3& start, const Quat& rotation, const Vec3& travel)
    : from(start), motion(travel) {
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    radius = static_cast<const btSphereShape&>(shape).getRadius();
    usable = true;
  } else if (shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    auto& capsule = static_cast<const btCapsuleShape&>(shape);
    Vec3 axis{0};
    axis[capsule.getUpAxis()] = 1;
    // Unturned, the axis stands as it is (turning by the identity changes no figure but the sign of a zero).
    usable = std::fabs((rotation == Quat(1, 0, 0, 0) ? axis : Rotate(rotation, axis)).y) > 0.9999f;
    radius = capsule.getRadius();
    halfHeight = capsule.getHalfHeight();
  }
  usable = usable && World::Get().sweepsPassBy;
}

ClearForm ClearForm::Of(const Body& body) {
  ClearForm form;
  const ShapeSpec& spec = body.spec;
  form.kind = spec.kind;
  form.origin = body.origin;
  form.halfExtents = spec.halfExtents;
  form.radius = spec.radius;
  if (spec.kind == ShapeKind::Box) {
    for (int i = 0; i < 3; ++i) {
      Vec3 side{0};
      side[i] = 1;
      form.sides[i] = Rotate(body.rotation, side);
    }
  } else if (spec.kind == ShapeKind::Capsule) {
    Vec3 axis{0};
    axis[spec.axis] = 1;
    form.upright = std::fabs(Rotate(body.rotation, axis).y) > 0.9999f;
  }
  return form;
}

bool SweptRound::Clear(const ClearForm& body) const {
  constexpr float kMargin = 0.005f;
  if (!usable) return false;
  if (body.kind == ShapeKind::Box) {
    Vec3 start = from - body.origin;
    for (int i = 0; i < 3; ++i) {
      const Vec3& side = body.sides[i];
      float reach = std::fabs(side.y) * halfHeight + radius + body.halfExtents[i] + kMargin;
      float at = glm::dot(start, side), to = at + glm::dot(motion, side);
      if ((at > reach && to > reach) || (at < -reach && to < -reach)) return true;
    }
    return false;
  }
  if (body.kind == ShapeKind::Sphere || (body.kind == ShapeKind::Capsule && body.upright)) {
    // Across the ground, the path is a segment and the body a point.
    glm::vec2 start(from.x - body.origin.x, from.z - body.origin.z), path(motion.x, motion.z);
    float length2 = glm::dot(path, path);
    float t = length2 > 1e-12f ? std::clamp(-glm::dot(start, path) / length2, 0.0f, 1.0f) : 0.0f;
    glm::vec2 nearest = start + path * t;
    float reach = radius + body.radius + kMargin;
    return glm::dot(nearest, nearest) > reach * reach;
  }
  return false;
}

/// The solids' tree as the list serves it: walks within the list's box go over the list, in its order, each leaf
/// tested as the tree's own walk tests it; everything else goes to the tree. A change to the tree makes the list
/// hold nothing.
struct NearSolids::Tree final : btBroadphaseInterface {
  NearSolids* near = nullptr;
  btBroadphaseInterface* tree = nullptr;

  bool Holds(const btVector3& low, const btVector3& high) const { return near->Holds(FromBt(low), FromBt(high)); }
  btBroadphaseProxy* createProxy(const btVector3& low, const btVector3& high, int shapeType, void* user, int group,
                                 int mask, btDispatcher* dispatcher) override {
    near->Forget();
    return tree->createProxy(low, high, shapeType, user, group, mask, dispatcher);
  }
  void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override {
    near->Forget();
    tree->destroyProxy(proxy, dispatcher);
  }
  void setAabb(btBroadphaseProxy* proxy, const btVector3& low, const btVector3& high,
               btDispatcher* dispatcher) override {
    near->Forget();
    tree->setAabb(proxy, low, high, dispatcher);
  }
  void getAabb(btBroadphaseProxy* proxy, btVector3& low, btVector3& high) const override {
    tree->getAabb(proxy, low, high);
  }
  void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback, const btVector3& shapeLow,
               const btVector3& shapeHigh) override {
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    if (!Holds(low + shapeLow, high + shapeHigh)) return tree->rayTest(from, to, callback, shapeLow, shapeHigh);
    btVector3 bounds[2];
    for (const btDbvtNode* leaf : near->leaves_) {
      bounds[0] = leaf->volume.Mins() - shapeHigh;
      bounds[1] = leaf->volume.Maxs() - shapeLow;
      btScalar enter = 1;
      if (btRayAabb2(from, callback.m_rayDirectionInverse, callback.m_signs, bounds, enter, 0, callback.m_lambda_max))
        callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
  }
  void aabbTest(const btVector3& low, const btVector3& high, btBroadphaseAabbCallback& callback) override {
    if (!Holds(low, high)) return tree->aabbTest(low, high, callback);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    for (const btDbvtNode* leaf : near->leaves_)
      if (Intersect(leaf->volume, bounds)) callback.process(static_cast<const btBroadphaseProxy*>(leaf->data));
  }
  /// The tree's own upkeep moves its leaves too.
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    near->Forget();
    tree->calculateOverlappingPairs(dispatcher);
  }
  btOverlappingPairCache* getOverlappingPairCache() override { return tree->getOverlappingPairCache(); }
  const btOverlappingPairCache* getOverlappingPairCache() const override {
    return static_cast<const btBroadphaseInterface*>(tree)->getOverlappingPairCache();
  }
  void getBroadphaseAabb(btVector3& low, btVector3& high) const override { tree->getBroadphaseAabb(low, high); }
  void resetPool(btDispatcher* dispatcher) override { tree->resetPool(dispatcher); }
  void printStats() override { tree->printStats(); }
};

struct NearSolids::Solid {
  const btDbvtNode* leaf = nullptr;
  bool ready = false;
  bool accepted = false;
  int shapeType = 0;
  btCollisionObject* object = nullptr;
  Body* body = nullptr;
  ClearForm clear;
  CapsuleForm capsule;
  RoundedBox box;
};

NearSolids::NearSolids() : tree_(std::make_unique<Tree>()) {
  tree_->near = this;
  leaves_.reserve(kCrowdReach);
  solids_.reserve(kCrowdReach);
}
NearSolids::~NearSolids() = default;

void NearSolids::Gather(const Vec3& low, const Vec3& high, const QueryFilter* filter) {
  struct Collect : btBroadphaseAabbCallback {
    std::vector<const btDbvtNode*>* leaves;
    bool process(const btBroadphaseProxy* proxy) override {
      leaves->push_back(static_cast<const btDbvtProxy*>(proxy)->leaf);
      return true;
    }
  };
  leaves_.clear();
  Collect collect;
  collect.leaves = &leaves_;
  World& world = World::Get();
  world.Bullet().getBroadphase()->aabbTest(ToBt(low), ToBt(high), collect);
  changes_ = world.ChangesOn(Physics::kAllLayers, false);
  low_ = low;
  high_ = high;
  holds_ = true;
  filter_ = filter;
  solids_.resize(filter ? leaves_.size() : 0);
  for (std::size_t i = 0; i < solids_.size(); ++i) {
    solids_[i].leaf = leaves_[i];
    solids_[i].ready = false;
  }
}

std::vector<NearSolids::Solid>* NearSolids::Solids(const QueryFilter& filter) const {
  if (!holds_ || filter_ != &filter || changes_ != World::Get().ChangesOn(Physics::kAllLayers, false)) return nullptr;
  return &solids_;
}

void NearSolids::Forget() {
  leaves_.clear();
  holds_ = false;
}

bool NearSolids::Holds(const Vec3& low, const Vec3& high) const {
  // A ray's walk tests each leaf in rounded figures: a centimetre within the box leaves room for them.
  constexpr float kWithin = 0.01f;
  return holds_ && glm::all(glm::greaterThanEqual(low, low_ + kWithin)) &&
         glm::all(glm::lessThanEqual(high, high_ - kWithin));
}

NearSolids::Served::Served(const NearSolids* near) : near_(near) {
  World& world = World::Get();
  btCollisionWorld& solids = world.Bullet();
  // A body that came, left or moved since the list was gathered may have moved the tree's leaves under it.
  if (near_ && (!near_->holds_ || solids.getBroadphase() == near_->tree_.get() ||
                near_->changes_ != world.ChangesOn(Physics::kAllLayers, false)))
    near_ = nullptr;
  if (!near_) return;
  near_->tree_->tree = solids.getBroadphase();
  solids.setBroadphase(near_->tree_.get());
}

NearSolids::Served::~Served() {
  if (!near_) return;
  World::Get().Bullet().setBroadphase(near_->tree_->tree);
  near_->tree_->tree = nullptr;
}

SweepWatch& WatchSweeps() {
  static SweepWatch watch;
  return watch;
}

bool& SweepsSolved() {
  static bool solved = true;
  return solved;
}

namespace {

/// A capsule shape placed by `pose`, as its sweep works it out.
CapsuleForm CapsuleOf(const btCapsuleShape& capsule, const btTransform& pose) {
  CapsuleForm form;
  form.center = FromBt(pose.getOrigin());
  form.axis = FromBt(pose.getBasis().getColumn(capsule.getUpAxis()));
  form.half = capsule.getHalfHeight();
  form.radius = capsule.getMargin();
  return form;
}

RoundedBox BoxOf(const btBoxShape& box, const btTransform& pose) {
  RoundedBox form;
  form.center = FromBt(pose.getOrigin());
  for (int i = 0; i < 3; ++i) form.axes[i] = FromBt(pose.getBasis().getColumn(i));
  form.core = FromBt(box.getHalfExtentsWithoutMargin());
  form.margin = box.getMargin();
  return form;
}

/// A solid as the sweeps read it, worked out from its Bullet object.
void Prepare(NearSolids::Solid& solid, const QueryFilter& filter) {
  solid.ready = true;
  solid.object =
      static_cast<btCollisionObject*>(static_cast<const btBroadphaseProxy*>(solid.leaf->data)->m_clientObject);
  const btCollisionObject& object = *solid.object;
  solid.body = BodyOf(&object);
  solid.accepted = filter.Accepts(*solid.body);
  solid.clear = ClearForm::Of(*solid.body);
  const btCollisionShape* shape = object.getCollisionShape();
  solid.shapeType = shape->getShapeType();
  if (solid.shapeType == CAPSULE_SHAPE_PROXYTYPE)
    solid.capsule = CapsuleOf(*static_cast<const btCapsuleShape*>(shape), object.getWorldTransform());
  else if (solid.shapeType == BOX_SHAPE_PROXYTYPE)
    solid.box = BoxOf(*static_cast<const btBoxShape*>(shape), object.getWorldTransform());
}

/// What a sweep keeps of the bodies its walk offers: those its filter lets in and that do not lie plainly clear of
/// its path, met in closed form where the moving shape is a capsule and the body a capsule or a box, otherwise by
/// the general cast.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  const QueryFilter* filter = nullptr;
  const SweptRound* swept = nullptr;
  bool nearestOnly = false;
  std::vector<SweepHit>* best = nullptr;
  /// The capsule swept, when it is one and its sweeps are worked out in closed form; null otherwise.
  const CapsuleForm* capsule = nullptr;
  Vec3 direction{0};
  float distance = 0;
  /// The callback itself, to keep what the closed form finds from within the walk's test of a body.
  SweepCallback* self = nullptr;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    Body& body = *BodyOf(object);
    if (!filter->Accepts(body) || swept->Clear(body)) return false;
    return !capsule || !self->Solved(*object, body);
  }
  /// Works out the sweep against a capsule or a box at once, keeping its hit as the general cast would; false for
  /// other shapes, and where the capsule starts touching the body.
  bool Solved(const btCollisionObject& object, Body& body) {
    const btCollisionShape* shape = object.getCollisionShape();
    SweepContact contact;
    SweepMeets meets = SweepMeets::Touching;
    if (shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
      meets = SweepAgainst(*capsule, direction, distance,
                           CapsuleOf(*static_cast<const btCapsuleShape*>(shape), object.getWorldTransform()), contact);
    else if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
      meets = SweepAgainst(*capsule, direction, distance,
                           BoxOf(*static_cast<const btBoxShape*>(shape), object.getWorldTransform()), contact);
    return Settle(body, meets, contact);
  }
  /// The same for a solid whose shape in closed form is known already.
  bool Solved(const NearSolids::Solid& solid) {
    SweepContact contact;
    SweepMeets meets = SweepMeets::Touching;
    if (solid.shapeType == CAPSULE_SHAPE_PROXYTYPE)
      meets = SweepAgainst(*capsule, direction, distance, solid.capsule, contact);
    else if (solid.shapeType == BOX_SHAPE_PROXYTYPE)
      meets = SweepAgainst(*capsule, direction, distance, solid.box, contact);
    return Settle(*solid.body, meets, contact);
  }
  bool Settle(Body& body, SweepMeets meets, const SweepContact& contact) {
    if (meets == SweepMeets::Touching) return false;
    float fraction = contact.distance / distance;
    // As the general cast keeps a hit: nearer than the nearest so far.
    if (meets == SweepMeets::Contact && fraction < m_closestHitFraction)
      Keep({&body, fraction, contact.point, contact.normal, -1});
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorld) override {
    Body* body = BodyOf(result.m_hitCollisionObject);
    Vec3 normal = WorldNormal(*result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorld);
    return Keep({body, result.m_hitFraction, FromBt(result.m_hitPointLocal), normal,
                 result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1});
  }
  btScalar Keep(const SweepHit& hit) {
    auto at = std::find_if(best->begin(), best->end(), [&hit](const SweepHit& kept) { return kept.body == hit.body; });
    if (at == best->end())
      best->push_back(hit);
    else if (hit.fraction < at->fraction)
      *at = hit;
    if (nearestOnly && hit.fraction < m_closestHitFraction) m_closestHitFraction = hit.fraction;
    return nearestOnly ? m_closestHitFraction : btScalar(1);
  }
};

/// A sweep's path as the world's sweep hands it to the tree's walk, in the same figures: where it starts, the
/// inverse and signs of its direction and its length along it, and the swept shape's bounds where it stands (an
/// unturned shape keeps them along the whole path).
struct SweepPath {
  btVector3 from, inverse, shapeLow, shapeHigh;
  unsigned signs[3] = {0, 0, 0};
  btScalar length = 0;

  SweepPath(const btConvexShape& shape, const btVector3& start, const btVector3& end) : from(start) {
    btVector3 along = end - start;
    btVector3 direction = along.fuzzyZero() ? btVector3(0, 0, 0) : along.normalized();
    for (int i = 0; i < 3; ++i) {
      inverse[i] = direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
      signs[i] = inverse[i] < btScalar(0);
    }
    length = direction.dot(along);
    shape.getAabb(btTransform::getIdentity(), shapeLow, shapeHigh);
  }
  /// Whether the walk comes down to a leaf of these bounds: the ray against them grown by the shape's, as the tree
  /// tests it.
  bool Meets(const btDbvtVolume& leaf) const {
    btVector3 bounds[2] = {leaf.Mins() - shapeHigh, leaf.Maxs() - shapeLow};
    btScalar enter = 1;
    return btRayAabb2(from, inverse, signs, bounds, enter, 0, length);
  }
};

/// The sweep over the records of the solids near, in the list's order, as the tree's walk offers them to the
/// sweep's callback: the walk stops once a hit at the start is kept, as Bullet's does, and the general cast is
/// Bullet's own. False, with nothing done, where the list does not serve the sweep.
bool SweepOver(const NearSolids& near, const btConvexShape& shape, const btTransform& start, const btTransform& end,
               const Quat& rotation, SweepCallback& callback) {
  std::vector<NearSolids::Solid>* solids = near.Solids(*callback.filter);
  if (!solids || callback.filter->triggers || !(rotation == Quat(1, 0, 0, 0))) return false;
  const btVector3 &from = start.getOrigin(), &to = end.getOrigin();
  SweepPath path(shape, from, to);
  btVector3 low = from, high = from;
  low.setMin(to);
  high.setMax(to);
  if (!near.Holds(FromBt(low + path.shapeLow), FromBt(high + path.shapeHigh))) return false;
  for (NearSolids::Solid& solid : *solids) {
    if (callback.m_closestHitFraction == btScalar(0)) break;
    if (!path.Meets(solid.leaf->volume)) continue;
    if (!solid.ready) Prepare(solid, *callback.filter);
    if (!solid.accepted || callback.swept->Clear(solid.clear) || (callback.capsule && callback.Solved(solid))) continue;
    btCollisionWorld::objectQuerySingle(&shape, start, end, solid.object, solid.object->getCollisionShape(),
                                        solid.object->getWorldTransform(), callback, 0);
  }
  return true;
}

}  // namespace

void Sweep(const btConvexShape& shape, const Vec3& from, const Quat& rotation, const Vec3& direction, float distance,
           const QueryFilter& filter, bool nearestOnly, std::vector<SweepHit>& hits, const NearSolids* near) {
  hits.clear();
  if (!(distance > 0)) return;
  // One hit per body, the nearest; a few bodies at most, kept in a list that lives from query to query.
  static thread_local std::vector<SweepHit> best;
  best.clear();
  SweptRound swept(shape, from, rotation, direction * distance);
  SweepCallback callback;
  callback.filter = &filter;
  callback.swept = &swept;
  callback.nearestOnly = nearestOnly;
  callback.best = &best;
  CapsuleForm capsule;
  if (SweepsSolved() && shape.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    btTransform pose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), ToBt(from));
    capsule = CapsuleOf(static_cast<const btCapsuleShape&>(shape), pose);
    callback.capsule = &capsule;
    callback.direction = direction;
    callback.distance = distance;
    callback.self = &callback;
  }
  btQuaternion turn(rotation.x, rotation.y, rotation.z, rotation.w);
  btTransform start(turn, ToBt(from)), end(turn, ToBt(from + direction * distance));
  if (!near || !SweepOver(*near, shape, start, end, rotation, callback)) {
    NearSolids::Served served(near);
    World::Get().EachTree(filter.triggers, filter.mask,
                          [&](btCollisionWorld& tree) { tree.convexSweepTest(&shape, start, end, callback); });
  }
  hits.assign(best.begin(), best.end());
  std::sort(hits.begin(), hits.end(), [](const SweepHit& a, const SweepHit& b) {
    return a.fraction != b.fraction ? a.fraction < b.fraction : a.body->id < b.body->id;
  });
}

namespace {

/// Keeps the deepest overlap a contact test finds, among the bodies its walk offers that the filter lets in and
/// that do not lie plainly clear of the probe.
struct DeepestCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  const QueryFilter* filter = nullptr;
  const SweptRound* standing = nullptr;
  float depth = 0;
  Vec3 push{0};
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == self) return false;
    const Body& body = *BodyOf(object);
    return filter->Accepts(body) && !standing->Clear(body);
  }
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    float distance = point.getDistance();
    if (distance >= -1e-4f || -distance <= depth) return 0;
    btVector3 normal = point.m_normalWorldOnB;  // from the second object toward the first
    if (a->getCollisionObject() != self) normal = -normal;
    depth = -distance;
    push = FromBt(normal) * depth;
    return 0;
  }
};

/// The contact test over the records of the solids near, in the list's order, as the tree's walk offers them to
/// the test's callback, each pair tested by Bullet's own test of two bodies. False, with nothing done, where the
/// list does not serve the probe.
bool ContactOver(const NearSolids& near, btCollisionObject& probe, DeepestCallback& callback) {
  std::vector<NearSolids::Solid>* solids = near.Solids(*callback.filter);
  if (!solids || callback.filter->triggers) return false;
  btVector3 low, high;
  probe.getCollisionShape()->getAabb(probe.getWorldTransform(), low, high);
  if (!near.Holds(FromBt(low), FromBt(high))) return false;
  const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
  btCollisionWorld& tree = World::Get().Bullet();
  for (NearSolids::Solid& solid : *solids) {
    if (!Intersect(solid.leaf->volume, bounds)) continue;
    if (!solid.ready) Prepare(solid, *callback.filter);
    if (!solid.accepted || callback.standing->Clear(solid.clear)) continue;
    tree.contactPairTest(&probe, solid.object, callback);
  }
  return true;
}

}  // namespace

float DeepestOverlap(btCollisionObject& probe, const QueryFilter& filter, const NearSolids* near, Vec3& push) {
  const btTransform& pose = probe.getWorldTransform();
  SweptRound standing(*static_cast<const btConvexShape*>(probe.getCollisionShape()), FromBt(pose.getOrigin()),
                      Quat(1, 0, 0, 0), Vec3(0));
  DeepestCallback deepest;
  deepest.self = &probe;
  deepest.filter = &filter;
  deepest.standing = &standing;
  if (!near || !ContactOver(*near, probe, deepest)) {
    NearSolids::Served served(near);
    World::Get().EachTree(filter.triggers, filter.mask,
                          [&](btCollisionWorld& tree) { tree.contactTest(&probe, deepest); });
  }
  push = deepest.push;
  return deepest.depth;
}

namespace {

/// Where a ray (unit direction, in the shape's frame) enters a convex shape, with the outward normal there.
struct Entry {
  float t;
  Vec3 normal;
};

/// How far inside a sphere a point lies, as a square: not above 0 within it, on its surface included.
float SphereSquareFrom(const Vec3& m, float radius) { return glm::dot(m, m) - radius * radius; }

std::optional<Entry> EnterSphere(const Vec3& o, const Vec3& d, const Vec3& center, float radius) {
  Vec3 m = o - center;
  float b = glm::dot(m, d), c = SphereSquareFrom(m, radius);
  if (c <= 0) return std::nullopt;  // starts inside
  float discriminant = b * b - c;
  if (b > 0 || discriminant < 0) return std::nullopt;
  float t = -b - std::sqrt(discriminant);
  return Entry{t, (m + d * t) / radius};
}

/// Whether a point lies within a capsule about `axis`, on its surface included.
bool InCapsule(const Vec3& o, const Vec3& axis, float half, float radius) {
  float along = std::clamp(glm::dot(o, axis), -half, half);
  return glm::length(o - axis * along) <= radius;
}

std::optional<Entry> EnterCapsule(const Vec3& o, const Vec3& d, const Vec3& axis, float half, float radius) {
  // Inside the capsule: no entry.
  if (InCapsule(o, axis, half, radius)) return std::nullopt;
  std::optional<Entry> best;
  auto consider = [&](std::optional<Entry> entry) {
    if (entry && entry->t >= 0 && (!best || entry->t < best->t)) best = entry;
  };
  Vec3 oFlat = o - axis * glm::dot(o, axis), dFlat = d - axis * glm::dot(d, axis);
  float a = glm::dot(dFlat, dFlat);
  if (a > 1e-12f) {
    float b = glm::dot(oFlat, dFlat), c = glm::dot(oFlat, oFlat) - radius * radius;
    float discriminant = b * b - a * c;
    if (discriminant >= 0) {
      float t = (-b - std::sqrt(discriminant)) / a;
      Vec3 at = o + d * t;
      float height = glm::dot(at, axis);
      if (std::fabs(height) <= half) consider(Entry{t, (at - axis * height) / radius});
    }
  }
  consider(EnterSphere(o, d, axis * half, radius));
  consider(EnterSphere(o, d, -axis * half, radius));
  return best;
}

/// How far a point lies beyond an outward plane (normal, distance).
float PlaneDistance(const Vec4& plane, const Vec3& o) { return glm::dot(Vec3(plane), o) - plane.w; }

/// Whether a point lies strictly within every plane: the planes a ray from there crosses ahead of it are all ones it
/// heads out through, so the entry below finds that it started inside.
bool WithinPlanes(const Vec3& o, const Vec4* planes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (!(PlaneDistance(planes[i], o) < 0)) return false;
  return true;
}

/// Convex polyhedron given by outward planes (normal, distance).
std::optional<Entry> EnterPlanes(const Vec3& o, const Vec3& d, const Vec4* planes, std::size_t count) {
  float enter = -std::numeric_limits<float>::infinity(), leave = std::numeric_limits<float>::infinity();
  Vec3 normal{0};
  for (std::size_t i = 0; i < count; ++i) {
    Vec3 n(planes[i]);
    float distance = PlaneDistance(planes[i], o), speed = glm::dot(n, d);
    if (std::fabs(speed) < 1e-12f) {
      if (distance > 0) return std::nullopt;
      continue;
    }
    float t = -distance / speed;
    if (speed < 0) {
      if (t > enter) {
        enter = t;
        normal = n;
      }
    } else {
      leave = std::min(leave, t);
    }
  }
  if (enter > leave || enter < 0) return std::nullopt;  // missed, or started inside
  return Entry{enter, normal};
}

/// A ray's start in a convex body's frame, and the turn into that frame.
struct LocalStart {
  Quat toLocal;
  Vec3 origin;

  LocalStart(const Body& body, const Vec3& from)
      : toLocal(Inverse(body.rotation)), origin(Rotate(toLocal, from - body.origin)) {}
};

/// The six outward planes of a box of these half extents, in its frame.
std::array<Vec4, 6> BoxPlanes(const Vec3& h) {
  return {Vec4(1, 0, 0, h.x),  Vec4(-1, 0, 0, h.x), Vec4(0, 1, 0, h.y),
          Vec4(0, -1, 0, h.y), Vec4(0, 0, 1, h.z),  Vec4(0, 0, -1, h.z)};
}

/// Whether a ray from `start` begins inside the convex body, where it meets nothing of it: each shape's own entry
/// below finds no entry from there, by the same figures. It reads the start alone, and nothing of the direction.
bool StartsInside(const Body& body, const LocalStart& start) {
  const ShapeSpec& spec = body.spec;
  switch (spec.kind) {
    case ShapeKind::Box: {
      const auto planes = BoxPlanes(spec.halfExtents);
      return WithinPlanes(start.origin, planes.data(), planes.size());
    }
    case ShapeKind::Sphere: return SphereSquareFrom(start.origin, spec.radius) <= 0;
    case ShapeKind::Capsule: {
      Vec3 axis{0};
      axis[spec.axis] = 1;
      return InCapsule(start.origin, axis, spec.segment * 0.5f, spec.radius);
    }
    case ShapeKind::ConvexHull: {
      const auto& planes = HullPlanes(body);
      return !planes.empty() && WithinPlanes(start.origin, planes.data(), planes.size());
    }
    default: return false;
  }
}

std::optional<Entry> EnterBody(const Body& body, const LocalStart& start, const Vec3& direction) {
  const Vec3& o = start.origin;
  Vec3 d = Rotate(start.toLocal, direction);
  const ShapeSpec& spec = body.spec;
  std::optional<Entry> entry;
  switch (spec.kind) {
    case ShapeKind::Box: {
      const auto planes = BoxPlanes(spec.halfExtents);
      entry = EnterPlanes(o, d, planes.data(), planes.size());
      break;
    }
    case ShapeKind::Sphere: entry = EnterSphere(o, d, Vec3(0), spec.radius); break;
    case ShapeKind::Capsule: {
      Vec3 axis{0};
      axis[spec.axis] = 1;
      entry = EnterCapsule(o, d, axis, spec.segment * 0.5f, spec.radius);
      break;
    }
    case ShapeKind::ConvexHull:
      if (const auto& planes = HullPlanes(body); !planes.empty())
        entry = EnterPlanes(o, d, planes.data(), planes.size());
      break;
    default: break;
  }
  if (entry) entry->normal = Rotate(body.rotation, entry->normal);
  return entry;
}

}  // namespace

namespace {

/// One ray's look at the bodies in its way: convex shapes met exactly here, the triangles of meshes by Bullet's own
/// test; one hit per body, the nearest, kept in a list that lives from query to query.
struct RayLook {
  struct Kept {
    const Body* body;
    float fraction;
    RaycastHit hit;
  };
  struct MeshCallback : btCollisionWorld::RayResultCallback {
    RayLook* look;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
      Body* body = BodyOf(result.m_collisionObject);
      RaycastHit hit;
      hit.normal = WorldNormal(*result.m_collisionObject, result.m_hitNormalLocal, normalInWorld);
      hit.collider = body->collider;
      hit.triangleIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
      look->Keep(body, result.m_hitFraction, hit);
      return btScalar(1);
    }
  };

  Vec3 origin{0}, unit{0};
  float length = 0;
  std::vector<Kept>* best = nullptr;

  /// False when the ray meets nothing whatever the world holds.
  bool Aim(const Vec3& from, const Vec3& direction, float maxDistance) {
    origin = from;
    unit = Normalized(direction);
    if (unit == Vec3(0)) return false;
    length = ReachFrom(origin, maxDistance);
    return length > 0;
  }
  Vec3 End() const { return origin + unit * length; }
  void Keep(const Body* body, float fraction, const RaycastHit& hit) {
    auto at = std::find_if(best->begin(), best->end(), [body](const Kept& kept) { return kept.body == body; });
    if (at == best->end())
      best->push_back({body, fraction, hit});
    else if (fraction < at->fraction)
      *at = {body, fraction, hit};
  }
  /// Meets a convex body at once; true for a mesh, which Bullet's test is to meet.
  bool Convex(const Body& body) {
    if (!body.Convex()) return true;
    if (auto entry = EnterBody(body, LocalStart(body, origin), unit); entry && entry->t <= length) Keep(body, *entry);
    return false;
  }
  void Keep(const Body& body, const Entry& entry) {
    RaycastHit hit;
    hit.normal = entry.normal;
    hit.collider = body.collider;
    Keep(&body, entry.t / length, hit);
  }
  /// The hits, nearest first (the body made first before another as near), into `hits`.
  void Tell(bool nearestOnly, std::vector<RaycastHit>& hits) {
    std::sort(best->begin(), best->end(), [](const Kept& a, const Kept& b) {
      return a.fraction != b.fraction ? a.fraction < b.fraction : a.body->id < b.body->id;
    });
    for (Kept& kept : *best) {
      kept.hit.distance = kept.fraction * length;
      kept.hit.point = origin + unit * kept.hit.distance;
      hits.push_back(kept.hit);
      if (nearestOnly) break;
    }
    best->clear();
  }
};

}  // namespace

void CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, const QueryFilter& filter, bool nearestOnly,
             std::vector<RaycastHit>& hits) {
  struct Callback : RayLook::MeshCallback {
    const QueryFilter* filter;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      Body* body = BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!body->Convex()) return filter->Accepts(*body);
      // A convex body is met exactly first, from its own record, and the filter, which reads the collider and its
      // object, asked only of what the ray meets: most of what a ray from amid a crowd finds are the wide volumes
      // around the characters near it, which it starts inside or misses. What it starts inside is passed by before
      // its direction is turned into the body's frame.
      LocalStart start(*body, look->origin);
      if (StartsInside(*body, start)) return false;
      if (auto entry = EnterBody(*body, start, look->unit); entry && entry->t <= look->length && filter->Accepts(*body))
        look->Keep(*body, *entry);
      return false;
    }
  };
  hits.clear();
  static thread_local std::vector<RayLook::Kept> best;
  best.clear();
  RayLook look;
  look.best = &best;
  if (!look.Aim(origin, direction, maxDistance)) return;
  Callback callback;
  callback.look = &look;
  callback.filter = &filter;
  callback.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
  World::Get().EachTree(filter.triggers, filter.mask,
                        [&](btCollisionWorld& tree) { tree.rayTest(ToBt(origin), ToBt(look.End()), callback); });
  look.Tell(nearestOnly, hits);
}

void CastRays(RayQuery* rays, std::size_t count, const QueryFilter& filter) {
  static thread_local std::vector<std::vector<RayLook::Kept>> best;
  static thread_local std::vector<RayLook> looks;
  static thread_local std::vector<RaycastHit> hits;
  if (best.size() < count) best.resize(count);
  looks.assign(count, RayLook{});
  Vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
  bool any = false;
  for (std::size_t i = 0; i < count; ++i) {
    rays[i].found = false;
    looks[i].best = &best[i];
    best[i].clear();
    if (!looks[i].Aim(rays[i].origin, rays[i].direction, rays[i].maxDistance)) {
      looks[i].length = 0;
      continue;
    }
    any = true;
    low = glm::min(low, glm::min(looks[i].origin, looks[i].End()));
    high = glm::max(high, glm::max(looks[i].origin, looks[i].End()));
  }
  if (!any) return;
  // One walk over what the box around all the rays holds: every body a ray's own walk would look at, and some it
  // would not, which it then plainly misses.
  struct Walk : btBroadphaseAabbCallback {
    const QueryFilter* filter;
    std::vector<RayLook>* looks;
    RayLook::MeshCallback mesh;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      Body* body = BodyOf(object);
      if (!filter->Accepts(*body)) return true;
      for (RayLook& look : *looks) {
        if (look.length <= 0 || !look.Convex(*body)) continue;
        mesh.look = &look;
        mesh.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        mesh.m_closestHitFraction = 1;
        // As the walk along one ray places it.
        btTransform from, to;
        from.setIdentity();
        from.setOrigin(ToBt(look.origin));
        to.setIdentity();
        to.setOrigin(ToBt(look.End()));
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                        object->getWorldTransform(), mesh);
      }
      return true;
    }
  };
  Walk walk;
  walk.filter = &filter;
  walk.looks = &looks;
  World::Get().EachTree(filter.triggers, filter.mask,
                        [&](btCollisionWorld& tree) { tree.getBroadphase()->aabbTest(ToBt(low), ToBt(high), walk); });
  for (std::size_t i = 0; i < count; ++i) {
    hits.clear();
    if (looks[i].length > 0) looks[i].Tell(true, hits);
    if (hits.empty()) continue;
    rays[i].found = true;
    rays[i].hit = hits.front();
  }
}

}  // namespace physics_detail

using physics_detail::QueryFilter;

namespace {

btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }

/// The sync before a query that meets what its filter lets in: the triggers it passes by, and those on layers out of
/// its mask, may wait. One with no end measures the bounds of the world, every trigger's included.
void SyncFor(const QueryFilter& filter, bool endless) {
  if (endless)
    World::Get().SyncAll();
  else
    World::Get().SyncAll(filter.triggers, filter.mask);
}

/// Rays against the world, one hit per collider. Convex shapes are met exactly here (a ray starting inside one
/// does not meet it); Bullet's own test serves for the triangles of meshes, which it meets from the front only.
void CastRay(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, QueryTriggers triggers,
             bool nearestOnly, std::vector<RaycastHit>& hits) {
  QueryFilter filter = QueryFilter::For(mask, triggers);
  SyncFor(filter, !std::isfinite(maxDistance));
  physics_detail::CastRay(origin, direction, maxDistance, filter, nearestOnly, hits);
}

/// The nearest hit of a ray, through a list kept from query to query.
bool CastNearest(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask, QueryTriggers triggers,
                 RaycastHit* hit) {
  static thread_local std::vector<RaycastHit> hits;
  CastRay(origin, direction, maxDistance, mask, triggers, true, hits);
  if (hits.empty()) return false;
  if (hit) *hit = hits.front();
  return true;
}

RaycastHit FromSweep(const physics_detail::SweepHit& sweep, float length) {
  RaycastHit hit;
  hit.point = sweep.point;
  hit.normal = sweep.normal;
  hit.distance = sweep.fraction * length;
  hit.collider = sweep.body->collider;
  hit.triangleIndex = sweep.triangleIndex;
  return hit;
}

std::vector<RaycastHit> CastSphere(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                   LayerMask mask, QueryTriggers triggers, bool nearestOnly) {
  std::vector<RaycastHit> hits;
  if (!(radius > 0)) radius = 1e-4f;
  QueryFilter filter = QueryFilter::For(mask, triggers);
  SyncFor(filter, !std::isfinite(maxDistance));
  btSphereShape sphere(radius);
  auto starting = physics_detail::OverlappingShape(sphere, origin, Quat(1, 0, 0, 0), filter);
  std::unordered_set<Body*> atStart(starting.begin(), starting.end());
  Vec3 unit = Normalized(direction);
  if (!nearestOnly) {
    std::sort(starting.begin(), starting.end(), [](Body* a, Body* b) { return a->id < b->id; });
    for (Body* body : starting) {
      RaycastHit hit;
      hit.normal = -unit;
      hit.collider = body->collider;
      hits.push_back(hit);
    }
  }
  if (unit == Vec3(0)) return hits;
  float length = physics_detail::ReachFrom(origin, maxDistance);
  QueryFilter moving = filter;
  moving.ignore = [&atStart](const Body& body) { return atStart.count(const_cast<Body*>(&body)) > 0; };
  std::vector<physics_detail::SweepHit> sweeps;
  physics_detail::Sweep(sphere, origin, Quat(1, 0, 0, 0), unit, length, moving, nearestOnly, sweeps);
  for (auto& sweep : sweeps) {
    hits.push_back(FromSweep(sweep, length));
    if (nearestOnly) break;
  }
  return hits;
}

std::vector<Collider*> Colliders(const std::vector<Body*>& bodies) {
  std::vector<Collider*> colliders;
  colliders.reserve(bodies.size());
  for (Body* body : bodies) colliders.push_back(body->collider);
  return colliders;
}

}  // namespace

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  return CastNearest(origin, direction, maxDistance, mask, triggers, &hit);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      QueryTriggers triggers) {
  return CastNearest(origin, direction, maxDistance, mask, triggers, nullptr);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  CastRay(origin, direction, maxDistance, mask, triggers, false, hits);
  return hits;
}

void Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                         QueryTriggers triggers, std::vector<RaycastHit>& hits) {
  CastRay(origin, direction, maxDistance, mask, triggers, false, hits);
}

namespace {

/// The sync before a batch of rays; true when one of them has no end.
bool SyncForRays(const RayQuery* rays, std::size_t count, const QueryFilter& filter) {
  bool endless = std::any_of(rays, rays + count, [](const RayQuery& ray) { return !std::isfinite(ray.maxDistance); });
  SyncFor(filter, endless);
  return endless;
}

}  // namespace

void Physics::RaycastEach(RayQuery* rays, std::size_t count, LayerMask mask, QueryTriggers triggers) {
  QueryFilter filter = QueryFilter::For(mask, triggers);
  SyncForRays(rays, count, filter);
  physics_detail::CastRays(rays, count, filter);
}

namespace {

/// Whether the memo holds these rays, cast against the world as it is now. A collider it found that is going
/// (destroyed this frame, before it leaves the world) is no longer met; one it did not find and that goes cannot
/// change what the rays find.
bool Recalls(const RayMemo& memo, const RayQuery* rays, std::size_t count, const QueryFilter& filter,
             std::uint64_t changes) {
  if (memo.count != count || memo.mask != filter.mask || memo.triggers != filter.triggers || memo.changes != changes)
    return false;
  for (std::size_t i = 0; i < count; ++i) {
    const RayQuery& kept = memo.rays[i];
    if (!SameBits(kept.origin, rays[i].origin) || !SameBits(kept.direction, rays[i].direction) ||
        !SameBits(kept.maxDistance, rays[i].maxDistance))
      return false;
    if (!kept.found) continue;
    const Collider* met = kept.hit.collider.Get();
    if (!met || !met->InWorld()) return false;
  }
  return true;
}

}  // namespace

void Physics::RaycastEach(RayQuery* rays, std::size_t count, LayerMask mask, QueryTriggers triggers, RayMemo& memo) {
  QueryFilter filter = QueryFilter::For(mask, triggers);
  bool kept = !SyncForRays(rays, count, filter) && count <= RayMemo::kMost;
  std::uint64_t changes = World::Get().ChangesOn(filter.mask, filter.triggers);
  if (kept && Recalls(memo, rays, count, filter, changes)) {
    std::copy(memo.rays.begin(), memo.rays.begin() + static_cast<std::ptrdiff_t>(count), rays);
    return;
  }
  physics_detail::CastRays(rays, count, filter);
  memo.count = 0;
  if (!kept) return;
  std::copy(rays, rays + count, memo.rays.begin());
  memo.count = count;
  memo.mask = filter.mask;
  memo.triggers = filter.triggers;
  memo.changes = changes;
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask, QueryTriggers triggers) {
  float length = Distance(start, end);
  if (!(length > 0)) return false;
  return Raycast(start, end - start, hit, length, mask, triggers);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, LayerMask mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask, triggers);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit, float maxDistance,
                         LayerMask mask, QueryTriggers triggers) {
  auto hits = CastSphere(origin, radius, direction, maxDistance, mask, triggers, true);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance, LayerMask mask, QueryTriggers triggers) {
  return CastSphere(origin, radius, direction, maxDistance, mask, triggers, false);
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                              QueryTriggers triggers) {
  QueryFilter filter = QueryFilter::For(mask, triggers);
  SyncFor(filter, false);
  btSphereShape sphere(std::max(radius, 1e-4f));
  return Colliders(physics_detail::OverlappingShape(sphere, center, Quat(1, 0, 0, 0), filter));
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           LayerMask mask, QueryTriggers triggers) {
  QueryFilter filter = QueryFilter::For(mask, triggers);
  SyncFor(filter, false);
  Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape box(ToBt(half));
  box.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return Colliders(physics_detail::OverlappingShape(box, center, Normalized(rotation), filter));
}

bool Physics::CheckSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
  return !OverlapSphere(center, radius, mask, triggers).empty();
}

Vec3 Physics::ClosestPoint(const Vec3& point, const Collider& collider) { return collider.ClosestPoint(point); }

}  // namespace engine

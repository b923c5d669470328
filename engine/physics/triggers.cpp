#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <unordered_set>

#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/object.hpp"

namespace engine {

using physics_detail::Body;
using physics_detail::Pair;
using physics_detail::PairKey;
using physics_detail::World;

namespace {

enum class Meeting { None, Trigger, Contact };

bool KeyBefore(const PairKey& x, const PairKey& y) { return x.low != y.low ? x.low < y.low : x.high < y.high; }

PairKey KeyOf(const Body& a, const Body& b) { return a.id < b.id ? PairKey{a.id, b.id} : PairKey{b.id, a.id}; }

bool Dynamic(const Body& body) {
  Rigidbody* rigidbody = body.rigidbody.Get();
  return rigidbody && !rigidbody->IsKinematic();
}

bool Frozen(const Body& body) {
  Rigidbody* rigidbody = body.rigidbody.Get();
  return rigidbody && rigidbody->IsSleeping();
}

bool Reports(const Body& body) { return body.IsTrigger() || Dynamic(body); }

Meeting MeetingOf(const Body& a, const Body& b) {
  if (!physics_detail::MayMeet(a, b)) return Meeting::None;
  Rigidbody* bodyA = a.rigidbody.Get();
  Rigidbody* bodyB = b.rigidbody.Get();
  if ((bodyA && !bodyA->DetectCollisions()) || (bodyB && !bodyB->DetectCollisions())) return Meeting::None;
  if (!a.Convex() && !b.Convex()) return Meeting::None;
  if (a.IsTrigger() || b.IsTrigger()) {
    if (a.IsTrigger() && b.IsTrigger() && !bodyA && !bodyB) return Meeting::None;
    return Meeting::Trigger;
  }
  return Dynamic(a) || Dynamic(b) ? Meeting::Contact : Meeting::None;
}

/// Contact points between two bodies, as seen from `a` (normals pointing toward it).
struct PairCallback : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* a = nullptr;
  bool touching = false;
  std::vector<ContactPoint> points;
  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* first, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (point.getDistance() > 0) return 0;
    touching = true;
    if (points.size() < 4) {
      // The normal on the second object points toward the first.
      btVector3 normal = point.m_normalWorldOnB;
      if (first->getCollisionObject() != a) normal = -normal;
      btVector3 at = point.getPositionWorldOnB();
      points.push_back({{at.x(), at.y(), at.z()}, {normal.x(), normal.y(), normal.z()}, point.getDistance()});
    }
    return 0;
  }
};

bool Touching(Body& a, Body& b, std::vector<ContactPoint>* points) {
  PairCallback callback;
  callback.a = a.object.get();
  World::Get().Bullet().contactPairTest(a.object.get(), b.object.get(), callback);
  if (points) *points = std::move(callback.points);
  return callback.touching;
}

/// Whether two bodies touch, when no contact points are wanted. Two convex shapes touch when the distance between
/// their cores is within their margins (as a contact test finds, without working out how deep they overlap, which
/// is costly for a wide trigger around a body); anything else takes the full contact test.
bool Overlapping(Body& a, Body& b) {
  const btCollisionShape* shapeA = a.object->getCollisionShape();
  const btCollisionShape* shapeB = b.object->getCollisionShape();
  if (shapeA->isConvex() && shapeB->isConvex()) {
    auto* convexA = static_cast<const btConvexShape*>(shapeA);
    auto* convexB = static_cast<const btConvexShape*>(shapeB);
    const btTransform& poseA = a.object->getWorldTransform();
    const btTransform& poseB = b.object->getWorldTransform();
    btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (guess.fuzzyZero()) guess = btVector3(1, 0, 0);
    btGjkEpaSolver2::sResults results;
    if (btGjkEpaSolver2::Distance(convexA, poseA, convexB, poseB, guess, results))
      return results.distance <= convexA->getMargin() + convexB->getMargin();
    if (results.status == btGjkEpaSolver2::sResults::Penetrating) return true;
  }
  return Touching(a, b, nullptr);
}

enum class Kind { Exit, Enter, Collide };

struct Notice {
  Kind kind;
  PairKey key;
  std::uint64_t idA, idB;
  std::uint32_t generationA, generationB;
  std::vector<ContactPoint> contacts;
};

/// The objects a body's events reach: its own and its rigidbody's.
std::vector<Ref<Component>> Listeners(const Body& body) {
  std::vector<Ref<Component>> listeners;
  Object& object = body.collider->GetObject();
  for (auto& component : object.Components()) listeners.emplace_back(component.get());
  Rigidbody* rigidbody = body.rigidbody.Get();
  if (rigidbody && &rigidbody->GetObject() != &object)
    for (auto& component : rigidbody->GetObject().Components()) listeners.emplace_back(component.get());
  return listeners;
}

bool StillMeets(const Notice& notice, Body*& a, Body*& b) {
  auto& world = World::Get();
  a = world.Find(notice.idA);
  b = world.Find(notice.idB);
  return a && b && a->generation == notice.generationA && b->generation == notice.generationB && a->Live() && b->Live();
}

/// Tells `to`'s listeners about `other`; stops as soon as either collider leaves.
void Tell(const Notice& notice, bool toA) {
  Body *a, *b;
  if (!StillMeets(notice, a, b)) return;
  Body* to = toA ? a : b;
  for (auto& listener : Listeners(*to)) {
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
  return {kind, KeyOf(a, b), low.id, high.id, low.generation, high.generation, {}};
}

}  // namespace

void Physics::Simulate() {
  auto& world = World::Get();
  world.SyncAllAndLayers();
  // Kept from step to step, so that a steady crowd of overlapping pairs allocates nothing: the pairs kept and found
  // (sorted by key when they become the world's), and the keys of the last step's pairs, in the same order.
  static thread_local physics_detail::PairList current;
  static thread_local std::vector<PairKey> looked;
  current.clear();
  looked.clear();
  std::unordered_set<PairKey, physics_detail::PairHash> found;
  std::vector<Notice> notices;

  // Pairs that overlapped at the last step: kept while nothing moved, looked at again otherwise.
  for (auto& [key, pair] : world.pairs) {
    Body& a = *pair.a;
    Body& b = *pair.b;
    if (!a.Live() || !b.Live()) continue;  // leaving quietly
    looked.push_back(key);
    Meeting meeting = MeetingOf(a, b);
    bool keep = meeting != Meeting::None && (Frozen(a) || Frozen(b) || (!a.moved && !b.moved) || Overlapping(a, b));
    if (keep) {
      current.emplace_back(key, Pair{&a, &b, meeting == Meeting::Trigger});
    } else if (pair.trigger) {
      notices.push_back(MakeNotice(Kind::Exit, a, b));
    }
  }

  // New pairs: each reporting collider asks the tree for its neighbours; pairs where neither side moved are known.
  // The cheap tests come first: a wide trigger has many neighbours in the tree, most of them known already.
  struct Finder : btBroadphaseAabbCallback {
    Body* self;
    const std::vector<PairKey>* looked;
    const std::unordered_set<PairKey, physics_detail::PairHash>* found;
    std::vector<Body*> touching;
    bool Known(const PairKey& key) const {
      return std::binary_search(looked->begin(), looked->end(), key, KeyBefore) ||
             (!found->empty() && found->count(key));
    }
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (object == self->object.get()) return true;
      Body* other = physics_detail::BodyOf(object);
      if (other == self || (!self->moved && !other->moved)) return true;
      if (Known(KeyOf(*self, *other))) return true;
      if (!other->Live() || Frozen(*other)) return true;
      if (MeetingOf(*self, *other) == Meeting::None) return true;
      if (Overlapping(*self, *other)) touching.push_back(other);
      return true;
    }
  };
  std::vector<Body*> bodies = world.Bodies();
  std::sort(bodies.begin(), bodies.end(), [](Body* a, Body* b) { return a->id < b->id; });
  Finder finder;
  finder.looked = &looked;
  finder.found = &found;
  for (Body* body : bodies) {
    if (!body->Live() || !Reports(*body) || Frozen(*body)) continue;
    finder.self = body;
    finder.touching.clear();
    btVector3 low, high;
    body->object->getCollisionShape()->getAabb(body->object->getWorldTransform(), low, high);
    world.Bullet().getBroadphase()->aabbTest(low, high, finder);
    std::vector<Body*>& touching = finder.touching;
    std::sort(touching.begin(), touching.end(), [](Body* a, Body* b) { return a->id < b->id; });
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    for (Body* other : touching) {
      PairKey key = KeyOf(*body, *other);
      if (finder.Known(key)) continue;
      found.insert(key);
      Meeting meeting = MeetingOf(*body, *other);
      current.emplace_back(key, Pair{body, other, meeting == Meeting::Trigger});
      Notice notice = MakeNotice(meeting == Meeting::Trigger ? Kind::Enter : Kind::Collide, *body, *other);
      if (meeting == Meeting::Contact) {
        Body& a = *world.Find(notice.idA);
        Touching(a, a.id == body->id ? *other : *body, &notice.contacts);
      }
      notices.push_back(std::move(notice));
    }
  }

  std::sort(current.begin(), current.end(), [](const auto& x, const auto& y) { return KeyBefore(x.first, y.first); });
  world.pairs.swap(current);
  for (Body* body : world.Bodies()) body->moved = false;

  std::stable_sort(notices.begin(), notices.end(), [](const Notice& x, const Notice& y) {
    if (x.kind != y.kind) return x.kind < y.kind;
    return x.key.low != y.key.low ? x.key.low < y.key.low : x.key.high < y.key.high;
  });
  for (const Notice& notice : notices) {
    Tell(notice, true);
    Tell(notice, false);
  }
}

}  // namespace engine

#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/same_bits.hpp"
#include "engine/physics/broadphase.hpp"
#include "engine/physics/bullet_memory.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"

namespace engine::physics_detail {

struct World::Parts {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  struct Tree {
    explicit Tree(Parts& parts) : world(&parts.dispatcher, &broadphase, &parts.configuration) {
      // Moving a body in a tree would look at once for the pairs it makes, to store them in a pair cache that is
      // kept empty: a walk of the tree for every body moved, for nothing.
      broadphase.m_deferedcollide = true;
    }
    // The worlds keep no pairs: triggers ask the trees for their neighbours themselves.
    btNullPairCache pairCache;
    Broadphase broadphase{&pairCache};
    btCollisionWorld world;
  };
  Tree solids{*this};
  std::array<std::unique_ptr<Tree>, Physics::kLayerCount> triggers;
};

World& World::Get() {
  // Never destroyed: colliders may leave the world while the process ends. Bullet's memory is kept from before the
  // world's first Bullet object, and asking links the kept memory into every program that has a world.
  static World* world = [] {
    static_cast<void>(BulletMemoryKept());
    return new World();
  }();
  return *world;
}

void Moved(void* watch) { World::Get().Queue(*static_cast<PoseWatch*>(watch)); }

void World::Queue(PoseWatch& watch) {
  if (watch.queued) return;
  watch.queued = true;
  moved_.push_back(&watch);
}

World::World() : bullet_(std::make_unique<Parts>()) {
  Object::SetPoseHook(&Moved);
  static const char* const kDefaultNames[] = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
  for (int i = 0; i < 6; ++i) layerNames[i] = kDefaultNames[i];
  matrix.fill(Physics::kAllLayers);
}

btCollisionWorld& World::Bullet() { return bullet_->solids.world; }

btCollisionWorld& World::TriggersOn(int layer) {
  auto& tree = bullet_->triggers[LayerSlot(layer)];
  if (!tree) tree = std::make_unique<Parts::Tree>(*bullet_);
  return tree->world;
}

btCollisionWorld& World::TreeOf(const Body& body) { return body.inTriggerTree ? TriggersOn(body.treeLayer) : Bullet(); }

void World::Enter(Body& body) {
  body.inTriggerTree = body.IsTrigger();
  body.treeLayer = body.collider->GetObject().Layer();
  TreeOf(body).addCollisionObject(body.object.get());
  File(body.inTriggerTree, body.treeLayer);
}

void World::Leave(Body& body) {
  TreeOf(body).removeCollisionObject(body.object.get());
  Unfile(body.inTriggerTree, body.treeLayer);
}

void World::Refile(Body& body) {
  if (body.treeLayer == body.layer || !body.object->getBroadphaseHandle()) return;
  if (body.inTriggerTree) {
    Leave(body);
    Enter(body);
    return;
  }
  // A solid stays where it is in its tree.
  Unfile(false, body.treeLayer);
  File(false, body.layer);
  body.treeLayer = body.layer;
}

namespace {

/// Primitive shapes that differ only in where they sit on their object: the Bullet shape stays as it is.
bool OnlyMoved(const ShapeSpec& a, const ShapeSpec& b) {
  if (a.kind != ShapeKind::Box && a.kind != ShapeKind::Sphere && a.kind != ShapeKind::Capsule) return false;
  ShapeSpec moved = b;
  moved.offset = a.offset;
  return a == moved;
}
}  // namespace

void World::Add(Body& body) {
  if (body.inWorld) return;
  body.inWorld = true;
  ++comings;
  if (freeMarks_.empty()) {
    body.markIndex = markCount_++;
  } else {
    body.markIndex = freeMarks_.back();
    freeMarks_.pop_back();
  }
  body.countedLayer = body.collider->GetObject().Layer();
  body.countedTrigger = body.IsTrigger();
  Changed(body);
  ++body.generation;
  body.moved = true;
  body.poseVersion = 0;
  bodies_.push_back(&body);
  Object& object = body.collider->GetObject();
  auto found = poseWatches_.find(&object);
  if (found == poseWatches_.end()) {
    if (body.keptWatch) {
      // The record the body's object had when the body left it last, room for its bodies included.
      body.keptWatch.key() = &object;
      *body.keptWatch.mapped() = PoseWatch{&object, std::move(body.keptWatch.mapped()->bodies)};
      body.keptWatch.mapped()->countedLayer = object.Layer();
      found = poseWatches_.insert(std::move(body.keptWatch)).position;
    } else {
      found = poseWatches_.emplace(&object, std::make_unique<PoseWatch>(PoseWatch{&object, {}})).first;
      found->second->countedLayer = object.Layer();
    }
    object.SetPoseWatch(found->second.get());
  }
  PoseWatch& poseWatch = *found->second;
  body.seenIndex = poseWatch.bodies.size();
  poseWatch.bodies.push_back({&body, 0, false});
  body.poseWatch = &poseWatch;
  Queue(poseWatch);
  if (body.keptId)
    byId_.insert(std::move(body.keptId));
  else
    byId_[body.id] = &body;
  if (body.object && body.shape) {
    body.object->setCollisionShape(body.shape.get());
    Enter(body);
  }
}

void World::Remove(Body& body) {
  if (!body.inWorld) return;
  body.inWorld = false;
  ++comings;
  freeMarks_.push_back(body.markIndex);
  Changed(body);
  ++body.generation;
  if (body.inNear) leftNear.push_back(body.markIndex);
  body.inNear = false;
  body.wasLive = false;
  body.near.clear();
  body.nearValid = false;
  if (body.object && body.object->getBroadphaseHandle()) Leave(body);
  std::erase(bodies_, &body);
  PoseWatch* poseWatch = body.poseWatch;
  body.poseWatch = nullptr;
  auto& seen = poseWatch->bodies;
  seen.erase(seen.begin() + static_cast<std::ptrdiff_t>(body.seenIndex));
  for (std::size_t at = body.seenIndex; at < seen.size(); ++at) seen[at].body->seenIndex = at;
  if (seen.empty()) {
    if (poseWatch->queued) std::erase(moved_, poseWatch);
    Undefer(*poseWatch);
    poseWatch->object->SetPoseWatch(nullptr);
    body.keptWatch = poseWatches_.extract(poseWatch->object);
  }
  body.keptId = byId_.extract(body.id);
  // Leaving sends no exit: its pairs are forgotten quietly.
  ForgetPairsOf(body);
}

Body* World::Find(std::uint64_t id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : found->second;
}

namespace {
btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
}  // namespace

namespace {

/// Whether the rigidbody a body rides on may differ from the one found last: a rigidbody was made since, the one
/// found is gone, or the line of parents changed. Notes the line as it is now.
bool RidingMayHaveChanged(Body& body, const Object& object, std::uint64_t made) {
  bool same = body.rigidbodiesSeen == made && !(body.foundRigidbody && !body.rigidbody);
  std::size_t depth = 0;
  for (const Object* at = &object; at; at = at->Parent(), ++depth) {
    if (depth < body.lineage.size()) {
      if (body.lineage[depth] == at) continue;
      body.lineage[depth] = at;
    } else {
      if (depth == body.lineage.capacity()) {
        // A line grown deeper, as a pooled weapon's hit box taken into a hand: its room at once, not at each doubling.
        std::size_t rest = 0;
        for (const Object* above = at; above; above = above->Parent()) ++rest;
        body.lineage.reserve(depth + rest);
      }
      body.lineage.push_back(at);
    }
    same = false;
  }
  if (depth != body.lineage.size()) {
    body.lineage.resize(depth);
    same = false;
  }
  body.rigidbodiesSeen = made;
  return !same;
}

}  // namespace

bool World::Refresh(Body& body) { return Refresh(body, body.collider->GetObject()); }

bool World::Refresh(Body& body, Object& object) {
  std::uint64_t version = object.PoseVersion();
  bool poseChanged = version != body.poseVersion;
  bool layerChanged = body.layer != object.Layer();
  if (!poseChanged && !body.shapeDirty && !layerChanged) return body.shape != nullptr;
  body.layer = object.Layer();
  Refile(body);
  // Looking up the line of parents for a rigidbody asks every component of each: only when the answer may differ.
  bool riding = poseChanged && RidingMayHaveChanged(body, object, rigidbodiesMade);
  if (riding) {
    body.rigidbody = object.GetComponentInParent<Rigidbody>();
    body.foundRigidbody = body.rigidbody.Get() != nullptr;
  }
  Vec3 scale = object.LossyScale();
  bool added = body.object && body.object->getBroadphaseHandle();
  if (!body.shapeDirty && body.shape && scale == body.scale) {
    // Moved or turned alone: the shape stays. An object told of a pose that is the one it had (a position set to
    // where it already was, a bone posed as it stood) has not moved: the trigger pass need not look at it again.
    body.poseVersion = version;
    if (Place(body, object) || layerChanged || riding) body.moved = true;
    return true;
  }
  body.moved = true;
  CountAnew(body, body.countedLayer, body.IsTrigger());
  body.scale = scale;
  ShapeSpec spec = Describe(*body.collider);
  if (body.shape && OnlyMoved(spec, body.spec) && (!added || body.inTriggerTree == body.IsTrigger())) {
    // A controller whose centre follows the ground each step keeps its capsule.
    body.shapeDirty = false;
    body.spec = spec;
  } else if (body.shapeDirty || !(spec == body.spec) || !body.shape) {
    body.shapeDirty = false;
    if (added) Leave(body);
    body.spec = spec;
    body.shape = MakeShape(spec, body.meshData);
    // A collider left without a shape (a mesh that failed to load, or was taken away) keeps no pointer to the one
    // just freed.
    body.object->setCollisionShape(body.shape.get());
    if (body.shape && body.inWorld) Enter(body);
  }
  body.poseVersion = version;
  if (!body.shape) return false;
  Place(body, object, true);
  return true;
}

bool World::Place(Body& body, const Object& object, bool always) {
  Quat rotation = object.Rotation();
  Quat turned = body.spec.upright ? Quat(1, 0, 0, 0) : rotation;
  Vec3 origin = object.Position() + Rotate(rotation, body.spec.offset);
  // To the bit: the same figures make the same Bullet pose and bounds.
  if (!always && SameBits(turned, body.rotation) && SameBits(origin, body.origin)) return false;
  Changed(body);
  body.rotation = turned;
  body.origin = origin;
  btTransform transform(ToBt(body.rotation), ToBt(body.origin));
  body.object->setWorldTransform(transform);
  if (body.object->getBroadphaseHandle()) TreeOf(body).updateSingleAabb(body.object.get());
  return true;
}

namespace {
/// What a sync saw of a body it brought up to date.
void Note(PoseWatch::Seen& seen) {
  Body& body = *seen.body;
  seen.version = body.poseVersion;
  seen.trigger = body.inTriggerTree && body.object->getBroadphaseHandle() && body.IsTrigger();
}
}  // namespace

void World::SyncAll(bool triggers, LayerMask sees) {
  // A body's pose version moves on only when its object's pose changes, which queues the object, or when the body
  // comes or asks for a look, which queues it too: the bodies off the list are those the full walk would pass by.
  // Refreshing moves nothing, so the lists stay as they are while they are walked. An object whose triggers are
  // left for later goes on a list of its layer, which only a sync that sees triggers on that layer walks; a move of
  // the object queues it on the first again, for its solid bodies, and so does a change of its layer, which a
  // query's filter reads as it is now: the object is then filed under its new layer.
  bool everyLayer = sees == Physics::kAllLayers;
  auto refresh = [&](PoseWatch& moved) {
    // Every body of the watch is on its object: one read of the object's version serves them all.
    std::uint64_t now = moved.object->PoseVersion();
    int layer = moved.object->Layer();
    bool unseen = !triggers || (!everyLayer && !(sees & LayerBit(layer)));
    bool left = false;
    if (moved.countedLayer != layer) {
      // Seen by the queries of another layer from now on, whether or not they are brought up to date. A body whose
      // layer differs from the one it holds is out of date though its pose is not: this sync or a later one (the
      // trigger pass's at the latest, which sees every layer) refreshes it.
      for (PoseWatch::Seen& seen : moved.bodies) {
        Body& body = *seen.body;
        if (body.countedLayer != layer) CountAnew(body, layer, body.countedTrigger);
        if (body.layer != layer) seen.version = 0;
      }
      moved.countedLayer = layer;
    }
    for (PoseWatch::Seen& seen : moved.bodies) {
      if (seen.version == now) continue;
      if (unseen && seen.trigger) {
        left = true;  // in the tree of triggers, and staying there: out of the query's sight
        continue;
      }
      Refresh(*seen.body, *moved.object);
      Note(seen);
    }
    return left;
  };
  for (PoseWatch* moved : moved_) {
    moved->queued = false;
    if (refresh(*moved)) Defer(*moved, moved->object->Layer());
  }
  moved_.clear();
  if (!triggers) return;
  for (int layer = 0; layer < Physics::kLayerCount; ++layer) {
    auto& waiting = deferred_[layer];
    if (waiting.empty() || !(sees & LayerBit(layer))) continue;
    std::size_t kept = 0;
    for (PoseWatch* moved : waiting) {
      if (refresh(*moved))
        waiting[kept++] = moved;
      else
        moved->deferred = -1;
    }
    waiting.resize(kept);
  }
}

void World::Defer(PoseWatch& watch, int layer) {
  if (watch.deferred == layer) return;
  Undefer(watch);
  watch.deferred = layer;
  deferred_[layer].push_back(&watch);
}

void World::Undefer(PoseWatch& watch) {
  if (watch.deferred < 0) return;
  std::erase(deferred_[watch.deferred], &watch);
  watch.deferred = -1;
}

std::size_t World::SyncEvery() {
  std::size_t stale = 0;
  for (Body* body : bodies_) {
    int layer = body->poseWatch->object->Layer();
    if (body->countedLayer != layer) CountAnew(*body, layer, body->countedTrigger);
    PoseWatch::Seen& seen = body->poseWatch->bodies[body->seenIndex];
    if (body->poseWatch->object->PoseVersion() == seen.version && body->layer == layer) continue;
    ++stale;
    Refresh(*body);
    Note(seen);
  }
  for (PoseWatch* moved : moved_) moved->queued = false;
  moved_.clear();
  for (auto& waiting : deferred_) {
    for (PoseWatch* moved : waiting) moved->deferred = -1;
    waiting.clear();
  }
  return stale;
}

std::uint32_t World::AddPair(const Pair& pair) {
  std::uint32_t place;
  if (freePairs.empty()) {
    place = static_cast<std::uint32_t>(pairs.size());
    pairs.push_back(pair);
  } else {
    place = freePairs.back();
    freePairs.pop_back();
    pairs[place] = pair;
  }
  Pair& added = pairs[place];
  for (Body* body : {pair.a, pair.b}) {
    if (body->partners.capacity() != 0) continue;
    body->partners.reserve(kFirstRoom);
    body->partnerMarks.reserve(kFirstRoom);
    body->dues.reserve(kFirstRoom);
    body->duePairs.reserve(kFirstRoom);
  }
  constexpr double kNever = std::numeric_limits<double>::infinity();
  added.inA = static_cast<std::uint32_t>(pair.a->partners.size());
  pair.a->partners.push_back(pair.b);
  pair.a->partnerMarks.push_back(pair.b->markIndex);
  if (!pair.a->partnerBits.empty()) pair.a->MarkPartner(pair.b->markIndex, true);
  pair.a->dues.push_back(Body::Due::Of(kNever, false));
  pair.a->duePairs.push_back(place);
  added.inB = static_cast<std::uint32_t>(pair.b->partners.size());
  pair.b->partners.push_back(pair.a);
  pair.b->partnerMarks.push_back(pair.a->markIndex);
  if (!pair.b->partnerBits.empty()) pair.b->MarkPartner(pair.a->markIndex, true);
  pair.b->dues.push_back(Body::Due::Of(kNever, false));
  pair.b->duePairs.push_back(place);
  return place;
}

void World::EndPair(std::uint32_t place) {
  Pair& pair = pairs[place];
  for (auto [body, at] : {std::pair{pair.a, pair.inA}, std::pair{pair.b, pair.inB}}) {
    // The last of the lists takes the place of the one that goes.
    Pair& moved = pairs[body->duePairs.back()];
    (moved.a == body ? moved.inA : moved.inB) = at;
    if (!body->partnerBits.empty()) body->MarkPartner(body->partnerMarks[at], false);
    body->partners[at] = body->partners.back();
    body->partners.pop_back();
    body->partnerMarks[at] = body->partnerMarks.back();
    body->partnerMarks.pop_back();
    body->dues[at] = body->dues.back();
    body->dues.pop_back();
    body->duePairs[at] = body->duePairs.back();
    body->duePairs.pop_back();
  }
  pair.a = pair.b = nullptr;
  freePairs.push_back(place);
}

void World::ForgetPairsOf(Body& body) {
  while (!body.duePairs.empty()) EndPair(body.duePairs.back());
}

void World::SyncAllAndLayers() {
  // A change of an object's layer queues it as a move does, and the sync then refreshes every body on it whose layer
  // differs: no walk of every body is needed.
  SyncAll();
}

void World::Invalidate(Body& body) {
  body.poseVersion = 0;
  if (!body.inWorld) return;
  PoseWatch::Seen& seen = body.poseWatch->bodies[body.seenIndex];
  seen.version = 0;
  seen.trigger = false;
  Queue(*body.poseWatch);
}

void World::OrderBodies() {
  auto byId = [](const Body* a, const Body* b) { return a->id < b->id; };
  auto sortedEnd = std::is_sorted_until(bodies_.begin(), bodies_.end(), byId);
  if (sortedEnd == bodies_.end()) return;
  std::sort(sortedEnd, bodies_.end(), byId);
  if (ordered_.capacity() < bodies_.size()) ordered_.reserve(2 * bodies_.size());
  ordered_.resize(bodies_.size());
  std::merge(bodies_.begin(), sortedEnd, sortedEnd, bodies_.end(), ordered_.begin(), byId);
  bodies_.swap(ordered_);
}

void World::TouchAll() {
  for (Body* body : bodies_) {
    body->moved = true;
    Invalidate(*body);
  }
}

void World::TouchUnder(Object& object) {
  // The bodies under the object are those on the watched objects below it: found by a walk down from it, not by a
  // look at every body's line of parents, a miss in memory for each body of the world at every swing of a weapon.
  auto touch = [this](Body& body) {
    body.moved = true;
    Invalidate(body);
  };
  auto& found = underFound_;
  found.clear();
  std::size_t fresh = 0;
  auto& pending = underWalk_;
  pending.assign(1, &object);
  while (!pending.empty()) {
    Object* at = pending.back();
    pending.pop_back();
    if (auto watched = poseWatches_.find(at); watched != poseWatches_.end()) {
      PoseWatch& watch = *watched->second;
      if (watch.queued) {
        for (PoseWatch::Seen& seen : watch.bodies) touch(*seen.body);
      } else {
        ++fresh;
        for (PoseWatch::Seen& seen : watch.bodies) found.push_back(seen.body);
      }
    }
    for (Object* child : at->Children()) pending.push_back(child);
  }
  // A look queues a watch not queued yet. Two or more of them are queued in the order a walk of every body would
  // meet them, which the sync then keeps: the order of their bodies in the world's list, told by address alone.
  if (fresh <= 1) {
    for (Body* body : found) touch(*body);
    return;
  }
  for (Body* body : bodies_)
    if (std::find(found.begin(), found.end(), body) != found.end()) touch(*body);
}

Body::Body(Collider& owner)
    : collider(&owner), object(std::make_unique<btCollisionObject>()), id(World::Get().nextId++) {
  object->setUserPointer(this);
}

Body::~Body() { World::Get().Remove(*this); }

bool Body::IsTrigger() const { return collider->IsTrigger(); }

bool Body::Live() const { return inWorld && shape && collider->IsActiveAndEnabled(); }

bool ShapeSpec::operator==(const ShapeSpec& other) const {
  return kind == other.kind && halfExtents == other.halfExtents && radius == other.radius && segment == other.segment &&
         axis == other.axis && offset == other.offset && mesh == other.mesh && meshScale == other.meshScale &&
         upright == other.upright;
}

}  // namespace engine::physics_detail

namespace engine {

using physics_detail::World;

namespace {

struct LayerFile {
  std::vector<std::string> layers;
  std::vector<std::vector<std::string>> ignore;
  Vec3 gravity{0, -9.81f, 0};
  void Fields(FieldVisitor& v) {
    v("layers", layers);
    v("ignore", ignore);
    v("gravity", gravity);
  }
};

int LayerOf(const std::string& text, const std::array<std::string, Physics::kLayerCount>& names) {
  if (text.empty()) return -1;
  for (int i = 0; i < Physics::kLayerCount; ++i)
    if (names[i] == text) return i;
  if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) && text.size() < 3) {
    int number = std::stoi(text);
    if (number < Physics::kLayerCount) return number;
  }
  return -1;
}

}  // namespace

void Physics::Install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SceneLoop::AddHook(Stage::StepSimulate, [] { Physics::Simulate(); });
  if (Content::Exists("physics/layers.json")) LoadSettings("physics/layers.json");
}

bool Physics::LoadSettings(std::string_view path) {
  std::string error;
  auto text = Content::Read(path, &error);
  if (!text) {
    Log::Error("{}: {}", path, error);
    return false;
  }
  LayerFile file;
  json::Report report;
  if (!json::Read(file, *text, path, report)) {
    Log::Error("{}", report.Text());
    return false;
  }
  if (file.layers.size() > static_cast<std::size_t>(kLayerCount)) {
    Log::Error("{}: layers: at most {} layers, not {}", path, kLayerCount, file.layers.size());
    return false;
  }
  std::array<std::string, kLayerCount> names;
  for (std::size_t i = 0; i < file.layers.size(); ++i) names[i] = file.layers[i];
  std::array<LayerMask, kLayerCount> matrix;
  matrix.fill(kAllLayers);
  for (std::size_t i = 0; i < file.ignore.size(); ++i) {
    const auto& pair = file.ignore[i];
    int a = pair.size() == 2 ? LayerOf(pair[0], names) : -1;
    int b = pair.size() == 2 ? LayerOf(pair[1], names) : -1;
    if (a < 0 || b < 0) {
      Log::Error("{}: ignore[{}]: expected two layer names or numbers", path, i);
      return false;
    }
    matrix[a] &= ~physics_detail::LayerBit(b);
    matrix[b] &= ~physics_detail::LayerBit(a);
  }
  auto& world = World::Get();
  world.layerNames = names;
  world.matrix = matrix;
  world.gravity = file.gravity;
  world.TouchAll();
  return true;
}

Vec3 Physics::Gravity() { return World::Get().gravity; }
void Physics::SetGravity(const Vec3& gravity) { World::Get().gravity = gravity; }
bool Physics::QueriesHitTriggers() { return World::Get().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { World::Get().queriesHitTriggers = hit; }

const std::string& Physics::LayerToName(int layer) {
  static const std::string none;
  if (layer < 0 || layer >= kLayerCount) return none;
  return World::Get().layerNames[layer];
}

int Physics::NameToLayer(std::string_view name) {
  if (name.empty()) return -1;
  auto& names = World::Get().layerNames;
  for (int i = 0; i < kLayerCount; ++i)
    if (names[i] == name) return i;
  return -1;
}

void Physics::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) return;
  World::Get().layerNames[layer] = std::move(name);
}

LayerMask Physics::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (auto name : names) {
    int layer = NameToLayer(name);
    if (layer >= 0) mask |= physics_detail::LayerBit(layer);
  }
  return mask;
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
    Log::Error("IgnoreLayerCollision: layers are 0 to 31, not {} and {}", layerA, layerB);
    return;
  }
  auto& matrix = World::Get().matrix;
  LayerMask bitA = physics_detail::LayerBit(layerA), bitB = physics_detail::LayerBit(layerB);
  if (ignore) {
    matrix[layerA] &= ~bitB;
    matrix[layerB] &= ~bitA;
  } else {
    matrix[layerA] |= bitB;
    matrix[layerB] |= bitA;
  }
  World::Get().TouchAll();
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) return false;
  return !(World::Get().matrix[layerA] & physics_detail::LayerBit(layerB));
}

LayerMask Physics::CollisionMask(int layer) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return World::Get().matrix[layer];
}

void Physics::SyncTransforms() { World::Get().SyncAll(); }

int Physics::ColliderCount() { return static_cast<int>(World::Get().Bodies().size()); }

Vec3 Ray::GetPoint(float distance) const { return origin + Normalized(direction) * distance; }

Object* RaycastHit::GetObject() const {
  Collider* hit = collider.Get();
  return hit ? &hit->GetObject() : nullptr;
}

Rigidbody* RaycastHit::GetRigidbody() const {
  Collider* hit = collider.Get();
  return hit ? hit->AttachedRigidbody() : nullptr;
}

Object* Collision::GetObject() const {
  Collider* other = collider.Get();
  return other ? &other->GetObject() : nullptr;
}

}  // namespace engine

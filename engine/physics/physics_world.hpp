#pragma once
// The physics world's own bookkeeping, shared by the sources of engine/physics; not for use elsewhere.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"

class btCollisionObject;
class btCollisionShape;
class btCollisionWorld;

namespace engine::physics_detail {

/// The mask that holds one layer alone.
constexpr LayerMask LayerBit(std::size_t layer) { return LayerMask{1} << layer; }
/// A layer's place in the arrays kept layer by layer.
constexpr std::size_t LayerSlot(int layer) { return static_cast<std::size_t>(layer) & (Physics::kLayerCount - 1); }
/// The room a body's lists of partners and those that found it take at their first entry, past the doublings that
/// would follow.
constexpr std::size_t kFirstRoom = 16;

enum class ShapeKind { None, Box, Sphere, Capsule, ConvexHull, TriangleMesh };

/// A collider's shape in world units, worked out from its fields and its object's scale.
struct ShapeSpec {
  ShapeKind kind = ShapeKind::None;
  Vec3 halfExtents{0};
  float radius = 0;
  /// The capsule's straight part, between the centres of its end spheres.
  float segment = 0;
  int axis = 1;
  /// The shape's middle from the object's origin, in the object's rotated frame, scale applied.
  Vec3 offset{0};
  std::shared_ptr<const CollisionMesh> mesh;
  Vec3 meshScale{1};
  /// A character controller's capsule stands upright whatever its object's rotation.
  bool upright = false;

  bool operator==(const ShapeSpec& other) const;
};

struct MeshData;
struct Body;

struct PoseWatch {
  Object* object;
  /// A body on the object, with the object's pose version when the sync last brought it up to date, and whether it
  /// then stayed in the tree of triggers as a trigger (a sync for a query that passes triggers by leaves it). What
  /// could make it leave that tree asks for a look (`World::Invalidate`), which clears that.
  struct Seen {
    Body* body;
    std::uint64_t version;
    bool trigger;
  };
  std::vector<Seen> bodies;
  bool queued = false;
  /// The layer of the list of `World::deferred_` that holds it, or -1.
  int deferred = -1;
  /// The object's layer as the last sync that walked the record found it (see `Body::countedLayer`).
  int countedLayer = 0;
};

/// The world's index of the bodies on each watched object, and of every body by its id.
using PoseWatches = std::unordered_map<const Object*, std::unique_ptr<PoseWatch>>;
using BodiesById = std::unordered_map<std::uint64_t, Body*>;

/// The world's record of one collider. What the trigger pass reads of every body at every step comes first, in as
/// few lines as it fits (a crowd's pass walks some thousand of them); then what a sync reads of a body that moved;
/// then the rest.
struct alignas(64) Body {
  explicit Body(Collider& owner);
  ~Body();

  Collider* collider;
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  // What the trigger pass reads of both bodies of every pair, side by side.
  /// Unique and growing, so pairs have a stable order.
  std::uint64_t id;
  /// The body the collider rides on, as the trigger pass found it when it began (see `live` below).
  Rigidbody* held = nullptr;
  const Object* owner = nullptr;
  Ref<Rigidbody> rigidbody;
  /// How far, at most, any point of the body's core has gone since it came (see `noted` below).
  double travel = 0;
  /// As `travel`, for the upright cylinder inscribed in a box's core (about its vertical centre line, as wide as the
  /// narrower of its horizontal sides), which a turn about that line leaves where it is; for a round core, `travel`.
  double uprightTravel = 0;
  /// Its travel and upright travel as the trigger pass found them at its last step.
  double travelBefore = 0, uprightTravelBefore = 0;
  /// The least `at` of its dues, by its travel and by its upright travel (no more than that, at the least).
  double nextDue[2] = {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  /// The reporting bodies whose look found this one at this step (the pass's search then passes them by).
  std::vector<Body*> foundBy;
  int layer = 0;
  std::uint32_t meets = 0;
  /// Its place in the pass's list of bodies.
  std::uint32_t passIndex = 0;
  /// Its bit among those the look for new pairs marks, its own while it is in the world (`World::MarkCount`): a body
  /// that comes or goes moves no other body's.
  std::uint32_t markIndex = 0;
  /// The layer the trigger pass found the body on at its last step: a body that moves to another where it stands
  /// goes onto the lists of the wide bodies near it, as one that jumps does.
  int wasLayer = 0;
  bool inWorld = false;
  /// `Live()` and `held`, as the trigger pass found them when it began; nothing changes them before the pass tells
  /// what it found.
  bool live = false;
  /// Moved, entered or changed since the last trigger pass.
  bool moved = true;
  /// What decides whether two bodies meet, as the trigger pass found it when it began: whether the collider is a
  /// trigger and its shape convex, its object, the layers its layer meets, and whether the rigidbody it rides on (if
  /// any) detects collisions, is moved by forces, and sleeps.
  bool trigger = false, convex = true, detects = true, dynamic = false, frozen = false;
  /// Whether the shape is a sphere or capsule (its core a point or a segment in world space, `notedFrom` to
  /// `notedTo`, with the radius `notedSize` around it) or a box, as the trigger pass found it when it began.
  bool round = false, box = false;
  /// The body's `travel`, step by step, is how far any point of its core may have gone (a box's corners as it turns
  /// included), so that a pair's test may be passed by while both have gone less than the pair's slack since it was
  /// made; a change of the core's size or kind counts as a jump further than any slack. The core as last noted: a
  /// round one's ends and radius (with `notedHalf` at -1), or a box's centre, axes, half extents and margin.
  bool noted = false;
  /// As the trigger pass found the body at its last step: whether it took part, and in which tree.
  bool wasLive = false, wasInTriggerTree = false;
  /// Which of the world's two trees holds the Bullet object (triggers apart from solids), while it is added.
  bool inTriggerTree = false;
  /// Whether `near` below holds.
  bool nearValid = false;
  /// Whether the core as last noted is a round one or a box whose figures are all finite: noted again from a pose and
  /// shape that did not change since, it would be the same to the bit, and would add nothing to the travels.
  bool noteHolds = false;
  Vec3 notedFrom{0}, notedTo{0}, notedHalf{0};
  Vec3 notedAxes[3] = {Vec3(0), Vec3(0), Vec3(0)};
  float notedSize = 0;
  /// What decided whether it meets others at the last trigger pass (`trigger` and the rest as found then), if there
  /// was one (`known`): while neither body of a pair changed any of it, the pair meets as it did.
  struct Met {
    const Object* owner = nullptr;
    Rigidbody* held = nullptr;
    int layer = 0;
    std::uint32_t meets = 0;
    bool trigger = false, convex = false, detects = false, dynamic = false, known = false;
    bool operator==(const Met&) const = default;
  };
  Met met;
  /// The shape's description, whose kind the pass reads at every step (`Convex`).
  ShapeSpec spec;

  // What a sync reads of a body that moved.
  std::uint64_t poseVersion = 0;
  /// The record of the bodies on the same object, which its pose changes put on the world's list of moved ones, and
  /// this body's place in it.
  PoseWatch* poseWatch = nullptr;
  std::size_t seenIndex = 0;
  bool shapeDirty = true;
  /// The layer and kind whose count of changes (`World::changes`) the body's changes go to: its object's layer, and
  /// whether it is a trigger, as the last sync found them.
  bool countedTrigger = false;
  int countedLayer = 0;
  /// The layer the body is filed under in its tree (see `inTriggerTree`), while it is added: for a trigger, the layer
  /// of the tree of triggers that holds it.
  int treeLayer = 0;
  /// The shape's world pose.
  Vec3 origin{0};
  Quat rotation{1, 0, 0, 0};
  /// The object's world scale when the shape's description was last worked out, which follows the fields and the
  /// scale alone.
  Vec3 scale{0};
  /// The object and its parents when `rigidbody` was last looked for, the count of rigidbodies made then, and
  /// whether one was found.
  std::uint64_t rigidbodiesSeen = ~std::uint64_t{0};
  bool foundRigidbody = false;
  std::vector<const Object*> lineage;

  // The rest.
  std::shared_ptr<MeshData> meshData;
  /// Grows each time the collider enters the world; events queued for an older entry are dropped.
  std::uint32_t generation = 0;
  /// For a wide body that reports (an aggro range around a character): what its last look in the trees found around
  /// it on the layers it meets, within `nearLow`..`nearHigh`, beyond the bodies it was paired with then, and since then
  /// the bodies whose pair with it ended (on those layers, in the trees it looks in) and those that came near it by a
  /// jump, less those that left the world. While it keeps within that box by more than any body in the trees it looks
  /// in may have gone since (`World::drift`, from `nearDrift`), whatever it may meet is on the list, and the trees need
  /// not be walked. Valid while `nearValid`.
  struct Near {
    /// The two bodies' travel added up, below which they are still apart (the sum at the test that found them
    /// apart, plus how far apart they were beyond their reach); nothing when not known.
    double clear = 0;
    /// Its body's `markIndex`, which tells the body while it is in the world (the pass keeps each mark's body).
    std::uint32_t mark = 0;
  };
  std::vector<Near> near;
  bool nearBoth = false;
  /// Put on the list of some wide body since it came: its leaving the world takes it off every list
  /// (`World::leftNear`).
  bool inNear = false;
  double nearDrift[2] = {0, 0};
  Vec3 nearLow{0}, nearHigh{0};
  /// The layers a wide body met when it made its list (`near`), which holds the bodies on those alone.
  LayerMask nearMeets = 0;
  /// A reporting body's box as its look at a pass worked it out from its Bullet object (the bounds' four floats each),
  /// and that pass: at the next, while the body did not move, the same box, read here.
  std::uint64_t lookPass = ~std::uint64_t{0};
  float lookBox[8] = {};
  /// For a narrow body that reports (a hit box, a lock-on point): what its last walk of the trees found on the layers
  /// it meets within a box around it (`narrowLow`..`narrowHigh`), those layers, whether it walked both trees, and
  /// their count of changes (`World::changes`) then. While its box keeps within that one and the count stays, a walk
  /// would find the same bodies there, where they were. Valid while `narrowValid`.
  alignas(64) std::vector<Body*> narrowNear;
  bool narrowValid = false, narrowBoth = false;
  LayerMask narrowMeets = 0;
  std::uint64_t narrowChanges = 0;
  Vec3 narrowLow{0}, narrowHigh{0};
  /// The bodies it is in a pair with, kept up as pairs come and go.
  std::vector<Body*> partners;
  /// Side by side with `partners`: each one's `markIndex`, which holds while the pair lasts (a body that leaves the
  /// world takes its pairs out).
  std::vector<std::uint32_t> partnerMarks;
  /// For a body with more partners than the look's marks have words (an aggro range, or a blade among the ranges of
  /// a crowd): a bit for each partner's `markIndex`, kept up as pairs come and go, which its look reads in place of
  /// marks made for every partner at every step; empty for the others.
  std::vector<std::uint64_t> partnerBits;
  /// Sets or clears the bit of a `markIndex` in `partnerBits`, growing it where the index lies beyond.
  void MarkPartner(std::uint32_t index, bool paired) {
    if (index >> 6 >= partnerBits.size()) partnerBits.resize((index >> 6) + 1, 0);
    std::uint64_t bit = std::uint64_t{1} << (index & 63);
    partnerBits[index >> 6] = paired ? partnerBits[index >> 6] | bit : partnerBits[index >> 6] & ~bit;
  }
  /// Side by side with `partners`: when the pass looks at the pair again for this body's part, once its travel (or
  /// its upright travel, with `Upright()`) reaches `At()`. That is never below zero, so its sign carries `upright`
  /// (both exact, infinity and zero included): the walk of a due body's dues reads these alone, and the places of the
  /// pairs it finds due.
  struct Due {
    double signedAt;
    static Due Of(double at, bool upright) { return {upright ? -at : at}; }
    double At() const { return std::fabs(signedAt); }
    bool Upright() const { return std::signbit(signedAt); }
  };
  std::vector<Due> dues;
  /// Side by side with `dues`: the pair's place in `World::pairs`.
  std::vector<std::uint32_t> duePairs;
  /// What the world's indexes held for the body when it left (its entry by id, and its object's record when it was
  /// the last body there), kept so that coming back, as a hit box does at every swing, asks the allocator nothing.
  BodiesById::node_type keptId;
  PoseWatches::node_type keptWatch;

  bool IsTrigger() const;
  bool Convex() const { return spec.kind != ShapeKind::TriangleMesh; }
  /// In the world and taking part now (its component alive, enabled and on an active object).
  bool Live() const;
};

struct PairKey {
  std::uint64_t low, high;
  bool operator==(const PairKey&) const = default;
};
/// A line of its own: the pass reads a pair whole, and pairs are far apart in memory.
struct alignas(64) Pair {
  Body* a;
  Body* b;
  bool trigger;
  /// As `reach`, by the bodies' `uprightTravel` (for a box and a round body whose core lies in the box's cylinder):
  /// what is added to `reach` for it, taken down to the float below (the two travels part by a box's turns, which a
  /// long game adds up), or minus infinity where unknown. It fills the room after `trigger`.
  float uprightLead = -std::numeric_limits<float>::infinity();
  /// The two bodies' travel added up, below which the last test's answer (that they touch) holds; the sum at that
  /// test plus the test's slack, or nothing when the slack is unknown.
  double reach = 0;
  /// Where the pass last found `a` and `b` in its list of bodies (`Body::passIndex`), which holds while the list
  /// there still holds them.
  std::uint32_t placeA = 0, placeB = 0;
  /// Its places in `a`'s and `b`'s lists of partners.
  std::uint32_t inA = 0, inB = 0;
  /// The last pass that looked at it (`World::passes`).
  std::uint64_t visited = 0;
};

class World {
 public:
  static World& Get();

  /// The Bullet world of solid colliders. Triggers are kept apart, in a world for each layer, so that a query that
  /// passes them by (a character's sweeps, most rays) never walks the wide volumes around every character, one that
  /// meets some layers walks the triggers on those alone, and the trigger pass finds what a trigger meets among
  /// solids alone.
  btCollisionWorld& Bullet();
  /// The layers of the bodies in the solids' tree, or of those in the trees of triggers.
  LayerMask Holding(bool triggers) const { return holding_[triggers]; }
  /// The trees that hold bodies on the layers of `mask`: the solids' one where it does, and with `withTriggers` the
  /// triggers' ones of those layers.
  template <class F>
  void EachTree(bool withTriggers, LayerMask mask, F&& visit) {
    if (mask & holding_[0]) visit(Bullet());
    if (!withTriggers) return;
    for (LayerMask left = mask & holding_[1]; left; left &= left - 1) visit(TriggersOn(std::countr_zero(left)));
  }
  /// The tree that holds the body, while it is added.
  btCollisionWorld& TreeOf(const Body& body);
  void Add(Body& body);
  void Remove(Body& body);
  /// Brings one body to its object's pose and its fields' shape; true when it is usable.
  bool Refresh(Body& body);
  /// Brings every body that moved or asked for a look since the last sync up to date; without `triggers`, those in
  /// the tree of triggers that stay triggers are left for a later sync (a query that passes triggers by, and so
  /// walks the solids' tree alone, never sees them). So are those triggers whose object's layer is not in `sees`: a
  /// query that meets only the layers of its mask passes them by whatever their place.
  void SyncAll(bool triggers = true, LayerMask sees = Physics::kAllLayers);
  /// The same by a walk of every body, without the list of moved ones; returns how many it found out of date (moved,
  /// or on a layer other than the one it holds).
  std::size_t SyncEvery();
  /// Brings every body up to date, the layer it holds included; the trigger pass runs it.
  void SyncAllAndLayers();
  /// Makes the next sync look at the body again.
  void Invalidate(Body& body);
  /// Marks every body for a fresh look by the next trigger pass (after a change of the layer matrix).
  void TouchAll();
  /// Bodies under an object whose `Rigidbody` came, went or changed.
  void TouchUnder(Object& object);
  const std::vector<Body*>& Bodies() const { return bodies_; }
  /// Puts the list of bodies in the order of their ids, as the trigger pass reads them. The list keeps its order as
  /// bodies leave and takes those that come at its end: new ones, with ids above every other, and those that come
  /// back with the ids they had (a hit box at every swing); once in order, the few at its end are sorted apart and
  /// merged with the rest in one walk.
  void OrderBodies();
  Body* Find(std::uint64_t id) const;

  // Settings
  std::array<std::string, Physics::kLayerCount> layerNames;
  std::array<LayerMask, Physics::kLayerCount> matrix;
  Vec3 gravity{0, -9.81f, 0};
  bool queriesHitTriggers = true;
  /// Sweeps of spheres and upright capsules leave out the bodies plainly clear of their path before the full cast;
  /// the tests turn it off to hold the two against each other.
  bool sweepsPassBy = true;

  /// For each tree (solids, triggers), a sum, step by step, of the farthest any body in it went at that step, among
  /// those that went by less than a jump (a body that jumps, comes, changes its shape's kind or moves with a shape
  /// whose travel is not known is put on the lists of the wide bodies near where it then is).
  double drift[2] = {0, 0};
  /// The marks (`Body::markIndex`) of the bodies that left the world since the last trigger pass while they may have
  /// been on some wide body's list, which the pass takes off every list before it reads one. No list gains an entry
  /// between passes, so a mark given again since still tells the body that left.
  std::vector<std::uint32_t> leftNear;
  /// For solids and for triggers, on each layer, how many times a body came, left, moved, changed its shape, its
  /// layer or whether it is a trigger, as the syncs found them: a query that meets only some layers, or passes
  /// triggers by, finds what it found before while their counts stay.
  std::array<std::array<std::uint64_t, Physics::kLayerCount>, 2> changes{};
  /// Counts a change of the body where it was counted last.
  void Changed(const Body& body) { ++changes[body.countedTrigger][LayerSlot(body.countedLayer)]; }
  /// Counts a change of the body where it was counted last and where it is counted from now on, on `layer` and as a
  /// trigger or not.
  void CountAnew(Body& body, int layer, bool trigger) {
    Changed(body);
    body.countedLayer = layer;
    body.countedTrigger = trigger;
    Changed(body);
  }
  /// The count of changes on the layers of `mask`, of solids and, with `triggers`, of triggers too.
  std::uint64_t ChangesOn(LayerMask mask, bool triggers) const {
    std::uint64_t sum = 0;
    if (mask == Physics::kAllLayers) {
      // Every layer: a plain sum, with no bit of the mask to test.
      for (std::size_t layer = 0; layer < Physics::kLayerCount; ++layer)
        sum += changes[0][layer] + (triggers ? changes[1][layer] : 0);
      return sum;
    }
    for (std::size_t layer = 0; mask; ++layer, mask >>= 1)
      if (mask & 1) sum += changes[0][layer] + (triggers ? changes[1][layer] : 0);
    return sum;
  }
  /// Overlapping pairs as of the last trigger pass, in no order, each at a place of its own while it lasts (a place
  /// whose `a` is null is free, and on `freePairs`). A body that leaves the world takes its pairs out at once.
  std::vector<Pair> pairs;
  std::vector<std::uint32_t> freePairs;
  /// Pairs the pass looks at again at its next step whatever their bodies travel: those whose slack is spent, kept
  /// only because neither body moved or one sleeps, or whose slack is unknown.
  std::vector<std::uint32_t> duePairs;
  /// Counts the trigger passes.
  std::uint64_t passes = 0;
  /// Counts the bodies that came and left.
  std::uint64_t comings = 0;
  /// The count of `Body::markIndex` given: each is below it.
  std::uint32_t MarkCount() const { return markCount_; }
  /// Puts two bodies' pair at a place of `pairs`, on both bodies' lists of partners; returns the place.
  std::uint32_t AddPair(const Pair& pair);
  /// Takes a pair off its bodies' lists of partners and frees its place.
  void EndPair(std::uint32_t place);
  /// Ends every pair of the body, quietly.
  void ForgetPairsOf(Body& body);
  std::uint64_t nextId = 1;
  /// Grows with every rigidbody made: a body whose line of parents is as it was, and whose rigidbody (if it had
  /// one) is alive, rides on the one it found before while this holds.
  std::uint64_t rigidbodiesMade = 0;
  /// A character's move gathers the solids near it once, and its sweeps, contact tests and looks walk that list in
  /// place of the tree; the tests turn it off to hold the two against each other.
  bool sweepsNear = true;

 private:
  World();
  /// The tree of triggers on a layer, made at its first trigger.
  btCollisionWorld& TriggersOn(int layer);
  /// Puts the body's Bullet object in the tree of its kind and layer, or takes it out, and counts it there.
  void Enter(Body& body);
  void Leave(Body& body);
  /// Files a body in its tree under the layer it now holds: a trigger moves to the tree of that layer.
  void Refile(Body& body);
  /// Counts a body in, or out of, the solids' tree or the triggers' ones under `layer`.
  void File(bool trigger, int layer) {
    if (filed_[trigger][LayerSlot(layer)]++ == 0) holding_[trigger] |= LayerBit(LayerSlot(layer));
  }
  void Unfile(bool trigger, int layer) {
    if (--filed_[trigger][LayerSlot(layer)] == 0) holding_[trigger] &= ~LayerBit(LayerSlot(layer));
  }
  /// For solids and for triggers, how many bodies each layer has in the trees, and the layers that have any.
  std::array<std::array<int, Physics::kLayerCount>, 2> filed_{};
  std::array<LayerMask, 2> holding_{};
  /// The same, for a body on `object` (the sync knows it from its record of moved objects).
  bool Refresh(Body& body, Object& object);
  /// Puts the body's Bullet object where its object now holds the shape; false, with nothing done, when it is there
  /// already (unless `always`).
  bool Place(Body& body, const Object& object, bool always = false);
  struct Parts;
  std::unique_ptr<Parts> bullet_;
  std::vector<Body*> bodies_;
  /// Room for `OrderBodies`' merge, kept.
  std::vector<Body*> ordered_;
  /// The mark indices given, and those freed by bodies that left, taken again first.
  std::uint32_t markCount_ = 0;
  std::vector<std::uint32_t> freeMarks_;
  /// Each watched object's bodies; its pose changes put it on `moved_`, which the sync walks in place of every body.
  PoseWatches poseWatches_;
  std::vector<PoseWatch*> moved_;
  /// Objects with triggers that a sync for a query that passes triggers by, or their layer, left out of date, by
  /// their object's layer; a change of the layer queues the object on `moved_`, whose walk files it anew.
  std::array<std::vector<PoseWatch*>, Physics::kLayerCount> deferred_;
  void Defer(PoseWatch& watch, int layer);
  void Undefer(PoseWatch& watch);
  friend void Moved(void* watch);
  void Queue(PoseWatch& watch);
  /// `TouchUnder`'s walk of the objects under its object, and the bodies it finds, kept for their room.
  std::vector<Object*> underWalk_;
  std::vector<Body*> underFound_;
  BodiesById byId_;
};

/// Closest point on one body (world space); `inside` tells whether the point lies inside a solid convex shape.
Vec3 ClosestPointOn(const Body& body, const Vec3& point, bool* inside = nullptr);
/// The outward planes (normal, distance) of a convex hull body in its own frame; empty for other shapes.
const std::vector<Vec4>& HullPlanes(const Body& body);
/// Builds the Bullet shape for a shape's description; null for an unusable one.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeSpec& spec, std::shared_ptr<MeshData>& meshData);
/// What the collider's shape is now.
ShapeSpec Describe(const Collider& collider);

}  // namespace engine::physics_detail

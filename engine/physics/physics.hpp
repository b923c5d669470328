#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"

namespace engine {

class Collider;
class Object;
class Rigidbody;

/// A set of layers: bit n stands for layer n.
using LayerMask = std::uint32_t;

/// Whether a query sees triggers.
enum class QueryTriggers {
  /// As `Physics::QueriesHitTriggers` says (default: they are seen).
  UseGlobal,
  Ignore,
  Collide,
};

struct Ray {
  Vec3 origin{0};
  /// Need not be of unit length.
  Vec3 direction{0, 0, 1};

  Vec3 GetPoint(float distance) const;
};

/// One hit of a ray or a sweep.
struct RaycastHit {
  /// Where the ray met the surface; for a sweep, the contact point. The zero vector for a collider that a sweep
  /// overlapped at its start.
  Vec3 point{0};
  /// The surface's normal there, of unit length; for a start overlap, the reverse of the sweep's direction.
  Vec3 normal{0};
  /// From the origin along the direction, in metres; 0 for a start overlap.
  float distance = 0;
  Ref<Collider> collider;
  /// The triangle of a mesh collider that was hit, else -1.
  int triangleIndex = -1;

  /// The hit collider's object, or null when it is gone.
  Object* GetObject() const;
  /// The hit collider's body, or null.
  Rigidbody* GetRigidbody() const;
};

/// One of several rays cast together (`Physics::RaycastEach`): what to cast, and the nearest hit it found.
struct RayQuery {
  Vec3 origin{0};
  Vec3 direction{0, -1, 0};
  float maxDistance = std::numeric_limits<float>::infinity();
  bool found = false;
  RaycastHit hit;
};

/// What a group of rays cast together last found (`Physics::RaycastEach` with a memo), for a caller that may cast
/// the same rays again, as a character standing still does under its feet at every step: rays cast from the same
/// starts, to the bit, while nothing on the layers they see has come, gone, moved or changed, find what they found,
/// and the world need not be walked for them.
struct RayMemo {
  static constexpr std::size_t kMost = 4;
  std::array<RayQuery, kMost> rays;
  std::size_t count = 0;
  LayerMask mask = 0;
  bool triggers = false;
  /// The world's count of changes on the layers of `mask` when they were cast.
  std::uint64_t changes = 0;
};

/// The physics world: 32 layers with a collision matrix, queries, and the triggers computed in each physics step.
///
/// Queries see the colliders where their objects are now: a teleport is seen by the next query. They skip
/// disabled colliders and inactive objects. A ray does not report a convex collider it starts inside, nor a mesh
/// triangle it meets from behind. Lists of hits come nearest first, one hit per collider.
class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr LayerMask kAllLayers = 0xffffffffu;
  /// Every layer but 2 ("Ignore Raycast"): what a query without a mask sees.
  static constexpr LayerMask kDefaultRaycastLayers = ~(LayerMask{1} << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  /// Hooks the trigger step into the StepSimulate stage and reads "physics/layers.json" when it exists:
  ///
  ///     {"layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", ...],   // name per layer
  ///      "ignore": [["UI", "Default"], ["hitBox", "hitBox"]],    // pairs of layers (names or numbers) that never meet
  ///      "gravity": [0, -9.81, 0]}
  static void Install();
  /// Reads a layer file as above; false, with the file and the place logged, when it is malformed.
  static bool LoadSettings(std::string_view path);

  /// Metres per second squared; default (0, -9.81, 0). Character controllers fall by it.
  static Vec3 Gravity();
  static void SetGravity(const Vec3& gravity);
  /// Whether queries with `QueryTriggers::UseGlobal` see triggers; default true.
  static bool QueriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // Layers
  /// The layer's name, or "" for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);
  /// The layer of that name, or -1.
  static int NameToLayer(std::string_view name);
  static void SetLayerName(int layer, std::string name);
  /// The mask of the named layers; unknown names add nothing.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);
  /// Makes the two layers pass through each other (or meet again): no trigger, no contact, no controller blocking.
  /// Queries are filtered by their masks only.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  /// The layers that `layer` meets.
  static LayerMask CollisionMask(int layer);

  // Rays
  /// True when the ray meets a collider within `maxDistance`; `hit` receives the nearest.
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      LayerMask mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Each ray's nearest hit, the same to the bit as `Raycast` gives for it alone, in one walk of the world: for rays
  /// close together, as those under a character and its feet.
  static void RaycastEach(RayQuery* rays, std::size_t count, LayerMask mask = kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// The same, answered from `memo` when it holds these rays and nothing they may meet has changed since; it is
  /// then filled with what they find. Rays without an end, and more than `RayMemo::kMost`, are always cast.
  static void RaycastEach(RayQuery* rays, std::size_t count, LayerMask mask, QueryTriggers triggers, RayMemo& memo);
  /// Every collider the ray meets, nearest first; empty for a zero direction.
  static std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                            LayerMask mask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// The same into `hits`, emptied first: a caller that keeps the list asks no memory of a steady run of rays.
  static void RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                         QueryTriggers triggers, std::vector<RaycastHit>& hits);
  /// The ray from `start` to `end`; a zero-length line meets nothing.
  static bool Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool Linecast(const Vec3& start, const Vec3& end, LayerMask mask = kDefaultRaycastLayers,
                       QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Sphere sweeps
  /// A sphere swept from `origin` along `direction`: the nearest collider it meets on the way. Colliders that
  /// overlap the sphere at its start are not reported.
  static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// Every collider the swept sphere meets, nearest first, those overlapping it at the start included (distance
  /// 0, point zero). A zero direction reports the start overlaps only.
  static std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                               float maxDistance = kInfinity, LayerMask mask = kDefaultRaycastLayers,
                                               QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Overlaps
  /// The colliders that overlap the sphere, in no particular order (pointers valid for the frame).
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// The colliders that overlap the box of half sizes `halfExtents`, turned by `rotation`.
  static std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                           const Quat& rotation = Quat(1, 0, 0, 0), LayerMask mask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::UseGlobal);
  static bool CheckSphere(const Vec3& center, float radius, LayerMask mask = kDefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);
  /// The point of `collider` nearest to `point` (see `Collider::ClosestPoint`).
  static Vec3 ClosestPoint(const Vec3& point, const Collider& collider);

  // The loop's side
  /// Brings every collider to its object's pose; queries do this themselves.
  static void SyncTransforms();
  /// One physics step's work, run by the StepSimulate stage: poses, then the trigger and contact calls.
  static void Simulate();
  /// Colliders now in the world.
  static int ColliderCount();
};

}  // namespace engine

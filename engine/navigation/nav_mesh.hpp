#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Scene;

/// What a query on the navigation mesh found.
struct NavMeshHit {
  /// The point on the mesh (the sampled point; the ray's end or where it met an edge).
  Vec3 position{0};
  /// For a ray that met an edge: the edge's normal, on the plane; else zero.
  Vec3 normal{0};
  /// From the source to `position`, in metres.
  float distance = 0;
  /// True when the query found something (a point, or an edge that stopped the ray).
  bool hit = false;
};

enum class NavMeshPathStatus {
  /// The path reaches the target.
  PathComplete,
  /// The target cannot be reached; the path ends at the nearest reachable point.
  PathPartial,
  /// No path: the source or the target is off the mesh.
  PathInvalid,
};

/// A path as a list of corners from the source to the end, straight between corners.
struct NavMeshPath {
  std::vector<Vec3> corners;
  NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

  void Clear() {
    corners.clear();
    status = NavMeshPathStatus::PathInvalid;
  }
  /// The length along the corners.
  float Length() const;
};

/// How the mesh is baked: the size of the agents it is made for and the grain of the voxels.
struct NavMeshBuildSettings {
  /// Metres; the mesh keeps this far from walls. Default 0.5.
  float agentRadius = 0.5f;
  /// Metres of headroom an agent needs. Default 2.
  float agentHeight = 2.0f;
  /// Highest step an agent walks up, metres. Default 0.4.
  float agentClimb = 0.4f;
  /// Steepest walkable slope, degrees. Default 45.
  float agentSlope = 45.0f;
  /// Horizontal voxel size, metres. Default 0.2.
  float cellSize = 0.2f;
  /// Vertical voxel size, metres. Default 0.1.
  float cellHeight = 0.1f;
  /// Tile edge in voxels. Default 64.
  std::int32_t tileSize = 64;
  /// Islands smaller than this many voxels squared are dropped. Default 8.
  std::int32_t minRegionArea = 8;
  /// Layers whose static colliders are baked. Default all.
  std::int64_t layerMask = 0xffffffff;

  void Fields(FieldVisitor& v);
};

/// Marks an object's part in the bake. Without one, every static solid collider of the scene (no `Rigidbody`,
/// not a trigger, not a character controller), on active objects or not, is walkable ground or wall.
class NavMeshSource : public Component {
 public:
  enum Mode {
    /// The object's colliders, and `mesh` when given, are baked.
    kInclude = 0,
    /// Left out of the bake.
    kIgnore = 1,
  };
  std::int32_t mode = kInclude;
  /// A content path of a mesh (as `CollisionMesh` reads them) that is walkable though no collider holds it.
  std::string mesh;
  /// Whether the children's colliders follow this mark too. Default true.
  bool applyToChildren = true;

  void Fields(FieldVisitor& v) override;
};

/// The navigation mesh of the active scene, baked with Recast from the scene's static colliders (and the meshes
/// `NavMeshSource` marks) when a scene has loaded, and queried with Detour. A baked mesh is cached on disk under a
/// hash of everything that went into it, so an unchanged scene loads its mesh instead of baking it again.
///
/// Points given to queries are found on the mesh within a small reach (half an agent height up and down, an agent
/// radius across); a point farther away is off the mesh. Off-mesh queries fail quietly.
class NavMesh {
 public:
  static constexpr int kAllAreas = -1;

  /// Bakes (or loads) the mesh whenever a scene has loaded, reads "navigation/settings.json" (the fields of
  /// `NavMeshBuildSettings`) when it exists, and hooks the agents' movement into the frame, after the frame calls.
  static void Install();
  static NavMeshBuildSettings& Settings();
  /// Where baked meshes are cached; default the "navmesh" folder beside the generated content. Empty: no cache.
  static void SetCacheFolder(std::string folder);
  static const std::string& CacheFolder();

  /// Bakes the mesh from the objects of `scene` (the active one when null), or loads it from the cache. False when
  /// nothing walkable was found (the mesh is then empty).
  static bool Bake(Scene* scene = nullptr);
  /// Bakes from triangles in world space.
  static bool BakeTriangles(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices);
  /// Drops the mesh; every query fails until the next bake.
  static void Clear();
  static bool IsBuilt();
  /// The hash the last bake was keyed by, and whether it came from the cache.
  static std::uint64_t ContentHash();
  static bool LoadedFromCache();
  /// Grows with every bake and clear; agents place themselves again when it changes.
  static std::uint64_t Generation();

  /// The point of the mesh nearest to `source` within `maxDistance` metres.
  static bool SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas);
  /// A path from `source` to `target`; false when there is none (status PathInvalid). A target that cannot be
  /// reached gives a partial path and true.
  static bool CalculatePath(const Vec3& source, const Vec3& target, int areaMask, NavMeshPath& path);
  /// Walks the mesh surface in a straight line from `source` toward `target`: true, with the place and the edge's
  /// normal, when an edge of the mesh stops it; false when it reaches the target (`hit.position` is then the target
  /// on the mesh).
  static bool Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int areaMask = kAllAreas);
  /// The triangles of the mesh's polygons in world space, for drawing and checks.
  static void Triangulate(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices);
};

}  // namespace engine

/*
 * Bakes a walkable mesh from a scene's colliders or a triangle list and answers queries on it,
 * with Recast building the tiles and Detour holding them. The triangles are hashed together with
 * the settings; BakeGeometry then loads the tiles from a cache file named by that hash, or builds
 * and stores them, and Adopt puts the result in place. All of it lives in one State reached
 * through Nav(), which the queries read. Replacing or clearing the mesh raises the generation
 * number, so holders of polygon references can tell that theirs are stale.
 */
#include "engine/navigation/nav_mesh.hpp"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/navigation/navigation_world.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/scene.hpp"

// BuildTiles splits 22 of the 32 bits between tile and polygon, and Nearest hands references out
// as std::uint32_t; 64-bit references would break both.
static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "polygon references are 32 bits here");

namespace engine {

namespace {

// Goes into both the hash and the file header. Raise it when the file layout or the steps in
// BuildTile change, or tiles baked the old way are still found and used.
constexpr std::uint32_t kFormatVersion = 1;
constexpr char kMagic[4] = {'T', 'N', 'A', 'V'};
constexpr unsigned short kWalkableFlag = 1;
// Caps the polygons of one path; a longer one is cut short and reported as partial.
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxQueryNodes = 4096;

struct MeshDeleter {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
struct QueryDeleter {
  void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

// The query points into the mesh, so the two are replaced and dropped together; `settings` and the
// cache folder outlast Clear.
struct State {
  NavMeshBuildSettings settings;
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  dtQueryFilter filter;
  std::string cacheFolder;
  bool cacheFolderSet = false;
  std::uint64_t hash = 0;
  bool fromCache = false;
  std::uint64_t generation = 0;
};

State& Nav() {
  // Never destroyed: agents may ask for the mesh while the process ends.
  static State* state = new State();
  return *state;
}

// Relies on x, y and z lying next to each other, as Detour and Recast go through three floats from
// the pointer.
const float* Data(const Vec3& v) { return &v.x; }

// Geometry

struct Geometry {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
};

// Finds the nearest mark that applies to the object. Its own mark counts in any case, an
// ancestor's only with applyToChildren set; one without it is passed over and the search goes on
// upward.
const NavMeshSource* MarkOf(const Object& object) {
  for (const Object* at = &object; at; at = at->Parent()) {
    if (auto* mark = at->GetComponent<NavMeshSource>(); mark && (at == &object || mark->applyToChildren)) return mark;
  }
  return nullptr;
}

// Keeps the mesh to static ground: triggers block nothing, and characters and colliders on a
// rigidbody can move away after the bake. A collider without a mark is included.
bool Bakes(const Collider& collider, LayerMask layers) {
  if (!collider.Enabled() || collider.IsTrigger()) return false;
  if (dynamic_cast<const CharacterController*>(&collider)) return false;
  if (collider.AttachedRigidbody()) return false;
  if (!(layers & (LayerMask{1} << collider.GetObject().Layer()))) return false;
  const NavMeshSource* mark = MarkOf(collider.GetObject());
  return !mark || mark->mode != NavMeshSource::kIgnore;
}

void AddMesh(Geometry& geometry, const NavMeshSource& mark) {
  auto mesh = Resources::Load<CollisionMesh>(mark.mesh);
  if (!mesh) return;
  const Mat4& toWorld = mark.GetObject().LocalToWorld();
  // Indices in the loaded mesh count from 0, so they are shifted by the vertices already gathered.
  // With 100 vertices present, its index 2 becomes 102.
  auto base = static_cast<std::uint32_t>(geometry.vertices.size());
  for (const Vec3& v : mesh->vertices) geometry.vertices.push_back(TransformPoint(toWorld, v));
  for (std::uint32_t index : mesh->indices) geometry.indices.push_back(base + index);
}

Geometry Gather(Scene& scene, LayerMask layers) {
  Geometry geometry;
  for (Object* object : scene.Objects()) {
    for (Collider* collider : object->GetComponents<Collider>())
      if (Bakes(*collider, layers)) collider->Triangulate(geometry.vertices, geometry.indices);
    // A kInclude mark adds a mesh of its own besides the colliders, so an object without a
    // collider can be baked too. The layer mask is not asked here.
    if (auto* mark = object->GetComponent<NavMeshSource>();
        mark && mark->mode == NavMeshSource::kInclude && !mark->mesh.empty())
      AddMesh(geometry, *mark);
  }
  return geometry;
}

// FNV-1a over the raw bytes of format version, settings and geometry. Object order matters, since
// it sets the order of the vertices. A setting that alters the tiles has to be mixed in here, or a
// change to it would still pick up the old cache file.
std::uint64_t Hash(const Geometry& geometry, const NavMeshBuildSettings& settings) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](const void* data, std::size_t size) {
    auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  };
  mix(&kFormatVersion, sizeof kFormatVersion);
  const float numbers[] = {settings.agentRadius, settings.agentHeight, settings.agentClimb,
                           settings.agentSlope,  settings.cellSize,    settings.cellHeight};
  mix(numbers, sizeof numbers);
  const std::int64_t counts[] = {settings.tileSize, settings.minRegionArea, settings.layerMask};
  mix(counts, sizeof counts);
  mix(geometry.vertices.data(), geometry.vertices.size() * sizeof(Vec3));
  mix(geometry.indices.data(), geometry.indices.size() * sizeof(std::uint32_t));
  return hash;
}

// Building

int NextPowerOfTwo(int value) {
  int power = 1;
  while (power < value) power <<= 1;
  return power;
}

int Log2(int value) {
  int bits = 0;
  while ((1 << bits) < value) ++bits;
  return bits;
}

// Owns the intermediate results of one tile, so each early return in BuildTile frees what was made
// up to then. Pointers not yet set are null, which the free functions accept.
struct Recast {
  rcContext context{false};
  rcHeightfield* heightfield = nullptr;
  rcCompactHeightfield* compact = nullptr;
  rcContourSet* contours = nullptr;
  rcPolyMesh* polys = nullptr;
  rcPolyMeshDetail* detail = nullptr;
  ~Recast() {
    rcFreeHeightField(heightfield);
    rcFreeCompactHeightfield(compact);
    rcFreeContourSet(contours);
    rcFreePolyMesh(polys);
    rcFreePolyMeshDetail(detail);
  }
};

/// One tile's data for Detour, or empty when nothing walkable lies in it.
std::vector<unsigned char> BuildTile(const Geometry& geometry, const std::vector<int>& triangles, int tileX, int tileY,
                                     const Vec3& low, const Vec3& high, const NavMeshBuildSettings& s) {
  rcConfig config{};
  config.cs = s.cellSize;
  config.ch = s.cellHeight;
  config.walkableSlopeAngle = s.agentSlope;
  // Height and radius round up and climb rounds down, so the grid does not allow more than the
  // agent can do. With a radius of 0.5 and cells of 0.3, 1.67 becomes 2 cells.
  config.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  config.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  config.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  config.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
  config.maxSimplificationError = 1.3f;
  config.minRegionArea = s.minRegionArea;
  config.mergeRegionArea = 20;
  config.maxVertsPerPoly = 6;
  config.tileSize = s.tileSize;
  // Erosion also eats into the ground at the grid's rim, so the tile is built with a margin that
  // is left out of its polygons; without it gaps would open between neighbouring tiles. A radius
  // of 2 cells gives a border of 5, and a 64-cell tile a grid of 74.
  config.borderSize = config.walkableRadius + 3;
  config.width = config.tileSize + config.borderSize * 2;
  config.height = config.width;
  config.detailSampleDist = s.cellSize * 6;
  config.detailSampleMaxError = s.cellHeight;
  float tileWorld = s.tileSize * s.cellSize, border = config.borderSize * s.cellSize;
  // Tile y runs along world z. The box spans the tile plus its border on each side.
  config.bmin[0] = low.x + tileX * tileWorld - border;
  config.bmin[1] = low.y;
  config.bmin[2] = low.z + tileY * tileWorld - border;
  config.bmax[0] = low.x + (tileX + 1) * tileWorld + border;
  config.bmax[1] = high.y;
  config.bmax[2] = low.z + (tileY + 1) * tileWorld + border;

  std::vector<int> corners;
  corners.reserve(triangles.size() * 3);
  for (int triangle : triangles)
    for (int k = 0; k < 3; ++k) corners.push_back(static_cast<int>(geometry.indices[triangle * 3 + k]));
  int count = static_cast<int>(triangles.size());
  const float* vertices = Data(geometry.vertices[0]);
  int vertexCount = static_cast<int>(geometry.vertices.size());

  // From here the triangles become voxel spans, then an eroded grid of open space, regions,
  // contours, polygons and finally a detail mesh for height. Each step reads earlier results, and
  // a failed step gives an empty tile, just like a tile without ground.
  Recast r;
  r.heightfield = rcAllocHeightfield();
  if (!rcCreateHeightfield(&r.context, *r.heightfield, config.width, config.height, config.bmin, config.bmax, config.cs,
                           config.ch))
    return {};
  std::vector<unsigned char> areas(count, RC_NULL_AREA);
  rcMarkWalkableTriangles(&r.context, config.walkableSlopeAngle, vertices, vertexCount, corners.data(), count,
                          areas.data());
  if (!rcRasterizeTriangles(&r.context, vertices, vertexCount, corners.data(), areas.data(), count, *r.heightfield,
                            config.walkableClimb))
    return {};
  // Runs before the ledge filter: it makes low obstacles within the climb walkable, and run later
  // it would undo what the ledge filter removed.
  rcFilterLowHangingWalkableObstacles(&r.context, config.walkableClimb, *r.heightfield);
  rcFilterLedgeSpans(&r.context, config.walkableHeight, config.walkableClimb, *r.heightfield);
  rcFilterWalkableLowHeightSpans(&r.context, config.walkableHeight, *r.heightfield);
  r.compact = rcAllocCompactHeightfield();
  if (!rcBuildCompactHeightfield(&r.context, config.walkableHeight, config.walkableClimb, *r.heightfield, *r.compact))
    return {};
  // Shrinks the ground by the agent's radius, so a path can treat the agent as a point.
  if (!rcErodeWalkableArea(&r.context, config.walkableRadius, *r.compact)) return {};
  if (!rcBuildDistanceField(&r.context, *r.compact)) return {};
  if (!rcBuildRegions(&r.context, *r.compact, config.borderSize, config.minRegionArea, config.mergeRegionArea))
    return {};
  r.contours = rcAllocContourSet();
  if (!rcBuildContours(&r.context, *r.compact, config.maxSimplificationError, config.maxEdgeLen, *r.contours))
    return {};
  if (r.contours->nconts == 0) return {};
  r.polys = rcAllocPolyMesh();
  if (!rcBuildPolyMesh(&r.context, *r.contours, config.maxVertsPerPoly, *r.polys)) return {};
  r.detail = rcAllocPolyMeshDetail();
  if (!rcBuildPolyMeshDetail(&r.context, *r.polys, *r.compact, config.detailSampleDist, config.detailSampleMaxError,
                             *r.detail))
    return {};
  if (r.polys->npolys == 0) return {};
  for (int i = 0; i < r.polys->npolys; ++i) {
    // Walkable ground is stored as area 0, and each polygon gets a flag because Detour's default
    // filter passes only polygons with a flag bit set; left at 0, they would be hidden from the
    // queries.
    if (r.polys->areas[i] == RC_WALKABLE_AREA) r.polys->areas[i] = 0;
    r.polys->flags[i] = kWalkableFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = r.polys->verts;
  params.vertCount = r.polys->nverts;
  params.polys = r.polys->polys;
  params.polyAreas = r.polys->areas;
  params.polyFlags = r.polys->flags;
  params.polyCount = r.polys->npolys;
  params.nvp = r.polys->nvp;
  params.detailMeshes = r.detail->meshes;
  params.detailVerts = r.detail->verts;
  params.detailVertsCount = r.detail->nverts;
  params.detailTris = r.detail->tris;
  params.detailTriCount = r.detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  params.tileX = tileX;
  params.tileY = tileY;
  params.tileLayer = 0;
  std::memcpy(params.bmin, r.polys->bmin, sizeof params.bmin);
  std::memcpy(params.bmax, r.polys->bmax, sizeof params.bmax);
  params.cs = config.cs;
  params.ch = config.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) return {};
  // Copied out so the block can go back through Detour's own allocator, while the caller keeps the
  // tile for both the cache and Adopt.
  std::vector<unsigned char> tile(data, data + size);
  dtFree(data);
  return tile;
}

struct Baked {
  dtNavMeshParams params{};
  std::vector<std::vector<unsigned char>> tiles;
};

Baked BuildTiles(const Geometry& geometry, const NavMeshBuildSettings& settings) {
  Baked baked;
  Vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (const Vec3& v : geometry.vertices) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  // Room above and below keeps a flat world from having no height: a floor at y 0 with an agent 2
  // high gives -1 to 3.
  low.y -= 1;
  high.y += settings.agentHeight + 1;
  // Polygon references have 22 bits for the tile and the polygon: a world too wide for 2^14 tiles gets larger ones.
  NavMeshBuildSettings tiled = settings;
  float tileWorld = 0;
  int tilesX = 1, tilesY = 1;
  // Doubling the side quarters the tile count. A world of 20000 x 20000 with tiles of 50 needs 400
  // x 400 = 160000; at 100 it is 40000, and at 200 it is 10000, which fits below 16384.
  for (;; tiled.tileSize *= 2) {
    tileWorld = tiled.tileSize * tiled.cellSize;
    tilesX = std::max(1, static_cast<int>(std::ceil((high.x - low.x) / tileWorld)));
    tilesY = std::max(1, static_cast<int>(std::ceil((high.z - low.z) / tileWorld)));
    if (tilesX * tilesY <= (1 << 14)) break;
  }
  // More tiles leave fewer polygons for each: 10000 tiles round up to 16384, so 14 bits go to the
  // tile and 8 to the polygon, at most 256 polygons a tile. Detour keeps the other 10 bits for its
  // salt, and its init fails with fewer.
  int tileBits = Log2(NextPowerOfTwo(tilesX * tilesY));
  baked.params.orig[0] = low.x;
  baked.params.orig[1] = low.y;
  baked.params.orig[2] = low.z;
  baked.params.tileWidth = tileWorld;
  baked.params.tileHeight = tileWorld;
  baked.params.maxTiles = 1 << tileBits;
  baked.params.maxPolys = 1 << (22 - tileBits);

  // Each triangle goes to every tile its box (grown by the tile border) touches.
  float border = (std::ceil(tiled.agentRadius / tiled.cellSize) + 3) * tiled.cellSize;
  // The growth equals BuildTile's borderSize in world units; less would leave triangles missing
  // from a tile's margin, and its edges would no longer match its neighbours'.
  std::vector<std::vector<int>> buckets(static_cast<std::size_t>(tilesX) * tilesY);
  for (std::size_t t = 0; t * 3 + 2 < geometry.indices.size(); ++t) {
    Vec3 a = geometry.vertices[geometry.indices[t * 3]], b = geometry.vertices[geometry.indices[t * 3 + 1]],
         c = geometry.vertices[geometry.indices[t * 3 + 2]];
    Vec3 min = glm::min(a, glm::min(b, c)) - Vec3(border), max = glm::max(a, glm::max(b, c)) + Vec3(border);
    // With tiles of 20 and a border of 1.5, a triangle from x 19 to 19.5 grows to 17.5 to 21 and
    // goes to tiles 0 and 1. The clamp handles boxes that grow past the world's rim.
    int x0 = std::clamp(static_cast<int>(std::floor((min.x - low.x) / tileWorld)), 0, tilesX - 1);
    int x1 = std::clamp(static_cast<int>(std::floor((max.x - low.x) / tileWorld)), 0, tilesX - 1);
    int y0 = std::clamp(static_cast<int>(std::floor((min.z - low.z) / tileWorld)), 0, tilesY - 1);
    int y1 = std::clamp(static_cast<int>(std::floor((max.z - low.z) / tileWorld)), 0, tilesY - 1);
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) buckets[static_cast<std::size_t>(y) * tilesX + x].push_back(static_cast<int>(t));
  }
  for (int y = 0; y < tilesY; ++y) {
    for (int x = 0; x < tilesX; ++x) {
      const auto& triangles = buckets[static_cast<std::size_t>(y) * tilesX + x];
      if (triangles.empty()) continue;
      auto tile = BuildTile(geometry, triangles, x, y, low, high, tiled);
      if (tile.empty()) continue;
      // Detour's tile data begins with its header. Polygon numbers beyond the bits set aside for
      // them could not be referenced, so such a tile leaves a hole in the mesh rather than failing
      // the whole bake.
      if (reinterpret_cast<const dtMeshHeader*>(tile.data())->polyCount > baked.params.maxPolys) {
        Log::Warning("The navigation tile {}, {} has more polygons than {}; it is left out", x, y,
                     baked.params.maxPolys);
        continue;
      }
      baked.tiles.push_back(std::move(tile));
    }
  }
  return baked;
}

// Builds the new mesh and query aside and puts them in place only once both work, so a failure
// leaves the current ones untouched.
bool Adopt(Baked& baked) {
  auto& nav = Nav();
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh(dtAllocNavMesh());
  if (!mesh || dtStatusFailed(mesh->init(&baked.params))) return false;
  for (auto& tile : baked.tiles) {
    // DT_TILE_FREE_DATA hands the block to the mesh, which frees it with dtFree, so it must come
    // from dtAlloc. When addTile fails, the block is still ours to free.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    std::memcpy(data, tile.data(), tile.size());
    if (dtStatusFailed(mesh->addTile(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      return false;
    }
  }
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query(dtAllocNavMeshQuery());
  if (!query || dtStatusFailed(query->init(mesh.get(), kMaxQueryNodes))) return false;
  nav.query = std::move(query);
  nav.mesh = std::move(mesh);
  ++nav.generation;
  return true;
}

// The cache

std::string CachePath(std::uint64_t hash) {
  const std::string& folder = NavMesh::CacheFolder();
  // No folder means no cache: BakeGeometry sees the empty path and neither reads nor writes.
  if (folder.empty()) return {};
  return fmt::format("{}/navmesh-{:016x}.bin", folder, hash);
}

// Returns false on a short or foreign file, and BakeGeometry then bakes afresh, replacing whatever
// was read into `baked`. The parameters are raw struct bytes, so a file suits only builds with the
// same layout and byte order.
bool ReadCache(const std::string& path, Baked& baked) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  char magic[4];
  std::uint32_t version = 0, count = 0;
  in.read(magic, 4);
  in.read(reinterpret_cast<char*>(&version), sizeof version);
  in.read(reinterpret_cast<char*>(&baked.params), sizeof baked.params);
  in.read(reinterpret_cast<char*>(&count), sizeof count);
  // The limits on tile count and, below, on tile size (64 MiB) keep a damaged file from asking for
  // a huge allocation.
  if (!in || std::memcmp(magic, kMagic, 4) != 0 || version != kFormatVersion || count > (1u << 20)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    if (!in || size > (64u << 20)) return false;
    std::vector<unsigned char> tile(size);
    in.read(reinterpret_cast<char*>(tile.data()), size);
    if (!in) return false;
    baked.tiles.push_back(std::move(tile));
  }
  return true;
}

void WriteCache(const std::string& path, const Baked& baked) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // Written under another name and renamed at the end, so a run that stops halfway leaves no
  // partial file under the real name. The inner block closes the stream before the rename.
  std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    auto count = static_cast<std::uint32_t>(baked.tiles.size());
    out.write(kMagic, 4);
    out.write(reinterpret_cast<const char*>(&kFormatVersion), sizeof kFormatVersion);
    out.write(reinterpret_cast<const char*>(&baked.params), sizeof baked.params);
    out.write(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& tile : baked.tiles) {
      auto size = static_cast<std::uint32_t>(tile.size());
      out.write(reinterpret_cast<const char*>(&size), sizeof size);
      out.write(reinterpret_cast<const char*>(tile.data()), size);
    }
    if (!out) {
      Log::Warning("Cannot write the navigation cache {}", temporary);
      return;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) Log::Warning("Cannot store the navigation cache {}: {}", path, error.message());
}

bool BakeGeometry(const Geometry& geometry, const std::string& what) {
  auto& nav = Nav();
  // A scene without ground must not keep the mesh of the one before.
  if (geometry.indices.empty()) {
    NavMesh::Clear();
    return false;
  }
  nav.hash = Hash(geometry, nav.settings);
  std::string path = CachePath(nav.hash);
  Baked baked;
  if (!path.empty() && ReadCache(path, baked) && Adopt(baked)) {
    nav.fromCache = true;
    return nav.mesh != nullptr;
  }
  auto started = std::chrono::steady_clock::now();
  baked = BuildTiles(geometry, nav.settings);
  nav.fromCache = false;
  if (baked.tiles.empty() || !Adopt(baked)) {
    NavMesh::Clear();
    nav.hash = Hash(geometry, nav.settings);
    return false;
  }
  auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  Log::Info("Baked the navigation mesh of {}: {} tiles from {} triangles in {} ms", what, baked.tiles.size(),
            geometry.indices.size() / 3, milliseconds);
  if (!path.empty()) WriteCache(path, baked);
  return true;
}

}  // namespace

namespace navigation_detail {

dtNavMesh* Mesh() { return Nav().mesh.get(); }
dtNavMeshQuery* Query() { return Nav().mesh ? Nav().query.get() : nullptr; }
const dtQueryFilter& Filter() { return Nav().filter; }

Vec3 Reach() {
  const auto& s = Nav().settings;
  // Half extents of the box in which a point is snapped to the mesh, at least 0.5 each way. A
  // radius of 0.3 and a height of 2 give (0.6, 1, 0.6).
  return {std::max(2 * s.agentRadius, 0.5f), std::max(s.agentHeight * 0.5f, 0.5f), std::max(2 * s.agentRadius, 0.5f)};
}

// Returns 0 when there is no mesh, the point is not finite or no polygon lies in the box; `onMesh`
// is written only when a polygon is found.
std::uint32_t Nearest(const Vec3& point, const Vec3& halfExtents, Vec3* onMesh) {
  dtNavMeshQuery* query = Query();
  if (!query || !IsFinite(point)) return 0;
  dtPolyRef ref = 0;
  Vec3 nearest = point;
  if (dtStatusFailed(query->findNearestPoly(Data(point), Data(halfExtents), &Filter(), &ref, &nearest.x))) return 0;
  if (ref && onMesh) *onMesh = nearest;
  return ref;
}

}  // namespace navigation_detail

using navigation_detail::Filter;
using navigation_detail::Nearest;

float NavMeshPath::Length() const {
  float length = 0;
  for (std::size_t i = 1; i < corners.size(); ++i) length += Distance(corners[i - 1], corners[i]);
  return length;
}

void NavMeshBuildSettings::Fields(FieldVisitor& v) {
  v("agentRadius", agentRadius);
  v("agentHeight", agentHeight);
  v("agentClimb", agentClimb);
  v("agentSlope", agentSlope);
  v("cellSize", cellSize);
  v("cellHeight", cellHeight);
  v("tileSize", tileSize);
  v("minRegionArea", minRegionArea);
  v("layerMask", layerMask);
}

void NavMeshSource::Fields(FieldVisitor& v) {
  v("mode", mode);
  v("mesh", mesh);
  v("applyToChildren", applyToChildren);
}

TARNMAIN_COMPONENT(NavMeshSource);

void NavMesh::Install() {
  static bool installed = false;
  // A second call would add the hooks again, so each scene would be baked twice and agents updated
  // twice a frame.
  if (installed) return;
  installed = true;
  if (Content::Exists("navigation/settings.json")) {
    auto text = Content::Read("navigation/settings.json");
    json::Report report;
    if (!text || !json::Read(Settings(), *text, "navigation/settings.json", report)) Log::Error("{}", report.Text());
  }
  Scenes::Loaded().Add([](const std::string& name) {
    Bake(&Scenes::Active());
    (void)name;
  });
  SceneLoop::AddHook(Stage::Tweens, [] { NavMeshAgent::UpdateAll(Time::DeltaTime()); });
}

NavMeshBuildSettings& NavMesh::Settings() { return Nav().settings; }

void NavMesh::SetCacheFolder(std::string folder) {
  Nav().cacheFolder = std::move(folder);
  // Set even for an empty folder, so that choice turns the cache off instead of going back to the
  // default.
  Nav().cacheFolderSet = true;
}

const std::string& NavMesh::CacheFolder() {
  auto& nav = Nav();
  // Worked out anew on each call until a folder is set, so it follows a generated directory that
  // becomes known later.
  if (!nav.cacheFolderSet) {
    const std::string& generated = Content::GeneratedDir();
    nav.cacheFolder = generated.empty() ? std::string() : generated + "/navmesh";
  }
  return nav.cacheFolder;
}

bool NavMesh::Bake(Scene* scene) {
  Scene& from = scene ? *scene : Scenes::Active();
  auto& s = Nav().settings;
  // Written as !(x > 0) so that NaN is refused too; BuildTile divides by both cell sizes.
  if (!(s.cellSize > 0) || !(s.cellHeight > 0) || s.tileSize < 8 || !(s.agentHeight > 0) || s.agentRadius < 0) {
    Log::Error("The navigation settings cannot bake a mesh (cell {} x {}, tile {}, agent {} x {})", s.cellSize,
               s.cellHeight, s.tileSize, s.agentRadius, s.agentHeight);
    Clear();
    return false;
  }
  return BakeGeometry(Gather(from, static_cast<LayerMask>(s.layerMask)), from.Name());
}

bool NavMesh::BakeTriangles(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices) {
  Geometry geometry{vertices, indices};
  // Checked before the current mesh is touched, so a bad index leaves it in place, unlike bad
  // settings in Bake, which clear it.
  for (std::uint32_t index : indices)
    if (index >= vertices.size()) {
      Log::Error("BakeTriangles: index {} is past the {} vertices", index, vertices.size());
      return false;
    }
  // Drops a trailing incomplete triangle: 8 indices become 6.
  geometry.indices.resize(indices.size() / 3 * 3);
  return BakeGeometry(geometry, "a triangle list");
}

void NavMesh::Clear() {
  auto& nav = Nav();
  // The query points into the mesh, so it goes first. The generation rises here as well, since
  // references into the old mesh are dead.
  nav.query.reset();
  nav.mesh.reset();
  nav.fromCache = false;
  ++nav.generation;
}

bool NavMesh::IsBuilt() { return Nav().mesh != nullptr; }
std::uint64_t NavMesh::ContentHash() { return Nav().hash; }
bool NavMesh::LoadedFromCache() { return Nav().fromCache; }
std::uint64_t NavMesh::Generation() { return Nav().generation; }

bool NavMesh::SamplePosition(const Vec3& source, NavMeshHit& hit, float maxDistance, int /*areaMask*/) {
  hit = {};
  if (!(maxDistance >= 0)) return false;
  Vec3 nearest;
  // The search box reaches farther at its corners than maxDistance: with 1, a point 0.9 off in
  // both x and z is found but lies 1.27 away, so the distance check refuses it.
  if (!Nearest(source, Vec3(maxDistance), &nearest)) return false;
  float distance = Distance(source, nearest);
  if (distance > maxDistance) return false;
  hit.position = nearest;
  hit.distance = distance;
  hit.hit = true;
  return true;
}

bool NavMesh::CalculatePath(const Vec3& source, const Vec3& target, int /*areaMask*/, NavMeshPath& path) {
  path.Clear();
  dtNavMeshQuery* query = navigation_detail::Query();
  if (!query) return false;
  Vec3 start, end;
  dtPolyRef startRef = Nearest(source, navigation_detail::Reach(), &start);
  dtPolyRef endRef = Nearest(target, navigation_detail::Reach(), &end);
  if (!startRef || !endRef) return false;
  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int count = 0;
  dtStatus status =
      query->findPath(startRef, endRef, Data(start), Data(end), &Filter(), polys.data(), &count, kMaxPathPolys);
  if (dtStatusFailed(status) || count == 0) return false;
  // The last polygon is not the target's when the target cannot be reached or the search ran out
  // of room. The path then ends at the point of that polygon nearest the target.
  bool complete = polys[count - 1] == endRef;
  if (!complete) query->closestPointOnPoly(polys[count - 1], Data(end), &end.x, nullptr);
  std::vector<float> corners(kMaxPathPolys * 3);
  int cornerCount = 0;
  query->findStraightPath(Data(start), Data(end), polys.data(), count, corners.data(), nullptr, nullptr, &cornerCount,
                          kMaxPathPolys);
  for (int i = 0; i < cornerCount; ++i)
    path.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  path.status = complete ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
  return true;
}

// Returns true when the way is blocked. With a mesh and a source on it, `position` and `distance`
// are filled in on a clear way too.
bool NavMesh::Raycast(const Vec3& source, const Vec3& target, NavMeshHit& hit, int /*areaMask*/) {
  hit = {};
  dtNavMeshQuery* query = navigation_detail::Query();
  if (!query) return false;
  Vec3 start;
  dtPolyRef startRef = Nearest(source, navigation_detail::Reach(), &start);
  if (!startRef) {
    hit.position = source;
    hit.hit = true;
    return true;
  }
  float t = 0;
  Vec3 normal{0};
  std::vector<dtPolyRef> visited(256);
  int count = 0;
  query->raycast(startRef, Data(start), Data(target), &Filter(), &t, &normal.x, visited.data(), &count, 256);
  // t is the fraction covered, and Detour gives a huge value when the end is reached. From x 0 to
  // 10 with t 0.4 the stop is at x 4.
  Vec3 end = t >= 1 ? target : start + (target - start) * t;
  // Detour's ray works in x and z only, so the height comes from the last polygon crossed.
  if (count > 0) {
    float height = end.y;
    if (dtStatusSucceed(query->getPolyHeight(visited[count - 1], Data(end), &height))) end.y = height;
  }
  hit.position = end;
  hit.distance = Distance(start, end);
  if (t >= 1) return false;
  hit.normal = normal;
  hit.hit = true;
  return true;
}

// Appends three new vertices per triangle to the lists and leaves their earlier contents alone.
// Without a mesh nothing is added.
void NavMesh::Triangulate(std::vector<Vec3>& vertices, std::vector<std::uint32_t>& indices) {
  const dtNavMesh* mesh = navigation_detail::Mesh();
  if (!mesh) return;
  for (int t = 0; t < mesh->getMaxTiles(); ++t) {
    const dtMeshTile* tile = mesh->getTile(t);
    if (!tile || !tile->header) continue;
    for (int p = 0; p < tile->header->polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      const dtPolyDetail& detail = tile->detailMeshes[p];
      for (int j = 0; j < detail.triCount; ++j) {
        const unsigned char* corner = &tile->detailTris[(detail.triBase + j) * 4];
        Vec3 points[3];
        for (int k = 0; k < 3; ++k) {
          // Numbers below vertCount mean the polygon's own corners, the rest its extra detail
          // vertices. With vertCount 5 and vertBase 10, corner 6 is detail vertex 10 + 6 - 5 = 11.
          const float* v = corner[k] < poly.vertCount
                               ? &tile->verts[poly.verts[corner[k]] * 3]
                               : &tile->detailVerts[(detail.vertBase + corner[k] - poly.vertCount) * 3];
          points[k] = {v[0], v[1], v[2]};
        }
        // Turns round triangles that face down, so that none is left with its normal pointing
        // below.
        if (glm::cross(points[1] - points[0], points[2] - points[0]).y < 0) std::swap(points[1], points[2]);
        auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), points, points + 3);
        indices.insert(indices.end(), {base, base + 1, base + 2});
      }
    }
  }
}

}  // namespace engine

#pragma once
// The navigation mesh's own bookkeeping, shared by the sources of engine/navigation; not for use elsewhere.
#include <cstdint>

#include "engine/navigation/nav_mesh.hpp"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::navigation_detail {

/// The baked mesh and its query, or null while there is none.
dtNavMesh* Mesh();
dtNavMeshQuery* Query();
const dtQueryFilter& Filter();
/// Half the size of the box in which a point looks for the mesh: twice an agent radius across, half an agent
/// height up and down (never under half a metre).
Vec3 Reach();
/// The polygon nearest `point` within `halfExtents`, and the point on it; 0 when there is none.
std::uint32_t Nearest(const Vec3& point, const Vec3& halfExtents, Vec3* onMesh);

}  // namespace engine::navigation_detail

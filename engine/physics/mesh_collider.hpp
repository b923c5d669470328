#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"

namespace engine {

/// Triangles in a mesh's local space, as the physics world and the navigation baker take them.
struct CollisionMesh {
  std::vector<Vec3> vertices;
  /// Three vertex indices per triangle. A triangle faces the side its normal (v1 - v0) x (v2 - v0) points to; rays
  /// pass through a triangle from behind. A model's triangles are turned to this sense as they are read, so a face
  /// drawn as a front face is hit from the same side.
  std::vector<std::uint32_t> indices;

  std::size_t TriangleCount() const { return indices.size() / 3; }
  /// False (with `error`) for an index out of range, a count not divisible by 3 or a non-finite vertex.
  bool Valid(std::string* error = nullptr) const;

  /// Reads a mesh file by content path, for `Resources::Load<CollisionMesh>`: a JSON triangle list
  /// {"vertices": [[x, y, z], ...], "indices": [0, 1, 2, ...]}, or a glTF model (.gltf, .glb) whose meshes are
  /// flattened with their node transforms; "file.gltf#Name" takes only the mesh or node of that name.
  static std::shared_ptr<CollisionMesh> LoadResource(const std::string& path, std::string& error);
};

/// A collider made of a mesh's triangles. A concave mesh is a hollow surface: it blocks, is hit by queries and is
/// met by triggers, but cannot itself be a trigger or meet another concave mesh. With `convex` the collider is the
/// convex hull of the vertices, which can be a trigger and is solid inside.
class MeshCollider : public Collider {
 public:
  /// The triangles (read on first use when the mesh was named by path); null until a mesh is given.
  const std::shared_ptr<const CollisionMesh>& Mesh() const;
  void SetMesh(std::shared_ptr<const CollisionMesh> mesh);
  /// The content path the mesh was loaded from ("" for a mesh handed in by code).
  const std::string& MeshPath() const { return meshPath_; }
  /// Loads the mesh by content path (see `CollisionMesh::LoadResource`); false, with the error logged, when it
  /// cannot be read.
  bool SetMeshPath(const std::string& path);

  /// Default false.
  bool Convex() const { return convex_; }
  void SetConvex(bool convex);

  /// "mesh" (a content path) and "convex".
  void Fields(FieldVisitor& v) override;

 private:
  mutable std::shared_ptr<const CollisionMesh> mesh_;
  std::string meshPath_;
  mutable std::string loadedPath_;
  bool convex_ = false;
};

}  // namespace engine

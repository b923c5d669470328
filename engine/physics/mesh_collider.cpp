/*
 * Turns JSON triangle lists and glTF models into one indexed triangle form, and gives a collider
 * access to it. Loading picks a reader by file extension, and either reader's mesh must pass the
 * same validity check before it is handed out. The collider keeps the wanted path apart from the
 * path last tried: equal strings mean the held mesh is current, and a difference makes the next
 * access load.
 */
#include "engine/physics/mesh_collider.hpp"

#include "engine/assets/content.hpp"
#include "engine/assets/json.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"

namespace engine {

namespace {

// Indices are read as 64-bit signed so that a negative or oversized number can be refused before
// it is narrowed; -1 cast straight to 32 bits would become 4294967295.
struct TriangleList {
  std::vector<Vec3> vertices;
  std::vector<std::int64_t> indices;
  void Fields(FieldVisitor& v) {
    v("vertices", vertices);
    v("indices", indices);
  }
};

bool EndsWith(std::string_view text, std::string_view end) {
  // The size test must come first: the unsigned subtraction would wrap for a text shorter than the
  // ending. The match is case-sensitive.
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

std::shared_ptr<CollisionMesh> ReadTriangleList(const std::string& path, std::string& error) {
  auto text = Content::Read(path, &error);
  if (!text) return nullptr;
  TriangleList list;
  json::Report report;
  if (!json::Read(list, *text, path, report)) {
    error = report.Text();
    return nullptr;
  }
  auto mesh = std::make_shared<CollisionMesh>();
  mesh->vertices = std::move(list.vertices);
  mesh->indices.reserve(list.indices.size());
  for (std::int64_t index : list.indices) {
    if (index < 0 || index >= static_cast<std::int64_t>(mesh->vertices.size())) {
      error = fmt::format("indices: {} is not a vertex", index);
      return nullptr;
    }
    mesh->indices.push_back(static_cast<std::uint32_t>(index));
  }
  return mesh;
}

// A model's faces are counter-clockwise seen from the front in the engine's space, so (v2 - v0) x (v1 - v0) is their
// normal; swapping two corners gives this mesh's sense. A node that mirrors turns them around once more.
void AddPrimitives(CollisionMesh& into, const Model::Mesh& mesh, const Mat4& toModel) {
  bool mirrored = glm::determinant(glm::mat3(toModel)) < 0;
  for (const auto& primitive : mesh.primitives) {
    // Taken before the vertices are appended, since a primitive's indices count from its own first
    // vertex. With 10 vertices already held, the triangle 0, 1, 2 is stored as 10, 12, 11, or as
    // 10, 11, 12 under a mirroring transform.
    auto base = static_cast<std::uint32_t>(into.vertices.size());
    for (const Vec3& position : primitive.positions) into.vertices.push_back(TransformPoint(toModel, position));
    // Written as `i + 2 < size` so that an empty list cannot underflow; one or two leftover
    // indices are dropped.
    for (std::size_t i = 0; i + 2 < primitive.indices.size(); i += 3) {
      std::uint32_t a = primitive.indices[i], b = primitive.indices[i + 1], c = primitive.indices[i + 2];
      if (mirrored) std::swap(b, c);
      into.indices.insert(into.indices.end(), {base + a, base + c, base + b});
    }
  }
}

/// Every mesh of a model's scene, placed by its node; or only the subtree of the node named `only` (or, failing
/// that, the mesh of that name, as it stands).
std::shared_ptr<CollisionMesh> FromModel(const std::string& file, const std::string& only, std::string& error) {
  auto model = Resources::Load<Model>(file);
  if (!model) {
    error = "the model cannot be read";
    return nullptr;
  }
  auto mesh = std::make_shared<CollisionMesh>();
  std::vector<int> pending;
  if (only.empty()) {
    pending = model->roots;
  } else if (int node = model->NodeIndex(only); node >= 0) {
    pending.push_back(node);
  } else {
    for (const auto& candidate : model->meshes)
      if (candidate.name == only) AddPrimitives(*mesh, candidate, Mat4(1));
    if (mesh->indices.empty()) error = fmt::format("no node or mesh is named {}", only);
    return mesh->indices.empty() ? nullptr : mesh;
  }
  // Walks the nodes with an explicit stack. A node without a usable mesh adds no triangles, but
  // its children are still visited.
  while (!pending.empty()) {
    int node = pending.back();
    pending.pop_back();
    const auto& entry = model->nodes[node];
    if (entry.mesh >= 0 && entry.mesh < static_cast<int>(model->meshes.size()))
      AddPrimitives(*mesh, model->meshes[entry.mesh], model->NodeToModel(node));
    pending.insert(pending.end(), entry.children.begin(), entry.children.end());
  }
  if (mesh->indices.empty()) {
    error = "the model has no triangles";
    return nullptr;
  }
  return mesh;
}

}  // namespace

// An empty mesh passes, as zero indices divide evenly by 3. The first problem found is the one
// reported.
bool CollisionMesh::Valid(std::string* error) const {
  auto fail = [&](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (indices.size() % 3 != 0) return fail(fmt::format("{} indices do not make whole triangles", indices.size()));
  for (std::uint32_t index : indices)
    if (index >= vertices.size()) return fail(fmt::format("index {} is past the {} vertices", index, vertices.size()));
  for (const Vec3& vertex : vertices)
    if (!IsFinite(vertex)) return fail("a vertex is not a number");
  return true;
}

std::shared_ptr<CollisionMesh> CollisionMesh::LoadResource(const std::string& path, std::string& error) {
  std::string file = path.substr(0, path.find('#'));
  std::shared_ptr<CollisionMesh> mesh;
  if (EndsWith(file, ".json")) {
    mesh = ReadTriangleList(file, error);
  } else if (EndsWith(file, ".gltf") || EndsWith(file, ".glb")) {
    auto hash = path.find('#');
    // "a.gltf#Door" gives the file "a.gltf" and the name "Door"; with no '#', or nothing after it,
    // the whole scene is taken.
    mesh = FromModel(file, hash == std::string::npos ? std::string() : path.substr(hash + 1), error);
  } else {
    error = "a collision mesh is a .json triangle list or a .gltf/.glb model";
    return nullptr;
  }
  if (!mesh) return nullptr;
  std::string problem;
  if (!mesh->Valid(&problem)) {
    error = problem;
    return nullptr;
  }
  return mesh;
}

const std::shared_ptr<const CollisionMesh>& MeshCollider::Mesh() const {
  // A path set through the fields is read when the collider first needs it.
  if (meshPath_ != loadedPath_) {
    // Recorded before loading, so a path that fails leaves a null mesh and is not tried again at
    // each call.
    loadedPath_ = meshPath_;
    mesh_ = meshPath_.empty() ? nullptr : Resources::Load<CollisionMesh>(meshPath_);
  }
  return mesh_;
}

void MeshCollider::SetMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  // Both paths are cleared together: if they differed, the next `Mesh()` would replace the mesh
  // given here.
  meshPath_.clear();
  loadedPath_.clear();
  ShapeChanged();
}

bool MeshCollider::SetMeshPath(const std::string& path) {
  meshPath_ = path;
  loadedPath_ = path;
  mesh_ = path.empty() ? nullptr : Resources::Load<CollisionMesh>(path);
  ShapeChanged();
  // An empty path removes the mesh and counts as success.
  return mesh_ != nullptr || path.empty();
}

void MeshCollider::SetConvex(bool convex) {
  convex_ = convex;
  ShapeChanged();
}

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v("mesh", meshPath_);
  v("convex", convex_);
  // Comes after the visit, which may have written either field. `loadedPath_` is left alone, so a
  // changed path is noticed by `Mesh()`.
  ShapeChanged();
}

TARNMAIN_COMPONENT(MeshCollider);

}  // namespace engine

/*
 * Builds, checks and copies triangle meshes on the CPU, and makes a few simple shapes. The vertex
 * streams are filled in first and MarkChanged comes last: it raises the version and refits the
 * box, which a plain edit of the streams does not. Loading by path goes through one importer
 * shared by the whole process, so SetImporter must run before LoadResource can succeed, and what
 * the importer returns is validated before it is handed out. GPU data hangs off a mesh by a
 * pointer that carries its own deleter, and copies do not share it.
 */
#include "engine/render/mesh.hpp"

#include <fmt/core.h>

#include <cmath>

namespace engine {
namespace {

// A unique_ptr with a function-pointer deleter needs a function even while it holds null. This one
// fills the place until SetGpuData brings a real pair; unique_ptr does not call its deleter for
// null.
void NoGpu(Mesh::Gpu*) {}

// A local static is built on first use, so SetImporter works even during another file's static
// initialisation.
Mesh::Importer& TheImporter() {
  static Mesh::Importer importer;
  return importer;
}

}  // namespace

Mesh::Mesh() : gpu_(nullptr, &NoGpu) {}

// The copy takes the box as it stands but starts at version 1 with no GPU data, so destroying one
// mesh cannot free buffers the other still uses.
Mesh::Mesh(const Mesh& other)
    : name(other.name),
      positions(other.positions),
      normals(other.normals),
      colors(other.colors),
      uvs(other.uvs),
      joints(other.joints),
      weights(other.weights),
      morphTargets(other.morphTargets),
      subMeshes(other.subMeshes),
      boneNames(other.boneNames),
      inverseBindMatrices(other.inverseBindMatrices),
      flatFaces(other.flatFaces),
      bounds_(other.bounds_),
      gpu_(nullptr, &NoGpu) {}

Mesh& Mesh::operator=(const Mesh& other) {
  // Without this, assigning a mesh to itself would raise the version and count as a change.
  if (this == &other) return *this;
  name = other.name;
  positions = other.positions;
  normals = other.normals;
  colors = other.colors;
  uvs = other.uvs;
  joints = other.joints;
  weights = other.weights;
  morphTargets = other.morphTargets;
  subMeshes = other.subMeshes;
  boneNames = other.boneNames;
  inverseBindMatrices = other.inverseBindMatrices;
  flatFaces = other.flatFaces;
  // The target keeps its own GPU data and its own count. Raising that count, rather than copying
  // the other mesh's, is what shows the uploaded data to be stale.
  MarkChanged();
  return *this;
}

Mesh::~Mesh() = default;

// gpu_ is mutable, so a const mesh can be given its buffers. The move frees the old data with the
// old deleter before taking the new pair.
void Mesh::SetGpuData(std::unique_ptr<Gpu, void (*)(Gpu*)> gpu) const { gpu_ = std::move(gpu); }

void Mesh::RecalculateBounds() {
  bounds_ = Bounds();
  for (const auto& p : positions) bounds_.Encapsulate(p);
}

void Mesh::RecalculateNormals() {
  normals.assign(positions.size(), Vec3(0));
  for (const auto& sub : subMeshes) {
    // Written as i + 2 < size because size() - 2 would wrap around on an empty list; a trailing
    // partial triangle is dropped.
    for (std::size_t i = 0; i + 2 < sub.indices.size(); i += 3) {
      auto a = sub.indices[i], b = sub.indices[i + 1], c = sub.indices[i + 2];
      if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
      // Counter-clockwise seen from the front in a left-handed space: (c - a) x (b - a) points out of it.
      Vec3 n = glm::cross(positions[c] - positions[a], positions[b] - positions[a]);
      // The cross product keeps its full length, twice the triangle's area, so a face of area 2
      // pulls a shared corner's normal twice as hard as one of area 1. Normalizing waits until the
      // sums are complete.
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) n = Normalized(n);
  MarkChanged();
}

void Mesh::MarkChanged() {
  ++version_;
  RecalculateBounds();
}

int Mesh::TriangleCount() const {
  std::size_t count = 0;
  for (const auto& sub : subMeshes) count += sub.indices.size() / 3;
  return static_cast<int>(count);
}

int Mesh::MorphTargetIndex(std::string_view shape) const {
  for (std::size_t i = 0; i < morphTargets.size(); ++i)
    if (morphTargets[i].name == shape) return static_cast<int>(i);
  return -1;
}

int Mesh::BoneIndex(std::string_view bone) const {
  for (std::size_t i = 0; i < boneNames.size(); ++i)
    if (boneNames[i] == bone) return static_cast<int>(i);
  return -1;
}

std::string Mesh::Validate() const {
  std::size_t n = positions.size();
  auto stream = [n](std::size_t size, const char* what) -> std::string {
    return size == 0 || size == n ? "" : fmt::format("{} has {} entries for {} vertices", what, size, n);
  };
  for (auto problem : {stream(normals.size(), "normals"), stream(colors.size(), "colors"), stream(uvs.size(), "uvs"),
                       stream(joints.size(), "joints"), stream(weights.size(), "weights")})
    if (!problem.empty()) return problem;
  // The length check lets empty streams through, so joints with no weights at all would get this
  // far.
  if (joints.size() != weights.size()) return "joints and weights differ in length";
  for (const auto& morph : morphTargets) {
    if (auto p = stream(morph.positionDeltas.size(), "a blend shape's positions"); !p.empty()) return p;
    if (auto p = stream(morph.normalDeltas.size(), "a blend shape's normals"); !p.empty()) return p;
  }
  for (std::size_t s = 0; s < subMeshes.size(); ++s) {
    if (subMeshes[s].indices.size() % 3 != 0) return fmt::format("sub-mesh {} is not made of triangles", s);
    for (auto index : subMeshes[s].indices)
      if (index >= n) return fmt::format("sub-mesh {} names vertex {} of {}", s, index, n);
  }
  if (!joints.empty()) {
    // With neither names nor matrices there is no bone count to compare with, and the joint
    // indices go unchecked.
    std::size_t bones = std::max(boneNames.size(), inverseBindMatrices.size());
    for (const auto& j : joints)
      for (auto bone : j)
        if (bone >= bones && bones > 0) return fmt::format("a vertex names bone {} of {}", bone, bones);
  }
  return "";
}

std::shared_ptr<Mesh> Mesh::LoadResource(const std::string& path, std::string& error) {
  auto hash = path.find('#');
  // Without a '#', hash is npos and substr takes the whole path; the empty mesh name then asks for
  // the first mesh.
  std::string file = path.substr(0, hash);
  std::string meshName = hash == std::string::npos ? "" : path.substr(hash + 1);
  if (!TheImporter()) {
    error = "no model importer is installed to read " + file;
    return nullptr;
  }
  auto mesh = TheImporter()(file, meshName, error);
  if (!mesh) return nullptr;
  if (auto problem = mesh->Validate(); !problem.empty()) {
    error = path + ": " + problem;
    return nullptr;
  }
  mesh->RecalculateBounds();
  return mesh;
}

void Mesh::SetImporter(Importer importer) { TheImporter() = std::move(importer); }

namespace {

// Appends four corners of its own for each quad, so neighbouring faces share no normals and edges
// stay hard. For a cube's second face base is 4 and the indices are 4, 6, 5 and 4, 7, 6. The mesh
// must already have sub-mesh 0, which Begin makes.
void AddQuad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
  // a, b, c, d go clockwise seen from the front; the triangles are wound the other way, as fronts are.
  auto base = static_cast<std::uint32_t>(mesh.positions.size());
  Vec3 n = Normalized(glm::cross(b - a, c - a));
  for (Vec3 p : {a, b, c, d}) {
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.colors.push_back(Color::White());
  }
  mesh.uvs.insert(mesh.uvs.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  auto& indices = mesh.subMeshes[0].indices;
  indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

std::shared_ptr<Mesh> Begin(const char* name) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = name;
  mesh->subMeshes.resize(1);
  return mesh;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Cube(float size) {
  auto mesh = Begin("Cube");
  float h = size / 2;
  auto v = [h](float x, float y, float z) { return Vec3(x * h, y * h, z * h); };
  AddQuad(*mesh, v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), v(1, -1, -1));  // front (-z)
  AddQuad(*mesh, v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), v(-1, -1, 1));      // back (+z)
  AddQuad(*mesh, v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), v(-1, -1, -1));  // left (-x)
  AddQuad(*mesh, v(1, -1, -1), v(1, 1, -1), v(1, 1, 1), v(1, -1, 1));      // right (+x)
  AddQuad(*mesh, v(-1, 1, -1), v(-1, 1, 1), v(1, 1, 1), v(1, 1, -1));      // top (+y)
  AddQuad(*mesh, v(-1, -1, 1), v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1));  // bottom (-y)
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Plane(float size) {
  auto mesh = Begin("Plane");
  float h = size / 2;
  AddQuad(*mesh, {-h, 0, -h}, {-h, 0, h}, {h, 0, h}, {h, 0, -h});
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Quad(float size) {
  auto mesh = Begin("Quad");
  float h = size / 2;
  AddQuad(*mesh, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0});
  mesh->MarkChanged();
  return mesh;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments) {
  auto mesh = Begin("Sphere");
  // Four segments still give two rings, the least that encloses a volume. The default 16 gives 8
  // rings and 9 x 17 = 153 vertices.
  segments = std::max(segments, 4);
  int rings = segments / 2;
  for (int r = 0; r <= rings; ++r) {
    float polar = kPi * static_cast<float>(r) / static_cast<float>(rings);
    // One column more than there are segments: the last lies on the first but has u = 1 instead of
    // 0, so a texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      float azimuth = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
      Vec3 n{std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
      mesh->positions.push_back(n * radius);
      mesh->normals.push_back(n);
      mesh->colors.push_back(Color::White());
      mesh->uvs.push_back({static_cast<float>(s) / static_cast<float>(segments),
                           1 - static_cast<float>(r) / static_cast<float>(rings)});
    }
  }
  auto& indices = mesh->subMeshes[0].indices;
  auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      std::uint32_t a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // Seen from outside these run counter-clockwise.
      indices.insert(indices.end(), {a, c, b, a, d, c});
    }
  }
  mesh->MarkChanged();
  return mesh;
}

}  // namespace engine

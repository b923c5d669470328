#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

/// One blend shape: offsets added to the base positions and normals, scaled by the shape's weight / 100.
struct MorphTarget {
  std::string name;
  /// One per vertex, or empty for none.
  std::vector<Vec3> positionDeltas;
  std::vector<Vec3> normalDeltas;
};

/// A list of triangles drawn with one material (the renderer's material of the same index).
struct SubMesh {
  std::vector<std::uint32_t> indices;
};

/// A mesh on the CPU, in the engine's left-handed space. Vertex streams are parallel; any but `positions` may be
/// empty. Flat-shaded low-poly art keeps its colours in `colors` (glTF COLOR_0) and is drawn with them multiplied by
/// the material colour. A skinned mesh has `joints` and `weights` (four influences per vertex, weights summing to 1)
/// and the names and inverse bind matrices of its bones, in the order `joints` index them. Triangles are
/// counter-clockwise seen from their front in the engine's space (the model importer keeps glTF's fronts so when it
/// mirrors).
///
/// A mesh is uploaded to the GPU the first time it is drawn and again after `MarkChanged`; without a GL context it
/// never is, and everything else (bounds, visibility) still works.
class Mesh {
 public:
  Mesh();
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  ~Mesh();

  std::string name;
  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  /// Vertex colours 0..1, as shown (sRGB, like every colour the renderer shades with); white when empty.
  std::vector<Color> colors;
  std::vector<Vec2> uvs;
  std::vector<std::array<std::uint16_t, 4>> joints;
  std::vector<Vec4> weights;
  std::vector<MorphTarget> morphTargets;
  std::vector<SubMesh> subMeshes;
  std::vector<std::string> boneNames;
  std::vector<Mat4> inverseBindMatrices;
  /// Each face shows the colour and normal of its last corner (flat shading with corners shared between faces);
  /// otherwise they are blended across it.
  bool flatFaces = false;

  /// The box around `positions` (blend shapes not included), kept by `RecalculateBounds`.
  const Bounds& LocalBounds() const { return bounds_; }
  void RecalculateBounds();
  /// Face normals averaged per vertex; art whose faces have corners of their own stays flat.
  void RecalculateNormals();
  /// Says that the streams changed: the next draw uploads them again. Also recalculates the bounds.
  void MarkChanged();
  std::uint64_t Version() const { return version_; }
  int VertexCount() const { return static_cast<int>(positions.size()); }
  int TriangleCount() const;
  /// The index of a blend shape by name, or -1.
  int MorphTargetIndex(std::string_view shape) const;
  /// The index of a bone by name, or -1.
  int BoneIndex(std::string_view bone) const;
  /// Empty when the streams agree in length and every index is in range; else what is wrong.
  std::string Validate() const;

  /// A mesh by content path: "models/knight.glb" (its first mesh) or "models/knight.glb#Body" (the mesh of that
  /// name), with its skin's bone names and inverse bind matrices when a node of the model skins it. Read by the
  /// importer set with `SetImporter`, as a copy apart from the meshes that `ModelInstances` gives the model's nodes.
  static std::shared_ptr<Mesh> LoadResource(const std::string& path, std::string& error);
  using Importer =
      std::function<std::shared_ptr<Mesh>(const std::string& file, const std::string& meshName, std::string& error)>;
  /// `Graphics::Install` sets the model importer (engine/assets' glTF reader through `ModelMeshes::ImportMesh`);
  /// without one, loading a mesh by path fails with an error saying so.
  static void SetImporter(Importer importer);

  // Simple shapes for tools and tests, with normals, white colours and uvs; centred on the origin.
  static std::shared_ptr<Mesh> Cube(float size = 1);
  static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16);
  /// A square in the x-z plane, facing +y.
  static std::shared_ptr<Mesh> Plane(float size = 10);
  /// A square in the x-y plane facing -z (toward a camera that looks along +z).
  static std::shared_ptr<Mesh> Quad(float size = 1);

  /// The GPU side; renderer internal.
  struct Gpu;
  Gpu* GpuData() const { return gpu_.get(); }
  void SetGpuData(std::unique_ptr<Gpu, void (*)(Gpu*)> gpu) const;

 private:
  Bounds bounds_;
  std::uint64_t version_ = 1;
  mutable std::unique_ptr<Gpu, void (*)(Gpu*)> gpu_;
};

}  // namespace engine

#pragma once
#include <vector>

#include "engine/core/math.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Mesh;
class Material;
class Renderer;

/// One sub-mesh to draw with one material.
struct DrawItem {
  const Mesh* mesh = nullptr;
  int subMesh = 0;
  const Material* material = nullptr;
  /// Object to world; ignored by skinned items, whose bone matrices land the vertices in the world.
  Mat4 world{1};
  /// Range in `DrawList::bones`, or a count of 0 for a rigid item.
  int boneOffset = 0;
  int boneCount = 0;
  bool castShadows = false;
  bool receiveShadows = true;
  /// Expands each vertex into a camera-facing quad (particles).
  bool billboard = false;
  /// Squared distance from the camera to the item's centre, for sorting.
  float distance = 0;
  /// A combined mesh of static geometry covering `area` (in the world): sorted by the area's centre and lit by the
  /// point lights that reach into it.
  bool combined = false;
  Bounds area;
};

/// What a camera will draw this frame; renderers add to it in `Submit`.
class DrawList {
 public:
  void Add(const Mesh& mesh, const Material* material, int subMesh, const Mat4& world, const Renderer& owner);
  /// A skinned sub-mesh: `bones` are the vertex matrices, one per bone slot.
  void AddSkinned(const Mesh& mesh, const Material* material, int subMesh, const std::vector<Mat4>& bones,
                  const Renderer& owner);
  void AddBillboards(const Mesh& mesh, const Material* material, const Renderer& owner);
  void Clear();

  Vec3 cameraPosition{0};
  std::vector<DrawItem> items;
  std::vector<Mat4> bones;
};

}  // namespace engine

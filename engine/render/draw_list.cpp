/*
 * Collects what a camera draws as items that point to meshes and materials without owning them, so
 * both must outlive their items. All skinned items share one bone array and find their part by
 * offset and count.
 */
#include "engine/render/draw_list.hpp"

#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

void DrawList::Add(const Mesh& mesh, const Material* material, int subMesh, const Mat4& world, const Renderer& owner) {
  if (!material) return;
  DrawItem item;
  item.mesh = &mesh;
  item.material = material;
  item.subMesh = subMesh;
  item.world = world;
  item.castShadows = owner.castShadows;
  item.receiveShadows = owner.receiveShadows;
  items.push_back(item);
}

void DrawList::AddSkinned(const Mesh& mesh, const Material* material, int subMesh, const std::vector<Mat4>& matrices,
                          const Renderer& owner) {
  // Without matrices the bone count would be 0, which marks a rigid item.
  if (!material || matrices.empty()) return;
  DrawItem item;
  item.mesh = &mesh;
  item.material = material;
  item.subMesh = subMesh;
  // Taken before the insert below: after 40 stored matrices, an item with 20 gets offset 40 and
  // the next one 60.
  item.boneOffset = static_cast<int>(bones.size());
  item.boneCount = static_cast<int>(matrices.size());
  item.castShadows = owner.castShadows;
  item.receiveShadows = owner.receiveShadows;
  bones.insert(bones.end(), matrices.begin(), matrices.end());
  items.push_back(item);
}

void DrawList::AddBillboards(const Mesh& mesh, const Material* material, const Renderer& owner) {
  if (!material) return;
  DrawItem item;
  item.mesh = &mesh;
  item.material = material;
  item.billboard = true;
  item.receiveShadows = false;
  item.castShadows = false;
  (void)owner;
  items.push_back(item);
}

void DrawList::Clear() {
  // Both go together, since the items' offsets point into `bones`.
  items.clear();
  bones.clear();
}

}  // namespace engine

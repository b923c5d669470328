#include "engine/render/static_batching.hpp"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/static_batches.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"

namespace engine {
namespace {

/// Metres a side of the cells that static geometry is grouped by, so that frustum culling still skips far parts. A
/// cell is a column: what stands on the ground goes with the ground it stands on.
constexpr float kCell = 32.0f;

std::vector<StaticBatch>& Batches() {
  static std::vector<StaticBatch> batches;
  return batches;
}

void Build(StaticBatch& batch) {
  auto mesh = std::make_shared<Mesh>();
  mesh->name = "Static batch";
  mesh->subMeshes.resize(1);
  auto& indices = mesh->subMeshes[0].indices;
  // Sized once: grown by doubling, the lists of a large batch held up to twice what they use, and every growth
  // held the old and the new lists at once.
  std::size_t vertices = 0, corners = 0;
  for (const auto& part : batch.parts) {
    MeshRenderer* renderer = part.renderer.Get();
    if (!renderer || !renderer->GetMesh()) continue;
    const Mesh& source = *renderer->GetMesh();
    if (part.subMesh >= static_cast<int>(source.subMeshes.size())) continue;
    vertices += source.positions.size();
    corners += source.subMeshes[static_cast<std::size_t>(part.subMesh)].indices.size() / 3 * 3;
  }
  mesh->positions.reserve(vertices);
  mesh->normals.reserve(vertices);
  mesh->colors.reserve(vertices);
  mesh->uvs.reserve(vertices);
  indices.reserve(corners);
  for (const auto& part : batch.parts) {
    MeshRenderer* renderer = part.renderer.Get();
    if (!renderer || !renderer->GetMesh()) continue;
    const Mesh& source = *renderer->GetMesh();
    if (part.subMesh >= static_cast<int>(source.subMeshes.size())) continue;
    Mat4 world = renderer->GetObject().LocalToWorld();
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
    auto base = static_cast<std::uint32_t>(mesh->positions.size());
    for (std::size_t i = 0; i < source.positions.size(); ++i) {
      mesh->positions.push_back(Vec3(world * Vec4(source.positions[i], 1)));
      mesh->normals.push_back(
          Normalized(normalMatrix * (i < source.normals.size() ? source.normals[i] : Vec3(0, 1, 0))));
      mesh->colors.push_back(i < source.colors.size() ? source.colors[i] : Color::White());
      mesh->uvs.push_back(i < source.uvs.size() ? source.uvs[i] : Vec2(0));
    }
    // A mirroring transform turns the triangles around; keep them facing out.
    bool mirrored = glm::determinant(glm::mat3(world)) < 0;
    const auto& sub = source.subMeshes[static_cast<std::size_t>(part.subMesh)].indices;
    for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
      if (mirrored) {
        indices.insert(indices.end(), {base + sub[i], base + sub[i + 2], base + sub[i + 1]});
      } else {
        indices.insert(indices.end(), {base + sub[i], base + sub[i + 1], base + sub[i + 2]});
      }
    }
  }
  mesh->MarkChanged();
  batch.mesh = mesh;
  batch.bounds = mesh->LocalBounds();
}

}  // namespace

int StaticBatching::Combine(Object& root) {
  // Look, layer, shadows cast and received, cell.
  using Key = std::tuple<const Material*, int, bool, bool, int, int>;
  std::map<Key, StaticBatch> groups;
  // Models each bring their own materials, often alike: geometry is grouped by the first material of each look.
  std::vector<std::shared_ptr<Material>> looks;
  auto lookOf = [&looks](const std::shared_ptr<Material>& material) {
    for (const auto& look : looks)
      if (look == material || look->SameLook(*material)) return look;
    looks.push_back(material);
    return material;
  };
  for (MeshRenderer* renderer : root.GetComponentsInChildren<MeshRenderer>()) {
    // A mesh whose faces take their look from their last corner keeps its own draw: combined, it would be blended.
    if (!renderer->isStatic || renderer->IsBatched() || !renderer->GetMesh() || !renderer->Enabled() ||
        renderer->MaterialCount() == 0 || renderer->GetMesh()->flatFaces)
      continue;
    Bounds box = renderer->WorldBounds();
    Vec3 c = box.Center();
    int cx = static_cast<int>(std::floor(c.x / kCell)), cz = static_cast<int>(std::floor(c.z / kCell));
    const auto& subs = renderer->GetMesh()->subMeshes;
    for (int s = 0; s < static_cast<int>(subs.size()); ++s) {
      auto material = renderer->SharedMaterials()[static_cast<std::size_t>(std::min(s, renderer->MaterialCount() - 1))];
      if (!material) continue;
      material = lookOf(material);
      Key key{material.get(), renderer->GetObject().Layer(), renderer->castShadows, renderer->receiveShadows, cx, cz};
      auto& batch = groups[key];
      batch.material = material;
      batch.layer = renderer->GetObject().Layer();
      batch.root = Ref<Object>(&root);
      batch.parts.push_back({Ref<MeshRenderer>(renderer), s, renderer->castShadows, renderer->receiveShadows});
    }
    renderer->SetBatched(true);
  }
  int made = 0;
  for (auto& [key, batch] : groups) {
    Build(batch);
    for (const auto& part : batch.parts) {
      batch.castShadows = batch.castShadows || part.castShadows;
      batch.receiveShadows = batch.receiveShadows && part.receiveShadows;
    }
    Batches().push_back(std::move(batch));
    ++made;
  }
  return made;
}

int StaticBatching::CombineAll() {
  int made = 0;
  for (Object* root : Scenes::Active().Roots()) made += Combine(*root);
  return made;
}

void StaticBatching::Clear() {
  for (auto& batch : Batches())
    for (auto& part : batch.parts)
      if (auto* renderer = part.renderer.Get()) renderer->SetBatched(false);
  Batches().clear();
}

int StaticBatching::BatchCount() { return static_cast<int>(Batches().size()); }

std::vector<StaticBatch>& StaticBatch::All() {
  auto& batches = Batches();
  // A batch whose root is gone goes with it; one whose members were disabled or destroyed is rebuilt without them.
  std::erase_if(batches, [](StaticBatch& batch) {
    if (!batch.root) {
      for (auto& part : batch.parts)
        if (auto* renderer = part.renderer.Get()) renderer->SetBatched(false);
      return true;
    }
    bool changed = false;
    std::erase_if(batch.parts, [&changed](const StaticBatch::Part& part) {
      MeshRenderer* renderer = part.renderer.Get();
      bool gone = !renderer || !renderer->IsActiveAndEnabled();
      if (gone && renderer) renderer->SetBatched(false);
      changed = changed || gone;
      return gone;
    });
    if (changed) Build(batch);
    return batch.parts.empty();
  });
  return batches;
}

}  // namespace engine

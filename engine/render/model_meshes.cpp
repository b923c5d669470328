/*
 * Turns the meshes, materials and images of a loaded glTF model into the renderer's own, and puts
 * the fitting renderer on an object for a model node. Each conversion is done once per model and
 * kept in a static cache that refers to the model weakly, so renderers share the results and the
 * cache does not keep the model alive. Primitives become sub-meshes in order, and material lists
 * are built in that same order, which is what pairs them up when drawing. ImportMesh is the
 * exception to sharing: it returns a copy.
 */
#include "engine/render/model_meshes.hpp"

#include <cmath>
#include <map>
#include <tuple>

#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

template <class T>
struct Cached {
  // Weak, so that an entry can tell its model is gone without prolonging its life.
  std::weak_ptr<const Model> model;
  std::shared_ptr<T> value;
};

template <class T, class Key>
std::shared_ptr<T> Find(std::map<Key, Cached<T>>& cache, const Key& key, const std::shared_ptr<const Model>& model) {
  auto found = cache.find(key);
  if (found == cache.end()) return nullptr;
  // Keys hold the model's bare address, which a new model may be given once the old one is freed.
  // Comparing the locked owner catches that and drops the stale entry, so the caller converts
  // afresh.
  if (found->second.model.lock() != model) {
    cache.erase(found);
    return nullptr;
  }
  return found->second.value;
}

/// Keeps `value` for the model, and drops what the cache keeps for models gone: a model read again (after a world
/// change, say) is a new one, and the old one's meshes would otherwise stay for good.
template <class T, class Key>
void Keep(std::map<Key, Cached<T>>& cache, const Key& key, const std::shared_ptr<const Model>& model,
          std::shared_ptr<T> value) {
  // Expired entries go before the new one is stored, so each cache is swept whenever something is
  // added to it, not on lookups.
  std::erase_if(cache, [](const auto& entry) { return entry.second.model.expired(); });
  cache[key] = {model, std::move(value)};
}

std::shared_ptr<Texture> ImageOf(const std::shared_ptr<const Model>& model, int index) {
  static std::map<std::pair<const Model*, int>, Cached<Texture>> cache;
  // A material with no image may carry an index such as -1; null tells the caller to leave the
  // texture unset.
  if (index < 0 || index >= static_cast<int>(model->images.size())) return nullptr;
  std::pair<const Model*, int> key{model.get(), index};
  if (auto texture = Find(cache, key, model)) return texture;
  const auto& source = model->images[static_cast<std::size_t>(index)];
  Image image;
  image.width = source.width;
  image.height = source.height;
  image.rgba = source.pixels;
  auto texture = std::make_shared<Texture>(std::move(image));
  texture->SetName(source.path.empty() ? model->path + "#image" + std::to_string(index) : source.path);
  Keep(cache, key, model, texture);
  return texture;
}

/// glTF keeps colours linear; the renderer shades the colours as they are shown (sRGB), as authored colours are.
float Encode(float linear) {
  // Clamping first keeps negative input away from pow and caps brighter colours at 1. As examples,
  // linear 0.5 becomes about 0.735, and 0.002 takes the straight part and becomes about 0.026.
  linear = Clamp01(linear);
  return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1 / 2.4f) - 0.055f;
}
// Alpha is coverage, not light, so it passes through unchanged.
Color Shown(const Color& linear) { return {Encode(linear.r), Encode(linear.g), Encode(linear.b), linear.a}; }

/// The first mesh of that name, or the first of all for an empty name; -1 when there is none.
int MeshNamed(const Model& model, std::string_view meshName) {
  for (std::size_t i = 0; i < model.meshes.size(); ++i)
    if (meshName.empty() || model.meshes[i].name == meshName) return static_cast<int>(i);
  return -1;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

// Joins the primitives of one model mesh into a single mesh, filling gaps with defaults so that
// the streams stay parallel. The result is shared through the cache: changing it changes what
// every holder draws.
std::shared_ptr<Mesh> ModelMeshes::MeshOf(const std::shared_ptr<const Model>& model, int meshIndex, int skinIndex) {
  static std::map<std::tuple<const Model*, int, int>, Cached<Mesh>> cache;
  if (!model || meshIndex < 0 || meshIndex >= static_cast<int>(model->meshes.size())) return nullptr;
  // The skin is part of the key because the bone names and matrices come from it; one mesh under
  // two skins needs two results.
  std::tuple<const Model*, int, int> key{model.get(), meshIndex, skinIndex};
  if (auto mesh = Find(cache, key, model)) return mesh;
  const Model::Mesh& source = model->meshes[static_cast<std::size_t>(meshIndex)];
  auto mesh = std::make_shared<Mesh>();
  mesh->name = source.name;
  mesh->morphTargets.resize(source.targetNames.size());
  for (std::size_t t = 0; t < source.targetNames.size(); ++t) mesh->morphTargets[t].name = source.targetNames[t];
  // Sized once, so that the lists hold what they use and growing them never holds two copies.
  std::size_t vertices = 0;
  for (const auto& primitive : source.primitives) vertices += primitive.positions.size();
  // The flag covers the whole mesh, so a single smooth primitive turns it off. Starting from "not
  // empty" keeps a mesh without primitives from counting as flat.
  mesh->flatFaces = !source.primitives.empty();
  for (const auto& primitive : source.primitives) mesh->flatFaces = mesh->flatFaces && primitive.flatFaces;
  mesh->positions.reserve(vertices);
  mesh->normals.reserve(vertices);
  mesh->colors.reserve(vertices);
  mesh->uvs.reserve(vertices);
  if (skinIndex >= 0) {
    mesh->joints.reserve(vertices);
    mesh->weights.reserve(vertices);
  }
  for (auto& target : mesh->morphTargets) {
    target.positionDeltas.reserve(vertices);
    target.normalDeltas.reserve(vertices);
  }
  for (const auto& primitive : source.primitives) {
    // Indices in a primitive count from its own first vertex. After a primitive of 100 vertices,
    // index 3 of the next becomes 103.
    auto base = static_cast<std::uint32_t>(mesh->positions.size());
    std::size_t n = primitive.positions.size();
    for (std::size_t i = 0; i < n; ++i) {
      mesh->positions.push_back(primitive.positions[i]);
      mesh->normals.push_back(i < primitive.normals.size() ? primitive.normals[i] : Vec3(0, 1, 0));
      mesh->colors.push_back(i < primitive.colors.size() ? Shown(primitive.colors[i]) : Color::White());
      Vec2 uv = i < primitive.uvs.size() ? primitive.uvs[i] : Vec2(0);
      // glTF measures v down from the top of the image, while here it runs upward, so 0.25 becomes
      // 0.75.
      mesh->uvs.push_back({uv.x, 1 - uv.y});
      if (skinIndex >= 0) {
        glm::u16vec4 j = i < primitive.joints.size() ? primitive.joints[i] : glm::u16vec4(0);
        mesh->joints.push_back({j.x, j.y, j.z, j.w});
        // A vertex without weights follows joint 0 of its entry fully; weights of all zero would
        // collapse it when skinned.
        mesh->weights.push_back(i < primitive.weights.size() ? primitive.weights[i] : Vec4(1, 0, 0, 0));
      }
    }
    // Runs over the mesh's targets, not the primitive's: a primitive lacking a shape adds zero
    // offsets, so later primitives' offsets still line up with their vertices.
    for (std::size_t t = 0; t < mesh->morphTargets.size(); ++t) {
      auto& target = mesh->morphTargets[t];
      const Model::MorphTarget* from = t < primitive.targets.size() ? &primitive.targets[t] : nullptr;
      for (std::size_t i = 0; i < n; ++i) {
        target.positionDeltas.push_back(from && i < from->positions.size() ? from->positions[i] : Vec3(0));
        target.normalDeltas.push_back(from && i < from->normals.size() ? from->normals[i] : Vec3(0));
      }
    }
    SubMesh sub;
    sub.indices.reserve(primitive.indices.size());
    for (auto index : primitive.indices) sub.indices.push_back(base + index);
    mesh->subMeshes.push_back(std::move(sub));
  }
  if (skinIndex >= 0 && skinIndex < static_cast<int>(model->skins.size())) {
    const auto& skin = model->skins[static_cast<std::size_t>(skinIndex)];
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
      int node = skin.joints[j];
      // A joint with a bad node index still gets an entry, with an empty name, because vertices
      // refer to bones by position in this list. A missing matrix becomes the identity for the
      // same reason.
      mesh->boneNames.push_back(node >= 0 && node < static_cast<int>(model->nodes.size())
                                    ? model->nodes[static_cast<std::size_t>(node)].name
                                    : "");
      mesh->inverseBindMatrices.push_back(j < skin.inverseBindMatrices.size() ? skin.inverseBindMatrices[j] : Mat4(1));
    }
  }
  // Must follow the filling of the positions, since it fits the box around them.
  mesh->MarkChanged();
  Keep(cache, key, model, mesh);
  return mesh;
}

std::shared_ptr<Material> ModelMeshes::MaterialOf(const std::shared_ptr<const Model>& model, int index) {
  static std::map<std::pair<const Model*, int>, Cached<Material>> cache;
  // Primitives without a material share the one default, so a change to it shows on all of them.
  if (!model || index < 0 || index >= static_cast<int>(model->materials.size())) return Material::Default();
  std::pair<const Model*, int> key{model.get(), index};
  if (auto material = Find(cache, key, model)) return material;
  const auto& source = model->materials[static_cast<std::size_t>(index)];
  auto material = std::make_shared<Material>("Lit");
  material->SetName(source.name);
  material->SetMainColor(Shown(source.baseColor));
  if (auto texture = ImageOf(model, source.baseColorImage)) material->SetMainTexture(texture);
  material->SetColor("_Emission", Shown(source.emissive));
  // Any other alpha mode keeps the opaque blend that a new Material starts with.
  if (source.alphaMode == Model::AlphaMode::Blend) material->blend = BlendMode::Transparent;
  if (source.doubleSided) material->cull = CullMode::Off;
  Keep(cache, key, model, material);
  return material;
}

// Expects `nodes` in the order of the model's own node list, since joints and the skeleton root
// are looked up in it by node index. Nodes without a valid mesh get no renderer.
void ModelMeshes::AddRenderer(Object& object, const std::shared_ptr<const Model>& model, int nodeIndex,
                              const std::vector<Object*>& nodes) {
  if (!model || nodeIndex < 0 || nodeIndex >= static_cast<int>(model->nodes.size())) return;
  const Model::Node& node = model->nodes[static_cast<std::size_t>(nodeIndex)];
  if (node.mesh < 0 || node.mesh >= static_cast<int>(model->meshes.size())) return;
  const Model::Mesh& source = model->meshes[static_cast<std::size_t>(node.mesh)];
  std::vector<std::shared_ptr<Material>> materials;
  for (const auto& primitive : source.primitives) materials.push_back(MaterialOf(model, primitive.material));
  bool skinned = node.skin >= 0 && node.skin < static_cast<int>(model->skins.size());
  // Blend shapes need the skinned renderer even without a skin, so a face with shapes but no bones
  // goes the longer way, with skin -1.
  if (!skinned && source.targetNames.empty()) {
    auto* renderer = object.AddComponent<MeshRenderer>();
    renderer->SetMesh(MeshOf(model, node.mesh));
    renderer->SetSharedMaterials(std::move(materials));
    return;
  }
  auto* renderer = object.AddComponent<SkinnedMeshRenderer>();
  renderer->SetMesh(MeshOf(model, node.mesh, skinned ? node.skin : -1));
  renderer->SetSharedMaterials(std::move(materials));
  if (skinned) {
    const auto& skin = model->skins[static_cast<std::size_t>(node.skin)];
    renderer->bones.clear();
    // Missing joints are stored as null rather than skipped, to keep bones in step with the joint
    // indices and inverse bind matrices of the mesh.
    for (int joint : skin.joints)
      renderer->bones.emplace_back(
          joint >= 0 && joint < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(joint)] : nullptr);
    if (skin.skeleton >= 0 && skin.skeleton < static_cast<int>(nodes.size()))
      renderer->rootBone = Ref<Object>(nodes[static_cast<std::size_t>(skin.skeleton)]);
  }
  // A node's weights replace the mesh's defaults as a whole, as glTF lays down; the two lists are
  // not mixed.
  const auto& weights = node.weights.empty() ? source.weights : node.weights;
  for (std::size_t i = 0; i < weights.size(); ++i) renderer->SetBlendShapeFraction(static_cast<int>(i), weights[i]);
}

std::shared_ptr<Mesh> ModelMeshes::ImportMesh(const std::shared_ptr<const Model>& model, std::string_view meshName,
                                              std::string& error) {
  if (!model) {
    error = "no model";
    return nullptr;
  }
  int meshIndex = MeshNamed(*model, meshName);
  if (meshIndex < 0) {
    error =
        meshName.empty() ? model->path + " has no mesh" : model->path + " has no mesh named " + std::string(meshName);
    return nullptr;
  }
  int skin = -1;
  // A model mesh does not know its skin; the nodes pair the two. The search runs to the end, so
  // when several nodes skin this mesh the last one decides.
  for (const auto& node : model->nodes)
    if (node.mesh == meshIndex && node.skin >= 0) skin = node.skin;
  // A copy: a renderer given a path may change its mesh without touching the model's.
  return std::make_shared<Mesh>(*MeshOf(model, meshIndex, skin));
}

// Splits the path as Mesh::LoadResource does and picks the mesh by the same name rule as
// ImportMesh, so the materials belong to the mesh loaded from that path. An empty list means there
// were none to find.
std::vector<std::shared_ptr<Material>> ModelMeshes::MaterialsForPath(const std::string& meshPath) {
  std::vector<std::shared_ptr<Material>> materials;
  auto hash = meshPath.find('#');
  std::string file = meshPath.substr(0, hash);
  // Checked before loading, so a path to another kind of file is never read as a model. The
  // comparison is case-sensitive.
  if (!EndsWith(file, ".glb") && !EndsWith(file, ".gltf")) return materials;
  auto model = Resources::Load<Model>(file);
  if (!model) return materials;
  int meshIndex =
      MeshNamed(*model, hash == std::string::npos ? std::string_view() : std::string_view(meshPath).substr(hash + 1));
  if (meshIndex < 0) return materials;
  for (const auto& primitive : model->meshes[static_cast<std::size_t>(meshIndex)].primitives)
    materials.push_back(MaterialOf(model, primitive.material));
  return materials;
}

}  // namespace engine

/*
 * Holds what drawable components share: the material slots, a process-wide list of enabled
 * renderers, and the visible flag. Creation loads the authored materials, and enabling or
 * disabling adds or removes the renderer in the list that All returns. Each material slot has a
 * flag in owned_ telling whether this renderer already made its own copy, so both vectors must
 * keep the same length. SetVisible turns a changed flag into calls on the object's components.
 */
#include "engine/render/renderer.hpp"

#include <algorithm>

#include "engine/assets/resources.hpp"
#include "engine/core/log.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/model_meshes.hpp"
#include "engine/scene/object.hpp"

namespace engine {
namespace {

std::vector<Renderer*>& Registry() {
  static std::vector<Renderer*> all;
  return all;
}

std::uint64_t sightChanges = 0;

}  // namespace

Renderer::Renderer() = default;
Renderer::~Renderer() { Unregister(); }

void Renderer::Fields(FieldVisitor& v) {
  v("materials", materialPaths);
  v("castShadows", castShadows);
  v("receiveShadows", receiveShadows);
}

void Renderer::OnCreate() {
  if (materialPaths.empty()) return;
  std::vector<std::shared_ptr<Material>> loaded;
  for (const auto& path : materialPaths) {
    auto material = Resources::Load<Material>(path);
    if (!material) Log::Error("{}: the renderer's material {} cannot be loaded", GetObject().Path(), path);
    // A failed load still takes its slot as null, so later materials keep their index: if the
    // second of three paths fails, the third stays at index 2.
    loaded.push_back(material);
  }
  SetSharedMaterials(std::move(loaded));
}

void Renderer::LoadAuthoredMesh(const std::string& path, const std::function<void(std::shared_ptr<Mesh>)>& set) {
  if (path.empty()) return;
  auto mesh = Resources::Load<Mesh>(path);
  if (!mesh) {
    Log::Error("{}: the mesh {} cannot be loaded", GetObject().Path(), path);
    return;
  }
  set(std::move(mesh));
  // Tested after `set` has run, so materials it assigned are kept. Authored paths block this
  // fallback even when their loads failed.
  if (materialPaths.empty() && MaterialCount() == 0) SetSharedMaterials(ModelMeshes::MaterialsForPath(path));
}

void Renderer::OnEnable() { Register(); }
void Renderer::OnDisable() {
  Unregister();
  // Disabling a visible renderer counts as a change here, but sends no OnBecameInvisible.
  if (visible_) ++sightChanges;
  visible_ = false;
}
void Renderer::OnDestroy() { Unregister(); }

void Renderer::Register() {
  if (registered_) return;
  Registry().push_back(this);
  registered_ = true;
}

void Renderer::Unregister() {
  // OnDisable, OnDestroy and the destructor all come through here; the flag lets the later calls
  // return without searching the list.
  if (!registered_) return;
  std::erase(Registry(), this);
  registered_ = false;
}

const std::vector<Renderer*>& Renderer::All() { return Registry(); }

std::uint64_t Renderer::SightChanges() { return sightChanges; }

std::shared_ptr<Material> Renderer::SharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) { SetMaterial(0, std::move(material)); }

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
  materials_ = std::move(materials);
  owned_.assign(materials_.size(), false);
}

std::shared_ptr<Material> Renderer::GetMaterial(int index) {
  if (index < 0 || index >= static_cast<int>(materials_.size())) return nullptr;
  auto i = static_cast<std::size_t>(index);
  if (!materials_[i]) return nullptr;
  // Copies on the first request only; later calls return the same copy, and other holders of the
  // shared material keep the old one.
  if (!owned_[i]) {
    materials_[i] = std::make_shared<Material>(*materials_[i]);
    owned_[i] = true;
  }
  return materials_[i];
}

const std::vector<std::shared_ptr<Material>>& Renderer::GetMaterials() {
  for (int i = 0; i < MaterialCount(); ++i) GetMaterial(i);
  return materials_;
}

void Renderer::SetMaterial(int index, std::shared_ptr<Material> material) {
  if (index < 0) return;
  auto i = static_cast<std::size_t>(index);
  if (i >= materials_.size()) {
    // Growing fills the gap with null: index 2 on an empty list leaves slots 0 and 1 null.
    materials_.resize(i + 1);
    owned_.resize(i + 1, false);
  }
  materials_[i] = std::move(material);
  // The new material counts as shared, even if the slot held an own copy before, so the next
  // GetMaterial copies again.
  owned_[i] = false;
}

void Renderer::SetVisible(bool visible) {
  if (visible == visible_) return;
  // Stored before the calls below, so a component that asks IsVisible during its call reads the
  // new state.
  visible_ = visible;
  ++sightChanges;
  // The components the object has now, those destroyed meanwhile left out (none is freed before the frame ends).
  const auto& components = GetObject().Components();
  std::size_t count = components.size();
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = components[i].get();
    if (!component->IsAlive()) continue;
    if (visible) {
      component->OnBecameVisible();
    } else {
      component->OnBecameInvisible();
    }
  }
}

}  // namespace engine

/*
 * Gives a character model its own material copies and hands further copies to the body segments.
 * Init, run on creation, keeps the shared originals as templates, puts copies on the main mesh and
 * empties the pool, which ExtractMat then fills slot by slot on demand. Enable and Disable reset
 * what play may have changed, the dissolve and the scale.
 */
#include "game/motion/appearance/simple_wrapper.hpp"

#include "engine/animation/animator.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/render/material.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace {
const int kClipp = engine::Material::PropertyId("_Clipp");
const int kColor = engine::Material::PropertyId("_Color");
}  // namespace

void SimpleWrapper::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("OwnerGUID", OwnerGUID);
  v("Team", Team);
  v("Animator", Animator);
  v("skinnedMeshRenderer", skinnedMeshRenderer);
  v("uniqueMaterial", uniqueMaterial);
  v("ShareMats", ShareMats);
  v("wrapperASoruce", wrapperASoruce);
}

void SimpleWrapper::OnCreate() { Init(); }

void SimpleWrapper::Init() {
  // Without own materials a new body's pool stays empty, so ExtractMat returns null for any index.
  if (!uniqueMaterial) return;
  auto* mesh = skinnedMeshRenderer.Get();
  sharedMaterials_.clear();
  for (auto& path : ShareMats) sharedMaterials_.push_back(engine::Resources::Load<engine::Material>(path));
  // Taken before the loop below replaces the mesh's materials, so the templates are the originals
  // and not the copies.
  if (sharedMaterials_.empty() && mesh) sharedMaterials_ = mesh->SharedMaterials();
  if (mesh)
    for (int i = 0; i < mesh->MaterialCount() && i < static_cast<int>(sharedMaterials_.size()); ++i)
      if (sharedMaterials_[i]) mesh->SetMaterial(i, std::make_shared<engine::Material>(*sharedMaterials_[i]));
  matPool.assign(sharedMaterials_.size(), nullptr);
}

void SimpleWrapper::Enable() {
  // Limited to bodies with their own copies, as the write would otherwise land on the shared
  // materials.
  if (uniqueMaterial)
    if (auto* mesh = skinnedMeshRenderer.Get())
      for (auto& material : mesh->SharedMaterials())
        if (material) material->SetFloat(kClipp, 1);
  SubjectEntity::Enable();
}

void SimpleWrapper::Disable() {
  SceneObject().SetLocalScale(engine::Vec3(1));
  SubjectEntity::Disable();
}

std::shared_ptr<engine::Material> SimpleWrapper::ExtractMat(int index) {
  if (index < 0 || index >= static_cast<int>(matPool.size())) return nullptr;
  if (matPool[index]) return matPool[index];
  if (!sharedMaterials_[index]) return nullptr;
  auto copy = std::make_shared<engine::Material>(*sharedMaterials_[index]);
  // SetSkinColor recolours only copies that already exist, so a new one takes the present colour
  // from the main mesh.
  if (auto* mesh = skinnedMeshRenderer.Get(); mesh && mesh->SharedMaterial())
    copy->SetColor(kColor, mesh->SharedMaterial()->GetColor(kColor));
  matPool[index] = copy;
  return copy;
}

// Only the pool lets go: a segment still wearing the copy keeps it alive, but later skin colours
// no longer reach it, and the next ExtractMat makes a new one.
void SimpleWrapper::RemoveUnUsed(int index) {
  if (index >= 0 && index < static_cast<int>(matPool.size())) matPool[index] = nullptr;
}

engine::AudioSource* SimpleWrapper::GetWrapperSource() const { return wrapperASoruce.Get(); }

void SimpleWrapper::SetObjectInParent(engine::Object* parent, engine::Object* settedObject) {
  if (!parent || !settedObject) return;
  settedObject->SetParent(parent, false);
  settedObject->SetLocalPosition(engine::Vec3(0));
  settedObject->SetLocalEulerAngles(engine::Vec3(0));
  settedObject->SetLocalScale(engine::Vec3(1));
}

void SimpleWrapper::Rebind() {
  // A rebind takes new pieces onto the same body, which is no return to the pool: the animator keeps its values
  // (the arms layer's switch among them) and its states through the toggle.
  auto* animator = Animator.Get();
  // The former setting is put back at the end, so a later ordinary Disable treats the animator's
  // state as before.
  bool kept = animator && animator->KeepStateOnDisable();
  if (animator) animator->SetKeepStateOnDisable(true);
  Disable();
  if (animator) animator->Rebind();
  Enable();
  if (animator) animator->SetKeepStateOnDisable(kept);
}

TARNMAIN_COMPONENT(SimpleWrapper);

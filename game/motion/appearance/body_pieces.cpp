/*
 * Brings hair and bare body segments back whole whenever they are enabled, by writing "_Clipp" 1
 * before the base class enables them. Hair works on material 0 of its own mesh, a segment on the
 * shared material it was last given.
 */
#include "game/motion/appearance/body_pieces.hpp"

#include "engine/render/material.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace {
const int kClipp = engine::Material::PropertyId("_Clipp");
}

void CharacterHairObject::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("meshRenderer", meshRenderer);
}

void CharacterHairObject::OnCreate() {
  if (auto* mesh = meshRenderer.Get()) mesh->GetMaterial(0);
}

void CharacterHairObject::Enable() {
  if (auto* mesh = meshRenderer.Get())
    if (auto material = mesh->GetMaterial(0)) material->SetFloat(kClipp, 1);
  SubjectEntity::Enable();
}

void CharacterHairObject::Disable() { SubjectEntity::Disable(); }

void CharacterHairObject::SetColor(const engine::Color& color) {
  if (auto* mesh = meshRenderer.Get())
    if (auto material = mesh->GetMaterial(0)) material->SetColor("_Color", color);
}

void SegmentBody::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("BodyMatShareIndex", BodyMatShareIndex);
  v("skinnedMeshRenderer", skinnedMeshRenderer);
}

// Disable takes the material off, so SetMaterial has to come before Enable; without a material the
// write is skipped.
void SegmentBody::Enable() {
  if (auto* mesh = skinnedMeshRenderer.Get())
    if (auto material = mesh->SharedMaterial()) material->SetFloat(kClipp, 1);
  SubjectEntity::Enable();
}

void SegmentBody::SetMaterial(std::shared_ptr<engine::Material> newMat) {
  if (auto* mesh = skinnedMeshRenderer.Get()) mesh->SetSharedMaterial(std::move(newMat));
}

void SegmentBody::Disable() {
  // Lets go of the body's material copy, so a disabled segment does not keep it alive.
  SetMaterial(nullptr);
  SubjectEntity::Disable();
}

TARNMAIN_COMPONENT(CharacterHairObject);
TARNMAIN_COMPONENT(SegmentBody);

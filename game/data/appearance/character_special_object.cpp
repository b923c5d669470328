/*
 * Sets colour and "_Clipp" on the renderer's first material around the pooled piece's activation;
 * a missing renderer or material is skipped.
 */
#include "game/data/appearance/character_special_object.hpp"

#include "engine/render/material.hpp"

void CharacterSpecialObject::OnCreate() {
  // The result is unused: the call itself gives the renderer its own material.
  if (auto* renderer = meshRenderer.Get()) renderer->GetMaterial(0);
}

void CharacterSpecialObject::Enable() {
  auto* renderer = meshRenderer.Get();
  auto material = renderer ? renderer->GetMaterial(0) : nullptr;
  if (!material && renderer) {
    // A piece that was never active has not made its renderer yet: it comes to life first.
    SubjectEntity::Enable();
    if ((material = renderer->GetMaterial(0))) material->SetFloat("_Clipp", 1);
    return;
  }
  // Set while the material is already there, before activation, so the piece appears whole.
  if (material) material->SetFloat("_Clipp", 1);
  SubjectEntity::Enable();
}

void CharacterSpecialObject::SetColor(const engine::Color& color) {
  if (auto* renderer = meshRenderer.Get())
    if (auto material = renderer->GetMaterial(0)) material->SetColor("_Color", color);
}

void CharacterSpecialObject::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("meshRenderer", meshRenderer);
}

TARNMAIN_COMPONENT(CharacterSpecialObject);

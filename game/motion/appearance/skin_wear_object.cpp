/*
 * Sets the look and placement of a worn piece through its renderer's materials and its scene
 * object's local transform. Creating and enabling the piece write `_Clipp` on the materials, and
 * enabling also applies the scale. An enchant state becomes a rim width, and when not zero a
 * colour, on the leading materials. The two shield methods hang the same object under another
 * parent, each with its own stored pose.
 */
#include "game/motion/appearance/skin_wear_object.hpp"

#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"

namespace {
// The ids are looked up once, at static initialisation, so the material loops pass an int instead
// of a name.
const int kClipp = engine::Material::PropertyId("_Clipp");
const int kRimColor = engine::Material::PropertyId("_RimColor");
const int kRimWidth = engine::Material::PropertyId("_RimWidth");
}  // namespace

void SkinWearObject::Fields(engine::FieldVisitor& v) {
  SubjectEntity::Fields(v);
  v("slotIndex", slotIndex);
  v("countChannels", countChannels);
  v("wantedEnchantMatRimWith", wantedEnchantMatRimWith);
  v("WantedSegmentsOfBody", WantedSegmentsOfBody);
  v("ShadowingSegmentsfBody", ShadowingSegmentsfBody);
  v("SkinRenderer", SkinRenderer);
  v("AddCustomMark", AddCustomMark);
  v("CustomMark", CustomMark);
  v("eulerAngleCustomObject", eulerAngleCustomObject);
  v("positionCustomObject", positionCustomObject);
  v("OnHandeulerAngleCustomObject", OnHandeulerAngleCustomObject);
  v("OnHandpositionCustomObject", OnHandpositionCustomObject);
  v("customSfxArticle", customSfxArticle);
  v("ShieldSoundKey", ShieldSoundKey);
  v("wantedScale", wantedScale);
  v("NeSvetitsya", NeSvetitsya);
}

void SkinWearObject::OnCreate() {
  auto* renderer = SkinRenderer.Get();
  if (!renderer) return;
  for (auto& material : renderer->GetMaterials())
    if (material) material->SetFloat(kClipp, 1);
}

void SkinWearObject::Enable() {
  if (auto* renderer = SkinRenderer.Get())
    for (auto& material : renderer->SharedMaterials())
      if (material) material->SetFloat(kClipp, 1);
  // With a `wantedScale` of 1 nothing is written, so enabling leaves the object's present scale
  // alone.
  if (wantedScale != engine::Vec3(1)) SceneObject().SetLocalScale(wantedScale);
  SubjectEntity::Enable();
}

void SkinWearObject::Disable() {
  SceneObject().SetLocalScale(wantedScale);
  SubjectEntity::Disable();
}

// State 0 writes the plain width of 15 and leaves the colour as it was; every other state writes
// `wantedEnchantMatRimWith`, then the colour.
void SkinWearObject::SetEnchantValue(int state, const engine::Color& color) {
  if (NeSvetitsya) return;
  if (state == 0) {
    SetWidthForEachChannel(kPlainRimWidth);
    return;
  }
  SetWidthForEachChannel(wantedEnchantMatRimWith);
  SetColorForEachChannel(color);
}

void SkinWearObject::SetWidthForEachChannel(float val) {
  auto* renderer = SkinRenderer.Get();
  if (NeSvetitsya || !renderer) return;
  auto& materials = renderer->SharedMaterials();
  // Both bounds are needed: a `countChannels` of 3 on two materials writes two, and the default of
  // 0 writes none.
  for (int i = 0; i < countChannels && i < static_cast<int>(materials.size()); ++i)
    if (materials[i]) materials[i]->SetFloat(kRimWidth, val);
}

void SkinWearObject::SetColorForEachChannel(const engine::Color& color) {
  auto* renderer = SkinRenderer.Get();
  if (NeSvetitsya || !renderer) return;
  auto& materials = renderer->SharedMaterials();
  for (int i = 0; i < countChannels && i < static_cast<int>(materials.size()); ++i)
    if (materials[i]) materials[i]->SetColor(kRimColor, color);
}

void SkinWearObject::SetShieldOnArm(engine::Object* newRoot) {
  if (!newRoot) return;
  // Parenting comes first because the angles and position below are relative to the new parent.
  SceneObject().SetParent(newRoot, true);
  SceneObject().SetLocalEulerAngles(OnHandeulerAngleCustomObject);
  SceneObject().SetLocalPosition(OnHandpositionCustomObject);
}

void SkinWearObject::SetShieldOnSpine(engine::Object* newRoot) {
  if (!newRoot) return;
  SceneObject().SetParent(newRoot, true);
  SceneObject().SetLocalEulerAngles(eulerAngleCustomObject);
  SceneObject().SetLocalPosition(positionCustomObject);
}

TARNMAIN_COMPONENT(SkinWearObject);

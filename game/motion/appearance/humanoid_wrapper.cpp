/*
 * Turns animation events into footstep, stomp and sound effects, and for humanoids also runs the
 * IK passes and colours the face and skin. An event name selects a foot, the foot's bone gives the
 * position, and an effect popped from the pool is placed there and enabled. The last effect
 * position of each foot is remembered to keep steps from repeating on the spot.
 */
#include "game/motion/appearance/humanoid_wrapper.hpp"

#include "engine/animation/animator.hpp"
#include "engine/render/material.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/camera/camera_proccesor.hpp"

using engine::Vec3;

namespace {
// A negative id, the default of the effect fields, means no effect; null also comes back for a
// pooled object of another type, so callers test the result.
EffectObject* PopEffect(int id) {
  if (id < 0) return nullptr;
  return dynamic_cast<EffectObject*>(EntityObjectsSystem::Current()->Pop(id));
}
}  // namespace

void HumanoidWrapper::Fields(engine::FieldVisitor& v) {
  EntityWrapper::Fields(v);
  v("stepVieha", stepVieha);
  v("FootIk", FootIk);
  v("HeadIk", HeadIk);
  v("penetration", penetration);
  v("BlockStepsWhenInvisible", BlockStepsWhenInvisible);
  v("roll_st", roll_st);
  v("roll_en", roll_en);
}

void HumanoidWrapper::Init() {
  SimpleWrapper::Init();
  // Cleared first so that a repeated Init does not list a pass twice. The list points at this
  // object's own members, so it is valid only as long as the body stays where it is.
  itIK.clear();
  if (FootIk.Using) itIK.push_back(&FootIk);
  if (HeadIk.Using) itIK.push_back(&HeadIk);
  if (auto* animator = Animator.Get()) {
    for (auto* pass : itIK) pass->Init(*animator);
    animator->Rebind();
  }
}

void HumanoidWrapper::OnAnimatorIK(int layer) {
  if (!IKIterationActive) return;
  for (auto* pass : itIK) pass->Execute(layer);
}

void HumanoidWrapper::OnAnimationEvent(std::string_view name, float, std::string_view) {
  if (name == "StepR") {
    StepR();
  } else if (name == "StepL") {
    StepL();
  }
}

void HumanoidWrapper::Disable() {
  SceneObject().SetLocalScale(Vec3(1));
  SimpleWrapper::Disable();
}

void HumanoidWrapper::SetMainColor(int material, const char* property, const engine::Color& color) {
  auto* mesh = skinnedMeshRenderer.Get();
  // A mesh with a single material has no slot 1, so an eye colour is ignored there.
  if (!mesh || material >= mesh->MaterialCount()) return;
  if (auto shown = mesh->SharedMaterials()[material]) shown->SetColor(property, color);
}

void HumanoidWrapper::SetSkinColor(const engine::Color& colorChar) {
  SetMainColor(0, "_Color", colorChar);
  // Segments share these copies, so they change colour at once. Copies made later take the colour
  // from the main mesh, which is why the mesh is coloured too.
  for (auto& copy : matPool)
    if (copy) copy->SetColor("_Color", colorChar);
}

void HumanoidWrapper::SetEyeColor(const engine::Color& color) { SetMainColor(1, "_BColor", color); }
void HumanoidWrapper::SetEyeShadowColor(const engine::Color& color) { SetMainColor(0, "_ES", color); }
void HumanoidWrapper::SetLipColor(const engine::Color& color) { SetMainColor(0, "_MU", color); }

void HumanoidWrapper::SetBlendShape(int index, float value) {
  if (auto* mesh = skinnedMeshRenderer.Get()) mesh->SetBlendShapeWeight(index, value);
}

void HumanoidWrapper::SetBlendShapes(const std::vector<float>& bShapes) {
  for (std::size_t i = 0; i < bShapes.size(); ++i) SetBlendShape(static_cast<int>(i), bShapes[i]);
}

void HumanoidWrapper::ShowHead(bool actived) {
  if (auto* mesh = skinnedMeshRenderer.Get()) mesh->GetObject().SetActive(actived);
}

void HumanoidWrapper::Step(engine::Object* foot, Vec3& last) {
  if (!foot) return;
  Vec3 position = foot->Position();
  // Both sides are squared: the default 0.7 means about 0.84 units of travel. The stored position
  // moves only when a step passes, so short moves add up: 0.5 units (0.25) is ignored, 0.9 from
  // the same point (0.81) counts.
  if (engine::SqrMagnitude(position - last) < penetration || BlockStepsWhenInvisible) return;
  StepVSfx(position);
  last = position;
}

void HumanoidWrapper::StepR() { Step(FootIk.footR.Get(), penetrationR); }
void HumanoidWrapper::StepL() { Step(FootIk.footL.Get(), penetrationL); }

void HumanoidWrapper::StepVSfx(const Vec3& point) {
  EffectObject* effect = PopEffect(stepVieha);
  if (!effect) return;
  // roll_en is exclusive: with roll_st 1 and roll_en 3, the key ending in 2 is followed by the one
  // ending in 1.
  if (roll >= roll_en) roll = roll_st;
  // Built in place, in the room the key had from the last step.
  std::string& key = effect->enableSoundKey;
  key.assign("foot_step_");
  key += ArticleSoundFootSfx;
  key += std::to_string(roll);
  ++roll;
  // The sound key and the position are both set before Enable, so the effect has them when it is
  // switched on.
  effect->SetPosition(point);
  effect->Enable();
}

void CreatureWrapper::Fields(engine::FieldVisitor& v) {
  EntityWrapper::Fields(v);
  v("stepVieha", stepVieha);
  v("customViehaA", customViehaA);
  v("customViehaB", customViehaB);
  v("foots", foots);
  v("wantShake", wantShake);
  v("shakeStr", shakeStr);
  v("shakeDrtn", shakeDrtn);
  v("penetration", penetration);
  v("BlockStepsWhenInvisible", BlockStepsWhenInvisible);
}

// The event's number is the delay of the camera shake; the custom sound ignores it.
void CreatureWrapper::OnAnimationEvent(std::string_view name, float number, std::string_view) {
  if (name == "StepR") {
    StepR(number);
  } else if (name == "StepL") {
    StepL(number);
  } else if (name == "StompR") {
    StompR(number);
  } else if (name == "StompL") {
    StompL(number);
  } else if (name == "CustomSound") {
    CustomSound();
  }
}

// A model may list fewer feet or shake values than are asked for: a missing foot skips the step, a
// missing value counts as 0.
engine::Object* CreatureWrapper::Foot(std::size_t index) const {
  return index < foots.size() ? foots[index].Get() : nullptr;
}

float CreatureWrapper::Value(const std::vector<float>& values, std::size_t index) const {
  return index < values.size() ? values[index] : 0.0f;
}

void CreatureWrapper::Step(std::size_t foot, Vec3& last, float shakeDelay) {
  engine::Object* bone = Foot(foot);
  if (!bone) return;
  Vec3 position = bone->Position();
  if (engine::SqrMagnitude(position - last) < penetration || BlockStepsWhenInvisible) return;
  StepVSfx(stepVieha, position, Value(shakeStr, 0), Value(shakeDrtn, 0), shakeDelay);
  last = position;
}

// Unlike a step, a stomp has no distance test. It still stores the position, so a step event right
// after it on the same spot stays silent.
void CreatureWrapper::Stomp(std::size_t foot, Vec3& last, float shakeDelay) {
  engine::Object* bone = Foot(foot);
  if (!bone || BlockStepsWhenInvisible) return;
  StepVSfx(customViehaA, bone->Position(), Value(shakeStr, 1), Value(shakeDrtn, 1), shakeDelay);
  last = bone->Position();
}

void CreatureWrapper::StepR(float shakeDelay) { Step(0, penetrationR, shakeDelay); }
void CreatureWrapper::StepL(float shakeDelay) { Step(1, penetrationL, shakeDelay); }
void CreatureWrapper::StompR(float shakeDelay) { Stomp(0, penetrationR, shakeDelay); }
void CreatureWrapper::StompL(float shakeDelay) { Stomp(1, penetrationL, shakeDelay); }

void CreatureWrapper::StepVSfx(int id, const Vec3& point, float str, float dr, float shakeDelay) {
  EffectObject* effect = PopEffect(id);
  if (!effect) return;
  // Reached only with an effect in hand, so an id of -1 also means no shake. The camera takes the
  // duration before the strength, the reverse of this method's parameters.
  if (wantShake) CameraProccesor::Current()->ShakeCamera(dr, str, shakeDelay);
  effect->SetPosition(point);
  effect->Enable();
}

void CreatureWrapper::CustomSound() {
  EffectObject* effect = PopEffect(customViehaB);
  if (!effect) return;
  effect->SetPosition(SceneObject().Position());
  effect->Enable();
}

TARNMAIN_COMPONENT(HumanoidWrapper);
TARNMAIN_COMPONENT(CreatureWrapper);

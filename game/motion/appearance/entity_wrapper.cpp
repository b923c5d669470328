/*
 * Connects a character's model to the scene: it hangs objects on the hand, spine and head anchors,
 * relays when the mesh comes into or out of view, and turns trigger contacts into callbacks.
 * Contacts arrive in OnTriggerEnter, which raises the death-zone event or reports a nearby
 * humanoid body by its owner's GUID. The aggression box exists only after SetRadiusAgr, so that
 * call has to come before EnableAgrCollider.
 */
#include "game/motion/appearance/entity_wrapper.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/known_cast.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"

// Answers for the present moment, while triggerView reports changes only; an object without a
// skinned mesh counts as unseen.
bool RenderMeshCaller::CurrenVisible() const {
  auto* mesh = GetObject().GetComponent<engine::SkinnedMeshRenderer>();
  return mesh && mesh->IsVisible();
}

void RenderMeshCaller::OnBecameVisible() { triggerView(true); }
void RenderMeshCaller::OnBecameInvisible() { triggerView(false); }

EntityWrapper::EntityWrapper() {
  SupportIK = true;
  SupportAnimatorLayers = true;
}

void EntityWrapper::Fields(engine::FieldVisitor& v) {
  SimpleWrapper::Fields(v);
  v("CharacterController", CharacterController);
  v("RenderMeshCaller", RenderMeshCaller);
  v("WeaponByWrapper", WeaponByWrapper);
  v("LockCollider", LockCollider);
  v("bloodDamage", bloodDamage);
  v("AudioDeathClip", AudioDeathClip);
  v("ArticleSoundFootSfx", ArticleSoundFootSfx);
  v("headTransform", headTransform);
  v("L_Hand_Anchor", L_Hand_Anchor);
  v("SupportAnimatorLayers", SupportAnimatorLayers);
  v("R_Hand_Anchor", R_Hand_Anchor);
  v("SpineTransform", SpineTransform);
  v("HitCollisions", HitCollisions);
  v("SupportIK", SupportIK);
  v("NotCentrializeLockTarget", NotCentrializeLockTarget);
}

// In all four setters a missing anchor or a null object leaves everything as it was, since
// SetObjectInParent returns early.
void EntityWrapper::SetOnRightHand(engine::Object* rHandObject) { SetObjectInParent(R_Hand_Anchor.Get(), rHandObject); }
void EntityWrapper::SetOnLeftHand(engine::Object* lHandObject) { SetObjectInParent(L_Hand_Anchor.Get(), lHandObject); }
void EntityWrapper::SetOnSpine(engine::Object* ob) { SetObjectInParent(SpineTransform.Get(), ob); }
void EntityWrapper::SetObjectOnHead(engine::Object* hairObject) { SetObjectInParent(headTransform.Get(), hairObject); }

engine::AudioSource* EntityWrapper::GetHandSource() const {
  return R_Hand_Anchor ? R_Hand_Anchor->GetComponent<engine::AudioSource>() : nullptr;
}

void EntityWrapper::SetRadiusAgr(float radius) {
  if (!agrCollider) {
    auto* box = SceneObject().AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    box->SetEnabled(false);
    agrCollider = box;
  }
  // The radius is a half-width: 5 gives a box 10 wide, 4 high and 10 deep, reaching from 0 to 4
  // above the object's origin. Later calls resize the same box and leave its enabled state alone.
  agrCollider->SetSize({2 * radius, 4, 2 * radius});
  agrCollider->SetCenter({0, 2, 0});
}

void EntityWrapper::EnableAgrCollider(bool en) {
  if (agrCollider) agrCollider->SetEnabled(en);
}

void EntityWrapper::FullActive(bool enable) { SceneObject().SetActive(enable); }

namespace {

/// The first body among an object's components that is not destroyed, as `GetComponent` finds it; whether a class is
/// a body is asked once per class, since an aggro range in a crowd meets anchors many times a step.
HumanoidWrapper* BodyAmong(const engine::Object& object) {
  for (const auto& component : object.Components())
    if (auto* body = engine::KnownCast<HumanoidWrapper>(component.get()); body && body->IsAlive()) return body;
  return nullptr;
}

}  // namespace

void EntityWrapper::OnTriggerEnter(engine::Collider& col) {
  engine::Object& other = col.GetObject();
  // Death zones are handled first, so they work even on bodies with no aggression callback.
  if (other.Layer() == kDeathZoneLayer) ForceDeadAction.Raise();
  if (!triggerBySelfCol || other.Layer() != kAnchorLayer || &other == &SceneObject()) return;
  // CreatureWrapper does not derive from HumanoidWrapper, so an anchor that carries only a
  // creature body raises nothing.
  if (auto* body = BodyAmong(other)) triggerBySelfCol(body->OwnerGUID, false);
}

TARNMAIN_COMPONENT(RenderMeshCaller);
TARNMAIN_COMPONENT(EntityWrapper);

/*
 * Plays one pooled effect at this object's position on the first trigger contact, with the touched
 * object's tag as its sound key.
 */
#include "game/motion/scenery/step_collision.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/effect_object.hpp"

void StepCollision::Fields(engine::FieldVisitor& v) { v("stepVieha", stepVieha); }

void StepCollision::OnTriggerEnter(engine::Collider& col) {
  if (triggered) return;
  // Set before the checks, so an untagged first contact also spends the trigger.
  triggered = true;
  const std::string& tag = col.GetObject().Tag();
  if (tag.empty() || tag == kUntagged) return;
  auto* templateEffect = stepVieha.Get();
  if (!templateEffect) return;
  auto* effect = dynamic_cast<EffectObject*>(EntityObjectsSystem::Current()->Pop(templateEffect->ID));
  if (!effect) return;
  // Sound and place are set before Enable starts the effect.
  effect->SetSoundKey(tag);
  effect->SetPosition(GetObject().Position());
  effect->Enable();
}

TARNMAIN_COMPONENT(StepCollision);

/*
 * Adds the collision settings to the base effect's fields and stores the primary hit callback.
 */
#include "game/entities/collision_effect.hpp"

#include "engine/physics/collider.hpp"

void CollisionEffect::Fields(engine::FieldVisitor& v) {
  EffectObject::Fields(v);
  v("FriendlyTeam", FriendlyTeam);
  v("nukeCollider", nukeCollider);
  v("enableSoundCollised", enableSoundCollised);
  v("enableSoundCollisedDelay", enableSoundCollisedDelay);
  v("handLocalPosition", handLocalPosition);
  v("quatRotation", quatRotation);
}

void CollisionEffect::SetPrimaryCollised(PrimaryHit callback) {
  primaryCollised = std::move(callback);
  // Reads the member because the parameter has been moved from; an empty callback turns the flag
  // off.
  pc = !primaryCollised.Empty();
}

#pragma once
#include <string>

#include "game/entities/effect_object.hpp"

/// An effect that strikes what it touches: a projectile or an area. It reports each hit to the callbacks the caster
/// attached, or to one primary callback that replaces the normal handling, and never strikes the friendly team.
class CollisionEffect : public EffectObject {
 public:
  /// Called with the point of each hit; dropped when the effect is switched off.
  OnCollisionSubmit OnCollised;
  /// Replaces the normal hit handling when set: the body hit and the point.
  const PrimaryHit& PrimaryCollised() const { return primaryCollised; }
  void SetPrimaryCollised(PrimaryHit callback);
  /// Characters of this team are never hit; -1 for none.
  int FriendlyTeam = -1;
  /// The trigger that detects hits.
  engine::Ref<engine::Collider> nukeCollider;
  /// The impact sound and its delay.
  std::string enableSoundCollised;
  float enableSoundCollisedDelay = 0;
  /// The pose in the hand while held.
  engine::Vec3 handLocalPosition{0};
  engine::Quat quatRotation{1, 0, 0, 0};

  void Fields(engine::FieldVisitor& v) override;

 protected:
  PrimaryHit primaryCollised;
  bool pc = false;
};

#pragma once
#include <string>

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/entities/character_entity.hpp"

/// The fighting character kind: action queue, attacks, rolls, parries, backstabs, staggers, spells, statuses,
/// falling, death and resurrection. The registry creates it for NPC bodies without a brain.
class ControllableCharacter : public CharacterEntity {
 public:
  /// The special attack last started.
  int latestSealedSpell = 0;
  /// The kind of the action under way: 1 attack, 2 roll, 3 cast, 4 parry, 5 special.
  int executionEventPQ = 0;
  /// While set, an attack does not turn the character toward its target during its wind-up.
  bool DoNotCurveRot = false;

  /// Queues action `nE` (1 attack, 2 roll, 3 cast, 4 parry, 5 special).
  virtual void SetNextEvent(int) { engine::Unbuilt("ControllableCharacter::SetNextEvent"); }
  /// Plays combo hit `number` of the attack set at once.
  virtual void SimpleAttack(int) { engine::Unbuilt("ControllableCharacter::SimpleAttack"); }
  /// The timed attack that deals the hits of `hit`.
  virtual engine::Routine AttackRoutine(HitInfo) {
    engine::Unbuilt("ControllableCharacter::AttackRoutine");
    return {};
  }
  /// The same attack shown on a copy, without its hits.
  virtual engine::Routine Net_AttackRoutine(HitInfo) {
    engine::Unbuilt("ControllableCharacter::Net_AttackRoutine");
    return {};
  }
  /// The death itself: lock dropped, damage ignored, `dead` set, the action stopped.
  virtual void ExecuteEntityDeath(const std::string&) { engine::Unbuilt("ControllableCharacter::ExecuteEntityDeath"); }
  /// An attack ended.
  virtual void AfterAttack() { engine::Unbuilt("ControllableCharacter::AfterAttack"); }
  /// A cast ended.
  virtual void AfterCastSpell() { engine::Unbuilt("ControllableCharacter::AfterCastSpell"); }
  /// The turn toward the target during an attack's wind-up.
  virtual void CustomRotation(float) { engine::Unbuilt("ControllableCharacter::CustomRotation"); }
  /// The falling death; `afterFall` runs at its end.
  virtual void DeadFalling(engine::Action<> afterFall) {
    engine::Unbuilt("ControllableCharacter::DeadFalling");
    afterFall();
  }
  /// Floating damage text only.
  virtual void DamageView(int, engine::Vec3, bool) { engine::Unbuilt("ControllableCharacter::DamageView"); }
};

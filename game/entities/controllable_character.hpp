#pragma once
#include "engine/core/log.hpp"
#include "game/entities/character_entity.hpp"

/// The fighting character kind: action queue, attacks, rolls, parries, backstabs, staggers, spells, statuses,
/// falling, death and resurrection. The registry creates it for NPC bodies without a brain.
class ControllableCharacter : public CharacterEntity {
 public:
  /// Fades the body out through the animator's fade-out trigger.
  virtual void FadeOut() { engine::Unbuilt("ControllableCharacter::FadeOut"); }
};

#include "game/motion/input/local_player_input.hpp"

#include "engine/core/log.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"

namespace {
CharacterEntity* LocalPlayer() {
  return EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
}
}  // namespace

bool LocalPlayerTargetLocked() {
  engine::Unbuilt("LocalPlayerTargetLocked");
  return false;
}

MovementComponent* LocalPlayerMovement() {
  CharacterEntity* entity = LocalPlayer();
  return entity ? entity->MovementComponent.get() : nullptr;
}

void LocalPlayerSprint(bool) { engine::Unbuilt("LocalPlayerSprint"); }

/*
 * Answers the input code's questions about the local player by looking the entity up by GUID on
 * each call, so no pointer is kept that could go stale when the entity is replaced.
 */
#include "game/motion/input/local_player_input.hpp"

#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"

namespace {
CharacterEntity* LocalPlayer() {
  return EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
}
}  // namespace

bool LocalPlayerTargetLocked() {
  CharacterEntity* entity = LocalPlayer();
  return entity && entity->InfoComponent->TargetLocked;
}

MovementComponent* LocalPlayerMovement() {
  CharacterEntity* entity = LocalPlayer();
  return entity ? entity->MovementComponent.get() : nullptr;
}

void LocalPlayerSprint(bool sprint) {
  CharacterEntity* entity = LocalPlayer();
  if (!entity || !entity->MovementComponent) return;
  // A busy character may stop sprinting but not start.
  if (sprint && entity->ChangePositionAndEventsLocked()) sprint = false;
  // Reached for a refused start as well, so a busy character that is already sprinting is stopped.
  entity->MovementComponent->Sprint(sprint);
}

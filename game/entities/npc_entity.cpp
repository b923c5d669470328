/*
 * Sets the Local flag on construction and leaves revival empty.
 */
#include "game/entities/npc_entity.hpp"

#include "game/entities/components/info_component.hpp"

NpcEntity::NpcEntity() { InfoComponent->Local = true; }

void NpcEntity::ExecuteRessurection(bool /*immediately*/) {}

#include "game/entities/main_character_entity.hpp"

#include "engine/core/log.hpp"

void MainCharacterEntity::DeadBy(int) { engine::Unbuilt("MainCharacterEntity::DeadBy"); }

#include "game/entities/construction_entity.hpp"

#include "engine/core/log.hpp"

void ConstructionEntity::SetData(std::shared_ptr<NPCData>) { engine::Unbuilt("ConstructionEntity::SetData"); }
void ConstructionEntity::Begin() { engine::Unbuilt("ConstructionEntity::Begin"); }

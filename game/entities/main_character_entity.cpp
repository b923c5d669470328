#include "game/entities/main_character_entity.hpp"

#include "engine/core/log.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/online/stream_component.hpp"

void MainCharacterEntity::DeadBy(int) { engine::Unbuilt("MainCharacterEntity::DeadBy"); }

void MainCharacterEntity::SyncEvent(int globalIndex, const std::string& v) {
  if (!InfoComponent || !InfoComponent->Sync()) return;
  if (auto* stream = StreamComponent.Get()) stream->SyncEvent(globalIndex, v);
}

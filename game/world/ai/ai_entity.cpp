#include "game/world/ai/ai_entity.hpp"

#include "engine/core/log.hpp"

void AIEntity::SetDataAI(std::shared_ptr<NPCData>, int, bool, bool) { engine::Unbuilt("AIEntity::SetDataAI"); }
void AIEntity::SetDrop(const std::vector<std::int32_t>&, const std::vector<std::uint32_t>&,
                       const std::vector<std::int32_t>&, const std::vector<float>&, const std::vector<bool>&) {
  engine::Unbuilt("AIEntity::SetDrop");
}
void AIEntity::Brain(bool) { engine::Unbuilt("AIEntity::Brain"); }
void AIEntity::Cancel() { engine::Unbuilt("AIEntity::Cancel"); }

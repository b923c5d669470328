#include "game/world/ai/ai_entity.hpp"

#include "engine/core/log.hpp"

void AIEntity::SetDataAI(std::shared_ptr<NPCData>, int, bool, bool) { engine::Unbuilt("AIEntity::SetDataAI"); }
void AIEntity::SetDrop(const std::vector<std::int32_t>&, const std::vector<std::uint32_t>&,
                       const std::vector<std::int32_t>&, const std::vector<float>&, const std::vector<bool>&) {
  engine::Unbuilt("AIEntity::SetDrop");
}

int AIEntity::GetCurrentState() const {
  engine::Unbuilt("AIEntity::GetCurrentState");
  return -1;
}
void AIEntity::Brain(bool) { engine::Unbuilt("AIEntity::Brain"); }
std::vector<std::string> AIEntity::Net_GetAgrListStr() const {
  engine::Unbuilt("AIEntity::Net_GetAgrListStr");
  return {};
}
std::vector<std::int32_t> AIEntity::Net_GetAgrListInt() const {
  engine::Unbuilt("AIEntity::Net_GetAgrListInt");
  return {};
}
void AIEntity::NET_SetAndApplyHP(int, float, std::vector<std::string>, std::vector<std::int32_t>) {
  engine::Unbuilt("AIEntity::NET_SetAndApplyHP");
}
void AIEntity::TransferResult(bool, ::StreamComponent*) { engine::Unbuilt("AIEntity::TransferResult"); }
void AIEntity::Net_CreateNewStream(std::string) { engine::Unbuilt("AIEntity::Net_CreateNewStream"); }

/*
 * Answers the fog registry's static calls and the cancelling of a boss fight by passing the
 * method's name to engine::Unbuilt. Available also returns false, so a caller that asks first is
 * told there is no registry.
 */
#include "engine/core/log.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"

void GlobalFogMasterInstance::PrepareFogs() { engine::Unbuilt("GlobalFogMasterInstance::PrepareFogs"); }
void InteractiveBossFight::CancelBF() { engine::Unbuilt("InteractiveBossFight::CancelBF"); }

TARNMAIN_COMPONENT(GlobalFogMaster);
TARNMAIN_COMPONENT(InteractiveBossFight);
bool GlobalFogMasterInstance::Available() {
  engine::Unbuilt("GlobalFogMasterInstance::Available");
  return false;
}
void GlobalFogMasterInstance::ActivateEvent(int, const std::string&) {
  engine::Unbuilt("GlobalFogMasterInstance::ActivateEvent");
}
void GlobalFogMasterInstance::ReadyEventBF(int) { engine::Unbuilt("GlobalFogMasterInstance::ReadyEventBF"); }

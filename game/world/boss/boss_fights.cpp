#include "engine/core/log.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"

void GlobalFogMasterInstance::PrepareFogs() { engine::Unbuilt("GlobalFogMasterInstance::PrepareFogs"); }
void InteractiveBossFight::CancelBF() { engine::Unbuilt("InteractiveBossFight::CancelBF"); }

TARNMAIN_COMPONENT(GlobalFogMaster);
TARNMAIN_COMPONENT(InteractiveBossFight);

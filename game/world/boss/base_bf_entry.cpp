/*
 * Gives fog entries their shared baseline: preparing stores the fog and sets the flag that
 * shutting down clears.
 */
#include "game/world/boss/base_bf_entry.hpp"

#include "game/world/boss/interactive_boss_fight.hpp"

void BaseBFEntry::Prewarm(InteractiveBossFight* fog) {
  interactiveBossFight.Reset(fog);
  actived = true;
}

void BaseBFEntry::ShutDown(bool) { actived = false; }

TARNMAIN_COMPONENT(BaseBFEntry);

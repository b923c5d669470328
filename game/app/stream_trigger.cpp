/*
 * Both trigger callbacks leave the collider unused and pass their own name to `engine::Unbuilt`.
 */
#include "game/app/stream_trigger.hpp"

#include "engine/core/log.hpp"

void StreamTrigger::OnTriggerEnter(engine::Collider&) { engine::Unbuilt("StreamTrigger::OnTriggerEnter"); }
void StreamTrigger::OnTriggerExit(engine::Collider&) { engine::Unbuilt("StreamTrigger::OnTriggerExit"); }

TARNMAIN_COMPONENT(StreamTrigger);

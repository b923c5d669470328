#include "game/world/interactive/interactive_quest_start_dialogue.hpp"

#include "engine/core/log.hpp"

void InteractiveQuestStartDialogue::SetActionUse(float, float, float, engine::Action<>) {
  engine::Unbuilt("InteractiveQuestStartDialogue::SetActionUse");
}
void InteractiveQuestStartDialogue::Disable() { engine::Unbuilt("InteractiveQuestStartDialogue::Disable"); }

TARNMAIN_COMPONENT(InteractiveQuestStartDialogue);

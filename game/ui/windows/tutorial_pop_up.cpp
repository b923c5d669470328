// The inventory tutorial as the world calls it; its steps come with its own turn.
#include "game/ui/windows/tutorial_pop_up.hpp"

#include "engine/core/log.hpp"

void TutorialPopUp::LookPoint(engine::Object*) { engine::Unbuilt("TutorialPopUp::LookPoint"); }
void TutorialPopUp::Continue() { engine::Unbuilt("TutorialPopUp::Continue"); }

TARNMAIN_COMPONENT(TutorialPopUp);

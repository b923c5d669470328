/*
 * Passes the scene name from the component's fields to the scene loader.
 */
#include "game/app/components/fake_start.hpp"

#include "engine/scene/scene.hpp"

void FakeStart::Start() { engine::Scenes::Load(scene); }

TARNMAIN_COMPONENT(FakeStart);

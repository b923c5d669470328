/*
 * Defines the arena result window's LoadScreen, which only calls `engine::Unbuilt` with its name.
 */
#include "engine/core/log.hpp"
#include "game/ui/hud/arena_result_window.hpp"

void ArenaResultWindow::LoadScreen() { engine::Unbuilt("ArenaResultWindow::LoadScreen"); }

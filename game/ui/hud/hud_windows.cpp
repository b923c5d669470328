#include "engine/core/log.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/preview_location_pop_up.hpp"

void ArenaResultWindow::LoadScreen() { engine::Unbuilt("ArenaResultWindow::LoadScreen"); }
void PreviewLocationPopUp::Show(const std::string&) { engine::Unbuilt("PreviewLocationPopUp::Show"); }

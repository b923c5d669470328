#include "engine/core/log.hpp"
#include "game/ui/hud/preview_location_pop_up.hpp"

void PreviewLocationPopUp::Show(const std::string&) { engine::Unbuilt("PreviewLocationPopUp::Show"); }

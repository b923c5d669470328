#include "game/world/interactive/interactive_loot.hpp"

#include "engine/core/log.hpp"

void InteractiveLoot::SetItemContainers(const std::string&, std::vector<ItemRef>) {
  engine::Unbuilt("InteractiveLoot::SetItemContainers");
}

TARNMAIN_COMPONENT(InteractiveLoot);

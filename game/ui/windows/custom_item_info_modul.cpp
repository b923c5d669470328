#include "game/ui/windows/custom_item_info_modul.hpp"

#include "engine/core/log.hpp"

void CustomItemInfoModul::Enable(bool) { engine::Unbuilt("CustomItemInfoModul::Enable"); }

void CustomItemInfoModul::SetDataByMetaItemAndTriggerSpells(const MetaItemObject&) {
  engine::Unbuilt("CustomItemInfoModul::SetDataByMetaItemAndTriggerSpells");
}

TARNMAIN_COMPONENT(CustomItemInfoModul);

/*
 * Gives MapGridPlacer and BoxPlacer their component entries and method bodies that pass their own
 * names to engine::Unbuilt; Init also returns its own object, so a call can be chained on it.
 */
#include "engine/core/log.hpp"
#include "game/world/interactive/box_placer.hpp"
#include "game/world/interactive/map_grid_placer.hpp"

void MapGridPlacer::Enable(int) { engine::Unbuilt("MapGridPlacer::Enable"); }
void MapGridPlacer::Disable(int) { engine::Unbuilt("MapGridPlacer::Disable"); }

BoxPlacer* BoxPlacer::Init(const WorldOfBox*, int, int) {
  engine::Unbuilt("BoxPlacer::Init");
  return this;
}
void BoxPlacer::SetTransform(engine::Object*) { engine::Unbuilt("BoxPlacer::SetTransform"); }
void BoxPlacer::ShutDown() { engine::Unbuilt("BoxPlacer::ShutDown"); }

TARNMAIN_COMPONENT(MapGridPlacer);
TARNMAIN_COMPONENT(BoxPlacer);

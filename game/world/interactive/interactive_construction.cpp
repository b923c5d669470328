/*
 * Adds the authored lock targets to the fields the body already exposes.
 */
#include "game/world/interactive/interactive_construction.hpp"

void InteractiveConstruction::Fields(engine::FieldVisitor& v) {
  EntityWrapper::Fields(v);
  v("lockTargets", lockTargets);
}

TARNMAIN_COMPONENT(InteractiveConstruction);

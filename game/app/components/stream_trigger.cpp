/*
 * Turns the sphere's contacts into zone switching: the volume's object name is parsed as a number,
 * and entering or leaving it enables or disables that zone.
 */
#include "game/app/components/stream_trigger.hpp"

#include "engine/core/text.hpp"
#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/world/interactive/map_grid_placer.hpp"

namespace {
/// The zone a volume stands for; none for any other collider the sphere meets.
std::optional<int> ZoneOf(engine::Collider& volume) { return engine::text::ToInt(volume.GetObject().Name()); }
}  // namespace

void StreamTrigger::Fields(engine::FieldVisitor& v) { v("mp", mp); }

void StreamTrigger::OnTriggerEnter(engine::Collider& other) {
  auto zone = ZoneOf(other);
  // Presence is tested, not the value, so zone 0 counts too.
  if (auto* placer = mp.Get(); placer && zone) placer->Enable(*zone);
}

void StreamTrigger::OnTriggerExit(engine::Collider& other) {
  auto zone = ZoneOf(other);
  if (auto* placer = mp.Get(); placer && zone) placer->Disable(*zone);
}

TARNMAIN_COMPONENT(StreamTrigger);

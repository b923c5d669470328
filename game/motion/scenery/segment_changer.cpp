/*
 * Links trigger volumes to switchable groups of scene objects. Each changer subscribes to its
 * listed callers when created, so the list must be filled by then; a caller raises its two index
 * lists on entry and the changer sets the groups active or inactive.
 */
#include "game/motion/scenery/segment_changer.hpp"

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/progression/player_entity.hpp"

void SegmentCaller::Fields(engine::FieldVisitor& v) {
  v("wantedSegmentIndex", wantedSegmentIndex);
  v("disableSegmentIndex", disableSegmentIndex);
}

void SegmentCaller::OnTriggerEnter(engine::Collider& col) {
  auto* body = col.GetObject().GetComponent<HumanoidWrapper>();
  // Other characters carry the same component, so the owner's GUID decides.
  if (!body || body->OwnerGUID != PlayerEntity::MainCharacterGUID()) return;
  ChangeSegment(wantedSegmentIndex, disableSegmentIndex);
}

void SegmentChanger::Fields(engine::FieldVisitor& v) {
  v("callers", callers);
  v("parentDisableGroup", parentDisableGroup);
}

void SegmentChanger::SubscribeAll() {
  for (auto& caller : callers)
    if (auto* live = caller.Get())
      live->ChangeSegment +=
          engine::Action<std::vector<std::int32_t>, std::vector<std::int32_t>>(this, &SegmentChanger::DoSome);
}

void SegmentChanger::ClearCaller() {
  for (auto& caller : callers)
    if (auto* live = caller.Get()) live->ChangeSegment.Clear();
}

void SegmentChanger::SetGroup(std::int32_t index, bool active) {
  // An index outside the list is ignored, so one bad entry does not stop the rest.
  if (index < 0 || index >= static_cast<std::int32_t>(parentDisableGroup.size())) return;
  if (auto* group = parentDisableGroup[index].Get()) group->SetActive(active);
}

void SegmentChanger::DoSome(std::vector<std::int32_t> wanted, std::vector<std::int32_t> disabled) {
  for (std::int32_t index : wanted) SetGroup(index, true);
  for (std::int32_t index : disabled) SetGroup(index, false);
}

TARNMAIN_COMPONENT(SegmentCaller);
TARNMAIN_COMPONENT(SegmentChanger);

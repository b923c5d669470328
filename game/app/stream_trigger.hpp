#pragma once
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "game/world/interactive/map_grid_placer.hpp"

/// The trigger on the camera's streaming sphere: the zone volumes it meets are named by their zone index, and the
/// world's placer shows a zone while the sphere overlaps its volume.
class StreamTrigger : public engine::Component {
 public:
  /// The zone placer of the world.
  engine::Ref<MapGridPlacer> mp;

  void OnTriggerEnter(engine::Collider& collider) override;
  void OnTriggerExit(engine::Collider& collider) override;
};

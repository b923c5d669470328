#pragma once
#include "engine/scene/component.hpp"

/// The scene's map-grid prop streamer: zones of props taken from its pool as the camera's streaming sphere passes.
class MapGridPlacer : public engine::Component {
 public:
  /// Puts out one pooled object per entry of that zone, at the zone's stored places.
  void Enable(int zone);
  /// Returns every object the zone has out to the pool.
  void Disable(int zone);
};

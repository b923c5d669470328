#pragma once
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

class MapGridPlacer;

/// On the camera's streaming sphere: switches the world's streamed zones on and off as the sphere passes over the
/// zone volumes, which are named by their zone index in decimal.
class StreamTrigger : public engine::Component {
 public:
  /// The world's zone placer.
  engine::Ref<MapGridPlacer> mp;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
};

#pragma once
#include <string>
#include <vector>

#include "game/motion/appearance/entity_wrapper.hpp"

/// The body of a siege construction placed in a scene.
class InteractiveConstruction : public EntityWrapper {
 public:
  /// The objects that the camera and mobs lock onto; switched off when the construction falls.
  std::vector<engine::Ref<engine::Object>> lockTargets;

  void Fields(engine::FieldVisitor& v) override;
};

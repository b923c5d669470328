#pragma once
#include <vector>

#include "engine/core/life.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"

/// The body of a siege construction placed in a scene. The construction entity finds it on its body, writes its
/// owner and switches the lock targets off when the construction falls.
///
/// Authored fields: those of the body, and "lockTargets".
class InteractiveConstruction : public EntityWrapper {
 public:
  std::vector<engine::Ref<engine::Object>> lockTargets;

  void Fields(engine::FieldVisitor& v) override;
};

#pragma once
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

class EffectObject;

/// A trigger on a foot that spawns a step effect when it touches a tagged surface; the surface's tag is the
/// effect's sound key. It fires once per touch, until some collider leaves it.
class StepCollision : public engine::Component {
 public:
  /// The tag of surfaces that make no step.
  static constexpr const char* kUntagged = "Untagged";

  /// Set from a touch until the next exit.
  bool triggered = false;
  /// The step effect's template; its `ID` is the pool id.
  engine::Ref<EffectObject> stepVieha;

  void OnTriggerEnter(engine::Collider& col) override;
  void OnTriggerExit(engine::Collider&) override { triggered = false; }
  void Fields(engine::FieldVisitor& v) override;
};

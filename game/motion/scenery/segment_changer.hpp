#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

/// A trigger volume that, when the local player's body enters it, asks its changers to show some groups of scene
/// objects and hide others.
class SegmentCaller : public engine::Component {
 public:
  /// Raised with the groups to show and the groups to hide; its changers subscribe.
  engine::Event<std::vector<std::int32_t>, std::vector<std::int32_t>> ChangeSegment;
  std::vector<std::int32_t> wantedSegmentIndex;
  std::vector<std::int32_t> disableSegmentIndex;

  void OnTriggerEnter(engine::Collider& col) override;
  void Fields(engine::FieldVisitor& v) override;
};

/// Owns groups of scene objects, addressed by index, and shows and hides them as its callers ask.
class SegmentChanger : public engine::Component {
 public:
  std::vector<engine::Ref<SegmentCaller>> callers;
  std::vector<engine::Ref<engine::Object>> parentDisableGroup;

  void OnCreate() override { SubscribeAll(); }
  void SubscribeAll();
  void ClearCaller();
  /// Shows the wanted groups, then hides the disabled ones: a group in both ends hidden.
  void DoSome(std::vector<std::int32_t> wanted, std::vector<std::int32_t> disabled);
  void Fields(engine::FieldVisitor& v) override;

 private:
  void SetGroup(std::int32_t index, bool active);
};

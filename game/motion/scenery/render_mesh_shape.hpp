#pragma once
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

namespace engine {
class SkinnedMeshRenderer;
}

/// Pulses one blend shape of a mesh: a quick rise to full weight and back, then a pause that alternates between
/// its authored length and one second more (or less).
class RenderMeshShape : public engine::Component {
 public:
  /// Seconds of each half of a pulse, and the weight gained per second while rising.
  static constexpr float kHalfPulse = 0.08f, kRise = 1200, kFullWeight = 100;
  static constexpr float kLongestPause = 3;

  engine::Ref<engine::SkinnedMeshRenderer> render;
  int indexShape = 0;
  /// Seconds since the last pulse ended.
  float time = 0;
  /// Seconds into the current pulse; 0 between pulses.
  float reversedTime = 0;
  /// The pause before the next pulse, in seconds.
  float endTime = 2.653f;

  void LateUpdate() override;
  /// Advances the pulse by the frame's time.
  void SetTime();
  void Fields(engine::FieldVisitor& v) override;
};

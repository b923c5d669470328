/*
 * Runs two clocks in turn: time counts the pause, and once it passes endTime, reversedTime drives
 * the pulse until both are reset.
 */
#include "game/motion/scenery/render_mesh_shape.hpp"

#include "engine/core/time.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

void RenderMeshShape::Fields(engine::FieldVisitor& v) {
  v("render", render);
  v("indexShape", indexShape);
  v("endTime", endTime);
}

void RenderMeshShape::LateUpdate() {
  time += engine::Time::DeltaTime();
  SetTime();
}

void RenderMeshShape::SetTime() {
  if (time <= endTime) return;
  float r = reversedTime;
  const float step = engine::Time::DeltaTime();
  float weight = 0;
  if (r <= kHalfPulse) {
    r += step;
    // At 0.05 s into the pulse the weight is 60.
    weight = kRise * r;
  } else if (r <= 2 * kHalfPulse) {
    r += step;
    // At 0.12 s it is back to 52.
    weight = kFullWeight - kRise * (r - kHalfPulse);
  } else {
    time = 0;
    reversedTime = 0;
    // The default 2.653 becomes 3.653, then 2.653 again.
    endTime = endTime < kLongestPause ? endTime + 1 : endTime - 1;
    if (auto* mesh = render.Get()) mesh->SetBlendShapeWeight(indexShape, 0);
    return;
  }
  reversedTime = r;
  if (auto* mesh = render.Get()) mesh->SetBlendShapeWeight(indexShape, weight);
}

TARNMAIN_COMPONENT(RenderMeshShape);

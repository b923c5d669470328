#pragma once
#include <memory>
#include <vector>

#include "engine/core/action.hpp"

/// One countdown: its callback runs once when the counted time reaches the full length.
class TimeElement {
 public:
  float cTime = 0;
  float fTime = 0;
  engine::Action<> timeEnded;
};

/// An entity's countdowns, advanced by its frame step. All are advanced before any callback runs; a callback may
/// add countdowns, which are first advanced on the next `Render`.
class TimeRenderComponent {
 public:
  std::vector<std::shared_ptr<TimeElement>> elements;
  std::vector<std::shared_ptr<TimeElement>> toOut;

  void AddToRender(float fullTime, engine::Action<> afterCompleted);
  void Render(float delta);
  void RenderOut();
};

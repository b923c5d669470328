/*
 * Advances an entity's countdowns and, after the whole pass, runs the callbacks of those that have
 * ended.
 */
#include "game/entities/components/time_render_component.hpp"

#include <algorithm>

void TimeRenderComponent::AddToRender(float fullTime, engine::Action<> afterCompleted) {
  auto element = std::make_shared<TimeElement>();
  element->fTime = fullTime;
  element->timeEnded = std::move(afterCompleted);
  elements.push_back(std::move(element));
}

void TimeRenderComponent::Render(float delta) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    auto& element = elements[i];
    element->cTime += delta;
    if (element->cTime >= element->fTime) toOut.push_back(element);
  }
  RenderOut();
}

void TimeRenderComponent::RenderOut() {
  if (toOut.empty()) return;
  auto ended = std::move(toOut);
  toOut.clear();
  for (auto& element : ended) {
    auto callback = element->timeEnded;
    callback();
    // Looked up by identity after the callback, since a callback that adds countdowns can
    // reallocate `elements` and make any earlier iterator stale.
    auto found = std::find(elements.begin(), elements.end(), element);
    if (found != elements.end()) elements.erase(found);
  }
}

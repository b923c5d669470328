#include "game/entities/status/regen_ticker.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

void BaseTickElement::Tick(float) { engine::Unbuilt("BaseTickElement::Tick"); }
float BaseTickElement::Percent() const { return maxValue > 0 ? currentValue / maxValue : 0; }
void BaseTickElement::SetCurrentPercent(int percent) {
  currentValue = maxValue * (static_cast<float>(percent) / 100.0f);
}

void RegenTicker::AddTickElements(const std::vector<std::shared_ptr<BaseTickElement>>& added) {
  elements.insert(elements.end(), added.begin(), added.end());
}

void RegenTicker::RemoveTickElement(const std::shared_ptr<BaseTickElement>& element) {
  auto found = std::find(elements.begin(), elements.end(), element);
  if (found != elements.end()) elements.erase(found);
}

void RegenTicker::Tick() {
  // A tick may remove elements (a death clears an entity): walk a copy.
  auto snapshot = elements;
  for (auto& element : snapshot) element->Tick(engine::Time::FixedStep());
}

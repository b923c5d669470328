/*
 * Creates the four shared values and applies lists of costs or amounts to them by index.
 */
#include "game/entities/components/stat_component.hpp"

#include <algorithm>

StatComponent::StatComponent() {
  for (int i = 0; i < 4; ++i) BaseTickElements.push_back(std::make_shared<BaseTickElement>());
}

void StatComponent::DecreaseFull(const std::vector<int>& costs) {
  // The shorter length wins: two costs touch health and mana only, and a fifth is ignored.
  std::size_t count = std::min(costs.size(), BaseTickElements.size());
  for (std::size_t i = 0; i < count; ++i) BaseTickElements[i]->RemoveCurrent(costs[i]);
}

void StatComponent::Restore(const std::vector<int>& amounts) {
  std::size_t count = std::min(amounts.size(), BaseTickElements.size());
  for (std::size_t i = 0; i < count; ++i) BaseTickElements[i]->AddCurrent(amounts[i]);
}

bool StatComponent::CanPay(const std::vector<int>& costs) const {
  for (std::size_t i = 0; i < 3; ++i) {
    // A missing cost counts as 0. An exact match is enough: 30 mana pays a cost of 30.
    int cost = i < costs.size() ? costs[i] : 0;
    if (BaseTickElements[i]->Current < cost) return false;
  }
  return true;
}

void StatComponent::AllFreeze(bool frozen) {
  for (auto& element : BaseTickElements) element->freeze = frozen;
}

#pragma once
#include <memory>
#include <vector>

#include "game/entities/status/base_tick_element.hpp"

/// Every registered entity's four bounded values, ticked each physics step in list order.
class RegenTicker {
 public:
  void AddTickElements(const std::vector<std::shared_ptr<BaseTickElement>>& elements);
  void RemoveTickElement(const std::shared_ptr<BaseTickElement>& element);
  void Clear() { elements.clear(); }
  /// Ticks every element by the physics step.
  void Tick();
  std::size_t Count() const { return elements.size(); }

  std::vector<std::shared_ptr<BaseTickElement>> elements;

 private:
  /// The memory of the last tick's copy of `elements`.
  std::vector<std::shared_ptr<BaseTickElement>> walked;
};

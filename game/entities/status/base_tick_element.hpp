#pragma once
#include "engine/core/action.hpp"

/// A bounded regenerating value: health, mana, stamina or balance.
class BaseTickElement {
 public:
  float currentValue = 0;
  float maxValue = 0;
  /// Regenerated per tick.
  float regeneration = 0;
  /// Raised with the new fraction when the value changes.
  engine::Event<float> Changed;

  /// Advances regeneration by the step, in seconds.
  void Tick(float step);
  /// Current over maximum, 0 to 1.
  float Percent() const;
  /// Sets the current value to that percentage of the maximum; raises nothing.
  void SetCurrentPercent(int percent);
};

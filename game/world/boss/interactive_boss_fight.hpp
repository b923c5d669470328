#pragma once
#include "engine/scene/component.hpp"

/// A fog gate with its boss fight.
class InteractiveBossFight : public engine::Component {
 public:
  /// Aborts the fight: its music, its entry script, the player's boss-fight state and the boss's brain.
  void CancelBF();
};

#pragma once
#include <array>
#include <memory>
#include <vector>

#include "game/entities/status/base_tick_element.hpp"

/// An entity's bounded values and defences.
class StatComponent {
 public:
  static constexpr int kHealth = 0, kMana = 1, kStamina = 2, kBalance = 3;

  StatComponent();
  /// 0 health, 1 mana, 2 stamina, 3 balance.
  std::vector<std::shared_ptr<BaseTickElement>> BaseTickElements;
  /// Physical, magical.
  std::array<int, 2> Defence{0, 0};
};

#pragma once
#include <array>
#include <memory>
#include <vector>

#include "game/entities/status/base_tick_element.hpp"

/// An entity's four regenerating values and its defence pair. The values are shared records: the ticker and the
/// HUD hold them by identity for as long as the entity lives.
class StatComponent {
 public:
  static constexpr int kHealth = 0, kMana = 1, kStamina = 2, kBalance = 3;

  StatComponent();
  /// 0 health, 1 mana, 2 stamina, 3 balance.
  std::vector<std::shared_ptr<BaseTickElement>> BaseTickElements;
  /// 0 physical, 1 magical.
  std::array<int, 2> Defence{1, 1};

  BaseTickElement& Health() const { return *BaseTickElements[kHealth]; }
  BaseTickElement& Mana() const { return *BaseTickElements[kMana]; }
  BaseTickElement& Stamina() const { return *BaseTickElements[kStamina]; }
  BaseTickElement& Balance() const { return *BaseTickElements[kBalance]; }

  void SetDefence(std::array<int, 2> defence) { Defence = defence; }
  /// Spends each cost on the value of its index.
  void DecreaseFull(const std::vector<int>& costs);
  /// Adds each amount to the value of its index.
  void Restore(const std::vector<int>& amounts);
  void Restore(int hp) { Health().AddCurrent(hp); }
  void Damage(int hp) { Health().RemoveCurrent(hp); }
  void DecreaseStamina(int amount) { Stamina().RemoveCurrent(amount); }
  void ChangeHpRegenValue(int value) { Health().SetRegenValue(value); }
  void ChangeManaRegenValue(int value) { Mana().SetRegenValue(value); }
  void ChangeStaminaRegenValue(int value) { Stamina().SetRegenValue(value); }
  /// False as soon as health, mana or stamina is below its cost; a fourth cost is not tested.
  bool CanPay(const std::vector<int>& costs) const;
  void AllFreeze(bool frozen);
};

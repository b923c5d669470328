#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/entities/status/tick_status.hpp"

class CharacterEntity;
class MetaSpell;

/// The timed statuses on one entity: stacking, groups, ageing in 0.1 s steps, periodic ticks and removal, and the
/// stat sums that combat and the windows ask for. Statuses are shared records, so a status that leaves the list
/// while its tick runs stays readable.
class StatusComponent {
 public:
  static constexpr float kStep = 0.1f;
  /// Status types with a meaning of their own.
  static constexpr int kHealthTick = 0, kManaTick = 1, kStaminaTick = 2, kPhysicalAttackPercent = 3,
                       kMagicalAttackPercent = 4, kPhysicalDefencePercent = 5, kMagicalDefencePercent = 6,
                       kMagicalDefenceFlat = 8, kPhysicalDefenceFlat = 9, kStun = 15, kPhysicalSilence = 16,
                       kMagicalSilence = 17, kSlow = 18, kUndead = 19, kShieldDefence = 21, kStunResistance = 22,
                       kMentalResistance = 23, kDecreaseMpCost = 26, kIncreaseMpCost = 27, kHealingPower = 28,
                       kCriticalSpell = 29, kHitSpell = 30, kChanceHitSpell = 31, kReflect = 35, kHpBoost = 36,
                       kMpBoost = 37, kPhysicalAttackFlat = 47, kMagicalAttackFlat = 48, kExpBoost = 50,
                       kEnergyDecrease = 51, kStaminaRegen = 52, kPhysicalCritChance = 101, kPhysicalCritPower = 102,
                       kMagicalCritChance = 111, kMagicalCritPower = 112;

  explicit StatusComponent(CharacterEntity* owner) : C_Ent(owner) {}

  /// Raised when the set of statuses changes.
  engine::Event<> TickStatusShift;
  /// Raised after each periodic tick with the whole list.
  engine::Event<const std::vector<std::shared_ptr<TickStatus>>&> TickStatusRedraw;
  std::vector<std::shared_ptr<TickStatus>> tickStatus;
  CharacterEntity* C_Ent = nullptr;
  int numpriority = 0;
  /// Statuses queued for removal.
  std::vector<std::shared_ptr<TickStatus>> ts;
  float reqdelta = kStep;
  float currentDelta = 0;
  float ostatok = 0;

  const std::vector<std::shared_ptr<TickStatus>>& getAllStatus() const { return tickStatus; }

  void AddStackStatus(const std::shared_ptr<MetaSpell>& metaSpell, int indexDefine, int lvlspell,
                      const std::string& sender);
  void RemoveByType(int type);
  void RemoveGroup(int replacing, int metaID);
  void ClearPassive();
  void RemoveAll();
  void Execute(float delta);
  void CheckClear();
  void ChangeTickElem(const std::shared_ptr<TickStatus>& status);
  /// A periodic value for the owner to add, or to remove on the sender's behalf.
  void AddTickElem(const std::vector<int>& type, const std::vector<int>& val);
  void RemoveTickElem(const std::string& sender, const std::vector<int>& type, const std::vector<int>& val);

  // Sums.
  int CollectSumByType(int type) const;
  int CollectSumByIndexType(int type) const;
  int CollectSumByBoostIndex(int boostIndex, int type) const;
  bool FindTypeExist(int type) const;
  bool CollectStun() const { return FindTypeExist(kStun); }
  bool CollectPhysicalSilence() const { return FindTypeExist(kPhysicalSilence); }
  bool CollectMagicalSilence() const { return FindTypeExist(kMagicalSilence); }
  bool CollectSlow() const { return FindTypeExist(kSlow); }
  bool CollectUndead() const { return FindTypeExist(kUndead); }
  int CollectStunResistance_Val() const { return CollectSumByType(kStunResistance); }
  int CollectMentalResistance_Val() const { return CollectSumByType(kMentalResistance); }
  int CollectShieldDefence_Val() const { return CollectSumByType(kShieldDefence); }
  int CollectDecreaseMpCostPercent_Percent() const { return CollectSumByType(kDecreaseMpCost); }
  int CollectIncreaseMpCost_Percent() const { return CollectSumByType(kIncreaseMpCost); }
  int CollectHealingPower_Percent() const { return CollectSumByType(kHealingPower); }
  int CollectPAR(int bs, int rune, int boostIndex, int boostSecondary) const;
  int CollectMAR(int bs, int rune, int boostIndex, int boostSecondary) const;
  int CollectPD(int bs, int passiveTypeArmor, int weaponType) const;
  int CollectMD(int bs, int passiveTypeArmor, int weaponType) const;
  int CollectPhysicalCritChance_Percent(int weapon, int armor) const {
    return Scoped(kPhysicalCritChance, weapon, armor);
  }
  int CollectPhysicalCritPower_Percent(int weapon, int armor) const {
    return Scoped(kPhysicalCritPower, weapon, armor);
  }
  int CollectMagicalCritChance_Percent(int weapon, int armor) const {
    return Scoped(kMagicalCritChance, weapon, armor);
  }
  int CollectMagicalCritPower_Percent(int weapon, int armor) const { return Scoped(kMagicalCritPower, weapon, armor); }
  int CollectReflect_Percent(int armor) const { return Scoped(kReflect, -1, armor); }
  int CollectHP_boost(int armor) const { return Scoped(kHpBoost, -1, armor); }
  int CollectMP_boost(int armor) const { return Scoped(kMpBoost, -1, armor); }
  float CollectStaminaRegVal(int armor) const { return static_cast<float>(Scoped(kStaminaRegen, -1, armor)) / 100.0f; }
  int CollectExpBoost(std::uint32_t baza) const;
  float CollectEnergyDecrease(float baza) const;

 private:
  /// The signed sum plus the weapon- and armour-scoped sums of the indices that are not -1.
  int Scoped(int type, int weapon, int armor) const;
  int Attack(int bs, int rune, int w, int a, int percentType, int flatType) const;
  int DefenceOf(int bs, int a, int w, int percentType, int flatType) const;
  int B(int index, int type) const { return index == -1 ? 0 : CollectSumByBoostIndex(index, type); }
  int P(int index, int type, int bs) const;
  void Queue(const std::shared_ptr<TickStatus>& status) { ts.push_back(status); }
};

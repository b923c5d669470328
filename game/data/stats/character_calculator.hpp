#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/action.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/stats/char_characteristics.hpp"

/// Turns level, attributes and equipped items into the values combat uses and the attribute window shows. It keeps
/// the attributes it is given and changes their current values as items with attribute bonuses come and go. All
/// arithmetic is single precision; a real value becomes whole by truncation toward zero.
class CharacterCalculator {
 public:
  CharacterCalculator() = default;
  /// A copy has attributes of its own.
  CharacterCalculator(const CharacterCalculator& other);
  CharacterCalculator& operator=(const CharacterCalculator& other);

  std::shared_ptr<CharCharacteristics> Characteristics = std::make_shared<CharCharacteristics>();
  int baseHealth = 20;
  int baseMana = 20;
  int baseDisbalance = 1;
  int basePdef = 1, baseMdef = 1;
  int basePatak = 1, baseMatak = 1;
  int baseBalance = 1;
  /// Per mille.
  int basePCritC = 1, baseMCritC = 1;
  /// Per cent of normal damage.
  int basePCritD = 1, baseMCritD = 1;
  int additiveHp = 0, additiveMp = 0;
  /// Fractions: 0.1 is +10 %.
  float additivePAR = 0, additiveMAR = 0, additivePD = 0, additiveMD = 0;
  float runePower = 0;
  bool typeScalePhys = false;
  int cashedPAttackWeapon = 0, cashedMAttackWeapon = 0;
  int cashedCriticalRate = 0;
  int cashedCriticalDamage = 0;
  int cashedPDefence = 0, cashedMDefence = 0;
  std::vector<std::int32_t> cashedCustomBonuses;
  std::vector<std::int32_t> cashedcustomBonusesValues;

  /// Binds the attributes and recomputes the bases; the weapon cache and cached defences stay.
  void SetCharacteristics(std::shared_ptr<CharCharacteristics> characteristics);
  void RecalculateBasis();
  /// Takes in the wielded weapon; recomputes when `final` (a sphere that follows recomputes itself).
  void CalculateAttackRateFromWeapon(const ItemStats& stats, bool pAr, bool final);
  /// Back to the unarmed values.
  void RemoveBonusAttacks();
  void CalculateAttackRateFromSphere(const ItemStats& stats);
  void RemoveBonusSphere();
  void AddBonusFromItem(const ItemStats& stats, bool baseBonus, bool addAdv);
  void RemoveBonusFromItem(const ItemStats& stats, bool baseBonus, bool addAdv);
  /// Adds one additive bonus of a `BonusFromWear` kind.
  void ChangeAdValueByIndex(int ind, int val);

  int GetHPValue() const { return baseHealth + additiveHp; }
  int GetMPValue() const { return baseMana + additiveMp; }
  int GetStaminaValue() const;
  int GetBalanceValue() const { return baseBalance; }
  int GetPAR() const;
  int GetMAR() const;
  int GetPD() const;
  int GetMD() const;
  int GetPhysicalAR(float rate) const;
  int GetMagicalSpellAR() const;
  int GetRunePowerPhys() const;
  int GetRunePowerMage() const;
  std::vector<std::int32_t> GetBaseAttackRate() const { return {basePatak, baseMatak}; }
  std::vector<std::int32_t> SerializeNewDefence() const { return {basePdef, baseMdef}; }
  float GetStunRessist() const;
  float GetMentalRessist() const;
  float GetStunRessist(int vinoslivost) const;
  float GetMentalRessist(int vera) const;
  int GetFaithHealBoost(int healvalue) const;
  int GetFaithHealBoost(int fai, int healvalue) const;

  static float PcritCValue(int agi, int rate);
  static float McritCValue(int spr, int rate);
  static float PcritDValue(int agi, int dmg);
  static int McritDValue(int dmg) { return dmg + 100; }
  float PcritCValue(int agi) const { return PcritCValue(agi, cashedCriticalRate); }
  float PcritDValue(int agi) const { return PcritDValue(agi, cashedCriticalDamage); }
  float McritCValue(int spr) const { return McritCValue(spr, cashedCriticalRate); }
  int McritDValue() const { return baseMCritD; }

  // Previews for the attribute window; nothing is stored.
  float HealthBaseValue(int mainlvl, int conLvl) const;
  float ManaBaseValue(int mainlvl, int spirLvl) const;
  float PAttackValue(int mainlvl, int strLvl, float sumOfpercentScale, int basePdmgWep) const;
  float MAttackValue(int mainlvl, int intLvl, float sumOfpercentScale, int baseMdmgWep) const;
  float PdefValue(int mainlvl, int resLvl, int basePDef) const;
  float MdefValue(int mainlvl, int spirLvl, int resLvl, int faithLvl, int baseMDef) const;
  int CalcGetPD(int res) const;
  int CalcGetMD(int spir, int res, int fai) const;
  std::vector<std::int32_t> CalculateAttackRateFromWeapon(const CharCharacteristics& cc, const ItemStats& stats,
                                                          bool pAr) const;
  int GetRunePowerNPar(const CharCharacteristics& cc, const ItemStats& stats, bool pAr, bool phys) const;

  // Damage rules. Each returns the damage after the defence division, trunc(value / (defence / 250 + 0.6)), and
  // writes whether the hit was critical. A critical roll draws a real number from 0 to 1000, both ends possible;
  // the hit is critical when it is strictly below the chance (per mille). Critical damage is in per cent.
  /// Critical by the roll against `crtC`, multiplied by `crtD` per cent.
  static int CalculateDamage(int defenceRate, int damageValue, bool& critical, int crtC, int crtD, bool forceCrit);
  /// Critical 150 per mille, double damage: the stamina a blocking shield loses.
  static int CalculateDamage(int defenceRate, int damageValue, bool& critical, bool forceCrit);
  /// A mob's melee hit: critical 150 + `additiveCritCh` per mille, (200 + `additiveCritPw`) per cent.
  static int CalculateDamageWithBoostCR(int defenceRate, int damageValue, int additiveCritCh, int additiveCritPw,
                                        bool& critical, bool forceCrit);
  /// The local player's melee hit, with this calculator's physical critical values.
  int CalculatePDamageMainCharacter(int defenceRate, int damage, int additiveCritCh, int additiveCritPw, bool& critical,
                                    bool forceCrit) const;
  /// A mob's physical spell; the critical flag is rolled but changes nothing.
  static int CalculatePhysSpellDamage(int defenceRate, int damageValue, int sppower, bool& critical, int crtC,
                                      int crtD);
  /// The local player's physical spell; never critical.
  static int CalculatePhysSpellDamageMain(int defenceRate, int damageValue, int spellpower, bool& critical);
  /// A magic spell of a given intelligence.
  static int CalculateMagicSpellDamage(int defenceRate, int damageValue, int intlvl, int sppower, bool& critical,
                                       int crtC, int crtD);
  /// The local player's magic spell, with this calculator's intelligence and magic critical values.
  int CalculateMagicSpellDamageMainChCr(int defenceRate, int damageValue, int spellpower, bool& critical, int crtC,
                                        int crtD) const;
  /// Balance damage as a percentage of the full balance; 0 for a full balance that is not positive.
  static float Disbalansirovanie(int disBalance, int fullVal);

  /// The allocated points plus `currentCount` must make 3 x level + 32, none above 99. Otherwise every attribute
  /// becomes 0 and `sanityRequired` hears (false, 3 x level + 32); else (true, 0).
  void CheckSanity(engine::Action<bool, int> sanityRequired, int currentCount);

 private:
  float ScalingSum(const CharCharacteristics& cc, int lvl) const;
};

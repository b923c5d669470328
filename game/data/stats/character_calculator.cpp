/*
 * Turns a character's level, attributes and equipment into attack, defence, health, mana and
 * critical values, and resolves the damage of hits. Equipment methods store raw item numbers in
 * the cashed fields, the additive fields and the shared Characteristics; RecalculateBasis then
 * derives the base values from the level, the attributes and the cashed fields. Getters apply the
 * percentage bonuses on top, so those are not part of the base values. Code that changes an
 * attribute or a cashed field must have RecalculateBasis run afterwards, or the base values stay
 * stale. Methods that take attributes or item stats as arguments and are const compute values
 * without changing the character.
 */
#include "game/data/stats/character_calculator.hpp"

#include <cmath>

#include "engine/core/math.hpp"
#include "engine/core/random.hpp"
#include "game/data/stats/character_static_info.hpp"

namespace {
using engine::TruncToInt;

// Item lists may be shorter than the code expects; a missing entry counts as 0.
int At(const std::vector<std::int32_t>& values, std::size_t index) { return index < values.size() ? values[index] : 0; }

// Logarithms are taken in double precision and rounded once to single precision.
float LogBase(float x, float base) {
  return static_cast<float>(std::log(static_cast<double>(x)) / std::log(static_cast<double>(base)));
}
float Log10(float x) { return static_cast<float>(std::log10(static_cast<double>(x))); }

/// A real number from 0 to 1000, both ends possible.
float CriticalRoll() { return engine::Random::Range(0.0f, 1000.0f); }

/// The defence division shared by every damage rule.
int AgainstDefence(int defenceRate, float value) {
  // The cast comes before the division to keep the fraction. Defence 100 gives 0.4 + 0.6 = 1 and
  // leaves the value as it is, defence 350 halves it, and defence 0 divides by 0.6 and so raises
  // it.
  float divisor = static_cast<float>(defenceRate) / 250 + 0.6f;
  return TruncToInt(value / divisor);
}

/// The magic formula; a spell power below 1 has no logarithm and its term counts 0.
float MagicValue(int damageValue, int intlvl, int sppower) {
  // With damage 100, intlvl 20 and sppower 10 the terms are 1.2 * 10 = 12, 20 * 0.5 = 10 and (1 +
  // 10) * 100 * 0.02 = 22, in total 44.
  float power = static_cast<float>(sppower);
  float logarithm = sppower >= 1 ? Log10(power) : 0;
  return (power * 0.02f + 1) * power + intlvl * 0.5f + (logarithm + power) * damageValue * 0.02f;
}

// The same order as CharacteristicNames, as plain integers for the getters that take an index.
constexpr int STR = 0, AGI = 1, INT = 2, HEA = 3, END = 4, SPR = 5, RES = 6, FAI = 7;
}  // namespace

// Relies on the assignment below, so the list of copied fields exists once.
CharacterCalculator::CharacterCalculator(const CharacterCalculator& other) { *this = other; }

CharacterCalculator& CharacterCalculator::operator=(const CharacterCalculator& other) {
  if (this == &other) return *this;
  // Copies the attributes into a new object, so that bonuses added to one calculator do not show
  // up in the other. It is done before other members change: if the allocation throws, this object
  // keeps its old state. The source must hold non-null Characteristics.
  auto own = std::make_shared<CharCharacteristics>(*other.Characteristics);
  // A field added to the class needs its own line in this list, or a copy will silently miss it.
  baseHealth = other.baseHealth;
  baseMana = other.baseMana;
  baseDisbalance = other.baseDisbalance;
  basePdef = other.basePdef;
  baseMdef = other.baseMdef;
  basePatak = other.basePatak;
  baseMatak = other.baseMatak;
  baseBalance = other.baseBalance;
  basePCritC = other.basePCritC;
  baseMCritC = other.baseMCritC;
  basePCritD = other.basePCritD;
  baseMCritD = other.baseMCritD;
  additiveHp = other.additiveHp;
  additiveMp = other.additiveMp;
  additivePAR = other.additivePAR;
  additiveMAR = other.additiveMAR;
  additivePD = other.additivePD;
  additiveMD = other.additiveMD;
  runePower = other.runePower;
  typeScalePhys = other.typeScalePhys;
  cashedPAttackWeapon = other.cashedPAttackWeapon;
  cashedMAttackWeapon = other.cashedMAttackWeapon;
  cashedCriticalRate = other.cashedCriticalRate;
  cashedCriticalDamage = other.cashedCriticalDamage;
  cashedPDefence = other.cashedPDefence;
  cashedMDefence = other.cashedMDefence;
  cashedCustomBonuses = other.cashedCustomBonuses;
  cashedcustomBonusesValues = other.cashedcustomBonusesValues;
  Characteristics = std::move(own);
  return *this;
}

// Shares the caller's object instead of copying it, so item bonuses added later are written into
// that object. The cashed weapon and defence numbers and runePower carry over to the new
// attributes.
void CharacterCalculator::SetCharacteristics(std::shared_ptr<CharCharacteristics> characteristics) {
  // A null argument becomes a level 1 character without attributes, which keeps the pointer valid
  // for the methods that dereference it unchecked.
  Characteristics = characteristics ? std::move(characteristics) : std::make_shared<CharCharacteristics>();
  baseDisbalance = 1;
  baseBalance = 1;
  RecalculateBasis();
  additiveHp = 0;
  additiveMp = 0;
  additivePAR = additiveMAR = additivePD = additiveMD = 0;
}

// The result is added to the multiplier of the weapon's attack. At level 10, an attribute of 20
// with a scale value of 50 adds 1.2 * 0.03 * 50 * 0.01 = 0.018.
float CharacterCalculator::ScalingSum(const CharCharacteristics& cc, int lvl) const {
  float sum = 0;
  for (std::size_t k = 0; k < cashedCustomBonuses.size(); ++k) {
    int a = cc.GetParameterPrimaryValue(cashedCustomBonuses[k]);
    int v = At(cashedcustomBonusesValues, k);
    sum += (a * 0.01f + 1) * ((lvl + a) * 0.001f) * v * 0.01f;
  }
  return sum;
}

// Overwrites its results from stored inputs instead of adjusting them, so repeated calls do not
// accumulate. Attributes are read without the cap of 99, so item bonuses beyond it still count.
void CharacterCalculator::RecalculateBasis() {
  const CharCharacteristics& cc = *Characteristics;
  int lvl = cc.Level;
  auto A = [&](int index) { return cc.GetParameterPrimaryValue(index); };
  float S = ScalingSum(cc, lvl);
  // At level 1 with RES 0 and a cashed defence of 50, P is 50 * 80 = 4000 and the defence is 1 +
  // 40 = 41.
  int P = cashedPDefence * (lvl + 79);
  basePdef = TruncToInt(A(RES) * 0.3f + 1 + (A(RES) * 0.003f + 1) * P * 0.01f);
  int M = cashedMDefence * (lvl + 79);
  baseMdef =
      TruncToInt(A(FAI) * 0.5f + 1 + (A(FAI) * 0.004f + 1) * (A(RES) * 0.002f + 1) * (A(SPR) * 0.003f + 1) * M * 0.01f);
  // At level 10, L is 10 * 45 * 35 = 15750; with HEA 0 health is 157.5 + 45 = 202.5, cut to 202.
  int L = lvl * (lvl + 35) * 35;
  baseHealth = TruncToInt((A(HEA) * 0.01f + 1) * (L * 0.01f + 4 * A(HEA) + 45));
  float x = A(SPR) * 0.01f + 1;
  baseMana = TruncToInt(x * (x * lvl + A(SPR) + 79 + 7 * A(SPR)));
  // The attribute scaling S goes to one side, chosen by typeScalePhys: physical attack here or
  // magical attack below.
  basePatak =
      TruncToInt(A(STR) * 0.5f + 1 +
                 ((typeScalePhys ? S : 0.0f) + (A(STR) * 0.01f + 1) * (lvl + 79) * 0.01f) * cashedPAttackWeapon);
  baseMatak = TruncToInt(
      ((typeScalePhys ? 0.0f : S) + (A(INT) * 0.01f + 1) * (lvl + 79) * 0.01f) * cashedMAttackWeapon + A(INT) + 1);
  basePCritC = TruncToInt(PcritCValue(A(AGI), cashedCriticalRate));
  baseMCritC = TruncToInt(McritCValue(A(SPR), cashedCriticalRate));
  basePCritD = TruncToInt(PcritDValue(A(AGI), cashedCriticalDamage));
  baseMCritD = McritDValue(cashedCriticalDamage);
}

// The result is measured against a roll from 0 to 1000, so it counts tenths of a percent: AGI 60
// with rate 50 gives about 60 + 60 = 120, a 12% chance. The 0.1 keeps the logarithm finite at AGI
// 0, where infinity times 0 would not be a number.
float CharacterCalculator::PcritCValue(int agi, int rate) { return LogBase(agi + 0.1f, 60) * agi + (rate + 10); }
float CharacterCalculator::McritCValue(int spr, int rate) { return LogBase(spr + 0.1f, 80) * spr + (rate + 10); }
// A percentage of normal damage: AGI 30 with dmg 50 gives about 30 + 100 = 130, or 1.3 times.
float CharacterCalculator::PcritDValue(int agi, int dmg) { return LogBase(agi + 0.1f, 30) * agi + (dmg + 50); }

// Replaces the previous weapon's numbers instead of adding to them. List 0 holds physical and
// magical attack, list 2 disbalance, critical rate and critical damage, and lists 3 and 4 pair
// attribute indexes with scale values. Passing final as false leaves the base values stale, so the
// caller must trigger a recalculation later.
void CharacterCalculator::CalculateAttackRateFromWeapon(const ItemStats& stats, bool pAr, bool final) {
  cashedCustomBonuses = stats[3];
  cashedcustomBonusesValues = stats[4];
  typeScalePhys = pAr;
  cashedPAttackWeapon = At(stats[0], 0);
  cashedMAttackWeapon = At(stats[0], 1);
  cashedCriticalRate = At(stats[2], 1);
  cashedCriticalDamage = At(stats[2], 2);
  baseDisbalance = At(stats[2], 0);
  if (final) RecalculateBasis();
}

void CharacterCalculator::RemoveBonusAttacks() {
  baseDisbalance = 1;
  typeScalePhys = true;
  cashedPAttackWeapon = 1;
  cashedMAttackWeapon = 1;
  cashedCriticalRate = 50;
  cashedCriticalDamage = 50;
  cashedCustomBonuses.clear();
  cashedcustomBonusesValues.clear();
  // Must stay last: it runs RecalculateBasis, which has to see the values reset above.
  RemoveBonusSphere();
}

void CharacterCalculator::CalculateAttackRateFromSphere(const ItemStats& stats) {
  int lvl = Characteristics->Level;
  // Starts from 0 so that a new sphere replaces the old one. The sum uses the attributes as they
  // are now; RecalculateBasis does not refresh it.
  runePower = 0;
  for (std::size_t k = 0; k < stats[3].size(); ++k) {
    int a = Characteristics->GetParameterPrimaryValue(stats[3][k]);
    // At level 5, a scale value of 50 on an attribute of 20 adds 20 * 50 * 0.01 * 20 * 0.01 = 2.
    runePower += ((lvl + 15) * At(stats[4], k)) * 0.01f * a * 0.01f;
  }
  RecalculateBasis();
}

void CharacterCalculator::RemoveBonusSphere() {
  runePower = 0;
  RecalculateBasis();
}

// Defences add up over worn items, unlike weapon numbers. To undo the effect, RemoveBonusFromItem
// needs the same stats and the same two flags.
void CharacterCalculator::AddBonusFromItem(const ItemStats& stats, bool baseBonus, bool addAdv) {
  if (baseBonus) {
    cashedPDefence += At(stats[0], 0);
    cashedMDefence += At(stats[0], 1);
  }
  if (addAdv) {
    for (std::size_t k = 0; k < stats[1].size(); ++k) ChangeAdValueByIndex(stats[1][k], At(stats[2], k));
    // Changes the current values only; the allocated ones, which CheckSanity counts, stay as they
    // were.
    for (std::size_t k = 0; k < stats[3].size(); ++k) Characteristics->AddParams(stats[3][k], At(stats[4], k));
  }
  RecalculateBasis();
}

void CharacterCalculator::RemoveBonusFromItem(const ItemStats& stats, bool baseBonus, bool addAdv) {
  if (baseBonus) {
    cashedPDefence -= At(stats[0], 0);
    cashedMDefence -= At(stats[0], 1);
  }
  if (addAdv) {
    for (std::size_t k = 0; k < stats[1].size(); ++k) ChangeAdValueByIndex(stats[1][k], -At(stats[2], k));
    for (std::size_t k = 0; k < stats[3].size(); ++k) Characteristics->RemoveParams(stats[3][k], At(stats[4], k));
  }
  RecalculateBasis();
}

// Balance, health and mana bonuses are plain amounts, while attack and defence bonuses are
// percentages kept as fractions: 15 adds 0.15. Other indexes are ignored.
void CharacterCalculator::ChangeAdValueByIndex(int ind, int val) {
  switch (static_cast<BonusFromWear>(ind)) {
    case BonusFromWear::Balance: baseBalance += val; break;
    case BonusFromWear::Increase_Hp: additiveHp += val; break;
    case BonusFromWear::Increase_MP: additiveMp += val; break;
    case BonusFromWear::Increase_PAttack: additivePAR += val / 100.0f; break;
    case BonusFromWear::Increase_MAttack: additiveMAR += val / 100.0f; break;
    case BonusFromWear::Increase_PDef: additivePD += val / 100.0f; break;
    case BonusFromWear::Increase_MDef: additiveMD += val / 100.0f; break;
    default: break;
  }
}

// Uses the clamped attribute value, so the index lies in 0 to 99 and needs a check only against a
// shorter table. A missing table or entry gives 0.
int CharacterCalculator::GetStaminaValue() const {
  auto& tables = CharacterStaticInfo::CharacterParameters;
  if (tables.size() <= 4) return 0;
  auto& values = tables[4].ResultValues;
  int endurance = Characteristics->GetParameterValue(END);
  return endurance < static_cast<int>(values.size()) ? values[endurance] : 0;
}

// A base of 200 with a bonus of 0.15 gives 230.
int CharacterCalculator::GetPAR() const { return TruncToInt(basePatak * additivePAR + basePatak); }
int CharacterCalculator::GetMAR() const { return TruncToInt(baseMatak * additiveMAR + baseMatak); }
int CharacterCalculator::GetPD() const { return TruncToInt(basePdef * additivePD + basePdef); }
int CharacterCalculator::GetMD() const { return TruncToInt(baseMdef * additiveMD + baseMdef); }

// Applies the rate before cutting the fraction: base 105, bonus 0.1 and rate 2 give 115.5 * 2 =
// 231, whereas doubling GetPAR would give 230.
int CharacterCalculator::GetPhysicalAR(float rate) const {
  return TruncToInt((additivePAR * basePatak + basePatak) * rate);
}
int CharacterCalculator::GetMagicalSpellAR() const { return TruncToInt(additiveMAR * baseMatak + baseMatak); }
// Rune power counts for the side the weapon scales with; the other side gets 0.
int CharacterCalculator::GetRunePowerPhys() const { return typeScalePhys ? TruncToInt(runePower) : 0; }
int CharacterCalculator::GetRunePowerMage() const { return typeScalePhys ? 0 : TruncToInt(runePower); }

float CharacterCalculator::GetStunRessist() const {
  return GetStunRessist(Characteristics->GetParameterPrimaryValue(END));
}

// At level 10 with FAI 20, R is 10 * 30 = 300 and the result is (1 * 60 + 3) * 0.1 = 6.3. The
// logarithm needs a level of at least 1, where it is 0.
float CharacterCalculator::GetMentalRessist() const {
  int lvl = Characteristics->Level;
  int R = lvl * (lvl + Characteristics->GetParameterPrimaryValue(FAI));
  return (Log10(static_cast<float>(lvl)) * (lvl + 50) + R * 0.01f) * 0.1f;
}

float CharacterCalculator::GetStunRessist(int vinoslivost) const {
  int lvl = Characteristics->Level;
  int R = lvl * (lvl + vinoslivost);
  return (Log10(static_cast<float>(lvl)) * (lvl + 5) + R * 0.01f) * 0.1f;
}

float CharacterCalculator::GetMentalRessist(int vera) const { return GetStunRessist(vera); }

int CharacterCalculator::GetFaithHealBoost(int healvalue) const {
  return GetFaithHealBoost(Characteristics->GetParameterValue(FAI), healvalue);
}

// At level 21 with fai 20, a heal of 100 gives 1.2 * 100 + 1.2 * 1 * 120 = 264.
int CharacterCalculator::GetFaithHealBoost(int fai, int healvalue) const {
  int lvl = Characteristics->Level;
  float x = fai * 0.01f + 1;
  return TruncToInt(x * healvalue + x * ((lvl + 79) * 0.01f) * (healvalue + fai));
}

// This and the four formulas after it repeat those of RecalculateBasis with the inputs as
// arguments and the fraction kept. A change to one must be made in the other, or previews will
// differ from the real values.
float CharacterCalculator::HealthBaseValue(int mainlvl, int conLvl) const {
  int L = mainlvl * (mainlvl + 35) * 35;
  return (conLvl * 0.01f + 1) * (L * 0.01f + 4 * conLvl + 45);
}

float CharacterCalculator::ManaBaseValue(int mainlvl, int spirLvl) const {
  float x = spirLvl * 0.01f + 1;
  return x * (x * mainlvl + spirLvl + 79 + 7 * spirLvl);
}

float CharacterCalculator::PAttackValue(int mainlvl, int strLvl, float sumOfpercentScale, int basePdmgWep) const {
  return strLvl * 0.5f + 1 + (sumOfpercentScale + (strLvl * 0.01f + 1) * (mainlvl + 79) * 0.01f) * basePdmgWep;
}

float CharacterCalculator::MAttackValue(int mainlvl, int intLvl, float sumOfpercentScale, int baseMdmgWep) const {
  return (sumOfpercentScale + (intLvl * 0.01f + 1) * (mainlvl + 79) * 0.01f) * baseMdmgWep + intLvl + 1;
}

float CharacterCalculator::PdefValue(int mainlvl, int resLvl, int basePDef) const {
  int P = basePDef * (mainlvl + 79);
  return resLvl * 0.3f + 1 + (resLvl * 0.003f + 1) * P * 0.01f;
}

float CharacterCalculator::MdefValue(int mainlvl, int spirLvl, int resLvl, int faithLvl, int baseMDef) const {
  int M = baseMDef * (mainlvl + 79);
  return faithLvl * 0.5f + 1 + (faithLvl * 0.004f + 1) * (resLvl * 0.002f + 1) * (spirLvl * 0.003f + 1) * M * 0.01f;
}

// Shows the defence for a trial RES with the armour now worn, before the percentage bonus that
// GetPD adds.
int CharacterCalculator::CalcGetPD(int res) const {
  return TruncToInt(PdefValue(Characteristics->Level, res, cashedPDefence));
}

int CharacterCalculator::CalcGetMD(int spir, int res, int fai) const {
  return TruncToInt(MdefValue(Characteristics->Level, spir, res, fai, cashedMDefence));
}

// Previews a weapon and returns physical attack first, then magical, with the percentage bonuses
// included. Attributes come from cc, but the level comes from this character.
std::vector<std::int32_t> CharacterCalculator::CalculateAttackRateFromWeapon(const CharCharacteristics& cc,
                                                                             const ItemStats& stats, bool pAr) const {
  int lvl = Characteristics->Level;
  float S = ScalingSum(cc, lvl);
  int str = cc.GetParameterPrimaryValue(STR);
  int intel = cc.GetParameterPrimaryValue(INT);
  int p = TruncToInt(str * 0.5f + 1 + ((pAr ? S : 0.0f) + (str * 0.01f + 1) * (lvl + 79) * 0.01f) * At(stats[0], 0));
  int m = TruncToInt(((pAr ? 0.0f : S) + (intel * 0.01f + 1) * (lvl + 79) * 0.01f) * At(stats[0], 1) + intel + 1);
  return {p + TruncToInt(p * additivePAR), m + TruncToInt(m * additiveMAR)};
}

int CharacterCalculator::GetRunePowerNPar(const CharCharacteristics& cc, const ItemStats& stats, bool pAr,
                                          bool phys) const {
  // Only the side the weapon scales with has rune power; the sum below follows
  // CalculateAttackRateFromSphere.
  if (phys != pAr) return 0;
  int lvl = Characteristics->Level;
  float power = 0;
  for (std::size_t k = 0; k < stats[3].size(); ++k) {
    int a = cc.GetParameterPrimaryValue(stats[3][k]);
    power += ((lvl + 15) * At(stats[4], k)) * 0.01f * a * 0.01f;
  }
  return TruncToInt(power);
}

int CharacterCalculator::CalculateDamage(int defenceRate, int damageValue, bool& critical, int crtC, int crtD,
                                         bool forceCrit) {
  // A forced critical skips the roll, so no random number is drawn. Otherwise crtC counts
  // thousandths: 150 means 15%.
  critical = forceCrit || CriticalRoll() < crtC;
  float multiplier = critical ? crtD * 0.01f : 1;
  // The 1 is added after the critical multiplier: damage 100, crtD 200 and defence 100 give 201.
  return AgainstDefence(defenceRate, multiplier * damageValue + 1);
}

int CharacterCalculator::CalculateDamage(int defenceRate, int damageValue, bool& critical, bool forceCrit) {
  // For hits without critical stats of their own: a 15% chance and double damage.
  critical = forceCrit || CriticalRoll() < 150;
  float multiplier = critical ? 2 : 1;
  return AgainstDefence(defenceRate, multiplier * damageValue + 1);
}

int CharacterCalculator::CalculateDamageWithBoostCR(int defenceRate, int damageValue, int additiveCritCh,
                                                    int additiveCritPw, bool& critical, bool forceCrit) {
  // Bonuses build on the same 15% and 200%: 50 and 30 give a 20% chance and 2.3 times the damage.
  critical = forceCrit || CriticalRoll() < 150 + additiveCritCh;
  float multiplier = critical ? (additiveCritPw + 200) * 0.01f : 1;
  return AgainstDefence(defenceRate, multiplier * damageValue + 1);
}

int CharacterCalculator::CalculatePDamageMainCharacter(int defenceRate, int damage, int additiveCritCh,
                                                       int additiveCritPw, bool& critical, bool forceCrit) const {
  // Starts from this character's own critical values, so they must be up to date through
  // RecalculateBasis.
  critical = forceCrit || CriticalRoll() < basePCritC + additiveCritCh;
  float multiplier = critical ? (basePCritD + additiveCritPw) * 0.01f : 1;
  return AgainstDefence(defenceRate, multiplier * damage + 1);
}

int CharacterCalculator::CalculatePhysSpellDamage(int defenceRate, int damageValue, int sppower, bool& critical,
                                                  int crtC, int) {
  // The roll only sets the flag; the damage is the same either way. With sppower 21, damageValue
  // 100 and defence 100 it is 10.5 + 100, cut to 110.
  critical = CriticalRoll() < crtC;
  return AgainstDefence(defenceRate, sppower * 0.5f + damageValue * 0.01f * (sppower + 79));
}

int CharacterCalculator::CalculatePhysSpellDamageMain(int defenceRate, int damageValue, int spellpower,
                                                      bool& critical) {
  critical = false;
  return AgainstDefence(defenceRate, spellpower * 0.5f + damageValue * 0.01f * (spellpower + 79));
}

int CharacterCalculator::CalculateMagicSpellDamage(int defenceRate, int damageValue, int intlvl, int sppower,
                                                   bool& critical, int crtC, int crtD) {
  critical = CriticalRoll() < crtC;
  float multiplier = critical ? crtD * 0.01f : 1;
  // The multiplier covers the whole magic value, including its intlvl term, before the defence
  // division.
  return AgainstDefence(defenceRate, multiplier * MagicValue(damageValue, intlvl, sppower));
}

int CharacterCalculator::CalculateMagicSpellDamageMainChCr(int defenceRate, int damageValue, int spellpower,
                                                           bool& critical, int crtC, int crtD) const {
  return CalculateMagicSpellDamage(defenceRate, damageValue, Characteristics->GetParameterPrimaryValue(INT), spellpower,
                                   critical, baseMCritC + crtC, baseMCritD + crtD);
}

float CharacterCalculator::Disbalansirovanie(int disBalance, int fullVal) {
  // Avoids dividing by zero; otherwise the result is a percentage, so 30 of 120 gives 25.
  if (fullVal <= 0) return 0;
  return static_cast<float>(disBalance) / static_cast<float>(fullVal) * 100;
}

// Checks that the allocated points plus currentCount equal the amount the level grants, and
// reports the outcome through the callback.
void CharacterCalculator::CheckSanity(engine::Action<bool, int> sanityRequired, int currentCount) {
  CharCharacteristics& cc = *Characteristics;
  int total = currentCount;
  bool tooHigh = false;
  for (int i = 0; i < cc.LenghtParams; ++i) {
    // Read without the upper cap, since a clamped value could not reveal one above 99.
    int value = cc.GetBaseParameterPrimaryValue(i);
    total += value;
    tooHigh |= value > 99;
  }
  // Level 10 expects 62 points, so a currentCount of 5 needs exactly 57 allocated; both a surplus
  // and a shortage fail.
  int expected = 3 * cc.Level + 32;
  if (total != expected || tooHigh) {
    // Wipes current and allocated values before the callback runs, so the callback already sees
    // zeros and receives the full number of points for the level.
    cc.FlushParameters();
    sanityRequired(false, expected);
  } else {
    sanityRequired(true, 0);
  }
}

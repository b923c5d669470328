/*
 * Checks the numbers behind a fight: the values derived from attributes, level and gear, the
 * damage formulas, and the tables for stagger, sets, enchanting and animator names. Calculator
 * builds a character in the order used by most tests, with characteristics first, then weapon,
 * then defence. Damage tests call the static formulas and fix the dice through
 * engine::Random::Script, so a roll has to be set just before the call that uses it. Results are
 * whole numbers or single precision floats, and a different rounding or order of operations can
 * fail a row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/animator.hpp"
#include "engine/core/random.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"

namespace {

using Attributes = std::vector<std::int32_t>;

/// A calculator of those attributes at that level, holding a weapon and wearing defences.
CharacterCalculator Calculator(const Attributes& attributes, int level, ItemStats weapon = {}, bool physical = true,
                               int pDefence = 0, int mDefence = 0) {
  CharacterCalculator calculator;
  // The same list serves as both sets of attributes, so no bonus from gear is in them yet.
  calculator.SetCharacteristics(std::make_shared<CharCharacteristics>(level, attributes, attributes));
  calculator.RemoveBonusAttacks();
  // An empty first list stands for no weapon; the unarmed values set just before then stay in
  // force.
  if (!weapon[0].empty()) calculator.CalculateAttackRateFromWeapon(weapon, physical, true);
  // Defences go in as the base pair of a worn item. The two flags are the reverse of those used
  // for the ring further down, which brings effects and attributes instead.
  if (pDefence || mDefence) calculator.AddBonusFromItem({{{pDefence, mDefence}, {}, {}, {}, {}}}, true, false);
  return calculator;
}

ItemStats Weapon(int physical, int magical, int rate, int damage, std::vector<std::int32_t> scaling,
                 std::vector<std::int32_t> values) {
  // The five lists are the base pair, effect kinds (none), critical values, scaling attributes and
  // scaling strengths. The rate and damage in the third list feed critical chance and critical
  // damage.
  return {{{physical, magical}, {}, {1, rate, damage}, std::move(scaling), std::move(values)}};
}

TEST(DerivedStats, MatchTheSinglePrecisionFormulas) {
  struct Case {
    Attributes attributes;
    int level;
    ItemStats weapon;
    bool physical;
    int pDefence, mDefence;
    int hp, mp, pdef, mdef, patk, matk, pcc, mcc, pcd, mcd;
    float stun, mental;
  };
  // In the armed rows the magic critical damage is the weapon's damage plus 100: 60 gives 160, 20
  // gives 120 and 90 gives 190. The last row has no attributes and no gear at level 85, which
  // leaves the parts that come from the level and the fixed amounts.
  const Case cases[] = {
      {{5, 5, 5, 5, 5, 4, 3, 3}, 1, {}, true, 0, 0, 81, 116, 1, 2, 4, 6, 61, 61, 102, 150, 0.006f, 0.004f},
      {{7, 5, 3, 6, 6, 2, 4, 2},
       1,
       Weapon(12, 3, 40, 60, {0, 1}, {120, 40}),
       true,
       14,
       6,
       86,
       97,
       13,
       6,
       14,
       6,
       51,
       50,
       112,
       160,
       0.007f,
       0.003f},
      {{2, 4, 9, 4, 3, 7, 3, 3},
       12,
       Weapon(4, 18, 30, 20, {2}, {150}),
       false,
       8,
       11,
       268,
       158,
       9,
       12,
       5,
       28,
       41,
       43,
       71,
       120,
       2.014608144760132f,
       6.8709235191345215f},
      {{40, 22, 10, 35, 30, 12, 25, 9},
       60,
       Weapon(95, 20, 65, 90, {0, 1}, {200, 80}),
       true,
       180,
       90,
       2943,
       271,
       277,
       146,
       240,
       41,
       91,
       81,
       160,
       190,
       16.957983016967773f,
       23.699663162231445f},
      {{0, 0, 0, 0, 0, 0, 0, 0},
       85,
       {},
       true,
       0,
       0,
       3615,
       164,
       1,
       1,
       2,
       2,
       60,
       60,
       100,
       150,
       24.589771270751953f,
       33.27215576171875f},
  };
  for (const Case& c : cases) {
    auto calculator = Calculator(c.attributes, c.level, c.weapon, c.physical, c.pDefence, c.mDefence);
    SCOPED_TRACE(testing::Message() << "level " << c.level << ", strength " << c.attributes[0]);
    EXPECT_EQ(calculator.GetHPValue(), c.hp);
    EXPECT_EQ(calculator.GetMPValue(), c.mp);
    EXPECT_EQ(calculator.basePdef, c.pdef);
    EXPECT_EQ(calculator.baseMdef, c.mdef);
    EXPECT_EQ(calculator.basePatak, c.patk);
    EXPECT_EQ(calculator.baseMatak, c.matk);
    EXPECT_EQ(calculator.basePCritC, c.pcc);
    EXPECT_EQ(calculator.baseMCritC, c.mcc);
    EXPECT_EQ(calculator.basePCritD, c.pcd);
    EXPECT_EQ(calculator.baseMCritD, c.mcd);
    // The floats are compared exactly, not within a tolerance, so the formula has to keep its
    // steps in single precision.
    EXPECT_EQ(calculator.GetStunRessist(), c.stun);
    EXPECT_EQ(calculator.GetMentalRessist(), c.mental);
  }
}

TEST(DerivedStats, AttributesBelowZeroCountAsZeroAndSomeReadsStopAt99) {
  // The primary read has a floor of 0 but no ceiling, so 130 comes back whole. GetParameterValue
  // stops at 99.
  CharCharacteristics characteristics(1, {-4, 130, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(characteristics.GetParameterPrimaryValue(CharacteristicNames::STR), 0);
  EXPECT_EQ(characteristics.GetParameterValue(CharacteristicNames::AGI), 99);
  EXPECT_EQ(characteristics.GetParameterPrimaryValue(CharacteristicNames::AGI), 130);
  auto unarmed = Calculator({0, 0, 0, 0, 0, 0, 0, 0}, 1);
  EXPECT_EQ(unarmed.basePCritC, 60) << "no logarithm term without agility: rate 50 + 10";
  EXPECT_EQ(unarmed.basePCritD, 100);
  EXPECT_FLOAT_EQ(unarmed.GetStunRessist(), 0.001f);
  EXPECT_FLOAT_EQ(unarmed.GetStunRessist(9), 0.01f) << "at level 1 (1 + END) x 0.001";
  EXPECT_FLOAT_EQ(unarmed.GetMentalRessist(4), 0.005f) << "the preview uses 5 where combat uses 50";
}

TEST(DerivedStats, ItemsAddAndRemoveExactlyAndUnknownKindsAreIgnored) {
  auto calculator = Calculator({5, 5, 5, 5, 5, 4, 3, 3}, 1);
  // Effect kinds and amounts pair up by position: kind 0 adds 3 to the balance of 1, and kind 3
  // turns 10 into 0.1. Kind 9 is unknown and its 999 must have no effect. The last two lists
  // change attributes 0 and 3 by 4 and -9.
  ItemStats ring = {{{0, 0}, {0, 1, 2, 3, 4, 5, 6, 9}, {3, 40, 25, 10, 20, 30, 40, 999}, {0, 3}, {4, -9}}};
  calculator.AddBonusFromItem(ring, false, true);
  EXPECT_EQ(calculator.baseBalance, 4);
  EXPECT_EQ(calculator.additiveHp, 40);
  EXPECT_EQ(calculator.additiveMp, 25);
  EXPECT_FLOAT_EQ(calculator.additivePAR, 0.1f);
  EXPECT_FLOAT_EQ(calculator.additiveMD, 0.4f);
  EXPECT_EQ(calculator.Characteristics->GetParameterPrimaryValue(CharacteristicNames::HEA), 0);
  // The attribute read as 0 above is really 5 - 9 = -4 inside. Adding 9 back gives 5; had the
  // stored value been cut at 0, it would now be 9.
  calculator.RemoveBonusFromItem(ring, false, true);
  EXPECT_EQ(calculator.baseBalance, 1);
  EXPECT_EQ(calculator.GetHPValue(), 81);
  EXPECT_EQ(calculator.Characteristics->GetParameterPrimaryValue(CharacteristicNames::HEA), 5);

  calculator.CalculateAttackRateFromWeapon(Weapon(20, 2, 10, 10, {}, {}), true, true);
  calculator.ChangeAdValueByIndex(3, 50);
  int attack = calculator.basePatak;
  // Setting the characteristics again clears the additive bonuses and the balance but works the
  // weapon back in from the cache, so the attack does not change.
  calculator.SetCharacteristics(calculator.Characteristics);
  EXPECT_EQ(calculator.basePatak, attack) << "the weapon stays in the cache";
  EXPECT_EQ(calculator.additivePAR, 0);
  EXPECT_EQ(calculator.baseBalance, 1);
}

TEST(DerivedStats, ASphereFeedsTheSideTheWeaponScales) {
  // The weapon has 5 on both sides, but the false flag makes it a magical one. The sphere's power
  // then goes to the magical side and the physical side stays 0.
  auto calculator = Calculator({10, 0, 20, 0, 0, 0, 0, 0}, 5, Weapon(5, 5, 0, 0, {}, {}), false);
  calculator.CalculateAttackRateFromSphere({{{0, 0}, {}, {}, {2}, {500}}});
  EXPECT_EQ(calculator.GetRunePowerPhys(), 0);
  EXPECT_EQ(calculator.GetRunePowerMage(), 20) << "(5 + 15) x 500 x 0.01 x 20 x 0.01";
  calculator.RemoveBonusSphere();
  EXPECT_EQ(calculator.GetRunePowerMage(), 0);
}

TEST(DerivedStats, FaithBoostsHealing) {
  auto calculator = Calculator({0, 0, 0, 0, 0, 0, 0, 30}, 10);
  // The sum is 130 + 150.41 = 280.41 and is returned as 280. The 30 is the last of the eight
  // attributes.
  EXPECT_EQ(calculator.GetFaithHealBoost(100), 280) << "1.3 x 100 + 1.3 x 0.89 x 130";
  EXPECT_EQ(calculator.GetFaithHealBoost(0, 100), 189);
}

TEST(Sanity, AllocationsMustAddUpAndStayBelowAHundred) {
  struct Case {
    Attributes attributes;
    int level, freePoints;
    bool sane;
  };
  // The total has to be 3 x level + 32, counting free points: 35 at level 1, and 35 + 3 = 38 at
  // level 2. The third row has one point too many. The last two add up, as 100 - 65 = 35 and 100 +
  // 1 = 101, and fail because one attribute reaches 100.
  for (Case c : {Case{{5, 5, 5, 5, 5, 4, 3, 3}, 1, 0, true}, Case{{5, 5, 5, 5, 5, 4, 3, 3}, 2, 3, true},
                 Case{{5, 5, 5, 5, 5, 4, 3, 3}, 1, 1, false}, Case{{100, -65, 0, 0, 0, 0, 0, 0}, 1, 0, false},
                 Case{{100, 0, 0, 0, 0, 0, 0, 0}, 23, 1, false}}) {
    auto calculator = Calculator(c.attributes, c.level);
    bool reported = false;
    // The value -1 fits neither result, so a callback that is not called shows up. It must run
    // before CheckSanity returns, as the checks follow at once.
    int points = -1;
    calculator.CheckSanity(
        [&](bool sane, int expected) {
          reported = sane;
          points = expected;
        },
        c.freePoints);
    EXPECT_EQ(reported, c.sane);
    EXPECT_EQ(points, c.sane ? 0 : 3 * c.level + 32);
    if (!c.sane) {
      // A failed check also wipes the base attributes, so the character cannot go on with them.
      EXPECT_EQ(calculator.Characteristics->GetBaseParameters(), Attributes(8, 0));
    }
  }
}

TEST(DamageRules, DivideByTheDefenceAndMultiplyCriticalHits) {
  // The flag starts out true so that the first call has to clear it, not merely leave it alone.
  bool critical = true;
  EXPECT_EQ(CharacterCalculator::CalculateDamage(0, 100, critical, 0, 200, false), 168);
  EXPECT_FALSE(critical);
  // Defence goes into the divisor: 0 gives 0.6 and 250 gives 1.6. The last argument forces the
  // critical hit here, so no roll needs to be set.
  EXPECT_EQ(CharacterCalculator::CalculateDamage(250, 100, critical, true), 125) << "trunc(201 / 1.6)";
  EXPECT_TRUE(critical);
  EXPECT_EQ(CharacterCalculator::CalculateDamageWithBoostCR(0, 100, 0, 0, critical, true), 335) << "x2: 201 / 0.6";

  struct Roll {
    float fraction;
    bool critical;
  };
  for (Roll r : {Roll{0.999f, true}, Roll{1.0f, false}}) {
    // The boost of 850 brings the chance to 1000. A roll of 999 is below it and hits; a roll of
    // 1000 is not, because equal does not count.
    engine::Random::Script({r.fraction});
    CharacterCalculator::CalculateDamageWithBoostCR(0, 100, 850, 0, critical, false);
    EXPECT_EQ(critical, r.critical) << "a chance of 1000 per mille misses a roll of exactly 1000";
  }
  // The lowest possible roll against a chance of 0 tests the same strict comparison from the other
  // end.
  engine::Random::Script({0});
  EXPECT_EQ(CharacterCalculator::CalculateDamage(0, 100, critical, 0, 200, false), 168);
  EXPECT_FALSE(critical) << "a chance of 0 never gives a critical hit";
}

TEST(DamageRules, SpellsAndTheLocalPlayer) {
  bool critical = true;
  EXPECT_EQ(CharacterCalculator::CalculatePhysSpellDamageMain(0, 100, 40, critical), 231) << "(20 + 119) / 0.6";
  EXPECT_FALSE(critical);
  // A roll of 0 is below the chance of 500, so the hit is flagged as critical, but the critical
  // damage of 900 does not change the 231.
  engine::Random::Script({0});
  EXPECT_EQ(CharacterCalculator::CalculatePhysSpellDamage(0, 100, 40, critical, 500, 900), 231);
  EXPECT_TRUE(critical) << "flagged, and worth the same";
  // The roll comes to 900, above the chance of 100.
  engine::Random::Script({0.9f});
  EXPECT_EQ(CharacterCalculator::CalculateMagicSpellDamage(0, 10, 8, 1, critical, 100, 200), 8)
      << "log10 of 1 is 0: (1.02 + 4 + 0.2) / 0.6";
  EXPECT_FALSE(critical);
  auto player = Calculator({0, 0, 0, 0, 0, 0, 0, 0}, 1);
  // The roll of 0 makes this a critical hit, yet unarmed critical damage is 100 per cent, so the
  // result equals that of a normal hit.
  engine::Random::Script({0});
  EXPECT_EQ(player.CalculatePDamageMainCharacter(0, 100, 0, 0, critical, false), 168) << "x1 at 100 per cent";
  EXPECT_TRUE(critical);
  EXPECT_FLOAT_EQ(CharacterCalculator::Disbalansirovanie(30, 120), 25);
  // A maximum of 0 gives 0 instead of a division by zero.
  EXPECT_EQ(CharacterCalculator::Disbalansirovanie(30, 0), 0);
}

TEST(BalanceRules, StaggerTimesSetColoursAndEnchantChances) {
  struct Stagger {
    float percent, seconds;
  };
  // Stagger time rises in steps, not smoothly: 59 per cent still gives 0.8 seconds and 60 gives 1.
  for (Stagger s : {Stagger{10, 0}, Stagger{24, 0.3f}, Stagger{36, 0.6f}, Stagger{59, 0.8f}, Stagger{60, 1.0f}})
    EXPECT_FLOAT_EQ(CharacterStaticInfo::StaggerTime(s.percent), s.seconds) << s.percent;
  EquipmentSlots worn{};
  worn[0] = std::make_shared<ItemContainer>();
  worn[0]->State = 3;
  worn[2] = std::make_shared<ItemContainer>();
  worn[2]->State = 4;
  worn[10] = std::make_shared<ItemContainer>();
  worn[10]->State = 9;
  // The states are 3, 4 and 9, and the lowest decides the set. Empty slots do not pull it down to
  // 0, but wearing nothing gives 0.
  EXPECT_EQ(CharacterStaticInfo::GetSetColor(worn), 3);
  EXPECT_EQ(CharacterStaticInfo::GetSetColor(EquipmentSlots{}), 0);
  // The gradient is static, so these two keys stay set for whatever runs later in the same
  // process.
  CharacterStaticInfo::gradient.colorKeys = {{0, engine::Color(0, 0, 0, 1)}, {1, engine::Color(1, 1, 1, 1)}};
  // Levels above 20 take the colour of level 20.
  EXPECT_EQ(CharacterStaticInfo::GetEnchantColor(25), CharacterStaticInfo::GetEnchantColor(20));
  EnchantGroupConsume group;
  group.fail_percent = {0.1f, 0.5f, 0.9f, 0.95f, 0.99f, 1, 1};
  // With this flag the level is ignored and the first entry counts: 0.1, where entry 5 would be 1.
  group.failt_static_percent = true;
  EXPECT_FLOAT_EQ(group.GetPercentEnchant(5), 0.1f);
}

TEST(AnimatorNames, AreHashedAsTheAnimatorHashesThem) {
  EXPECT_EQ(CharacterStaticInfo::HASHCODE_ATTACK_COMBO_NUM, engine::Animator::StringToHash("ATTACK COMBO NUM"));
  EXPECT_EQ(CharacterStaticInfo::TRANSITION_STATE, engine::Animator::StringToHash("STATE"));
  // These checks pin positions in the table as well as names, so inserting an entry in front would
  // shift them and fail here.
  EXPECT_EQ(CharacterStaticInfo::HASHCODE_SPELL[27], CharacterStaticInfo::HASHCODE_PARRY);
  EXPECT_EQ(CharacterStaticInfo::HASHCODE_SPELL[4], engine::Animator::StringToHash("Healing_Grass"));
  EXPECT_EQ(CharacterStaticInfo::HASHCODE_SPELL[48], engine::Animator::StringToHash("Pyro_aoe"));
}

}  // namespace

/*
 * Checks how a character gains and loses experience, energy and gold, and how attribute points are
 * reset or redistributed. The fixture makes a level 5 character and gives every level the same
 * threshold of 1000, so each expected number can be worked out by hand. Tests set the live
 * character through Character() and Calculator(), call a static PlayerEntityOperator method, then
 * compare the live values with the text kept in Stored(). Two counters, fed by the level and
 * experience events, show how often listeners are told.
 */
#include <gtest/gtest.h>

#include "tests/game/support/game_fixture.hpp"

namespace {

// Level() reads the calculator's characteristics, while experience, free points and energy are
// read from Character(), so a test that changes the level by hand writes to the calculator.
class ExperienceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(5);
    // With 85 entries of 1000, a gain never depends on which level the character has reached.
    CharacterStaticInfo::LvlExp.assign(85, 1000);
    // Both handlers are added after the character is made, which keeps anything raised by its
    // creation out of the counters. They capture this, so they are valid no longer than the
    // fixture.
    PlayerEntityOperator::LevelChanged.Add(engine::Action<>([this] { ++levelEvents; }));
    PlayerEntityOperator::ExpChanged.Add(engine::Action<>([this] { ++expEvents; }));
  }
  int Level() { return Calculator().Characteristics->Level; }
  int levelEvents = 0, expEvents = 0;
};

// The comparison is strict: 900 + 100 = 1000 stays at level 5, and one more point makes 1001,
// which costs 1000 and leaves 1 at level 6. Each level brings 3 free points.
TEST_F(ExperienceTest, ALevelNeedsStrictlyMoreThanTheThreshold) {
  Character().CurrentExp = 900;
  PlayerEntityOperator::AddExp(100, true);
  EXPECT_EQ(Level(), 5);
  EXPECT_EQ(Character().CurrentExp, 1000u);
  EXPECT_EQ(Stored().Exp, "1000");
  PlayerEntityOperator::AddExp(1, true);
  EXPECT_EQ(Level(), 6);
  EXPECT_EQ(Character().CurrentExp, 1u);
  EXPECT_EQ(Character().FreePoints, 3);
  EXPECT_EQ(Stored().Level, "6");
  EXPECT_EQ(Stored().Exp, "1");
  EXPECT_EQ(levelEvents, 1);
}

// One gain must be applied repeatedly until it no longer exceeds the threshold: 2500 - 1000 - 1000
// = 500, giving two levels, 2 x 3 points and one event per level. The leftover 500 of 1000 is the
// 50.00 percent shown.
TEST_F(ExperienceTest, AGainOverTwoThresholdsClimbsTwice) {
  PlayerEntityOperator::AddExp(2500, true);
  EXPECT_EQ(Level(), 7);
  EXPECT_EQ(Character().CurrentExp, 500u);
  EXPECT_EQ(Character().FreePoints, 6);
  EXPECT_EQ(levelEvents, 2);
  EXPECT_EQ(PlayerEntityOperator::getCExp, "50.00");
  EXPECT_FLOAT_EQ(PlayerEntityOperator::percentExp, 0.5f);
}

// The text is a percentage of the threshold, padded to two whole digits: 1 of 1000 is 0.1 percent,
// hence 00.10. A full 1000 shows 100.00 because it does not yet raise the level.
TEST_F(ExperienceTest, TheExperienceTextHasTwoWholeDigitsAndTwoDecimals) {
  for (auto [exp, text] : {std::pair<std::uint32_t, const char*>{0, "00.00"},
                           {1, "00.10"},
                           {95, "09.50"},
                           {999, "99.90"},
                           {1000, "100.00"}}) {
    Character().CurrentExp = 0;
    PlayerEntityOperator::AddExp(exp, true);
    EXPECT_EQ(PlayerEntityOperator::getCExp, text) << exp;
  }
}

TEST_F(ExperienceTest, TheLastLevelTakesNothing) {
  Calculator().Characteristics->Level = 85;
  PlayerEntityOperator::AddExp(5000, true);
  EXPECT_EQ(Level(), 85);
  EXPECT_EQ(Character().CurrentExp, 0u);
  // Summing the two counters is enough here, since neither can go below zero: a sum of 0 means no
  // event of either kind.
  EXPECT_EQ(expEvents + levelEvents, 0);
}

TEST_F(ExperienceTest, ALevelUpRefillsLowEnergyOnly) {
  // A level-up lifts energy to 10000 when it is lower and leaves a higher amount alone, so 9999
  // becomes 10000 and 12000 stays.
  for (auto [before, after] : {std::pair{5000, 10000}, {12000, 12000}, {9999, 10000}}) {
    Character().CurrentEnergy = before;
    // Clearing the experience makes the next 1001 cross exactly one threshold, whatever the
    // previous pass left.
    Character().CurrentExp = 0;
    PlayerEntityOperator::AddExp(1001, true);
    EXPECT_EQ(Character().CurrentEnergy, after) << before;
    EXPECT_EQ(Stored().energy, std::to_string(after));
  }
}

TEST_F(ExperienceTest, EnergyGivesTheLootRateAndNeverDropsBelowZero) {
  struct Case {
    int energy;
    unsigned rate;
  } cases[] = {{-5, 1}, {0, 1}, {1, 2}, {10000, 2}, {10001, 3}, {20000, 3}, {80001, 10}, {200000, 10}};
  for (auto& c : cases) {
    Character().CurrentEnergy = c.energy;
    EXPECT_EQ(PlayerEntityOperator::CollectRate(), c.rate) << c.energy;
  }
  Character().CurrentEnergy = 30;
  PlayerEntityOperator::RemoveEnergy(50);
  EXPECT_EQ(Character().CurrentEnergy, 0);
  PlayerEntityOperator::AddEnergy(200000000, false);
  EXPECT_EQ(Character().CurrentEnergy, 200000000) << "energy items are not clamped";
}

// Level 5 loses nothing, 15 loses 20% experience and 10% gold, 25 loses 10% and 5%, and 50 loses
// 3% and 2%. At level 15 with 150 experience, less than the 200 taken in the case before, the
// experience stays whole while gold still falls from 500 to 450.
TEST_F(ExperienceTest, DeathCostsByLevelBand) {
  struct Case {
    int level;
    std::uint32_t exp, gold, expAfter, goldAfter;
  } cases[] = {{5, 1000, 500, 1000, 500}, {15, 1000, 500, 800, 450}, {15, 150, 500, 150, 450},
               {25, 1000, 500, 900, 475}, {50, 1000, 500, 970, 490}, {50, 1000, 0, 970, 0}};
  for (auto& c : cases) {
    Calculator().Characteristics->Level = c.level;
    Character().CurrentExp = c.exp;
    Character().SetGold(c.gold);
    PlayerEntityOperator::DeathPenalty();
    EXPECT_EQ(Character().CurrentExp, c.expAfter) << c.level;
    EXPECT_EQ(Character().GetGold, c.goldAfter) << c.level;
  }
  Calculator().Characteristics->Level = 15;
  // Keys and values are matched by position, so both lists must be filled before GenerateLib
  // builds the lookup. In the tip, & stands for the experience share and * for the gold share; the
  // second text is appended when the level has no penalty.
  app->localization->keys = {"tip1death", "deathnopen"};
  app->localization->languages.resize(1);
  app->localization->languages[0].Value = {"Lose & of experience and * of gold.", " No loss here."};
  app->localization->GenerateLib(0);
  EXPECT_EQ(PlayerEntityOperator::DeathTipText(), "Lose 20% of experience and 10% of gold.");
  Calculator().Characteristics->Level = 3;
  EXPECT_EQ(PlayerEntityOperator::DeathTipText(), "Lose 0% of experience and 0% of gold. No loss here.");
}

// The argument is a percentage of the current experience: 10 takes 50 from 500. Taking all of it,
// or half of 1, still leaves 1.
TEST_F(ExperienceTest, LosingExperienceLeavesAtLeastOne) {
  Character().CurrentExp = 500;
  PlayerEntityOperator::DecreaseExp(100);
  EXPECT_EQ(Character().CurrentExp, 1u);
  PlayerEntityOperator::DecreaseExp(50);
  EXPECT_EQ(Character().CurrentExp, 1u);
  Character().CurrentExp = 500;
  PlayerEntityOperator::DecreaseExp(10);
  EXPECT_EQ(Character().CurrentExp, 450u);
  EXPECT_EQ(Stored().Exp, "450");
}

TEST_F(ExperienceTest, APaidResetCostsByLevelAndFreesEveryPoint) {
  Calculator().Characteristics->Level = 20;
  // 29531 is one short of the price, so that attempt must leave gold and attributes untouched.
  // With 30000 the reset goes through and 30000 - 29532 = 468 remains.
  EXPECT_EQ(PlayerEntityOperator::GetSumPayResetStats(), 29532);
  Character().SetGold(29531);
  PlayerEntityOperator::ResetCharacteristics();
  EXPECT_EQ(Character().GetGold, 29531u) << "too little gold changes nothing";
  EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(0), 5);
  Character().SetGold(30000);
  PlayerEntityOperator::ResetCharacteristics();
  EXPECT_EQ(Character().GetGold, 468u);
  EXPECT_EQ(Character().FreePoints, 92);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Calculator().Characteristics->GetBaseParameterValue(i), 0);
  EXPECT_EQ(Stored().Fp, "92");
  EXPECT_EQ(Stored().Characteristics, std::vector<int>(8, 0));
}

TEST_F(ExperienceTest, ANewDistributionIsStoredAndAnnouncedTwice) {
  int stats = 0, completed = 0;
  PlayerEntityOperator::StatsUpdated.Add(engine::Action<>([&] { ++stats; }));
  CharCharacteristics edited(5, {6, 5, 5, 5, 5, 4, 3, 3}, {6, 5, 5, 5, 5, 4, 3, 3});
  PlayerEntityOperator::SetNewStats(edited, 2, engine::Action<>([&] { ++completed; }));
  EXPECT_EQ(Stored().Characteristics[0], 6);
  // The completion waits for the store to answer, so it must not run inside SetNewStats; one frame
  // later it has run once.
  EXPECT_EQ(completed, 0);
  RunFrames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(stats, 3) << "the equipment, the distribution and the stored result";
}

TEST_F(ExperienceTest, GoldEventsCarryTheGainAndZeroIsNothing) {
  std::uint32_t gained = 0;
  int changed = 0;
  PlayerEntityOperator::GoldChangedVal.Add(engine::Action<std::uint32_t>([&](std::uint32_t v) { gained = v; }));
  PlayerEntityOperator::GoldChanged.Add(engine::Action<>([&] { ++changed; }));
  PlayerEntityOperator::AddGold(0);
  EXPECT_EQ(changed, 0);
  PlayerEntityOperator::AddGold(120);
  PlayerEntityOperator::RemoveGold(20);
  // The value event reports gains: removing 20 leaves the last reported 120 in place, although the
  // plain event fires for both changes.
  EXPECT_EQ(gained, 120u);
  EXPECT_EQ(changed, 2);
  EXPECT_EQ(Stored().chGold, "100");
}

}  // namespace

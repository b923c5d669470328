/*
 * Checks the rules behind mob decisions in two ways. Plain tests feed numbers to static functions
 * such as StageFor, SightClass and EnergyCost and look mainly at the edges of their ranges. The
 * fixture tests build whole mobs and drive them by hand through BrainOn, WannaFight and Execute,
 * then read the state number, the target or the recorded acts.
 */
#include "game/world/ai/boss_brains.hpp"
#include "game/world/ai/boss_states.hpp"
#include "game/world/ai/mob_rewards.hpp"
#include "game/world/ai/staged_boss.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

TEST(MobRulesTest, TheHealthBandPicksTheStage) {
  struct Case {
    float percent;
    int stage;
  };
  // The bands are open at their edges: between 0.35 and 0.7 gives stage 1, below 0.35 gives 2.
  // Exactly 0.35, and 0.7 or more, give -1, which names no stage.
  for (auto c : std::vector<Case>{{1, -1}, {0.7f, -1}, {0.69f, 1}, {0.36f, 1}, {0.35f, -1}, {0.34f, 2}, {0, 2}})
    EXPECT_EQ(AI_Boss_First::StageFor(c.percent), c.stage) << c.percent;
}

TEST(MobRulesTest, TheWyvernSortsItsTargetBySide) {
  struct Case {
    engine::Vec3 local;
    int sight;
  };
  // Behind the wyvern (negative z) these cases split on the sign of x: 2 gives 1, while 0 and -2
  // give 0. Ahead, the classes do not simply rise with x: 4 gives 1, 14 gives 3 and 20 gives 1
  // again, so a changed edge has to be checked on both sides.
  for (auto c : std::vector<Case>{{{2, 0, -5}, 1},
                                  {{-2, 0, -5}, 0},
                                  {{0, 0, -5}, 0},
                                  {{1, 0, 10}, 2},
                                  {{-3.9f, 0, 10}, 2},
                                  {{4, 0, 10}, 1},
                                  {{-6, 0, 10}, 3},
                                  {{14, 0, 10}, 3},
                                  {{20, 0, 10}, 1},
                                  {{0, 0, 10}, 0}})
    EXPECT_EQ(AIState_Wyvern::SightClass(c.local, -4), c.sight) << c.local.x << " " << c.local.z;
  // Holds excludes both ends, so 700 falls between the bands. The extra parentheses keep the macro
  // from splitting its argument at the comma inside the braces.
  EXPECT_FALSE((RangeBand{65, 700}.Holds(700)));
  EXPECT_FALSE((RangeBand{700, 99999}.Holds(700))) << "exactly 700 is in neither fireball band";
}

TEST(MobRulesTest, CaptainsAndTheEnergyOfAKill) {
  // The word may stand anywhere in the guid, but its case matters: "CAPTAIN" is refused.
  for (auto [guid, captain] : std::vector<std::pair<std::string, bool>>{
           {"Captain1", true}, {"bigcaptain", true}, {"CAPTAIN", false}, {"Wolf3", false}})
    EXPECT_EQ(MobRewards::IsCaptain(guid), captain) << guid;
  EXPECT_EQ(MobRewards::EnergyCost(100, 1, 1), 5500);
  // The second argument divides the cost: 5500 / 2 = 2750. Taking 0 as 1 keeps that division
  // defined.
  EXPECT_EQ(MobRewards::EnergyCost(100, 2, 10), 2750);
  EXPECT_EQ(MobRewards::EnergyCost(100, 0, 1), 5500) << "a level of 0 counts as 1";
}

TEST_F(MobTest, ASpecialNumberOutOfRangeIsIgnored) {
  auto& mob = Mob(AI_Models::BlackKnight);
  // Two entries make 0 and 1 the valid numbers; 2 is the first one past the end.
  mob._sealedSpells.ComboHits.resize(2);
  for (int number : {-1, 2, 99}) mob.CallSpecialSealed(number);
  EXPECT_TRUE(mob.acts.empty());
  mob.CallSpecialSealed(1);
  EXPECT_TRUE(mob.Has("special 1"));
  EXPECT_EQ(mob.latestSealedSpell, 1);
  // 5 is kSpecial, the value TestMob waits for before it records a special.
  EXPECT_EQ(mob.executionEventPQ, 5);
}

TEST_F(MobTest, AnOwnersHateListOfUnequalLengthsAndRepeatedKeysIsTakenAsFarAsItPairs) {
  auto& mob = Mob(AI_Models::Swordsman);
  // Three values pair with the first three keys. The second "a" (9) does not replace the first
  // (5), and "c" has no value, so it is dropped.
  mob.NET_SetAndApplyHP(80, 3, {"a", "b", "a", "c"}, {5, 4, 9});
  EXPECT_EQ(mob.net_hateDictionary, (std::vector<std::pair<std::string, int>>{{"a", 5}, {"b", 4}}));
  EXPECT_FLOAT_EQ(mob.net_latestTimeResp, 3);
  EXPECT_FALSE(mob.BrainExecutable());
}

TEST_F(MobTest, ABossSwitchedOnWithAGoneTopStaysIdleAndWithALiveOneFights) {
  auto& boss = Mob(AI_Models::Shepok);
  // BrainOn looks the top of this list up in the registry. No entity is called "gone", so the
  // brain stays off and the state stays -1.
  boss.net_hateDictionary = {{"gone", 1}};
  boss.AI_Behaviour->BrainOn();
  EXPECT_FALSE(boss.BrainExecutable());
  EXPECT_EQ(boss.GetCurrentState(), -1);
  auto& hero = Hero("hero", engine::Vec3(0, 0, 5));
  boss.net_hateDictionary = {{"hero", 1}};
  boss.AI_Behaviour->BrainOn();
  EXPECT_TRUE(boss.BrainExecutable());
  EXPECT_EQ(boss.GetCurrentState(), 0);
  EXPECT_EQ(Combat(boss).transform.Get(), hero.lockPoint.Get());
  boss.AI_Behaviour->BrainOff();
  EXPECT_FALSE(boss.BrainExecutable());
}

TEST_F(MobTest, TheBlackKnightRetargetsFreelyAndOtherBossesOnlyWhenForced) {
  auto& knight = Mob(AI_Models::BlackKnight, engine::Vec3(0), {}, Tier(), "knight");
  auto& duellist = Mob(AI_Models::HandyGlover, engine::Vec3(9, 0, 9), {}, Tier(), "duellist");
  auto& a = Hero("a", engine::Vec3(1));
  auto& b = Hero("b", engine::Vec3(2));
  for (AIEntity* boss : {static_cast<AIEntity*>(&knight), static_cast<AIEntity*>(&duellist)}) {
    // The flag forces the choice. Both bosses first take "a"; the unforced "b" that follows moves
    // only the knight.
    boss->AI_Behaviour->WannaFight("a", true);
    boss->AI_Behaviour->WannaFight("b", false);
  }
  EXPECT_EQ(Combat(knight).transform.Get(), b.lockPoint.Get());
  EXPECT_EQ(Combat(duellist).transform.Get(), a.lockPoint.Get());
  EXPECT_TRUE(duellist.SecondLife) << "the duel cycle's boss has a second life";
}

TEST_F(MobTest, TheBlackKnightLowersItsShieldForADashAndFeintsBeforeItsNextDash) {
  auto& knight = Mob(AI_Models::BlackKnight);
  knight._sealedSpells.ComboHits.resize(2);
  auto& hero = Hero("hero", engine::Vec3(0, 0, 5));  // squared 25: the dash band
  knight.InfoComponent->ShieldBlock = true;
  knight.AI_Behaviour->WannaFight("hero", false);
  // A cast to a reference throws if the model was given another state, so the test fails here and
  // not on a wrong field later.
  auto& state = dynamic_cast<AIState_BossBlackKnight&>(Combat(knight));
  state.Execute();
  EXPECT_TRUE(knight.Has("shield down"));
  EXPECT_TRUE(knight.Has("special 0"));
  EXPECT_FLOAT_EQ(state.closeRangeBlock, 2);
  // Emptied between steps, so that Has answers for the next step alone.
  knight.acts.clear();
  hero.lockPoint->SetPosition(engine::Vec3(0, 0, 1));  // in reach, no hits left, no bash band
  knight.hitCounter = 0;
  state.Execute();
  EXPECT_TRUE(knight.Has("roll -1 0")) << "the first feint comes at once";
  knight.acts.clear();
  state.Execute();
  EXPECT_TRUE(knight.Has("special 0")) << "after a feint the next step in reach dashes";
  EXPECT_FLOAT_EQ(state.timePrikola, 6);
}

TEST_F(MobTest, TheStagedBossPlaysEachStagesOpeningOnce) {
  auto& boss = Mob(AI_Models::FirstBoss);
  boss._sealedSpells.ComboHits.resize(4);
  // Switched on directly, since this test has no hate list and no hero for BrainOn to find.
  boss.AI_Behaviour->Executable = true;
  auto& health = *boss.StatComponent->BaseTickElements[0];
  // Out of 100 health this is 0.30, the band of stage 2, so stage 1 is skipped. The second Execute
  // must leave the stage alone.
  health.SetCurrent(30);  // straight past the middle band
  boss.AI_Behaviour->Execute();
  boss.AI_Behaviour->Execute();
  EXPECT_EQ(boss.GetCurrentState(), 2);
  // 0.90 lies in the band that names no stage, so the boss stays where it is.
  health.SetCurrent(90);
  boss.AI_Behaviour->Execute();
  EXPECT_EQ(boss.GetCurrentState(), 2) << "healed above 70 % it keeps its stage";
}

}  // namespace

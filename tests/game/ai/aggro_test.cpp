#include "game/world/ai/mob_brains.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

using Hate = std::vector<std::pair<std::string, int>>;

TEST_F(MobTest, ArrivalsRankByOrderAndDamageReRanksStably) {
  auto& mob = Mob(AI_Models::Swordsman);
  for (const char* guid : {"a", "b", "c"}) Hero(guid, engine::Vec3(2, 0, 2));
  mob.Brain(true);
  for (const char* guid : {"a", "b", "c"}) mob.AgrBoxCallback(guid, false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"a", 0}, {"b", -1}, {"c", -2}}));
  EXPECT_TRUE(mob.prepareFight) << "the first arrival starts the aggro delay";
  RunFrames(110);  // 2 s of delay and one frame
  EXPECT_EQ(mob.GetCurrentState(), 0);
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "a") << "the earliest arrival is fought";

  mob.GettedDamage("b", 10, 0, engine::Vec3(0), false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"a", 0}, {"c", -2}}));
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "b");
  mob.GettedDamage("c", 11, 0, engine::Vec3(0), false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"c", 9}, {"a", 0}})) << "a tie keeps the earlier top";
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "b");

  mob.AddHateVal("c", 5000);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"c", 9}, {"a", 0}})) << "hate from a spell adds no points";
}

TEST_F(MobTest, AggroIgnoresFriendsTheDeadTheUnknownAndAMobWithoutRadius) {
  auto& mob = Mob(AI_Models::Berserk);
  mob.Brain(true);
  Hero("friend", engine::Vec3(1), 1);
  Hero("corpse", engine::Vec3(1)).dead = true;
  for (const char* guid : {"friend", "corpse", "nobody"}) mob.AgrBoxCallback(guid, false);
  EXPECT_TRUE(mob.net_hateDictionary.empty());
  EXPECT_FALSE(mob.prepareFight);

  AIParam blind = Tier();
  blind.AgrRange = 0;
  auto& calm = Mob(AI_Models::Berserk, engine::Vec3(5, 0, 5), {}, blind, "calm");
  calm.Brain(true);
  Hero("hitter", engine::Vec3(5, 0, 6));
  calm.GettedDamage("hitter", 10, 0, engine::Vec3(0), false);
  EXPECT_EQ(calm.GetCurrentState(), 0) << "a mob without an aggro radius still answers a hit";
  EXPECT_EQ(calm.AI_Behaviour->CurrentTargetGUID, "hitter");
}

TEST_F(MobTest, ALeaverNotInTheListStillRestartsTheSearchAtTheOwner) {
  auto& mob = Mob(AI_Models::Swordsman);
  mob.Brain(true);
  Hero("a", engine::Vec3(1));
  mob.GettedDamage("a", 10, 0, engine::Vec3(0), false);
  ASSERT_EQ(mob.GetCurrentState(), 0);
  mob.Net_ClearCustomStr("someone else");
  EXPECT_TRUE(mob.net_hateDictionary.empty()) << "offline the list starts afresh";
  EXPECT_TRUE(mob.BrainExecutable());
}

TEST_F(MobTest, AHitWhileTheBrainIsOffCostsNothingOffline) {
  auto& mob = Mob(AI_Models::Swordsman);
  Hero("a", engine::Vec3(1));
  mob.Brain(false);
  mob.GettedDamage("a", 50, 0, engine::Vec3(0), false);
  EXPECT_TRUE(mob.net_hateDictionary.empty());
  EXPECT_EQ(mob.StatComponent->BaseTickElements[0]->Percent(), 1);
}

}  // namespace

/*
 * Checks how a mob picks whom it fights: arrivals in its aggro range and hits taken feed a ranked
 * hate list, and the entry on top becomes the brain's current target. The mob tests build a mob
 * and heroes through the fixture, switch the brain on where arrivals or hits must count, then
 * compare list, state and target guid. The range test uses the trigger wrapper without a mob, with
 * a lambda that records the guids. The list test needs no world and runs the list beside a plain
 * vector of pairs as its model.
 */
#include <algorithm>

#include "engine/physics/collider.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/world/ai/mob_brains.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

using Hate = std::vector<std::pair<std::string, int>>;

TEST_F(MobTest, ArrivalsRankByOrderAndDamageReRanksStably) {
  auto& mob = Mob(AI_Models::Swordsman);
  // The three stand on one spot, so distance cannot rank them; the order of the callbacks below
  // does.
  for (const char* guid : {"a", "b", "c"}) Hero(guid, engine::Vec3(2, 0, 2));
  mob.Brain(true);
  for (const char* guid : {"a", "b", "c"}) mob.AgrBoxCallback(guid, false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"a", 0}, {"b", -1}, {"c", -2}}));
  EXPECT_TRUE(mob.prepareFight) << "the first arrival starts the aggro delay";
  RunFrames(110);  // 2 s of delay and one frame
  EXPECT_EQ(mob.GetCurrentState(), 0);
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "a") << "the earliest arrival is fought";

  // 10 points lift b from -1 to 9, past a at 0, while a and c keep their order.
  mob.GettedDamage("b", 10, 0, engine::Vec3(0), false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"a", 0}, {"c", -2}}));
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "b");
  // 11 points lift c from -2 to 9. It passes a but stops below b, so an equal score does not make
  // the mob change its target.
  mob.GettedDamage("c", 11, 0, engine::Vec3(0), false);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"c", 9}, {"a", 0}})) << "a tie keeps the earlier top";
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "b");

  mob.AddHateVal("c", 5000);
  EXPECT_EQ(mob.net_hateDictionary, (Hate{{"b", 9}, {"c", 9}, {"a", 0}})) << "hate from a spell adds no points";
}

TEST_F(MobTest, AnAggroRangeHearsTheFirstLiveBodyOnAnAnchorAndNothingElse) {
  auto* range = engine::Object::Create("range");
  auto* wrapper = range->AddComponent<EntityWrapper>();
  std::vector<std::string> heard;
  wrapper->triggerBySelfCol = [&heard](const std::string& guid, bool) { heard.push_back(guid); };
  // What stands on the object entering the range, in order: a plain wrapper is no body; "~" marks one destroyed.
  const struct {
    int layer;
    std::vector<std::string> parts;
    std::vector<std::string> heard;
  } cases[] = {
      {EntityWrapper::kAnchorLayer, {"body a"}, {"a"}},
      {EntityWrapper::kAnchorLayer, {"plain p", "body b", "body later"}, {"b"}},
      {EntityWrapper::kAnchorLayer, {"~body gone", "body c"}, {"c"}},
      {EntityWrapper::kAnchorLayer, {"plain p"}, {}},
      {EntityWrapper::kAnchorLayer + 1, {"body elsewhere"}, {}},
  };
  for (const auto& c : cases) {
    heard.clear();
    auto* other = engine::Object::Create("anchor");
    other->SetLayer(c.layer);
    auto* collider = other->AddComponent<engine::BoxCollider>();
    for (const auto& part : c.parts) {
      bool gone = part.front() == '~';
      // For "~body gone" the space is at 5, so 4 characters are taken from position 1: "body". The
      // guid is what follows the space.
      std::string kind = part.substr(gone ? 1 : 0, part.find(' ') - (gone ? 1 : 0));
      EntityWrapper* made =
          kind == "body" ? other->AddComponent<HumanoidWrapper>() : other->AddComponent<EntityWrapper>();
      made->OwnerGUID = part.substr(part.find(' ') + 1);
      // The part has its guid by now, so if a destroyed body still counted, "gone" would be heard
      // in place of "c".
      if (gone) engine::Object::Destroy(made);
    }
    wrapper->OnTriggerEnter(*collider);
    EXPECT_EQ(heard, c.heard) << c.parts.front();
  }
  heard.clear();
  // The range object itself gets a body with a guid and the anchor layer, which was enough to be
  // heard in the first case above. What differs here is that the collider sits on the wrapper's
  // own object.
  auto* own = range->AddComponent<HumanoidWrapper>();
  own->OwnerGUID = "self";
  range->SetLayer(EntityWrapper::kAnchorLayer);
  wrapper->OnTriggerEnter(*range->AddComponent<engine::BoxCollider>());
  EXPECT_TRUE(heard.empty()) << "its own anchor is not heard";
}

TEST_F(MobTest, AggroIgnoresFriendsTheDeadTheUnknownAndAMobWithoutRadius) {
  auto& mob = Mob(AI_Models::Berserk);
  mob.Brain(true);
  Hero("friend", engine::Vec3(1), 1);
  Hero("corpse", engine::Vec3(1)).dead = true;
  // The three guids fail for different reasons: one hero is made with a third argument of 1, one
  // is marked dead, and one was never created.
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
  // The guid passed is not on the list, yet the entry of "a" goes too and the brain may run on.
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

TEST(HateListTest, FindsWhatASearchByNameFindsThroughEveryChangeOfTheList) {
  // Each change is made to the list and to a plain list of pairs; after each, every name (those on it, one gone, one
  // never there, one that differs in its last letter alone) is found at the place a search by name finds it.
  HateList list;
  Hate plain;
  auto check = [&](const std::string& step) {
    EXPECT_EQ(list, plain) << step;
    for (const std::string guid : {"a", "b", "c", "d", "e", "never", "ab", "b-1", "b-2"}) {
      auto found = std::find_if(plain.begin(), plain.end(), [&](const auto& entry) { return entry.first == guid; });
      int at = found == plain.end() ? -1 : static_cast<int>(found - plain.begin());
      EXPECT_EQ(list.Find(guid), at) << step << ": " << guid;
    }
  };
  for (const char* guid : {"a", "b-1", "c", "b-2", "d"}) {
    list.Add(guid, 1);
    plain.emplace_back(guid, 1);
  }
  list.Add("c", 7);  // a name twice: the first is found
  plain.emplace_back("c", 7);
  check("added");
  // The list is a, b-1, c, b-2, d, c. Entry 4 moves to place 1 and the ones between shift down: a,
  // d, b-1, c, b-2, c. The rotate does the same to the model.
  list.MoveUp(4, 1);
  std::rotate(plain.begin() + 1, plain.begin() + 4, plain.begin() + 5);
  check("moved up");
  list.Erase(0);
  plain.erase(plain.begin());
  check("erased");
  // Place 2 holds the first c, which goes from 1 to 6. Changing points this way moves no entry;
  // ranking is a separate MoveUp.
  list.Points(2) += 5;
  plain[2].second += 5;
  check("points");
  plain = {{"e", 3}, {"a", 2}};
  list = plain;
  check("assigned");
  list.Clear();
  plain.clear();
  check("cleared");
  list.Add("a", 0);
  plain.emplace_back("a", 0);
  check("added again");
}

}  // namespace

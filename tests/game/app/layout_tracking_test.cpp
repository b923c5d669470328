/*
 * Checks how the registry spawns and removes the entities of a layout by their distance from a
 * tracked object, and how defeat, sleep and online visits change that. Layout() stores the entries
 * and starts the tracking, then frames move the registry's timers on, and the tests read its lists
 * spawned, dead and champion, which are indexed like the layout. Entry i is registered under its
 * key followed by i, so Wolf0 is the first. Spawning needs a squared distance below 2890 and
 * removal one above 3420, so nothing flickers in between.
 */
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "game/online/photon_manager.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "tests/game/app/registry_fixture.hpp"

namespace {

/// A layout of wolves at given points, tracked from a point at the origin.
class TrackingTest : public RegistryTest {
 protected:
  // Pushes one value to each of the parallel lists for every point, so that index i describes the
  // same entry in all of them.
  void Layout(const std::vector<engine::Vec3>& points, bool respawn = true, float respawnTime = 6) {
    NPCBData layout;
    for (auto& point : points) {
      layout.NPCKey.push_back("Wolf");
      layout.Team.push_back(1);
      layout.Brain.push_back(true);
      layout.npcPosition.emplace_back(point.x, point.y, point.z, 0, 0, 0);
      layout.CanRespawn.push_back(respawn);
      layout.RespTime.push_back(respawnTime);
      layout.canPatrol.push_back(false);
    }
    EntityManager::NPCLayout->NPCBdata = {layout};
    tracked = engine::Object::Create("tracked");
    registry->SetEntitiesTracking(0, tracked);
  }
  /// Physics steps of 0.02 s, one a frame.
  void Steps(int count) { RunFrames(count); }
  // Half a step is added before the cut to an integer, so that a quotient just below a whole
  // number loses no step: 2.9 seconds give 145 steps.
  void Seconds(float seconds) { Steps(static_cast<int>(seconds / 0.02f + 0.5f)); }
  /// Puts entry i's entity at a place, as its movement would.
  void Move(int i, engine::Vec3 at) {
    // Tracking measures from the object referenced in trackedTransformEntities, so swapping that
    // reference is enough and the entity itself need not move.
    auto* body = engine::Object::Create("body");
    body->SetPosition(at);
    registry->trackedTransformEntities[i].Reset(body);
  }
  AIEntity* Mob(int i) { return dynamic_cast<AIEntity*>(registry->GetCharacterEntity("Wolf" + std::to_string(i))); }
  engine::Object* tracked = nullptr;
};

TEST_F(TrackingTest, EntriesSpawnStrictlyInsideTheDistanceAndOnlyAfterTheFirstRest) {
  // The first point gives 289 + 2599.98, just under 2890, and spawns. The second gives 289 + 2601
  // = 2890, which is not below the limit.
  Layout({{17, 0, 50.99f}, {17, 0, 51}});  // the second at a squared distance of exactly 2890
  Seconds(2.9f);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0")) << "no spawn during the first three seconds";
  Seconds(0.2f);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf1"));
  EXPECT_TRUE(registry->spawned[0]);
  EXPECT_FALSE(registry->spawned[1]);
}

TEST_F(TrackingTest, AnIdleEntityFartherThanTheDistanceIsTakenOutAfterItsRest) {
  Layout({{0, 0, 1}});
  Seconds(3.1f);
  ASSERT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  Move(0, {58.48076629638672f, 0, 0});  // a squared distance of exactly 3420
  // This outlasts the rest after the spawn, so the entity is kept because of its distance alone.
  // The next place is the neighbouring float, and a single step there removes it.
  Seconds(3.2f);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  Move(0, {58.480770111083984f, 0, 0});
  Steps(1);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0"));
  EXPECT_FALSE(registry->spawned[0]);
  Seconds(2.9f);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0")) << "three seconds of rest after a despawn";
  Seconds(0.2f);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
}

TEST_F(TrackingTest, ADefeatedEntryComesBackAfterItsTimeAndMayRollAChampion) {
  // Level 10 meets the limit of 5 for the first champion tier but not the limit of 50 for the
  // second.
  MakeCurrentCharacter(10);
  Layout({{0, 0, 1}});
  Seconds(3.1f);
  ASSERT_NE(Mob(0), nullptr);
  EXPECT_EQ(registry->champion[0], 0) << "no roll before a defeat";
  // The defeat signal marks the entry dead; from then on the respawn time of 6 seconds counts,
  // which the waits of 5.9 and 0.3 seconds below enclose.
  Mob(0)->Defeated.Raise();
  registry->RemoveControlledEntity("Wolf0");  // the mob's own death routine removes it
  EXPECT_TRUE(registry->dead[0]);
  Seconds(5.9f);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0"));
  engine::Random::Script({0});  // the level-5 tier wins only on a draw of 0; the level-50 tier is not tried
  Seconds(0.3f);
  ASSERT_NE(Mob(0), nullptr);
  EXPECT_EQ(registry->champion[0], 1);
  // The squared distance is now 10000, far beyond 3420. This is no defeat, so the tier is kept and
  // no further draw has to be scripted.
  Move(0, {0, 0, 100});
  Seconds(3.1f);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0"));
  Move(0, {0, 0, 1});
  Seconds(3.1f);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  EXPECT_EQ(registry->champion[0], 1) << "taken out by distance, it comes back as the same champion";
}

TEST_F(TrackingTest, AnEntryThatMayNotRespawnStaysDead) {
  Layout({{0, 0, 1}}, false);
  Seconds(3.1f);
  Mob(0)->Defeated.Raise();
  registry->RemoveControlledEntity("Wolf0");
  // This is well past both the respawn time of 6 seconds and the rest of three, so only the
  // respawn flag can keep the entry away.
  Seconds(20);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf0"));
}

TEST_F(TrackingTest, SleepingTakesEveryEntryOutAtTheNormalTier) {
  Layout({{0, 0, 1}, {1, 0, 0}});
  Seconds(3.1f);
  // The tier is written by hand, because a fresh layout holds 0 and would hide whether sleeping
  // resets it.
  registry->champion[1] = 2;
  registry->SleepAllMobs();
  EXPECT_FALSE(registry->enabledTracking);
  EXPECT_TRUE(registry->CharacterEntities().empty());
  EXPECT_EQ(registry->champion[1], 0);
}

TEST_F(TrackingTest, AVisitThatEndsBeforeItsCacheKeepsTheWorldAsItIs) {
  Layout({{0, 0, 1}, {1, 0, 0}});
  Seconds(3.1f);
  registry->RePoolCashed();  // no cache was taken for this visit
  EXPECT_TRUE(registry->enabledTracking);
  EXPECT_EQ(registry->spawned, (std::vector<bool>{false, false}));
  Seconds(3.1f);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0")) << "the own world fills again by distance";

  registry->CasheMobs();
  // The lists give, for each entry, whether it is spawned, whether it is dead and its tier. This
  // status of the visited world marks Wolf0 dead, and restoring the cache has to undo that.
  registry->PushStatusNetMobs({false, false}, {true, false}, {0, 0}, true);
  EXPECT_TRUE(registry->dead[0]);
  registry->RePoolCashed();
  EXPECT_EQ(registry->spawned, (std::vector<bool>{true, true})) << "the cache of the visit comes back";
  EXPECT_FALSE(registry->dead[0]);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf1"));
}

TEST_F(TrackingTest, AJoinerHoldsEarlySpawnReportsAndDropsOnesThatFitNoEntry) {
  Layout({{0, 0, 1}, {1, 0, 0}});
  PhotonManager::WeAreJoined = true;
  registry->SleepAllMobs();
  registry->netMobPushed = false;
  Seconds(4);
  EXPECT_TRUE(registry->CharacterEntities().empty()) << "a joiner never spawns by distance";
  registry->PrimaryCreateEntities(1, 2, true, true);
  EXPECT_FALSE(registry->ENTITY_EXIST("Wolf1")) << "held until the host's status is in";
  // Neither report fits: index 7 lies outside the two entries, and tier 9 outside the three tiers
  // of the template.
  registry->PrimaryCreateEntities(7, 0, true, true);
  registry->PrimaryCreateEntities(0, 9, true, true);
  // Three values cannot describe two entries, so no entity is made from them, yet netMobPushed is
  // set.
  registry->PushStatusNetMobs({true, false, true}, {false, false, false}, {0, 0, 0}, true);
  EXPECT_FALSE(registry->netMobPushed == false) << "a status of another layout still lets the join go on";
  EXPECT_TRUE(registry->CharacterEntities().empty());
  // Wolf0 is spawned by the status itself. Wolf1 is not spawned in it and comes from the report
  // held since before, with the status's tier 0 and not the 2 it asked for.
  registry->PushStatusNetMobs({true, false}, {false, false}, {0, 0}, true);
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf0"));
  EXPECT_TRUE(registry->ENTITY_EXIST("Wolf1"));
  EXPECT_EQ(registry->champion[1], 0) << "the status gives the tier, the early report only asked";
  // The flag is static and outlives the test, so it is put back for those that follow.
  PhotonManager::WeAreJoined = false;
}

}  // namespace

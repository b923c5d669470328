/*
 * Checks a mob's brain, from the memory layout of the fields its steps read to the choices of
 * single states. A model number picks the brain, WannaFight names a target and may switch the mob
 * from its peace state to combat, and the active state then steers the agent, spends combo hits or
 * casts. Most tests call one method directly and look at the result, and run frames just where a
 * timer or the navigation mesh has to advance. State numbers depend on the model: the Swordsman
 * fights in 0 and rests in 1, while the Ranger has two combat states, 0 and 1, and rests in 2.
 */
#include <algorithm>
#include <cstddef>
#include <vector>

#include "game/world/ai/melee_states.hpp"
#include "game/world/ai/mob_brains.hpp"
#include "game/world/ai/peace_states.hpp"
#include "game/world/ai/ranged_states.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

// What a mob's physics and brain steps read of it lies in a few runs, none longer than a line, not across its record:
// the life flags beside the weapons list, the queue's codes and clocks with the fall flag, the combo and the reach.
TEST_F(MobTest, WhatEveryStepReadsOfAMobLiesInRunsOfALineEach) {
  TestMob& mob = Mob(AI_Models::Swordsman);
  // Gives a field's byte offset from the start of the mob, so that fields of different types can
  // be compared by place.
  auto at = [&mob](const void* field) { return static_cast<const char*>(field) - reinterpret_cast<const char*>(&mob); };
  struct Run {
    const char* name;
    std::vector<const void*> fields;
    // Size of the field that lies highest in the run, as the span is measured to that field's end.
    // It must change when another field becomes the last.
    std::size_t bytes;
  };
  for (const Run& run : {
           Run{"flags and weapons",
               {&mob.destroyed, &mob.dead, &mob.brainDead, &mob.checkerRequired, &mob.willbedestroyed,
                &mob.currentWeaponUpdate},
               sizeof mob.currentWeaponUpdate},
           Run{"queue, clocks and fall",
               {&mob.nextEventPQ, &mob.writeTimer, &mob.executionEventPQ, &mob.currentFFrame, &mob.currentTimeBackstab,
                &mob.timeAfterDodge, &mob.falling},
               sizeof mob.falling},
           Run{"combo and distances",
               {&mob._distanceAttack, &mob.hitCounter, &mob.restoreHitCounter, &mob.FightTimeout},
               sizeof mob.FightTimeout},
       }) {
    // The lowest and highest fields are found by offset, so the order in which a run lists them
    // does not matter. With offsets 100 and 152 and 4 bytes for the last, the span is 56 and fits
    // in 64.
    auto [low, high] = std::minmax_element(run.fields.begin(), run.fields.end(),
                                           [&at](const void* a, const void* b) { return at(a) < at(b); });
    EXPECT_LE(at(*high) + static_cast<std::ptrdiff_t>(run.bytes) - at(*low), 64) << run.name;
  }
}

TEST_F(MobTest, EveryModelOfTheTableGetsItsBrainAndOthersKeepTheOldOne) {
  // Within -1 to 20 the number 0 alone yields no brain. DetermineAIModel below relies on that null
  // to keep the brain it has.
  for (int model = -1; model <= 20; ++model) {
    auto brain = MakeBrain(static_cast<AI_Models>(model));
    EXPECT_EQ(brain != nullptr, model != 0) << "model " << model;
  }
  auto& mob = Mob(AI_Models::Swordsman);
  AIBehaviour* before = mob.AI_Behaviour.get();
  mob.DetermineAIModel(static_cast<AI_Models>(0), true);
  mob.DetermineAIModel(static_cast<AI_Models>(42), true);
  EXPECT_EQ(mob.AI_Behaviour.get(), before);
  // The brain subscribes to both events. If the old one stayed subscribed the counts would be 2,
  // and one request would be handled twice.
  mob.DetermineAIModel(AI_Models::Rogue, true);
  EXPECT_EQ(mob.WantFightCallback.Count(), 1u) << "a new brain replaces the old one's subscriptions";
  EXPECT_EQ(mob.TargetCanceled.Count(), 1u);
}

TEST_F(MobTest, AnNpcWithItsOwnAttackSetFightsWithIt) {
  auto& mob = Mob(AI_Models::FirstBoss);
  auto data = std::make_shared<NPCData>();
  data->FightModel = static_cast<int>(AI_Models::FirstBoss);
  data->AiParamScheme = {Tier()};
  data->CustomAttackInfo = true;
  data->customAttackInfo.ComboHits.resize(4);
  data->customAttackInfo.ComboHits[3].StaminaCost = 77;
  mob.SetDataAI(data, 0, true, true);
  // Stops the test here if the set is too short, because the next line reads index 3.
  ASSERT_EQ(mob.InfoComponent->AttackInfo.ComboHits.size(), 4u) << "its attack 3 is its own";
  EXPECT_EQ(mob.InfoComponent->AttackInfo.ComboHits[3].StaminaCost, 77);
}

TEST_F(MobTest, APeaceStateIsAPatrolOnlyWithPointsAndTheMobStartsInIt) {
  auto& home = Mob(AI_Models::Berserk, engine::Vec3(0), {}, Tier(), "home");
  // The third argument holds the patrol points. One point is enough for a patrol, and an empty
  // list gives the state that walks home; both sit at index 1.
  auto& walker = Mob(AI_Models::Berserk, engine::Vec3(4, 0, 0), {engine::Vec3(8, 0, 0)}, Tier(), "walker");
  EXPECT_NE(dynamic_cast<AIState_GetBack*>(home.AI_Behaviour->State(1)), nullptr);
  EXPECT_NE(dynamic_cast<AIState_Patrol*>(walker.AI_Behaviour->State(1)), nullptr);
  EXPECT_EQ(home.GetCurrentState(), 1);
  EXPECT_EQ(home.AI_Behaviour->wantRestoreState, 1);
  EXPECT_EQ(home.hitCounter, 0) << "the first combo waits for the refill";
}

TEST_F(MobTest, FightRequestsChangeStateOnlyForKnownTargetsAndForcedSwitches) {
  auto& mob = Mob(AI_Models::Swordsman);
  auto& a = Hero("a", engine::Vec3(2, 0, 0));
  auto& b = Hero("b", engine::Vec3(0, 0, 2));
  mob.Brain(true);
  // The second argument forces a switch of target during a fight. The guid is stored even when no
  // hero is registered under it, so a stored guid does not prove that there is a chase.
  mob.AI_Behaviour->WannaFight("ghost", true);
  EXPECT_EQ(mob.GetCurrentState(), 1) << "an unregistered target changes no state";
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "ghost");
  mob.AI_Behaviour->WannaFight("a", false);
  EXPECT_EQ(mob.GetCurrentState(), 0);
  EXPECT_EQ(Combat(mob).transform.Get(), a.lockPoint.Get());
  // Guid and chase part ways here: the brain now names b while the combat state still follows a's
  // lock point, until the forced request below.
  mob.AI_Behaviour->WannaFight("b", false);
  EXPECT_EQ(mob.AI_Behaviour->CurrentTargetGUID, "b");
  EXPECT_EQ(Combat(mob).transform.Get(), a.lockPoint.Get()) << "without force the chase goes on";
  mob.AI_Behaviour->WannaFight("b", true);
  EXPECT_EQ(Combat(mob).transform.Get(), b.lockPoint.Get());
  mob.TargetCanceled();
  EXPECT_EQ(mob.GetCurrentState(), 1);
  EXPECT_EQ(Combat(mob).transform.Get(), nullptr);
  EXPECT_TRUE(mob.WantFightMessage);
}

// One call of OutFightRange: the distance and FightTimeout before it, then the expected answer and
// the timeout after it.
struct LeashCase {
  float distance;
  float timeout;
  bool givesUp;
  float timeoutAfter;
};

TEST_F(MobTest, TheLeashGivesUpOnlyAfterItsGraceBeyondTheRange) {
  auto& mob = Mob(AI_Models::Swordsman);
  auto& state = Combat(mob);
  float leash = state.maxRangeCharacter;
  // 10 to the power 2.28 is about 190.55, and half as much again gives a leash of about 285.82.
  EXPECT_NEAR(leash, std::pow(10.0f, 2.28f) * 1.5f, 0.01f);
  float dt = engine::Time::DeltaTime();
  // At 179 the timeout is refilled to 15 even from -1. At 200 it counts down by one frame without
  // giving up. Beyond the leash, 0.001 minus a frame falls below zero and the mob gives up. Just
  // inside the leash, a timeout that has run out is not enough.
  for (const auto& c : std::vector<LeashCase>{{179, -1, false, 15},
                                              {leash + 1, 0.001f, true, 0.001f - dt},
                                              {leash - 1, -1, false, -1 - dt},
                                              {200, 5, false, 5 - dt}}) {
    mob.FightTimeout = c.timeout;
    state.curDistance = c.distance;
    EXPECT_EQ(state.OutFightRange(), c.givesUp) << c.distance;
    EXPECT_FLOAT_EQ(mob.FightTimeout, c.timeoutAfter) << c.distance;
  }
}

TEST_F(MobTest, TheCloseAttackNeedsHitsAndATargetAhead) {
  auto& mob = Mob(AI_Models::Swordsman);
  auto& ahead = Hero("ahead", engine::Vec3(0, 0, 1));
  auto& state = Combat(mob);
  state.TrackTransform(ahead.lockPoint.Get());
  // The target is already ahead, so the missing hits are the one reason for the refusal, and
  // nothing may enter the queue.
  mob.hitCounter = 0;
  EXPECT_FALSE(state.ShortDistanceLogic(false, true));
  EXPECT_FALSE(mob.Queued());
  mob.hitCounter = 2;
  EXPECT_TRUE(state.ShortDistanceLogic(false, true));
  EXPECT_TRUE(mob.Queued());
  EXPECT_TRUE(mob.InfoComponent->TargetLocked);
  // The mob still has its hits and looks along +z, so a target at z = -1 fails on the sight test
  // alone.
  auto& behind = Hero("behind", engine::Vec3(0, 0, -1));
  state.TrackTransform(behind.lockPoint.Get());
  EXPECT_FALSE(state.ShortDistanceLogic(false, true));
  EXPECT_TRUE(state.ShortDistanceLogic(true, true)) << "without the sight test the side does not matter";
  EXPECT_FALSE(state.CastFromStash(false)) << "no spell slots, no cast";
}

TEST_F(MobTest, TheComboSpendsThenRefillsAfterARandomPause) {
  auto& mob = Mob(AI_Models::Swordsman);
  mob.Brain(true);
  mob.ExecuteAttack();
  EXPECT_EQ(mob.hitCounter, 0) << "nothing happens with no hits left";
  RunFrames(260);  // the first refill takes RestoreHitCount (5 s)
  ASSERT_EQ(mob.hitCounter, 2);
  // Two attacks take the combo from 2 to 0, and the last one draws the pause of 3 to 5 seconds
  // until the refill.
  mob.ExecuteAttack();
  mob.ExecuteAttack();
  EXPECT_EQ(mob.hitCounter, 0);
  EXPECT_GE(mob.restoreHitCounter, 3);
  EXPECT_LE(mob.restoreHitCounter, 5);
  // No frame runs between this reading and the check, so the clock cannot move the counter and the
  // difference comes from the hit: 4.2 would become 3.2.
  float before = mob.restoreHitCounter;
  Hero("a", engine::Vec3(1));
  mob.GettedDamage("a", 1, 0, engine::Vec3(0), false);
  EXPECT_FLOAT_EQ(mob.restoreHitCounter, before - 1) << "each hit taken shortens the pause by a second";
}

TEST_F(MobTest, ASpellSlotPausesEverySlotAndALockedSlotOutOfRangeIsRefusedFree) {
  AIParam tier = Tier();
  // These lists run in parallel, one entry per slot. Slot 0 casts spell 5, has a cooldown of 10
  // and needs a locked target within 4; slot 1 casts spell 6 with no cooldown and no lock. The
  // hero at distance 9 is therefore too far for slot 0 only.
  tier.SpellsId = {5, 6};
  tier.SpellsCD = {10, 0};
  tier.SpellsArch = {1, 2};
  tier.SpellsLvls = {0, 0};
  tier.SpellLockTarget = {true, false};
  tier.SpellMaxRange = {4, 0};
  auto& mob = Mob(AI_Models::MageSorc, engine::Vec3(0), {}, tier);
  Hero("far", engine::Vec3(0, 0, 9));
  mob.Brain(true);
  mob.AI_Behaviour->WannaFight("far", true);
  EXPECT_FALSE(mob.ExecuteCastSPAI(0));
  EXPECT_FALSE(mob.CooldownComponent->CheckCD(1)) << "a refused slot starts no cooldown";
  EXPECT_TRUE(mob.ExecuteCastSPAI(1));
  EXPECT_TRUE(mob.Has("cast 6"));
  mob.AfterCastSpell();
  EXPECT_FALSE(mob.ExecuteCastSPAI(1)) << "the cast pause blocks a slot with no cooldown";
  // Moves the cooldown clock by 1.01 s, enough for the shared pause to end, and the same slot
  // casts again.
  mob.CooldownComponent->Render(1.01f);
  EXPECT_TRUE(mob.ExecuteCastSPAI(1));
}

TEST_F(MobTest, APatrolRunsItsPointsBackAndForthAndKeepsItsQueue) {
  engine::Vec3 a(4, 0, 0), b(8, 0, 0), c(12, 0, 0);
  auto& mob = Mob(AI_Models::Berserk, engine::Vec3(0), {a, b, c});
  auto& patrol = dynamic_cast<AIState_Patrol&>(*mob.AI_Behaviour->State(1));
  std::vector<engine::Vec3> seen{patrol.latestPoint};
  for (int i = 0; i < 8; ++i) {
    patrol.MoveOnNextPoint();
    seen.push_back(patrol.latestPoint);
  }
  // An end point comes twice in a row, because each pass runs through the whole list and the next
  // one starts where the last ended: a b c, then c b a, then a b c.
  EXPECT_EQ(seen, (std::vector<engine::Vec3>{a, b, c, c, b, a, a, b, c}));
  // The ninth point ended a pass, so nothing is left to resume and Activate begins at a. After one
  // more move the pass is under way, and the second Activate keeps b.
  patrol.Activate();
  EXPECT_EQ(patrol.latestPoint, a) << "a pass that was just used up starts again at the first point";
  patrol.MoveOnNextPoint();
  patrol.Activate();
  EXPECT_EQ(patrol.latestPoint, b) << "coming back from a fight walks on to the same point";

  auto& single = Mob(AI_Models::Berserk, engine::Vec3(0), {a}, Tier(), "single");
  auto& one = dynamic_cast<AIState_Patrol&>(*single.AI_Behaviour->State(1));
  for (int i = 0; i < 3; ++i) {
    one.MoveOnNextPoint();
    EXPECT_EQ(one.latestPoint, a);
  }
}

TEST_F(MobTest, ABusyPatrolFeedsNoMovementAndTheAgentFollowsThePath) {
  auto& mob = Mob(AI_Models::Berserk, engine::Vec3(0), {engine::Vec3(10, 0, 0)});
  mob.Brain(true);
  auto* agent = mob.AI_Behaviour->navigationAgent.Get();
  // The agent is dereferenced from here on, so a null one must end the test.
  ASSERT_NE(agent, nullptr);
  RunFrames(2);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_TRUE(agent->HasPath()) << "the agent plans to the first point on the mesh";
  auto& patrol = dynamic_cast<AIState_Patrol&>(*mob.AI_Behaviour->State(1));
  mob.Busy(true);
  engine::Vec3 heading = patrol.latestPoint;
  // Called by hand on a busy mob, the step must leave the patrol heading for the same point.
  patrol.Execute();
  EXPECT_EQ(patrol.latestPoint, heading);
}

TEST_F(MobTest, AMobAtHomeStaysAndOneAwayWalksBack) {
  auto& mob = Mob(AI_Models::Berserk, engine::Vec3(0));
  auto& home = dynamic_cast<AIState_GetBack&>(*mob.AI_Behaviour->State(1));
  // Home is where the mob was made, at the origin. 2 away still counts as home, while 6 away makes
  // it plan a path back.
  mob.MovementComponent->ForceSetPosition(engine::Vec3(2, 0, 0));
  home.Activate();
  EXPECT_TRUE(home.stay);
  mob.MovementComponent->ForceSetPosition(engine::Vec3(6, 0, 0));
  home.Activate();
  EXPECT_FALSE(home.stay);
  EXPECT_TRUE(mob.AI_Behaviour->navigationAgent->HasPath());
  // 2.9 from home counts as arrived. Halting takes two steps: the first Execute sets stay and the
  // next one sets idle.
  mob.MovementComponent->ForceSetPosition(engine::Vec3(2.9f, 0, 0));
  home.Execute();
  EXPECT_TRUE(home.stay) << "it halts from the frame after it arrived";
  EXPECT_FALSE(home.idle);
  home.Execute();
  EXPECT_TRUE(home.idle);
}

TEST_F(MobTest, ARangerSwitchesToMeleeForGoodAndAnUnknownTargetLeavesBothChasesEmpty) {
  auto& mob = Mob(AI_Models::Ranger, engine::Vec3(0));
  auto& near = Hero("near", engine::Vec3(0, 0, 4));
  mob.Brain(true);
  EXPECT_EQ(mob.GetCurrentState(), 2);
  mob.AI_Behaviour->WannaFight("near", false);
  ASSERT_EQ(mob.GetCurrentState(), 0);
  // With the target 4 away, one step of the ranged state changes the weapon and moves the mob to
  // the melee state, with the reach and combo length checked below.
  mob.AI_Behaviour->State(0)->Execute();
  EXPECT_TRUE(mob.Has("weapon 71266"));
  EXPECT_EQ(mob.GetCurrentState(), 1);
  EXPECT_EQ(mob._distanceAttack, 9);
  EXPECT_EQ(mob._maxComboAttack, 4);
  mob.ChangeState(0);
  EXPECT_EQ(mob.GetCurrentState(), 1) << "state 0 now means the melee state";
  EXPECT_EQ(mob.AI_Behaviour->State(1)->transform.Get(), near.lockPoint.Get());
  // No hero is registered under this guid, so the change of state has no lock point to chase. It
  // clears the ranged state's target and leaves the mob in melee.
  mob.latestGuidAgrBoxCallback = "ghost";
  mob.ChangeState(0);
  EXPECT_EQ(mob.AI_Behaviour->State(0)->transform.Get(), nullptr);
  EXPECT_EQ(mob.GetCurrentState(), 1);
}

TEST_F(MobTest, TheDefenderDrinksOnceAndTheRogueRollsTowardsItsHits) {
  auto& defender = Mob(AI_Models::Defender, engine::Vec3(0), {}, Tier(), "defender");
  auto& hero = Hero("hero", engine::Vec3(0, 0, 8));
  defender.Brain(true);
  defender.AI_Behaviour->WannaFight("hero", true);
  // The lowered value is what makes the defender drink. The second Execute finds it with no
  // charges left, so the cast is recorded once.
  defender.StatComponent->BaseTickElements[0]->SetCurrent(50);
  auto& guard = dynamic_cast<AIState_Defender&>(Combat(defender));
  guard.Execute();
  guard.Execute();
  EXPECT_EQ(std::count(defender.acts.begin(), defender.acts.end(), "cast 51"), 1);
  EXPECT_EQ(guard.charges, 0);

  auto& rogue = Mob(AI_Models::Rogue, engine::Vec3(20, 0, 0), {}, Tier(), "rogue");
  // The same hero serves again: its lock point is moved to 1 in front of the rogue, which stands
  // at x = 20.
  hero.lockPoint->SetPosition(engine::Vec3(20, 0, 1));
  rogue.Brain(true);
  rogue.AI_Behaviour->WannaFight("hero", true);
  auto& evader = dynamic_cast<AIState_RogueEvader&>(Combat(rogue));
  rogue.hitCounter = 0;
  evader.Execute();
  // The first number is the direction, -1 for backwards. The second is the side, and either one is
  // accepted.
  bool backwards = rogue.Has("roll -1 -1") || rogue.Has("roll -1 1");
  EXPECT_TRUE(backwards) << "no hits left: the roll goes backwards";
}

}  // namespace

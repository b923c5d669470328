// The rules of combat as tables: regenerating values, stagger times, the action queue, statuses with their sums,
// stacking and rolls, damage intake with the shield, cooldowns, countdowns and the clock's stopwatches.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/physics.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/npc_entity.hpp"
#include "game/entities/status/timer_systems.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

// Fifty of these make a second. Sums of it in single precision can fall just short of the decimal
// total, which is why several tests below count one call more than plain arithmetic suggests.
constexpr float kStep = 0.02f;

TEST(RegeneratingValue, AddsAndSpendsStayWithinTheBoundsAndTellOnlyChanges) {
  BaseTickElement value;
  value.ChangeMaxValue(100);
  value.SetCurrent(50);
  std::vector<float> told;
  // Subscribed after the first SetCurrent, so the list holds only what the calls below cause: 50 +
  // 80 is cut to 100 and tells 1.0, then 100 - 250 is cut to 0 and tells 0.0.
  value.Changed += [&](float fraction) { told.push_back(fraction); };
  value.AddCurrent(80);
  EXPECT_EQ(value.Current, 100);
  value.RemoveCurrent(250);
  EXPECT_EQ(value.Current, 0);
  // Set to a value the wait would not have by itself, so that the restart to -0.5 can be seen even
  // though the spend is 0.
  value.lastTick = 3;
  value.TickDelayAfterRemove = -0.5f;
  value.RemoveCurrent(0);
  EXPECT_EQ(value.lastTick, -0.5f) << "a spend that changes nothing still restarts the wait";
  EXPECT_EQ(told, (std::vector<float>{1.0f, 0.0f})) << "the unchanged spend tells nobody";
  value.ChangeMaxValue(10);
  // SetCurrent stores 40 above the maximum of 10 as it is; AddCurrent clamps its result, so even
  // adding 0 brings the value down to 10.
  value.SetCurrent(40);
  EXPECT_EQ(value.Current, 40) << "a lowered maximum clamps only at the next change";
  value.AddCurrent(0);
  EXPECT_EQ(value.Current, 10);
}

// What every step reads of a value and of a fighter's record lies at the front of each, beside the count of owners
// before it: a tick reads one line of each value and the mover one line of its fighter's record.
TEST(RegeneratingValue, WhatEveryStepReadsLiesAtTheFrontOfTheValueAndOfTheFightersRecord) {
  // Gives the distance in bytes from the start of a record to one of its fields. It measures a
  // live object, so a member placed ahead of the listed ones shows up as a larger offset.
  auto offset = [](const void* record, const void* field) {
    return static_cast<const char*>(field) - static_cast<const char*>(record);
  };
  BaseTickElement value;
  for (const void* field :
       {static_cast<const void*>(&value.freeze), static_cast<const void*>(&value.lastTick),
        static_cast<const void*>(&value.TickDelayAfterRemove), static_cast<const void*>(&value.RegenRate)})
    EXPECT_LT(offset(&value, field), 16);
  // The limit here is 24 bytes for the start of a field, against 16 for a regenerating value. A
  // new member of InfoComponent belongs behind the listed ones, or one of them may be pushed past
  // it.
  InfoComponent info;
  for (const void* field : {static_cast<const void*>(&info.CurrentlyEventsLocked),
                            static_cast<const void*>(&info.currentlyOnlywalk), static_cast<const void*>(&info.Stunned),
                            static_cast<const void*>(&info.Slow), static_cast<const void*>(&info.sync),
                            static_cast<const void*>(&info.Dodge), static_cast<const void*>(&info.ShieldBlock),
                            static_cast<const void*>(&info.CanParry), static_cast<const void*>(&info.TargetLocked),
                            static_cast<const void*>(&info.Team), static_cast<const void*>(&info.CentralizedLocker)})
    EXPECT_LT(offset(&info, field), 24);
}

TEST(RegeneratingValue, StaminaGainsEverySeventhStepAndWaitsAboutSixTenthsAfterASpend) {
  StatComponent stats;
  auto& stamina = stats.Stamina();
  stamina.ChangeMaxValue(200);
  stamina.SetRegenValue(5);
  stamina.SetTickRate(0.1f);
  stamina.SetTickDelayRemove(-0.5f);
  // Ticks until the value moves and returns how many ticks that took. The bound of 200 ends the
  // loop when a change stops the regeneration, so the test fails instead of hanging.
  auto stepsToGain = [&] {
    int start = stamina.Current, steps = 0;
    while (stamina.Current == start && steps < 200) {
      stamina.Tick(kStep);
      ++steps;
    }
    return steps;
  };
  stamina.SetCurrent(100);
  EXPECT_EQ(stepsToGain(), 7) << "six single-precision steps of 0.02 stay under 0.1";
  EXPECT_EQ(stamina.Current, 105);
  EXPECT_EQ(stepsToGain(), 7);
  // Brings 110 down to 90 and sets the wait back to -0.5. The next gain then needs 0.5 seconds to
  // reach zero and 0.1 more for the tick rate, which is the 0.6 checked below, and it leaves 95.
  stamina.RemoveCurrent(20);
  int afterSpend = stepsToGain();
  EXPECT_GE(afterSpend * kStep, 0.6f);
  EXPECT_LE(afterSpend * kStep, 0.66f);
  stamina.Freeze(true);
  float waited = stamina.lastTick;
  // One whole second of ticks, far more than a gain needs, so an unfrozen value would surely have
  // changed.
  for (int i = 0; i < 50; ++i) stamina.Tick(kStep);
  EXPECT_EQ(stamina.Current, 95);
  EXPECT_EQ(stamina.lastTick, waited) << "a frozen value keeps its wait";
}

TEST(RegeneratingValue, PaymentNeedsEveryOneOfHealthManaAndStamina) {
  StatComponent stats;
  for (auto& value : stats.BaseTickElements) {
    value->ChangeMaxValue(100);
    value->SetCurrent(30);
  }
  struct Case {
    std::vector<int> costs;
    bool payable;
  };
  // The first three costs are compared with their own values, and a cost equal to what is left can
  // be paid. A fourth entry is not looked at, so 999 there does not stop the payment.
  for (const Case& c : {Case{{30, 30, 30}, true}, Case{{0, 0, 31}, false}, Case{{31, 0, 0}, false},
                        Case{{0, 31, 0}, false}, Case{{0, 0, 0, 999}, true}})
    EXPECT_EQ(stats.CanPay(c.costs), c.payable);
}

TEST(Stagger, TheIncomingBalanceShareChoosesItsTime) {
  struct Case {
    float percent, seconds;
  };
  // The rows stand on both sides of the steps. A share of exactly 10 still gives -1 and 10.01
  // gives 0.3; 24 keeps 0.3 and 24.5 gives 0.6; 59 keeps 0.8 and 59.5 gives 1.0.
  for (const Case& c : {Case{0, -1}, Case{10, -1}, Case{10.01f, 0.3f}, Case{24, 0.3f}, Case{24.5f, 0.6f},
                        Case{36, 0.6f}, Case{59, 0.8f}, Case{59.5f, 1.0f}, Case{999, 1.0f}})
    EXPECT_EQ(ControllableCharacter::GetTimeDisbalance(c.percent), c.seconds) << c.percent;
}

TEST(Cooldowns, RunOncePerIndexAndEndTogetherInTheirFrame) {
  CooldownComponent cooldowns;
  cooldowns.SetToRender(7, 5);
  cooldowns.Render(1);
  cooldowns.SetToRender(7, 5);
  EXPECT_FLOAT_EQ(cooldowns.GetCD(7), 4) << "a running cooldown is neither restarted nor lengthened";
  EXPECT_FLOAT_EQ(cooldowns.GetTotalCD(7), 5);
  // Chosen to end together with index 7, which has 4 of its 5 seconds left, so that one Render(4)
  // has to finish several cooldowns in the same pass.
  cooldowns.SetToRender(1, 4);
  cooldowns.SetToRender(2, 0);
  EXPECT_TRUE(cooldowns.CheckCD(2)) << "a cooldown of 0 runs until the next frame";
  cooldowns.Render(4);
  for (int index : {7, 1, 2}) {
    EXPECT_FALSE(cooldowns.CheckCD(index));
    EXPECT_EQ(cooldowns.GetCD(index), 0);
    EXPECT_EQ(cooldowns.GetTotalCD(index), 0);
  }
}

TEST(Countdowns, AllAdvanceBeforeAnyEndsAndNewOnesWaitForTheNextRender) {
  TimeRenderComponent countdowns;
  std::vector<std::string> ended;
  // This one is added first with the longer time. Both run out within the same render, and the
  // expected order follows the adding, not which of them was due earlier.
  countdowns.AddToRender(0.5f, [&] { ended.push_back("a"); });
  countdowns.AddToRender(0.3f, [&] {
    ended.push_back("b");
    // Adds to the list while the list is being rendered. The new countdown has a time of 0 but
    // must not run in the same pass, so it is first heard of after the next Render(0).
    countdowns.AddToRender(0, [&] { ended.push_back("c"); });
  });
  countdowns.Render(0.5f);
  EXPECT_EQ(ended, (std::vector<std::string>{"a", "b"})) << "both in the order they were added";
  countdowns.Render(0);
  EXPECT_EQ(ended.back(), "c");
  EXPECT_TRUE(countdowns.elements.empty());
}

class ClockTest : public GameTest {};

TEST_F(ClockTest, StopwatchesAreReadOnceAndAnIntKeyIsNoTextKey) {
  auto* clock = TimerSystems::Current();
  clock->ChangeGlobal(10);
  clock->AddTimer(5);
  // The same digits as text make a separate stopwatch. If the two shared a key, reading the number
  // first would use up the entry and the text would read 0 instead of 2.5.
  clock->AddTimer(std::string("5"));
  clock->ChangeGlobal(12.5f);
  EXPECT_FLOAT_EQ(clock->GetTimerValue(5), 2.5f);
  EXPECT_EQ(clock->GetTimerValue(5), 0) << "a stopwatch is read once";
  EXPECT_FLOAT_EQ(clock->GetTimerValue(std::string("5")), 2.5f);
  EXPECT_EQ(clock->GetTimerValue(std::string("never")), 0);
}

/// A fighting character on a plain body facing +z, a foe two metres ahead of it, and a spell catalog.
class FighterTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Physics::Install();
    folder.Write("content/templates/effect.json", R"({"name": "Effect", "components": [{"type": "EffectObject",
      "fields": {"ID": 1, "lifeTime": 0.5, "wantBreakAnim": false}}]})");
    folder.Write("content/templates/body.json", R"({"name": "Body", "layer": 2, "components": [
      {"type": "CharacterController", "fields": {"center": [0, 1, 0], "height": 1.8, "radius": 0.35}},
      {"type": "EntityWrapper", "fields": {"ID": 0, "SupportIK": false,
        "CharacterController": {"object": "", "component": "CharacterController"}}}]})");
    app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
    // The place in this list is the pool id: the body is 0 and the effect 1, as their templates
    // also say. The character list below names 0, and the cast tests release template 1.
    app->subjectEntityStorage->ObjectPathes = {"templates/body.json", "templates/effect.json"};
    app->characterViewData = std::make_shared<CharacterViewDataStorage>();
    app->characterViewData->Characters = {0};
    // Runs once the storages are filled, because the pool is built from the paths listed in them.
    EntityObjectsSystem::Current()->Init();
    app->spellsStorage = std::make_shared<SpellsStorage>();
    fighter = Make("fighter", engine::Vec3(0));
    Make("foe", engine::Vec3(0, 0, 2));
  }
  ControllableCharacter* Make(const std::string& guid, engine::Vec3 at) {
    auto* made = EntityManager::Current()->CreateControlledEntities<ControllableCharacter>(guid);
    made->InitComponents();
    made->InfoComponent->GUID = guid;
    made->MovementComponent->ForceSetPosition(at);
    // Raises every value to 100 of 100, so the damage, costs and losses in the tests can be read
    // straight off the remainder.
    for (auto& value : made->StatComponent->BaseTickElements) {
      value->ChangeMaxValue(100);
      value->SetCurrent(100);
    }
    return made;
  }
  void TearDown() override {
    // Scripted rolls are held outside the fixture, so unused ones would otherwise decide the rolls
    // of the next test.
    engine::Random::ClearScript();
    GameTest::TearDown();
  }

  /// A spell of one definition; its id is its place in the catalog.
  std::shared_ptr<MetaSpell> Spell(std::vector<int> types, std::vector<int> values, float seconds, bool single = true,
                                   bool positive = false, int group = 0) {
    // The id is taken from the catalog's size before the push at the end, which makes it equal to
    // the index the spell then gets. Pushing first would shift every id by one.
    auto spell = std::make_shared<MetaSpell>(static_cast<int>(app->spellsStorage->Spells.size()));
    SpellDefine define;
    // Types and values run in parallel: the value at a place belongs to the effect type at the
    // same place.
    define.tNumeric = std::move(types);
    define.iNumeric = std::move(values);
    define.fNumeric = seconds;
    define.bSingle = single;
    define.pasitive = positive;
    spell->metaSpellLevel.resize(1);
    spell->metaSpellLevel[0].SpellDefine.push_back(define);
    spell->Replacing_A_Group = group;
    app->spellsStorage->Spells.push_back(spell);
    return spell;
  }
  void Give(const std::shared_ptr<MetaSpell>& spell) { fighter->AddStackStatusSh(spell, 0, 0, "foe"); }
  /// Runs the status steps of that many physics steps.
  void Steps(int count) {
    // Advances the statuses alone. Movement, routines and casts do not move here; those need
    // RunFrames.
    for (int i = 0; i < count; ++i) fighter->StatusComponent->Execute(kStep);
  }
  StatusComponent& Statuses() { return *fighter->StatusComponent; }
  InfoComponent& Info() { return *fighter->InfoComponent; }

  ControllableCharacter* fighter = nullptr;
};

TEST_F(FighterTest, ANonPlayerCharacterIsLocalAndStaysDeadWhenRevived) {
  auto* npc = EntityManager::Current()->CreateControlledEntities<NpcEntity>("npc");
  ASSERT_NE(npc, nullptr);
  EXPECT_TRUE(npc->InfoComponent->Local);
  // Both flags are raised before the call, so the test shows that the revival leaves them as they
  // were, not merely that they start out low.
  npc->dead = true;
  npc->InfoComponent->CurrentlyEventsLocked = true;
  npc->ExecuteRessurection(true);
  EXPECT_TRUE(npc->dead);
  EXPECT_TRUE(npc->InfoComponent->CurrentlyEventsLocked);
}

TEST_F(FighterTest, AStatusAgesEveryFifthCallAndEndsWhenItsTimeIsFull) {
  Give(Spell({50}, {10}, 1.0f));
  Steps(5);
  EXPECT_EQ(Statuses().tickStatus.front()->CurrentTime, 0) << "five single-precision steps stay under 0.1";
  Steps(1);
  EXPECT_FLOAT_EQ(Statuses().tickStatus.front()->CurrentTime, 0.1f);
  int calls = 6;
  // The time grows by 0.1 for about every five calls, so one second takes ten such additions, or
  // some 50 calls. The window up to 52 leaves room for rounding, and the bound of 200 for a status
  // that does not end.
  while (!Statuses().tickStatus.empty() && calls < 200) {
    Steps(1);
    ++calls;
  }
  EXPECT_GE(calls, 50);
  EXPECT_LE(calls, 52);
}

TEST_F(FighterTest, ASingleStatusIsRefreshedAndAStackableOneStacks) {
  auto single = Spell({3}, {10}, 5);
  Give(single);
  // Twelve steps are 0.24 seconds, enough for the time to have left 0, so finding 0 after the
  // second giving proves that it was set back.
  Steps(12);
  Give(single);
  ASSERT_EQ(Statuses().tickStatus.size(), 1u);
  EXPECT_EQ(Statuses().tickStatus.front()->CurrentTime, 0) << "its time is back at the start";
  // Another spell with the same effect type. It neither refreshes nor replaces the single one: one
  // entry from before and two stacked ones make three.
  auto stacking = Spell({3}, {10}, 5, false);
  Give(stacking);
  Give(stacking);
  EXPECT_EQ(Statuses().tickStatus.size(), 3u);
}

TEST_F(FighterTest, AGroupDisplacesTheStatusesOfItsOtherSpells) {
  // Both spells may stack, so nothing but the shared group 5 can make the second remove the first.
  auto a = Spell({50}, {1}, 5, false, true, 5);
  auto b = Spell({50}, {1}, 5, false, true, 5);
  Give(a);
  Give(b);
  ASSERT_EQ(Statuses().tickStatus.size(), 1u);
  EXPECT_EQ(Statuses().tickStatus.front()->M_Id, b->MetaID);
  Give(b);
  EXPECT_EQ(Statuses().tickStatus.size(), 2u) << "the same spell does not displace itself";
}

TEST_F(FighterTest, SumsSignByBuffOrDebuffAndScopedOnesCountOnlyInTheirScope) {
  // With no statuses an input of 0 comes out as 1, the lowest result.
  EXPECT_EQ(Statuses().CollectPD(0, -1, -1), 1);
  Give(Spell({5}, {10}, 5, true, true));
  Give(Spell({9}, {4}, 5, true, false));
  // The sign comes from the definition's positive flag: 100 + 10 for the buff - 4 for the debuff.
  EXPECT_EQ(Statuses().CollectPD(100, -1, -1), 106);
  auto scoped = Spell({3}, {20}, 5, true, true);
  // A status with boost indexes is left out of the unscoped sum, which gives 0, but counts for
  // index 3 and in the sum by type. CollectPAR is asked with 3 as well and so returns 100 + 20.
  scoped->BoostIndexes = {3};
  Give(scoped);
  EXPECT_EQ(Statuses().CollectSumByIndexType(3), 0);
  EXPECT_EQ(Statuses().CollectSumByBoostIndex(3, 3), 20);
  EXPECT_EQ(Statuses().CollectSumByType(3), 20);
  EXPECT_EQ(Statuses().CollectPAR(100, 0, 3, -1), 120);
  Give(Spell({51}, {50}, 5, true, true));
  // The cost is divided, not reduced by a share: a status of 50 gives 3 / 1.5 = 2, where taking
  // half away would give 1.5.
  EXPECT_FLOAT_EQ(Statuses().CollectEnergyDecrease(3.0f), 2.0f);
}

TEST_F(FighterTest, AStunHoldsByItsRollLocksAndEndsOnlyWithTheLastStun) {
  // A roll near 1 loses against a power of 50. The scripted zeros further down win, so both of the
  // later stuns take hold.
  engine::Random::Script({0.99f});
  Give(Spell({15}, {50}, 1));
  EXPECT_TRUE(Statuses().tickStatus.empty()) << "a lost roll of a stun-only definition is refused";
  EXPECT_FALSE(Info().Stunned);
  engine::Random::Script({0.0f, 0.0f});
  auto first = Spell({15}, {100}, 0.5f);
  auto second = Spell({15}, {100}, 1.0f);
  // Written directly, so that a request is already waiting when the stun arrives.
  fighter->nextEventPQ = ControllableCharacter::kAttack;
  Give(first);
  EXPECT_TRUE(Info().Stunned);
  EXPECT_TRUE(Info().CurrentlyEventsLocked);
  EXPECT_EQ(fighter->nextEventPQ, ControllableCharacter::kNone) << "a stun clears the queue";
  fighter->SetNextEvent(ControllableCharacter::kAttack);
  EXPECT_EQ(fighter->nextEventPQ, ControllableCharacter::kNone) << "nothing is queued while stunned";
  Give(second);
  // Thirty steps are 0.6 seconds, past the first stun's 0.5 but short of the second's 1.0. The
  // next thirty reach 1.2, when neither holds and both flags may fall.
  Steps(30);
  EXPECT_TRUE(Info().Stunned) << "the second stun still holds";
  Steps(30);
  EXPECT_FALSE(Info().Stunned);
  EXPECT_FALSE(Info().CurrentlyEventsLocked);
}

TEST_F(FighterTest, AStunAfterAFallBeganLeavesTheFighterAbleToFallAgain) {
  engine::Random::Script({0.0f});
  // Stands for a fall already under way. The stun takes its place, so the fall's own ending cannot
  // be relied on to lower these two flags, and the stun has to do it.
  fighter->falling = true;
  fighter->protectBalance = true;
  Give(Spell({15}, {100}, 0.2f));
  EXPECT_FALSE(fighter->falling);
  EXPECT_FALSE(fighter->protectBalance);
}

TEST_F(FighterTest, TheLastStatusOfAKindAloneLowersItsFlag) {
  auto a = Spell({19}, {0}, 0.3f);
  auto b = Spell({19}, {0}, 1.0f);
  Give(a);
  Give(b);
  // At 0.4 seconds the status of 0.3 has ended and that of 1.0 has not. A flag simply lowered by
  // whichever ends first would be down here.
  Steps(20);
  EXPECT_TRUE(Info().Invulnerable) << "the other undead status still holds";
  Steps(40);
  EXPECT_FALSE(Info().Invulnerable);
}

TEST_F(FighterTest, DamageOverTimeKillsAtZeroButSparesTheUndead) {
  auto& health = fighter->StatComponent->Health();
  health.SetCurrent(15);
  Give(Spell({0}, {10}, 5, true, false));
  // The sixth step brings the first tick of damage, 15 - 10 = 5. Five more steps bring the second,
  // which takes the remaining 5 and stops at 0.
  Steps(6);
  EXPECT_EQ(health.Current, 5);
  EXPECT_FALSE(fighter->dead);
  Give(Spell({19}, {0}, 5));
  Steps(5);
  EXPECT_EQ(health.Current, 0);
  EXPECT_FALSE(fighter->dead) << "an undead body loses health to the tick but does not die of it";
}

TEST_F(FighterTest, DeathLowersTheFlagsOfTheStatusesItRemoves) {
  engine::Random::Script({0.0f});
  Give(Spell({15}, {100}, 5));
  Give(Spell({19}, {0}, 5));
  // Both statuses had five seconds to run. Once death has removed them, no later step would end
  // them, so their flags must be lowered in the removal itself.
  fighter->ExecuteEntityDeath("foe");
  EXPECT_TRUE(Statuses().tickStatus.empty());
  EXPECT_FALSE(Info().Stunned);
  EXPECT_FALSE(Info().Invulnerable);
  fighter->ExecuteRessurection(true);
  EXPECT_EQ(fighter->StatComponent->Health().Current, 100) << "the revival's refill is not refused";
}

TEST_F(FighterTest, TheQueueTakesARequestOnlyAfterTheRunningActionsThreshold) {
  struct Case {
    int running;
    float elapsed;
    bool accepted;
  };
  // The threshold itself does not count: 0.25 seconds into an attack is refused and 0.26 accepted.
  // Other actions have their own, so a cast already accepts at 0.21, and with nothing running a
  // request is taken at once.
  for (const Case& c :
       {Case{ControllableCharacter::kNone, 0, true}, Case{ControllableCharacter::kAttack, 0.25f, false},
        Case{ControllableCharacter::kAttack, 0.26f, true}, Case{ControllableCharacter::kRoll, 0.1f, false},
        Case{ControllableCharacter::kCast, 0.21f, true}}) {
    fighter->nextEventPQ = ControllableCharacter::kNone;
    fighter->executionEventPQ = c.running;
    fighter->writeTimer = c.elapsed;
    fighter->SetNextEvent(ControllableCharacter::kAttack);
    EXPECT_EQ(fighter->nextEventPQ == ControllableCharacter::kAttack, c.accepted) << c.running << " " << c.elapsed;
  }
  fighter->nextEventPQ = ControllableCharacter::kNone;
  fighter->executionEventPQ = ControllableCharacter::kRoll;
  // One step into the roll, long before the 0.1 seconds at which SetNextEvent was still refused
  // above. SetEventAttack does not wait for that threshold.
  fighter->writeTimer = kStep;
  fighter->SetEventAttack();
  EXPECT_EQ(fighter->nextEventPQ, ControllableCharacter::kAttack) << "during a roll an attack is always taken";
}

TEST_F(FighterTest, AHitAtOneHealthKillsAndAHitWhileDodgingIsLost) {
  auto& health = fighter->StatComponent->Health();
  fighter->StatComponent->Balance().ChangeMaxValue(100);
  Info().Dodge = true;
  // The same blow is dealt twice, and only the flag differs. While dodging it costs nothing;
  // afterwards 100 - 99 leaves 1, which already counts as dead.
  fighter->GettedDamage("foe", 99, 0, engine::Vec3(0), false);
  EXPECT_EQ(health.Current, 100);
  Info().Dodge = false;
  fighter->GettedDamage("foe", 99, 0, engine::Vec3(0), false);
  EXPECT_EQ(health.Current, 1);
  EXPECT_TRUE(fighter->dead) << "a hit kills at 1, not 0";
}

TEST_F(FighterTest, ARaisedBlockWithoutAShieldBlocksNothing) {
  fighter->StatComponent->Balance().ChangeMaxValue(100);
  Info().ShieldBlock = true;
  // With no shield set, the raised flag changes nothing: all 30 damage reaches health and the 5 is
  // not charged to stamina.
  fighter->GettedDamage("foe", 30, 5, engine::Vec3(0), false);
  EXPECT_EQ(fighter->StatComponent->Health().Current, 70);
  EXPECT_EQ(fighter->StatComponent->Stamina().Current, 100) << "no block was paid for";
}

TEST_F(FighterTest, AShieldAbsorbsItsShareAndAnEmptyGuardBreaks) {
  auto shield = std::make_shared<MetaItemObject>(900);
  shield->ExcliseveAdditiveStats = 0.75f;
  shield->ExcliseveAdditiveStatsValue = 0;
  auto item = std::make_shared<ItemContainer>();
  item->MetaItem = shield;
  fighter->SetShieldInfo(item);
  fighter->StatComponent->Balance().ChangeMaxValue(100);
  Info().ShieldBlock = true;
  engine::Random::Script({0.9f});  // no doubling of the cost
  fighter->GettedDamage("foe", 40, 6, engine::Vec3(0), false);
  EXPECT_EQ(fighter->StatComponent->Health().Current, 90) << "40 - trunc(0.75 x 40)";
  EXPECT_EQ(fighter->StatComponent->Stamina().Current, 100 - 11) << "(6 + 1) / 0.6";
  EXPECT_FALSE(Info().CurrentlyEventsLocked);
  // The second block costs 11 like the first, and 15 - 11 leaves 4. The first left 89 and the
  // guard held; with so little left the fighter is locked and the block flag falls.
  fighter->StatComponent->Stamina().SetCurrent(15);
  // Raised by hand again, so the second hit meets a block whatever the first one did to the flag.
  Info().ShieldBlock = true;
  engine::Random::Script({0.9f});
  fighter->GettedDamage("foe", 40, 6, engine::Vec3(0), false);
  EXPECT_EQ(fighter->StatComponent->Stamina().Current, 4);
  EXPECT_TRUE(Info().CurrentlyEventsLocked) << "the guard breaks into a stagger";
  EXPECT_FALSE(Info().ShieldBlock);
}

}  // namespace

namespace {

/// The local player's own rules, on a player entity without a body.
class PlayerRulesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    player = EntityManager::Current()->CreateControlledEntities<MainCharacterEntity>("player");
    for (auto& value : player->StatComponent->BaseTickElements) {
      value->ChangeMaxValue(300);
      value->SetCurrent(300);
    }
  }
  MainCharacterEntity* player = nullptr;
};

TEST_F(PlayerRulesTest, RollsCloseTogetherCostMoreAndAPauseForgivesThem) {
  struct Case {
    float clock;
    int extra;
  };
  player->sendTime = 10;
  player->prevRollTime = 0;
  // The rows build on one another, since each call remembers its own time. Gaps of 1, 1 and 1.4
  // seconds add 5 each time, up to 15; the gap of 1.5 starts again at 0, and the next roll 0.6
  // later costs 5.
  for (const Case& c : {Case{10, 0}, Case{11, 5}, Case{12, 10}, Case{13.4f, 15}, Case{14.9f, 0}, Case{15.5f, 5}}) {
    player->sendTime = c.clock;
    EXPECT_EQ(player->GetStaminaPenalty(), c.extra) << c.clock;
  }
}

TEST_F(PlayerRulesTest, TheCameraShakesByTheShareOfBalanceAHitTakes) {
  // A maximum of 64 keeps the shares exact in single precision: 1/64 is 1.5625 %.
  player->StatComponent->Balance().ChangeMaxValue(64);
  struct Case {
    int disbalance;
    float strength;
  };
  // The steps fall between neighbouring rows: 9 of 64 is 14.06 % and 10 is 15.63 %, 19 is 29.69 %
  // and 20 is 31.25 %, 28 is 43.75 % and 29 is 45.31 %. A hit that takes no balance shakes
  // nothing.
  for (const Case& c : {Case{0, 0}, Case{1, 0.1f}, Case{9, 0.1f}, Case{10, 0.2f}, Case{19, 0.2f}, Case{20, 0.3f},
                        Case{28, 0.3f}, Case{29, 0.4f}, Case{64, 0.4f}})
    EXPECT_EQ(player->StrenghtShake(c.disbalance), c.strength) << c.disbalance;
}

TEST_F(PlayerRulesTest, AFallCostsItsShareOfTheMaximumByItsTimeInTheAir) {
  struct Case {
    int maximum;
    double seconds;
    int left;
  };
  // The loss is the time over three seconds as a whole percentage: 1.5 gives 50 % of 300, and 0.2
  // gives 6.67 %, cut to 6, which leaves 94 of 100.
  for (const Case& c : {Case{300, 1.5, 150}, Case{100, 0.2, 94}, Case{300, 3.0, 0}}) {
    auto& health = player->StatComponent->Health();
    health.ChangeMaxValue(c.maximum);
    health.SetCurrent(c.maximum);
    // Lowered before each fall, so that no row can be spared by a flag left over from the one
    // before it.
    player->InfoComponent->IgnoreIncomeDamage = false;
    player->FallDamage(c.seconds);
    EXPECT_EQ(health.Current, c.left) << c.seconds;
  }
  EXPECT_TRUE(player->dead) << "a fall of three seconds kills";
}

TEST_F(PlayerRulesTest, NoStickReachesTheMoverWhileControlIsTaken) {
  player->CurrentComboAttack = 2;
  player->lastAttackTime = 5;
  player->cantControll = true;
  // The call must return before it touches the combo. The same call after control is given back
  // clears the count and sets the attack time to -99, so the difference comes from cantControll
  // alone.
  player->SetMovementDeltas(1, 0);
  EXPECT_EQ(player->CurrentComboAttack, 2);
  EXPECT_EQ(player->lastAttackTime, 5);
  player->cantControll = false;
  player->SetMovementDeltas(1, 0);
  EXPECT_EQ(player->CurrentComboAttack, 0) << "idle stick input ends the combo";
  EXPECT_EQ(player->lastAttackTime, -99);
}

TEST_F(PlayerRulesTest, ARollNeedsFiveStaminaAndWaitsInTheQueueWhileBusy) {
  auto& stamina = player->StatComponent->Stamina();
  stamina.SetCurrent(4);
  player->ExecuteRoll();
  EXPECT_EQ(player->executionEventPQ, ControllableCharacter::kNone);
  EXPECT_EQ(player->nextEventPQ, ControllableCharacter::kNone);
  // Exactly 5 is enough. With the fighter locked the roll cannot start, so it is queued, whereas
  // the attempt with 4 was neither started nor queued.
  stamina.SetCurrent(5);
  player->InfoComponent->CurrentlyEventsLocked = true;
  player->ExecuteRoll();
  EXPECT_EQ(player->nextEventPQ, ControllableCharacter::kRoll);
}

}  // namespace

namespace {

// Adds casting to the fighter fixture: Castable describes a spell that releases the effect
// template and costs 20 mana, and Run casts it and measures the times.
class CastTest : public FighterTest {
 protected:
  std::shared_ptr<MetaSpell> Castable(float castTime, float turnTime, float afterDelay, bool speed) {
    auto spell = Spell({50}, {1}, 5);
    spell->RealiseNukeArea = true;
    spell->WantCastObject = false;
    spell->RealiseTemplateId = 1;
    spell->CastTime = castTime;
    spell->MoneveurTime = turnTime;
    spell->AfterCastDelay = afterDelay;
    spell->RequireCastSpeed = speed;
    spell->metaSpellLevel[0].Costs = {0, 20, 0};
    return spell;
  }
  /// Seconds of physics steps until the fighter is free again, and when the cast reported its success.
  std::pair<float, float> Run(const std::shared_ptr<MetaSpell>& spell) {
    // A report of -1 means that no success was heard.
    float reported = -1, elapsed = 0;
    fighter->SubcrubeSuccesfullCast([&](bool success) {
      if (success) reported = elapsed;
    });
    fighter->ExecuteCastSpell(spell->MetaID, 1, 0, spell);
    // The lock is the sign that the cast is still going on. The limit of five seconds ends the
    // loop if the fighter is not freed.
    while (fighter->InfoComponent->CurrentlyEventsLocked && elapsed < 5) {
      RunFrames(1);
      // Counted after the frame, so a report made during a frame carries the time at which that
      // frame began. The caller's tolerance of 0.05 covers this step.
      elapsed += kStep;
    }
    return {elapsed, reported};
  }
};

TEST_F(CastTest, ACastPaysReportsAtTheEndOfItsTurnAndFreesAfterItsRest) {
  struct Case {
    bool speed;
    float reported, freed;
  };
  // Without the speed flag the fighter is free as soon as the turn of 0.8 ends. With it the rest
  // of 0.5 counts, but it overlaps the turn: the fighter is free at 0.9, not 1.3.
  for (const Case& c : {Case{false, 0.8f, 0.8f}, Case{true, 0.8f, 0.9f}}) {
    fighter->StatComponent->Mana().SetCurrent(100);
    auto [freed, reported] = Run(Castable(0.4f, 0.8f, 0.5f, c.speed));
    EXPECT_NEAR(reported, c.reported, 0.05f) << c.speed;
    EXPECT_NEAR(freed, c.freed, 0.05f) << c.speed;
    EXPECT_EQ(fighter->StatComponent->Mana().Current, 80);
    EXPECT_EQ(fighter->executionEventPQ, ControllableCharacter::kNone);
  }
}

TEST_F(CastTest, ManaStatusesMoveTheCostAndASilencedCastTellsItsListenerAtOnce) {
  // Both statuses take their percentage from the base cost of 20: 25 % lowers it by 5 and 10 %
  // raises it by 2. The cast costs 17, and 83 of 100 is left.
  Give(Spell({26}, {25}, 5, true, true));
  Give(Spell({27}, {10}, 5, true, true));
  fighter->StatComponent->Mana().SetCurrent(100);
  Run(Castable(0.1f, 0.2f, 0, false));
  EXPECT_EQ(fighter->StatComponent->Mana().Current, 83) << "20 - 5 + 2";
  auto spell = Castable(0.1f, 0.2f, 0, false);
  spell->SpellType = SpellType::Magical;
  Info().MagicalSilence = true;
  int told = 0;
  fighter->SubcrubeSuccesfullCast([&](bool success) { told = success ? 1 : -1; });
  // No frame is run after this call, so the refusal has to reach the listener within the call
  // itself.
  fighter->ExecuteCastSpell(spell->MetaID, 1, 0, spell);
  EXPECT_EQ(told, -1) << "a refused cast leaves no listener armed";
  EXPECT_FALSE(Info().CurrentlyEventsLocked);
}

TEST_F(CastTest, ASpellThatShowsNothingWhenReleasedStillLandsOnItsCaster) {
  // A draught: restore 60 health to the caster, with or without an object to show at the release.
  for (int shown : {-1, 1}) {
    // The release object is the only thing that differs between the two rounds; -1 shows none. The
    // heal must come from the cast itself and not depend on that object.
    auto spell = Castable(0.4f, 0.8f, 0, false);
    spell->RealiseTemplateId = shown;
    SpellDefine& heal = spell->metaSpellLevel[0].SpellDefine[0];
    heal.S_Definition = SpellDefinition::Restore;
    heal.TargetType = TargetType::Self;
    heal.tNumeric = {0};
    heal.iNumeric = {60};
    spell->metaSpellLevel[0].Costs = {0, 0, 0};
    auto& health = fighter->StatComponent->Health();
    // Starting at 10 keeps the result of 70 below the maximum of 100, so a heal of the wrong size
    // is not hidden by the clamp.
    health.SetCurrent(10);
    Run(spell);
    EXPECT_EQ(health.Current, 70) << "template " << shown;
  }
}

TEST_F(CastTest, AStunCutsACastAndItsListenerHearsOfIt) {
  int told = 0;
  auto spell = Castable(0.4f, 0.8f, 0, false);
  fighter->StatComponent->Mana().SetCurrent(100);
  fighter->SubcrubeSuccesfullCast([&](bool success) { told = success ? 1 : -1; });
  fighter->ExecuteCastSpell(spell->MetaID, 1, 0, spell);
  // Five frames are 0.1 seconds, still inside the cast time of 0.4, so the stun meets a cast that
  // has begun but not released.
  RunFrames(5);
  engine::Random::Script({0.0f});
  Give(Spell({15}, {100}, 0.3f));
  EXPECT_EQ(told, -1);
  // A new listener with values of its own. If the cut cast still reported during the second that
  // follows, told would become 2 or -2 instead of staying at -1.
  fighter->SubcrubeSuccesfullCast([&](bool success) { told = success ? 2 : -2; });
  RunFrames(50);
  Steps(25);  // a body without a brain does not age its statuses by itself
  EXPECT_EQ(told, -1) << "the cut cast reports nothing more";
  EXPECT_FALSE(Info().CurrentlyEventsLocked) << "the stun's end frees the fighter";
}

TEST_F(FighterTest, AComboNumberFromAPeerThatNamesNoHitIsDropped) {
  fighter->InfoComponent->AttackInfo.ComboHits.resize(2);
  fighter->CurrentComboAttack = 0;
  // With two hits the valid numbers are 0 and 1, so 2 is the first one past the end. Each bad
  // number has to be refused before it is used as an index, and no attack routine may be started.
  for (int number : {-1, 2, 99}) fighter->ExecuteAttack(number);
  EXPECT_TRUE(fighter->InfoComponent->RoutineCurrentEvent.Empty());
}

TEST_F(FighterTest, EachSwingPlaysItsOwnAttackThoughSwingsShareTheirCopies) {
  // A long swing and a short one; the swing's copy of its attack is made into memory an earlier swing used.
  HitInfo slow, quick;
  // The long swing lasts 0.6 + 0.2 = 0.8 seconds and the short one 0.1. A look at 0.3 seconds
  // therefore tells which attack is really being played.
  slow.HSegments.resize(1);
  slow.HSegments[0].Duration = 0.6f;
  slow.ExtraTimeOut = 0.2f;
  quick.HSegments.resize(1);
  quick.HSegments[0].Duration = 0.1f;
  quick.ExtraTimeOut = 0;
  auto swing = [&](const HitInfo& hit) {
    fighter->StartRenderAttack(hit);
    return Info().RoutineCurrentEvent;
  };
  // Long, short, long: each swing follows one of the other length, so an attack left over from the
  // swing before would give the wrong answer at 0.3 seconds.
  for (const HitInfo* first : {&slow, &quick, &slow}) {
    engine::Routine played = swing(*first);
    RunFrames(static_cast<int>(0.3f / kStep));
    EXPECT_EQ(played.IsRunning(), first == &slow) << "a swing lasts as long as its own attack";
    RunFrames(static_cast<int>(0.7f / kStep));
    EXPECT_TRUE(played.IsDone());
  }
  // A swing forgotten but not stopped (a body changed under it) plays on while the next one starts.
  engine::Routine forgotten = swing(slow);
  RunFrames(2);
  // Drops the fighter's handle without stopping the routine, so the next swing has nothing to stop
  // and the long one goes on reading its own copy of the attack.
  Info().RoutineCurrentEvent = engine::Routine();
  engine::Routine next = swing(quick);
  RunFrames(static_cast<int>(0.3f / kStep));
  EXPECT_TRUE(next.IsDone());
  EXPECT_TRUE(forgotten.IsRunning()) << "the next swing's attack was copied over the one still playing";
  RunFrames(static_cast<int>(0.7f / kStep));
  EXPECT_TRUE(forgotten.IsDone());
}

}  // namespace

namespace {

TEST_F(PlayerRulesTest, TheDeathZonesDelayIsNotCancelledByAnActionBegunWithinIt) {
  player->ForceDead();
  ASSERT_TRUE(player->deathZoneRoutine.IsRunning());
  player->BreakRoutines();  // what every new action routine does first
  // The delay is held in a handle of its own. Neither this stop nor BreakRoutines may reach it, or
  // a player could escape the fall-out death by starting an action.
  player->InfoComponent->RoutineCurrentEvent.Stop();
  EXPECT_TRUE(player->deathZoneRoutine.IsRunning());
  player->ForceDead();
  EXPECT_TRUE(player->deathZoneRoutine.IsRunning()) << "one delay at a time";
  RunFrames(30);
  EXPECT_TRUE(player->deathZoneRoutine.IsDone()) << "the delay ran out and the fall-out death followed";
}

TEST_F(PlayerRulesTest, AnItemsPassiveAtAnEnchantLevelBeyondTheSpellsLevelsTakesTheLastOne) {
  // Spell 0 stands for "no passive"; spell 1 is the ring's passive, with two levels.
  app->spellsStorage = std::make_shared<SpellsStorage>();
  auto passive = std::make_shared<MetaSpell>(1);
  passive->Passive = true;
  passive->metaSpellLevel.resize(2);
  for (auto& level : passive->metaSpellLevel) {
    SpellDefine define;
    define.tNumeric = {50};
    define.iNumeric = {10};
    define.fNumeric = 1;
    level.SpellDefine.push_back(define);
  }
  app->spellsStorage->Spells = {std::make_shared<MetaSpell>(0), passive};
  auto ring = std::make_shared<ItemContainer>();
  ring->MetaItem = std::make_shared<MetaItemObject>(4001);
  ring->MetaItem->trigger_passive_ID = 1;
  ring->MetaItem->trigger_passive_type_level = 1;
  // The enchant state moves the passive's level well beyond the two that exist. The level must be
  // held at the last index, 1, before it is used to look up the definition.
  ring->State = 7;  // enchanted far past the spell's levels
  auto character = std::make_shared<CharInfo>();
  character->Equiped[0] = ring;
  PlayerEntity::CurrentCharacter = character;
  player->SetPassiveSpells();
  const auto& statuses = player->StatusComponent->getAllStatus();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_EQ(statuses[0]->masterLvl, 1) << "the last level";
  // The current character is static and outlives the fixture, so it is cleared here to keep the
  // ring from reaching later tests.
  PlayerEntity::CurrentCharacter = nullptr;
}

TEST_F(FighterTest, ABackstabPoseThatNamesNoneIsDropped) {
  // The pose table is static and shared by all tests, so the old one is kept and put back at the
  // end.
  auto kept = CharacterStaticInfo::TimeInBackstabedState;
  CharacterStaticInfo::TimeInBackstabedState = {3, 3, 3, 4};
  engine::Vec3 at = fighter->MovementComponent->CurrentPosition();
  // The table has four poses, 0 to 3, which makes 4 the first number past the end. A refused pose
  // must leave the lock, the invulnerability and the place untouched; 3 is then accepted as the
  // last valid one.
  for (int pose : {-1, 4, 99})
    fighter->AffectBackStab("foe", engine::Vec3(5, 0, 5), engine::Quat(1, 0, 0, 0), pose, true);
  EXPECT_FALSE(Info().CurrentlyEventsLocked);
  EXPECT_FALSE(Info().Invulnerable);
  EXPECT_EQ(fighter->MovementComponent->CurrentPosition(), at) << "not snapped";
  fighter->AffectBackStab("foe", engine::Vec3(5, 0, 5), engine::Quat(1, 0, 0, 0), 3, true);
  EXPECT_TRUE(Info().CurrentlyEventsLocked) << "a pose that exists is taken";
  EXPECT_TRUE(Info().Invulnerable);
  CharacterStaticInfo::TimeInBackstabedState = kept;
}

TEST_F(FighterTest, ABackstabThatCutsARollShortLeavesTheStaminaRegenerating) {
  auto kept = CharacterStaticInfo::TimeInBackstabedState;
  CharacterStaticInfo::TimeInBackstabedState = {3, 3, 3, 4};
  auto& stamina = fighter->StatComponent->Stamina();
  fighter->ExecuteRoll(-1, 0);
  ASSERT_TRUE(stamina.freeze) << "a roll holds the regeneration while it lasts";
  // The roll is replaced before it reaches its own end, where it would let stamina go again. The
  // freeze must be lifted on this path too, or the value would stay frozen after the pose.
  fighter->AffectBackStab("foe", engine::Vec3(0), engine::Quat(1, 0, 0, 0), 1, true);
  RunFrames(static_cast<int>(5 / kStep));
  ASSERT_FALSE(Info().CurrentlyEventsLocked) << "the backstab's pose is over";
  // Well below the maximum of 100, so that regeneration has room to show in the two seconds that
  // follow.
  stamina.SetCurrent(40);
  RunFrames(static_cast<int>(2 / kStep));
  EXPECT_GT(stamina.Current, 40) << "the stamina comes back";
  CharacterStaticInfo::TimeInBackstabedState = kept;
}

TEST_F(FighterTest, PuttingTheWeaponAwayLeavesNothingOfItToAdvance) {
  // An empty entry is enough to make the list non-empty; the test is only about the list being
  // cleared with the weapon.
  fighter->currentWeaponUpdate.emplace_back(nullptr);
  fighter->UnEquipWeapon();
  EXPECT_TRUE(fighter->currentWeaponUpdate.empty());
}

}  // namespace

namespace {

/// A fighter whose animator stays in a stance that is never an action's active phase, as when something else keeps
/// the body from the action's state.
class StanceTest : public CastTest {
 protected:
  void SetUp() override {
    CastTest::SetUp();
    std::string error;
    // The graph has a single state and no parameters, so no request can bring the animator into an
    // action's state. The actions must then end by their own time limit.
    auto graph = engine::AnimatorController::Parse(
        R"({"parameters": [], "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})", "animators/stance.json",
        error);
    ASSERT_TRUE(graph) << error;
    auto* animator = engine::Object::Create("Stance")->AddComponent<engine::Animator>();
    animator->SetController(graph);
    fighter->AnimatorComponent = std::make_shared<AnimatorComponent>(animator);
    // Both tables are static, so they are copied before they are changed and restored in TearDown.
    keptAttacks = CharacterStaticInfo::AttacksInfo;
    keptStates = CharacterStaticInfo::TimeInBackstabedState;
    CharacterStaticInfo::AttacksInfo.resize(1);
    // The two times add up to 3.66 seconds, the length expected of a backstab in the table below.
    CharacterStaticInfo::AttacksInfo[0].timeBackstabs = {0.66f, 3};
    fighter->InfoComponent->AttackInfo = CharacterStaticInfo::AttacksInfo[0];
    CharacterStaticInfo::TimeInBackstabedState = {3, 3, 3, 4};
  }
  void TearDown() override {
    CharacterStaticInfo::AttacksInfo = keptAttacks;
    CharacterStaticInfo::TimeInBackstabedState = keptStates;
    CastTest::TearDown();
  }
  std::vector<AttackInfo> keptAttacks;
  std::vector<float> keptStates;
};

TEST_F(StanceTest, AnActionWhoseAnimationNeverComesEndsAfterItsLengthAndLeavesTheFighterFree) {
  auto handBox = Castable(0, 0, 0, false);
  handBox->RealiseNukeArea = false;
  handBox->useHitInfo = true;
  // Two segments of 0.4 seconds give the length of 0.8 expected of this cast.
  handBox->hitInfo.HSegments.resize(2);
  handBox->hitInfo.HSegments[0].Duration = handBox->hitInfo.HSegments[1].Duration = 0.4f;
  int told = 0;
  struct Case {
    const char* action;
    std::function<void()> start;
    float length;
    bool locks;  // the action holds the fighter's other actions while it waits
  };
  const Case cases[] = {
      {"a parry", [&] { fighter->Parry(); }, 0.7f, true},
      {"a parry seen on another client", [&] { fighter->CharacterEntity::Parry(); }, 1.0f, false},
      {"a backstab", [&] { fighter->ExecuteBackStab("foe", 0); }, 3.66f, true},
      {"being backstabbed", [&] { fighter->AffectBackStab("foe", engine::Vec3(0), engine::Quat(1, 0, 0, 0), 1, true); },
       3, true},
      {"being backstabbed on another client", [&] { fighter->RoutinePooler(fighter->AffectedBackstabRoutine(1)); }, 3,
       false},
      {"a hand-box cast",
       [&] {
         fighter->SubcrubeSuccesfullCast([&](bool success) { told = success ? 1 : -1; });
         fighter->ExecuteCastSpell(handBox->MetaID, 1, 0, handBox);
       },
       0.8f, true},
  };
  auto* foe = EntityManager::Current()->GetCharacterEntity("foe");
  for (const Case& c : cases) {
    // Refilled for each action, so the full 100 checked after the loop shows that the last one,
    // the failed cast, took nothing.
    fighter->StatComponent->Mana().SetCurrent(100);
    c.start();
    // Looks 0.2 seconds before the action's length and then 0.3 after it, so both an early release
    // and a lock that stays are caught. Actions seen on another client must not lock at either
    // time.
    RunFrames(static_cast<int>((c.length - 0.2f) / kStep));
    EXPECT_EQ(Info().CurrentlyEventsLocked, c.locks) << c.action << " waits for its length";
    RunFrames(static_cast<int>(0.5f / kStep));
    EXPECT_FALSE(Info().CurrentlyEventsLocked) << c.action;
    EXPECT_FALSE(Info().CanParry) << c.action << " opened no parry window";
    EXPECT_FALSE(fighter->protectBalance) << c.action;
    EXPECT_FALSE(Info().currentlyOnlywalk) << c.action;
    EXPECT_EQ(fighter->executionEventPQ, ControllableCharacter::kNone) << c.action;
    EXPECT_TRUE(Info().RoutineCurrentEvent.IsDone()) << c.action;
    // The rows share one fighter, so what a pose leaves behind has to run out before the next
    // action starts.
    RunFrames(static_cast<int>(4 / kStep));  // the invulnerability of a backstab's pose runs out
  }
  EXPECT_EQ(told, -1) << "the cast tells its listener it failed";
  EXPECT_EQ(fighter->StatComponent->Mana().Current, 100) << "and costs nothing";
  EXPECT_EQ(foe->StatComponent->Health().Current, 100) << "a backstab without its animation strikes no blow";
}

}  // namespace

namespace {

TEST_F(PlayerRulesTest, AHerosSpellHurtsThroughTheDefenceOfItsKindAndOneWithoutDamageHurtsNot) {
  MakeCurrentCharacter();
  auto* foe = EntityManager::Current()->CreateControlledEntities<ControllableCharacter>("foe");
  foe->InfoComponent->GUID = "foe";
  foe->InfoComponent->Local = true;
  auto& health = foe->StatComponent->Health();
  struct Case {
    bool physical;
    std::array<int, 2> defence;
    int damage;
    bool hurts;
  };
  // A defence far beyond any rating stops what it stands against and nothing else.
  const Case cases[] = {{true, {1, 1000000}, 50, true},  {true, {1000000, 1}, 50, false},
                        {false, {1000000, 1}, 50, true}, {false, {1, 1000000}, 50, false},
                        {true, {1, 1}, 0, false},        {false, {1, 1}, 0, false}};
  for (const Case& c : cases) {
    // A large pool of health lets the foe survive every row, and it is refilled so that each row
    // is judged by its own loss.
    health.ChangeMaxValue(100000);
    health.SetCurrent(100000);
    foe->StatComponent->SetDefence(c.defence);
    if (c.physical)
      player->ExecutePhysicSpellDamage("foe", c.damage, 0, -1);
    else
      player->ExecuteMagicSpellDamage("foe", c.damage, 0, -1);
    EXPECT_EQ(health.Current < 100000, c.hurts) << (c.physical ? "physical" : "magical") << " against " << c.defence[0]
                                                << "/" << c.defence[1] << ", damage " << c.damage;
  }
  PlayerEntity::CurrentCharacter = nullptr;
}

}  // namespace

/*
 * Steps the combat states of single mob models by hand and checks what they order. Fighting pairs
 * a mob at the origin with a foe of its own; a test then sets hits, timers or the foe's position
 * and calls Execute, one call being one step of 0.02 s. Results show in the recorded acts, the
 * queued attack, the navigation agent or the state's fields. The last tests leave the states and
 * cover how a mob's health, hate list and brain change when owners and rooms come and go.
 */
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/ai/duel_states.hpp"
#include "game/world/ai/melee_states.hpp"
#include "game/world/ai/ranged_states.hpp"
#include "game/world/ai/staged_boss.hpp"
#include "tests/game/ai/mob_fixture.hpp"

namespace {

class MobStatesTest : public MobTest {
 protected:
  /// A mob of the model fighting a character that stands at `target`.
  TestMob& Fighting(AI_Models model, engine::Vec3 target, const std::string& guid = "mob") {
    auto& mob = Mob(model, engine::Vec3(0), {}, Tier(), guid);
    // The foe's name is built from the mob's guid, so several pairs can share one registry, and
    // Foe finds it again by the same rule.
    Hero(guid + " foe", target);
    mob.Brain(true);
    mob.AI_Behaviour->WannaFight(guid + " foe", true);
    return mob;
  }
  /// Where the foe of the mob `guid` stands.
  engine::Object& Foe(const std::string& guid) {
    // Works only after a Fighter with this name is registered; otherwise the cast result is null
    // and is dereferenced.
    return *dynamic_cast<Fighter*>(registry->GetCharacterEntity(guid + " foe"))->lockPoint;
  }
  static int Count(const TestMob& mob, const std::string& act) {
    return static_cast<int>(std::count(mob.acts.begin(), mob.acts.end(), act));
  }
};

TEST_F(MobStatesTest, TheLeashOfEachCombatStateScalesTheAggroRadius) {
  // The radius of 10 from Tier gives about 190.55, so the swordsman's leash is about 285.8 and the
  // warlock's about 1333.8.
  float base = std::pow(10.0f, 2.28f);
  struct Case {
    AI_Models model;
    float factor;
  };
  for (auto c : std::vector<Case>{{AI_Models::Swordsman, 1.5f},
                                  {AI_Models::Rat, 1},
                                  {AI_Models::Ranger, 1},
                                  {AI_Models::MageSorc, 3},
                                  {AI_Models::MageNekr, 3},
                                  {AI_Models::MageWarlock, 7}}) {
    // The model number makes the guid unique, as all six mobs live in the registry together.
    auto& mob = Mob(c.model, engine::Vec3(0), {}, Tier(), "m" + std::to_string(static_cast<int>(c.model)));
    EXPECT_NEAR(Combat(mob).maxRangeCharacter, base * c.factor, 0.05f) << static_cast<int>(c.model);
    int priority = mob.AI_Behaviour->navigationAgent->AvoidancePriority();
    EXPECT_GE(priority, 1);
    EXPECT_LE(priority, 98);
  }
}

TEST_F(MobStatesTest, ABerserkInReachForcesAHitEveryHalfSecondAndACustomSetNeverSprints) {
  auto& mob = Fighting(AI_Models::Berserk, engine::Vec3(0, 0, -1));  // behind: no close attack
  mob.hitCounter = 0;
  // 76 steps are 1.52 s, one step more than the 1.5 s the forced hit needs and far too few for a
  // second. The hit counter is 0, so the hit does not depend on it.
  for (int frame = 0; frame < 76; ++frame) Combat(mob).Execute();
  EXPECT_EQ(Count(mob, "attack 0"), 1) << "1.5 s of fixed steps give one forced hit, hits or none";

  auto& custom = Fighting(AI_Models::Berserk, engine::Vec3(0, 0, 20), "custom");
  custom._hadCustomAttackInfo = true;
  custom.hitCounter = 2;
  auto& rush = dynamic_cast<AIState_CombaterBerserk&>(Combat(custom));
  rush.Execute();  // beyond 13.5: it runs
  ASSERT_TRUE(rush.afterRun);
  // The run began beyond 13.5 and this is inside 13, so the berserk has arrived and a sprint
  // attack would be due.
  Foe("custom").SetPosition(engine::Vec3(0, 0, 3.5f));  // squared 12.25: just inside 13
  rush.sprintAcd = 1;
  rush.Execute();
  EXPECT_FALSE(custom.Has("sprint attack"));
  custom._hadCustomAttackInfo = false;
  // Set back by hand, so that the second step again looks like the end of a run, now without the
  // custom set.
  rush.afterRun = true;
  rush.Execute();
  EXPECT_TRUE(custom.Has("sprint attack")) << "with the plain set it does";
}

TEST_F(MobStatesTest, AfterAStrikeTheDuellistsWalkBackForTwoSecondsAndThenCircle) {
  for (auto model : {AI_Models::HandyGlover, AI_Models::Faith, AI_Models::Elite_Knight}) {
    std::string guid = "duellist " + std::to_string(static_cast<int>(model));
    auto& mob = Fighting(model, engine::Vec3(0, 0, 1), guid);  // squared 1: in reach, ahead
    mob.hitCounter = 1;
    // The three states share this base, which lets one loop cover them all.
    auto& state = dynamic_cast<WalkBackState&>(Combat(mob));
    state.Execute();
    EXPECT_TRUE(mob.Queued()) << guid;
    // Fatal, because the loop below would otherwise count no frames and report a misleading time.
    ASSERT_TRUE(state.movingBack) << guid;
    Foe(guid).SetPosition(engine::Vec3(0, 0, 1.9f));  // squared 3.61: out of reach
    mob.hitCounter = 0;
    int frames = 0;
    // The limit of 500 steps, 10 s, turns a walk back that never ends into a failure instead of a
    // hang.
    for (; state.movingBack && frames < 500; ++frames) state.Execute();
    // 2 s are 100 steps; one step either way is accepted.
    EXPECT_NEAR(frames * engine::Time::FixedStep(), 2, engine::Time::FixedStep()) << guid;
    // One more step shows that the walk back does not start again by itself.
    state.Execute();
    EXPECT_FALSE(state.movingBack) << guid << ": with the walk back done it circles";
  }
}

TEST_F(MobStatesTest, TheBerserkAndTheRogueBackOffAfterAStrikeWhileTheirTargetStaysInReach) {
  auto& berserk = Fighting(AI_Models::Berserk, engine::Vec3(0, 0, 1), "berserk");
  auto& rush = dynamic_cast<AIState_CombaterBerserk&>(Combat(berserk));
  auto& rogue = Fighting(AI_Models::Rogue, engine::Vec3(0, 0, 1), "rogue");
  auto& evader = dynamic_cast<AIState_RogueEvader&>(Combat(rogue));
  // Keeps the roll from being due, as it would compete with the strike under test.
  evader.timerEvade = 10;  // no roll
  berserk.hitCounter = rogue.hitCounter = 1;
  rush.Execute();
  evader.Execute();
  EXPECT_TRUE(berserk.Queued() && rogue.Queued());
  EXPECT_TRUE(rush.unwalker && evader.unwalker);
  EXPECT_EQ(rush.extraTimeHit, 0) << "the strike ends the frame before the forced hit's clock runs";
  // The foe is not moved, unlike in the duellists' test: staying in reach is the case here.
  berserk.hitCounter = rogue.hitCounter = 0;
  rush.Execute();
  evader.Execute();
  EXPECT_TRUE(rush.unwalker && evader.unwalker) << "in reach with no hits left they keep backing off";
  // This step had no strike to cut it short, so the clock has now advanced.
  EXPECT_GT(rush.extraTimeHit, 0);
}

TEST_F(MobStatesTest, ARatAttacksAtItsFirstFrameWhateverTheDistance) {
  auto& rat = Fighting(AI_Models::Rat, engine::Vec3(0, 0, 30));
  rat.hitCounter = 1;
  Combat(rat).Execute();
  EXPECT_TRUE(rat.Queued());
  EXPECT_TRUE(rat.DoNotCurveRot);
}

TEST_F(MobStatesTest, ARatInReachOfATargetBesideItTurnsTowardsItUntilItsBitesAreSpent) {
  auto& rat = Fighting(AI_Models::Rat, engine::Vec3(1, 0, 0));  // squared 1, within reach, but to its right
  rat.hitCounter = 2;
  auto& state = dynamic_cast<AIState_StupidAutoAttacker&>(Combat(rat));
  // A fresh state bites at once, as the test before shows; this puts the rat past that first
  // frame, so reach and direction decide.
  state.timeCheckForFix = 1;
  state.Execute();
  EXPECT_FALSE(rat.Queued()) << "nothing ahead to bite";
  EXPECT_EQ(rat.AI_Behaviour->navigationAgent->AngularSpeed(), 360) << "so it turns on the spot";
  // The target has not moved, so only the spent hits explain the change from 360 to 0.
  rat.hitCounter = 0;
  state.Execute();
  EXPECT_EQ(rat.AI_Behaviour->navigationAgent->AngularSpeed(), 0) << "spent, it stands without turning";
}

TEST_F(MobStatesTest, ACasterWithItsTargetBehindCastsNothingAndBacksAway) {
  AIParam tier = Tier();
  tier.AttackDistance = 40;
  // The spell lists run in parallel: entry 0 of each describes spell 7, so they must have the same
  // length.
  tier.SpellsId = {7};
  tier.SpellsCD = {1};
  tier.SpellsArch = {3};
  tier.SpellsLvls = {0};
  tier.SpellLockTarget = {false};
  tier.SpellMaxRange = {0};
  auto& mage = Mob(AI_Models::MageSorc, engine::Vec3(0), {}, tier);
  // Named as Foe("") will look it up: an empty guid followed by " foe". The mob is built without
  // Fighting because it needs its own tier.
  Hero(" foe", engine::Vec3(0, 0, -3));  // squared 9, behind
  mage.Brain(true);
  mage.AI_Behaviour->WannaFight(" foe", true);
  Combat(mage).Execute();
  EXPECT_FALSE(mage.Has("cast 7"));
  EXPECT_TRUE(mage.InfoComponent->TargetLocked) << "it backs away facing its target";
  // Still 3 m away, now in front, so only the direction can have allowed the cast.
  Foe("").SetPosition(engine::Vec3(0, 0, 3));
  Combat(mage).Execute();
  EXPECT_TRUE(mage.Has("cast 7")) << "ahead it casts";
}

TEST_F(MobStatesTest, TheBlindBossAnswersItsRollWithAnAttackEvenWithoutHits) {
  auto& blind = Fighting(AI_Models::Blind, engine::Vec3(0, 0, 1));
  blind.hitCounter = 1;
  auto& state = dynamic_cast<AIState_Blind&>(Combat(blind));
  // A timer below zero makes the roll due in the next step.
  state.timerEvade = -1;
  state.Execute();
  EXPECT_TRUE(blind.Has("roll -1 0"));
  // With no hits left, the attack can only be the answer to the roll, and giving it clears
  // `afterool`.
  blind.hitCounter = 0;
  state.Execute();
  EXPECT_TRUE(blind.Queued());
  EXPECT_FALSE(state.afterool);
}

TEST_F(MobStatesTest, TheTutorialKnightsFirstWoundStartsItsEndOnce) {
  auto& knight = Fighting(AI_Models::BkBeginer, engine::Vec3(0, 0, 2));
  auto& state = dynamic_cast<AIState_BKbeginner&>(Combat(knight));
  state.Execute();
  EXPECT_FALSE(state.casted) << "at full health it duels";
  // One point below the full 100 is wound enough.
  knight.StatComponent->BaseTickElements[0]->SetCurrent(99);
  state.Execute();
  EXPECT_TRUE(state.casted);
  // The ending is a routine that goes on over frames: the spell is cast within 1.5 s and the
  // knight is dead 1.2 s later.
  RunFrames(75);  // the line, then the closing spell
  EXPECT_TRUE(knight.Has("cast 37"));
  RunFrames(60);
  EXPECT_TRUE(knight.dead) << "the routine ends the knight";
}

TEST_F(MobStatesTest, TheSecondStageOpensWithItsHeavyStrikeThenARandomOne) {
  auto& boss = Mob(AI_Models::FirstBoss);
  boss._sealedSpells.ComboHits.resize(4);
  Hero(PlayerEntity::MainCharacterGUID(), engine::Vec3(0));
  auto& second = dynamic_cast<AIState_BossF_SecondStage&>(*boss.AI_Behaviour->State(1));
  // The brain was never switched on here, so the state gets its target by hand.
  second.TrackTransform(registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID())->GetLockCollider());
  second.Execute();
  // Fatal, as the next lines index the first two acts. Both come from a single Execute.
  ASSERT_GE(boss.acts.size(), 2u);
  EXPECT_EQ(boss.acts[0], "attack 3");
  EXPECT_TRUE(boss.acts[1] == "attack 0" || boss.acts[1] == "attack 1");
  EXPECT_TRUE(second.oneShotAbil);
}

TEST_F(MobStatesTest, ACopyBroughtBackByItsOwnerOwesNothingAndASecondLifeComesOnce) {
  auto& mob = Mob(AI_Models::Swordsman);
  // Bringing a mob marked dead back with 40 health sets `penalty`, which keeps a later kill from
  // paying.
  mob.dead = true;
  mob.NET_SetAndApplyHP(40, 9999, {}, {});
  EXPECT_TRUE(mob.penalty);

  auto& duellist = Mob(AI_Models::Ler, engine::Vec3(4, 0, 0), {}, Tier(), "duellist");
  ASSERT_TRUE(duellist.SecondLife);
  // Zero health spends the second life instead: health returns to full, spell 15 is cast and
  // SecondLife is cleared.
  duellist.NET_SetAndApplyHP(0, 9999, {}, {});
  EXPECT_FLOAT_EQ(duellist.StatComponent->BaseTickElements[0]->Percent(), 1);
  EXPECT_TRUE(duellist.Has("cast 15"));
  EXPECT_FALSE(duellist.SecondLife);
}

TEST_F(MobStatesTest, WhenTheRoomGoesAwayAMobKeepsOnlyThePlayerAndOwesNothingIfOthersHatedIt) {
  MakeCurrentCharacter();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  struct Case {
    std::vector<std::pair<std::string, int>> hate;
    bool penalty;
    std::vector<std::pair<std::string, int>> kept;
  };
  int n = 0;
  // Only the player's own entry survives, and its value drops from 40 to 1. The penalty needs both
  // the player and someone else in the list; a guest alone leaves an empty list and no penalty.
  for (const auto& c : std::vector<Case>{{{{me, 40}, {"guest", 90}}, true, {{me, 1}}},
                                         {{{me, 40}}, false, {{me, 1}}},
                                         {{{"guest", 90}}, false, {}}}) {
    // `n` is raised here, so failure messages count the cases from 1 while the guids count from 0.
    auto& mob = Mob(AI_Models::Swordsman, engine::Vec3(0), {}, Tier(), "mob" + std::to_string(n++));
    mob.net_hateDictionary = c.hate;
    mob.prepareFight = true;
    mob.Offline_Prepare();
    EXPECT_EQ(mob.penalty, c.penalty) << n;
    EXPECT_EQ(mob.net_hateDictionary, c.kept) << n;
    EXPECT_FALSE(mob.prepareFight);
    // Follows Offline_Prepare and starts the brain even where the list was left empty.
    mob.Offline_Ready();
    EXPECT_TRUE(mob.BrainExecutable()) << "every living mob runs here again";
  }
}

TEST_F(MobStatesTest, WhenItsOwnerLeavesTheClientAtTheTopOfTheListTakesTheMobAndALivingOneSeeksItsTargetAgain) {
  MakeCurrentCharacter();
  const std::string& me = PlayerEntity::MainCharacterGUID();
  // Static, so it is set back at the end; the checks in between are EXPECTs, which do not leave
  // the test early.
  PhotonManager::Connected = true;
  struct Case {
    std::vector<std::pair<std::string, int>> hate;
    float resp;
    bool runs;
  };
  int n = 0;
  // With "owner" struck out, the guest leads the first list and this client does not run the mob.
  // It leads the second, and the third is empty, so it runs both. The fourth differs from the
  // second only in `resp`, and that alone keeps the brain off.
  for (const auto& c : std::vector<Case>{{{{"owner", 50}, {"guest", 30}, {me, 10}}, 9999, false},
                                         {{{"owner", 50}, {me, 10}}, 9999, true},
                                         {{{"owner", 50}}, 9999, true},
                                         {{{"owner", 50}, {me, 10}}, 12, false}}) {
    auto& mob = Mob(AI_Models::Swordsman, engine::Vec3(0), {}, Tier(), "copy" + std::to_string(n++));
    // Start as a copy run elsewhere: synchronised, with its brain off. The flag must clear in all
    // four cases, even where the brain stays off.
    mob.InfoComponent->sync = true;
    mob.AI_Behaviour->BrainOff();
    mob.net_hateDictionary = c.hate;
    mob.net_latestTimeResp = c.resp;
    mob.Net_CreateNewStream("owner");
    EXPECT_EQ(mob.BrainExecutable(), c.runs) << n;
    EXPECT_FALSE(mob.InfoComponent->sync) << n;
    EXPECT_EQ(mob.HateIndex("owner"), -1) << "the leaver is forgotten";
  }
  PhotonManager::Connected = false;
}

}  // namespace

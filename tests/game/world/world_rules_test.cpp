// The rules of the world's services, chests, gates and boss fogs.
#include <gtest/gtest.h>

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/app/components/quest_pool.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/black_knight_entry.hpp"
#include "game/world/boss/global_fog_master.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "game/world/interactive/box_placer.hpp"
#include "game/world/interactive/interactive_cfc_bonfire.hpp"
#include "game/world/interactive/interactive_loot.hpp"
#include "game/world/interactive/interactive_open_gate.hpp"
#include "game/world/interactive/interactive_quest_start_dialogue.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"
#include "game/world/interactive/map_grid_placer.hpp"
#include "game/world/interactive/npc_services.hpp"
#include "game/world/interactive/simple_triggers.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

// Checks the world's rules at two depths: choices that depend on their arguments alone run as
// plain tables, and the rest run on scene objects built by hand over a current character. The
// fixtures build on each other, a common one for the character and quest state, then one for fogs
// and gates and one for the altar. Much of the state is static and shared with the game, such as
// progress, beaten bosses and the joined flag, so tests set what they read, and some put it back.
// Methods are mostly called directly instead of waiting for physics or input.
QuestPool Pool(std::vector<std::int32_t> ids) {
  QuestPool pool;
  pool.availquests = std::move(ids);
  return pool;
}

// The answer is an index into the pools, or -1 when nothing may be offered. A pool with a quest
// done lets the search go on to the next, and a pool with one active and none done stops it. With
// 4 done and 6 active, the first pool is passed and the second is busy, so the answer is -1.
TEST(WorldRules, ATradersPoolsOpenOneAfterAnotherOnceAQuestOfTheOneBeforeIsDone) {
  const std::vector<QuestPool> pools = {Pool({4, 5}), Pool({6, 7}), Pool({8})};
  struct Case {
    std::vector<int> completed, active;
    int chosen;
  } cases[] = {
      {{}, {}, 0},      // a fresh character: the first pool
      {{}, {5}, -1},    // the first pool is busy and nothing of it is done
      {{4}, {}, 1},     // one quest of the first done: the second opens
      {{4}, {6}, -1},   // the second is busy
      {{4, 6}, {}, 2},  // one of the second done: the third
      {{4, 5, 6, 7, 8}, {}, -1},
      {{5, 7}, {8}, -1},  // every pool touched
  };
  for (const auto& c : cases)
    EXPECT_EQ(InteractiveTrader::ChoosePool(pools, c.completed, c.active), c.chosen)
        << c.completed.size() << " done, " << c.active.size() << " active";
  // With no pools there is no first one to fall back on, so the answer is -1 and not 0.
  EXPECT_EQ(InteractiveTrader::ChoosePool({}, {}, {}), -1);
}

// The bar runs from a quarter to full: 0.25 + 0.75 * left / count. Ten of 40 give 0.25 + 0.1875 =
// 0.4375. Health is the same value in percent, rounded to the nearest whole with halves going up:
// 43.75 becomes 44 and 62.5 becomes 63.
TEST(WorldRules, TheSiegeBarAndTheBossesHealthFollowTheAttackersLeft) {
  struct Case {
    int left, count;
    float bar;
    int health;
  } cases[] = {{40, 40, 1.0f, 100}, {10, 40, 0.4375f, 44}, {0, 40, 0.25f, 25}, {20, 40, 0.625f, 63}, {1, 3, 0.5f, 50}};
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(InteractiveSummonerSiege::BarValue(c.left, c.count), c.bar) << c.left << " of " << c.count;
    EXPECT_EQ(InteractiveSummonerSiege::BossHealthPercent(c.left, c.count), c.health) << c.left << " of " << c.count;
  }
}

// Gives each test a current character without active quests and outside any host's room, with
// helpers to build components and to set quests.
class WorldTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
    Op::GetActiveQuests().clear();
    Op::GetActiveQuestsProgress().clear();
    // The flag is static and would carry over from a test that left it set.
    Op::IsJoined = false;
  }

  template <class T>
  T* Make(const std::string& name, engine::Object* parent = nullptr) {
    // Each component gets a scene object of its own; the pointer returned is for use, not for the
    // test to delete.
    return engine::Object::Create(name, parent)->AddComponent<T>();
  }
  // The two lists run in parallel: the quest at one position is at the task in the same position
  // of the other. Quests {3, 7} with tasks {0, 1} put quest 7 at task 1.
  void Active(std::vector<std::int32_t> quests, std::vector<std::int32_t> tasks) {
    Op::GetActiveQuests() = std::move(quests);
    Op::GetActiveQuestsProgress() = std::move(tasks);
  }
};

// Gate and fog ask for quest 7 at task 2. The gate, and the fog without its exact flag, refuse
// only a quest that is taken and still short of the task. With the flag the fog wants the quest
// active at exactly that task, so an untaken quest and task 3 both fail.
TEST_F(WorldTest, QuestConditionsOfGatesAndFogs) {
  auto* gate = Make<InteractiveOpenGate>("Gate");
  auto* fog = Make<InteractiveBossFight>("Fog");
  gate->qvInd = fog->qvInd = 7;
  gate->qvIndProg = fog->qvIndProg = 2;
  struct Case {
    std::vector<std::int32_t> quests, tasks;
    bool gate, fogExact, fogAtLeast;
  } cases[] = {
      {{}, {}, true, false, true},  // the quest is not taken
      {{3, 7}, {0, 1}, false, false, false},
      {{7}, {2}, true, true, true},
      {{7}, {3}, true, false, true},  // past the task: only the exact condition refuses
  };
  for (const auto& c : cases) {
    Active(c.quests, c.tasks);
    EXPECT_EQ(gate->Valid(), c.gate);
    fog->reqQvEnabled = true;
    EXPECT_EQ(fog->Valid(), c.fogExact);
    fog->reqQvEnabled = false;
    EXPECT_EQ(fog->Valid(), c.fogAtLeast);
  }
  // Index 0 stands for no condition: both are valid although the exact flag is on and the last
  // case's quests are still set.
  gate->qvInd = fog->qvInd = 0;
  fog->reqQvEnabled = true;
  EXPECT_TRUE(gate->Valid());
  EXPECT_TRUE(fog->Valid());
}

// Builds a registry of two fogs and two gates by hand. Fogs are addressed here by position, 0 and
// 1, while beaten bosses are listed by global index, 1 and 2, so boss 1 belongs to the fog at
// position 0.
class FogRegistryTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    auto* root = engine::Object::Create("Registry");
    for (int id : {1, 2}) {
      auto* fog = Make<InteractiveBossFight>("Fog" + std::to_string(id), root);
      fog->GlobalIndex = id;
      // A raised fog has two parts, this wall and the trigger box below, and both are switched.
      fog->parent.Reset(engine::Object::Create("Wall", &fog->GetObject()));
      auto* box = fog->GetObject().AddComponent<engine::BoxCollider>();
      box->SetTrigger(true);
      fog->trigCollider.Reset(box);
      fogs.push_back(fog);
    }
    for (int k = 0; k < 2; ++k) {
      auto* gate = Make<InteractiveOpenGate>("Gate" + std::to_string(k), root);
      gate->gatePAn.Reset(engine::Object::Create("Closed"));
      gate->gateStat.Reset(engine::Object::Create("Open"));
      // A number neither gate should keep: the first test expects preparation to replace it with
      // the gate's position.
      gate->GlobalIndex = 99;
      gates.push_back(gate);
    }
    // The registry is added after its fogs and gates, then given its lists by hand.
    registry = root->AddComponent<GlobalFogMaster>();
    for (auto* fog : fogs) registry->objectGroup.emplace_back(fog);
    for (auto* gate : gates) registry->gates.emplace_back(gate);
    // One threshold for each gate, in the same order: the first opens at progress 2, the second at
    // 3.
    registry->wansedGatesProgres = {2, 3};
  }
  // Both parts must be on. A false answer therefore means that at least one is off, not that both
  // are.
  bool Raised(int i) const { return fogs[i]->parent->ActiveSelf() && fogs[i]->trigCollider->Enabled(); }
  // Asks for the open model shown and the closed one hidden, so a gate showing both does not count
  // as open.
  bool Open(int k) const { return gates[k]->gateStat->ActiveSelf() && !gates[k]->gatePAn->ActiveSelf(); }

  GlobalFogMaster* registry = nullptr;
  std::vector<InteractiveBossFight*> fogs;
  std::vector<InteractiveOpenGate*> gates;
};

TEST_F(FogRegistryTest, BeatenBossesClearTheirFogsAndProgressOpensGatesFromTheirThreshold) {
  ASSERT_TRUE(GlobalFogMasterInstance::Available());
  Op::Progress = 2;
  // The same boss twice: a repeated entry must neither bring the fog back nor touch the other one.
  Op::weKnowBossProgress = {1, 1};
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_FALSE(Raised(0)) << "a boss beaten (twice listed) has its fog cleared";
  EXPECT_TRUE(Raised(1));
  EXPECT_EQ(gates[0]->GlobalIndex, 0);
  EXPECT_EQ(gates[1]->GlobalIndex, 1);
  EXPECT_TRUE(Open(0)) << "progress equal to the threshold opens";
  EXPECT_FALSE(Open(1));

  // The first fog was cleared a moment ago, so this shows that preparing also raises fogs again.
  Op::weKnowBossProgress.clear();
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_TRUE(Raised(0)) << "an empty list raises every fog";
  EXPECT_TRUE(Raised(1));
}

// The joined flag decides whose progress and beaten bosses are used. The two sides are given
// different values, so each check tells which one was read.
TEST_F(FogRegistryTest, AGuestSeesItsHostsWorldAndItsOwnAgainAfterwards) {
  Op::Progress = 1;
  Op::weKnowBossProgress = {};
  PhotonManager::HostProgress = 3;
  // The host's boss 2 is the fog at position 1; the guest's own list is empty, which would raise
  // both.
  PhotonManager::weKnowBossProgress = {2};
  Op::IsJoined = true;
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_TRUE(Raised(0));
  EXPECT_FALSE(Raised(1)) << "the host's beaten boss";
  EXPECT_TRUE(Open(0));
  EXPECT_TRUE(Open(1));
  Op::IsJoined = false;
  // Changing the flag alone moves nothing; the fogs and gates follow at the next preparation.
  GlobalFogMasterInstance::PrepareFogs();
  EXPECT_TRUE(Raised(1));
  EXPECT_FALSE(Open(0));
}

TEST_F(FogRegistryTest, RoomEventsFromAnyoneButTheMasterOrOutOfRangeChangeNothing) {
  // Progress 1 lies below both thresholds, so both gates start shut and an opening by an event
  // would show.
  Op::Progress = 1;
  GlobalFogMasterInstance::PrepareFogs();
  ASSERT_FALSE(Open(0));
  // No room: nobody is its master, so nobody's word opens a gate or starts a fight here.
  for (const char* sender : {"", "someone"}) {
    GlobalFogMasterInstance::ActivateEvent(0, "gate", sender);
    GlobalFogMasterInstance::ReadyEventBF(0, sender);
  }
  EXPECT_FALSE(Open(0));
  EXPECT_EQ(GameJudge::LastBFFog.Get(), nullptr);
  // Out of range and unknown events are ignored.
  registry->UsedGlobalGateOpen(5);
  registry->UsedGlobalBsFog(-1);
  registry->UsedGlobalBsFogEntry(7);
  // With two fogs the valid positions are 0 and 1, so 2 is the first one past the end.
  registry->ReadyEventBF(2);
  EXPECT_FALSE(Open(0));
  EXPECT_FALSE(Open(1));
}

// Follows one loot pile through its life: spawned by distance, picked up, handed on by the pool,
// and then left alone by the placer that first made it.
TEST_F(WorldTest, APlacerSpawnsWithinItsNearDistanceDropsBeyondItsFarOneAndForgetsATakenPile) {
  folder.Write("content/templates/pile.json",
               R"({"name": "Pile", "components": [{"type": "InteractiveLoot", "fields": {"ID": 0}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  // The position in this list matches the ID 0 in the template, and the test takes the pile from
  // the pool under the same number.
  app->subjectEntityStorage->ObjectPathes = {"templates/pile.json"};
  EntityObjectsSystem::Current()->Init();
  Define(500, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
  WorldOfBox layout;
  InteractiveBoxContainer place;
  place.Type = 1;
  place.sKey = "bc40";
  place.position = {0, 0, 0};
  // The loot lists run in parallel, one entry each here: two pieces of item 500, with a chance of
  // 100 so that the count at the end does not hang on luck.
  place.LootIds = {500};
  place.LootCount = {2};
  place.LootChances = {100};
  place.LootGroups = {false};
  layout.intBoxContainers = {place};
  auto* tracked = engine::Object::Create("Tracked");
  auto* placer = BoxPlacer::Current();
  placer->Init(&layout, -1, 0)->SetTransform(tracked);

  struct Step {
    float x;
    bool spawned;
  } steps[] = {{17100, false}, {16900, true}, {18400, true}, {18600, false}, {100, true}};
  // Two limits keep a pile from flickering at one edge: it spawns somewhere between 17100 and
  // 16900 and goes between 18400 and 18600. At 18400 it stays because it was there already, while
  // at 17100, coming from outside, it is not yet spawned. The last step leaves it spawned for the
  // checks that follow.
  for (const auto& step : steps) {
    tracked->SetPosition({step.x, 0, 0});
    RunFrames(1);
    EXPECT_EQ(placer->spawned[0], step.spawned) << "at " << step.x;
  }
  auto* pile = placer->ils[0].Get();
  ASSERT_TRUE(pile);
  EXPECT_EQ(pile->Guid, "bc40");
  pile->Picked();
  EXPECT_EQ(placer->ils[0].Get(), nullptr) << "the taken pile leaves its slot";
  auto* next = dynamic_cast<InteractiveLoot*>(EntityObjectsSystem::Current()->Pop(0));
  ASSERT_EQ(next, pile) << "the pool hands the pile to its next user";
  // The same instance now serves someone else, while the placer still counts its place as spawned.
  next->Enable();
  // Beyond the far limit the placer clears the place. Had it kept its link to the picked pile, it
  // would switch off the new user's object here.
  tracked->SetPosition({19000, 0, 0});
  RunFrames(1);
  EXPECT_FALSE(placer->spawned[0]);
  EXPECT_TRUE(next->SceneObject().ActiveSelf()) << "leaving the place does not take the pile from its new user";
  EXPECT_EQ(Op::CheckConsume(500), 2) << "the pile's items went into the bag";
  // The placer is shared through Current(), but its layout lives only in this test, so it is shut
  // down before the layout goes.
  placer->ShutDown();
}

// A zone hands its props back when it is left, and the next zone takes them over. The reused prop
// must get the new zone's position and scale, not keep the old ones.
TEST_F(WorldTest, AFreedPropIsReusedByTheNextZoneWithThatZonesPlace) {
  folder.Write("content/templates/prop.json", R"({"name": "Prop"})");
  auto* placer = Make<MapGridPlacer>("Placer");
  placer->prefabList = {"templates/prop.json"};
  MapGridPlacer::ZoneContainer a, b;
  // Prefab index, position, rotation and scale are parallel lists, one entry for each prop.
  a.PrefabIndex = {0};
  a.P = {{1, 2, 3}};
  a.R = {engine::Quat(1, 0, 0, 0)};
  a.S = {{1, 1, 1}};
  // Both zones use the same prefab, which is what lets the second reuse the first one's instance.
  b = a;
  b.P = {{7, 0, 7}};
  b.S = {{2, 2, 2}};
  placer->containers = {a, b};
  placer->Disable(1);  // a zone never entered
  placer->Enable(0);
  auto* prop = placer->activePair[0].front().link.Get();
  ASSERT_TRUE(prop);
  EXPECT_EQ(prop->Position(), engine::Vec3(1, 2, 3));
  placer->Disable(0);
  // Leaving a zone switches the prop off and does not destroy it, so the pointer still holds
  // below.
  EXPECT_FALSE(prop->ActiveSelf());
  placer->Enable(1);
  EXPECT_EQ(placer->activePair[1].front().link.Get(), prop) << "the freed instance is used again";
  EXPECT_TRUE(prop->ActiveSelf());
  EXPECT_EQ(prop->Position(), engine::Vec3(7, 0, 7));
  EXPECT_EQ(prop->LocalScale(), engine::Vec3(2, 2, 2));
}

// The gate raises progress to 2 at least: from 1 it becomes 2, while 2 and 5 stay as they were.
TEST_F(WorldTest, AGateReplayedFromAHostNeverLowersTheProgress) {
  auto* gate = Make<InteractiveOpenGate>("Gate");
  gate->upProgressFor = 2;
  for (int before : {1, 2, 5}) {
    Op::Progress = before;
    gate->ProgressUp();
    EXPECT_EQ(Op::Progress, std::max(before, 2)) << "from " << before;
  }
}

// Cancels the same fight twice, first with living bosses and then with dying ones. Existence
// afterwards must equal the dying flag: living bosses are taken away, dying ones stay registered
// to finish their death.
TEST_F(WorldTest, AnAbandonedFightTakesItsLivingBossesAwayAndLeavesADyingOneToItsDeath) {
  auto* registry = EntityManager::Current();
  auto* fog = Make<InteractiveBossFight>("Fog");
  auto* entry = fog->GetObject().AddComponent<BlackKnightEntry>();
  entry->keyBK = "Second";
  fog->baseBFEntry.Reset(entry);
  fog->bfEntryEnable = true;
  for (bool dying : {false, true}) {
    auto* boss = registry->CreateControlledEntities<AIEntity>("Firstboss");
    auto* second = registry->CreateControlledEntities<AIEntity>("Secondboss");
    ASSERT_TRUE(boss && second);
    boss->InfoComponent->GUID = "Firstboss";
    boss->dead = second->dead = dying;
    fog->BOSSENTITY.Reset(boss);
    entry->BOSSENTITY.Reset(second);
    entry->actived = true;
    // The joined flag is static, so it is set just around the call and the rest of the test runs
    // outside a room.
    PhotonManager::WeAreJoined = true;
    fog->CancelBF();
    PhotonManager::WeAreJoined = false;
    EXPECT_EQ(registry->ENTITY_EXIST("Firstboss"), dying) << "a guest's copy of the boss goes unless it is dying";
    EXPECT_EQ(registry->ENTITY_EXIST("Secondboss"), dying) << "the second knight goes with the fight";
    EXPECT_FALSE(entry->actived);
    // After the dying round both bosses are still registered and have to be taken out by hand.
    registry->RemoveControlledEntity("Firstboss");
    registry->RemoveControlledEntity("Secondboss");
    RunFrames(1);
  }
}

// Sets up an altar that asks for one of item 600 and three of item 601, with a teleport point to
// send the player to.
class AltarTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    Define(600, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
    // Stackable, so that five pieces can be held and three of them taken from the count.
    Define(601, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
    Define(602, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
    app->worldData = std::make_shared<WorldsData>();
    TeleportPointData point;
    point.world = 0;
    point.key = 5;
    app->worldData->TeleportPointData = {point};
    // The point lies in world 0, so the list of worlds needs at least one entry.
    app->worldData->worldBuilds.resize(1);
    altar = Make<InteractiveCFCBonfire>("Altar");
    // Ids and counts are parallel: the first count belongs to the first id.
    altar->ids = {600, 601};
    altar->counts = {1, 3};
    // Matches the key of the teleport point above.
    altar->tpId = 5;
    GameJudge::AfterTPAction.Clear();
    Op::weKnowCP.clear();
    Op::CompletedQuests().clear();
  }
  /// The altar's take: true when it sent the player on.
  bool Paid() {
    // Cleared first, since an action left by an earlier payment would make a refused one look
    // paid.
    GameJudge::AfterTPAction.Clear();
    altar->Pay();
    return !GameJudge::AfterTPAction.Empty();
  }

  InteractiveCFCBonfire* altar = nullptr;
};

// The whole price is checked before anything is taken: with five of 601 but no 600, all five stay.
// Once 600 is added, the payment removes it and takes three, leaving 5 - 3 = 2.
TEST_F(AltarTest, ThePriceIsCheckedWholeThenTakenAndAnEarnedPassageIsFree) {
  Op::AddItemInInventory(601, 0, 5, true);
  EXPECT_FALSE(Paid()) << "without the first entry nothing is taken";
  EXPECT_EQ(Op::CheckConsume(601), 5);
  Op::AddItemInInventory(600, 0, 1, true);
  EXPECT_TRUE(Paid());
  EXPECT_EQ(Op::GetItem(600), nullptr) << "a price of one takes the entry whole";
  EXPECT_EQ(Op::CheckConsume(601), 2) << "a price of three takes three";
  EXPECT_FALSE(Paid()) << "two left are not enough";

  // Both the checkpoint and the completed quest are set, so the passage counts as earned although
  // the bag no longer covers the price.
  Op::weKnowCP = {altar->lockabletpind};
  Op::CompletedQuests() = {altar->qvIndCompleted};
  EXPECT_TRUE(Paid()) << "an earned passage asks for nothing";
  EXPECT_EQ(Op::CheckConsume(601), 2);
}

// The key item is due when the required boss is beaten, none is carried and the checkpoint is
// unknown. Each condition is changed in turn.
TEST_F(AltarTest, TheKeyItemComesOnceItsBossIsBeatenAndBeforeTheCheckpointIsKnown) {
  altar->itemIdGiveaway = 602;
  altar->bossRequired = 4;
  EXPECT_FALSE(altar->KeyItemDue());
  Op::weKnowBossProgress = {4};
  EXPECT_TRUE(altar->KeyItemDue());
  Op::AddItemInInventory(602, 0, 1, true);
  EXPECT_FALSE(altar->KeyItemDue()) << "one is enough";
  // The carried item is removed first, so the refusal below can come only from the known
  // checkpoint.
  Op::RemoveFromInventory(Op::GetItem(602), nullptr);
  Op::weKnowCP = {altar->lockabletpind};
  EXPECT_FALSE(altar->KeyItemDue()) << "not once the passage is earned";
}

// Two markers need different prompt keys, and a marker's action must run once even if it is used
// again after going off.
TEST_F(WorldTest, AQuestMarkerDrawsItsOwnKeyAndRunsItsActionOnce) {
  auto* first = Make<InteractiveQuestStartDialogue>("First");
  auto* second = Make<InteractiveQuestStartDialogue>("Second");
  int talks = 0;
  first->SetActionUse(1, 2, 3, engine::Action<>([&talks] { ++talks; }));
  second->SetActionUse(4, 5, 6, nullptr);
  EXPECT_NE(first->Guidx, second->Guidx) << "hiding one prompt leaves the other";
  EXPECT_NE(first->Guidx.find("dialog"), std::string::npos);
  EXPECT_EQ(first->GetObject().Position(), engine::Vec3(1, 2, 3));
  EXPECT_TRUE(first->GetObject().ActiveSelf());
  first->OnInteractiveActived();
  EXPECT_EQ(talks, 1);
  EXPECT_FALSE(first->GetObject().ActiveSelf()) << "a used marker goes off";
  // The marker is already off; the call is made directly to show that the action was used up, not
  // merely out of reach.
  first->OnInteractiveActived();
  EXPECT_EQ(talks, 1) << "its action runs once a placement";
}

// The first object of the enable list decides for the whole hider: if it is on, neither list is
// touched.
TEST_F(WorldTest, AHiderWhoseFirstObjectIsOnAlreadyChangesNothing) {
  auto* hider = Make<InteractiveHider>("Hider");
  auto* on = engine::Object::Create("On");
  auto* off = engine::Object::Create("Off");
  auto* gone = engine::Object::Create("Gone");
  off->SetActive(false);
  hider->enableGameObjects = {engine::Ref<engine::Object>(on), engine::Ref<engine::Object>(off)};
  hider->disableGameObjects = {engine::Ref<engine::Object>(gone)};
  auto* body = Make<HumanoidWrapper>("Body");
  // Marks the body as the main character's, so the hider is entered by the player.
  body->OwnerGUID = PlayerEntity::MainCharacterGUID();
  auto* box = body->GetObject().AddComponent<engine::BoxCollider>();
  hider->OnTriggerEnter(*box);
  EXPECT_FALSE(off->ActiveSelf());
  EXPECT_TRUE(gone->ActiveSelf()) << "not even its disable list";
  // With the first object off, the same entry switches both listed objects on and the disable list
  // off.
  on->SetActive(false);
  hider->OnTriggerEnter(*box);
  EXPECT_TRUE(on->ActiveSelf());
  EXPECT_TRUE(off->ActiveSelf());
  EXPECT_FALSE(gone->ActiveSelf());
}

}  // namespace

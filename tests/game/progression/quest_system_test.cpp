/*
 * Checks the quest system from accepting a quest to its reward, and the way its progress survives
 * a reload. A test builds quests with Quest() and Task(), sets any stored progress or known
 * bosses, then calls Start(), which initialises the system and waits until it is working. Game
 * events such as kills, used objects and gained items are then passed in by name, and the active
 * quests are compared with the text in Stored(). Whatever loading has to see must be set before
 * Start().
 */
#include <gtest/gtest.h>

#include "game/app/game_judge.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/progression/quest_system.hpp"
#include "game/world/interactive/interactive_quest_start_dialogue.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

using Op = PlayerEntityOperator;

class QuestSystemTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MakeCurrentCharacter(10);
    folder.Write("content/templates/quest_marker.json",
                 R"({"name": "Marker", "components": [{"type": "InteractiveQuestStartDialogue"}]})");
    app->questProvider = std::make_shared<QuestProvider>();
    // The path is given relative to the content folder, where the marker template was just
    // written.
    app->questProvider->DialogTrigger = "templates/quest_marker.json";
    Define(500, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
    // A threshold of 100000 keeps the rewards far from a level-up, so 300 experience given is 300
    // experience read.
    CharacterStaticInfo::LvlExp.assign(85, 100000);
    // The world is static and one test moves it to 3, so it is set back before each test.
    GameJudge::currentWorld = 0;
  }

  /// Adds a quest of one or more tasks; the id is its index.
  QuestData& Quest(std::vector<std::shared_ptr<QTaskExecution>> tasks) {
    auto quest = std::make_shared<QuestData>();
    quest->QDkey = "q" + std::to_string(app->questProvider->QuestData.size());
    quest->taskExecution = std::move(tasks);
    quest->waypoint = {{0, 0, 0}, {10, 0, 0}};
    app->questProvider->QuestData.push_back(quest);
    return *quest;
  }
  // The type decides which event counts: 0 is reaching a point or a beaten boss, 1 a used object,
  // 2 a kill, 3 a gained item. The target is a part of the name, so "Wolf" matches Wolf3 and "ore"
  // matches ironore. A dialogue of -1 means none; with 0 a filled task waits for a conversation.
  static std::shared_ptr<QTaskExecution> Task(int type, std::string target = "", int count = 1, int dialogue = -1) {
    auto task = std::make_shared<QTaskExecution>();
    task->TypeEx = type;
    task->target = std::move(target);
    task->countOfReqTarget = count;
    task->ShowDialogue = dialogue;
    return task;
  }
  QuestSystem& Start() {
    auto& system = *QuestSystem::Current();
    system.Init(nullptr);
    // Becoming ready may take a few frames; three is the limit, after which the check below
    // reports the failure.
    for (int i = 0; i < 3 && !system.working; ++i) RunFrames(1);
    EXPECT_TRUE(system.working);
    return system;
  }
  bool Active(int id) { return QuestSystem::Current()->activedQuests.count(id) > 0; }
  const std::vector<int>& Completed() { return Op::CompletedQuests(); }
};

TEST_F(QuestSystemTest, AKillQuestCountsIsStoredAndPaysOut) {
  auto& quest = Quest({Task(2, "Wolf", 5)});
  quest.exp = 300;
  quest.gold = 50;
  quest.idsReward = {500};
  quest.countsReward = {2};
  auto& system = Start();
  system.AddNewQuest(0, 0);
  EXPECT_EQ(Stored().aqdat, "_0:0_");
  system.CheckAndFillQuestLogByDead("Wolf3");
  system.CheckAndFillQuestLogByDead("Bear1");
  system.CheckAndFillQuestLogByDead("Wolf7");
  // The stored form is quest:task:count between underscores, so this is quest 0, task 0, two
  // wolves; the bear did not count.
  EXPECT_EQ(Stored().aqdat, "_0:0:2_") << "the count survives a restart";
  for (int kill = 0; kill < 3; ++kill) system.CheckAndFillQuestLogByDead("Wolfboss");
  EXPECT_FALSE(Active(0));
  // With no active quest left, a single underscore remains in the text.
  EXPECT_EQ(Stored().aqdat, "_");
  EXPECT_EQ(Stored().cmqv, "_0_");
  EXPECT_EQ(Character().CurrentExp, 300u);
  EXPECT_EQ(Character().GetGold, 50u);
  ASSERT_EQ(Character().Inventory.size(), 1u);
  EXPECT_EQ(Character().Inventory[0]->Count, 2);
  EXPECT_FALSE(system.GetAvaliableQuests({0})[0]) << "a completed quest is not offered again";
}

TEST_F(QuestSystemTest, StoredProgressComesBackAtTheNextEntry) {
  Quest({Task(1, "lever"), Task(2, "Wolf", 5)});
  // Quest 0, second task, two kills already made. One more wolf must continue to 3 and not restart
  // at 1.
  Stored().aqdat = "_0:1:2_";
  auto& system = Start();
  ASSERT_TRUE(Active(0));
  EXPECT_EQ(system.activedQuests[0]->CurrentTaskIndex, 1);
  EXPECT_EQ(system.activedQuests[0]->CurrentTask->currentCount, 2);
  system.CheckAndFillQuestLogByDead("Wolf1");
  EXPECT_EQ(Stored().aqdat, "_0:1:3_");
}

TEST_F(QuestSystemTest, OneKillCountsForEveryQuestThatWantsIt) {
  Quest({Task(2, "Skel")});
  Quest({Task(2, "Skel", 2)});
  auto& follow = Quest({Task(2, "Skel")});
  app->questProvider->QuestData[0]->AutoAddNextQuest = 2;
  (void)follow;
  auto& system = Start();
  system.AddNewQuest(0, 0);
  system.AddNewQuest(1, 0);
  // This one kill ends quest 0, which adds quest 2 while the event is still being handed round.
  // Quest 1 must not be skipped by that change. Quest 2 needs a single kill, so counting this one
  // would finish it at once.
  system.CheckAndFillQuestLogByDead("Skel4");
  EXPECT_FALSE(Active(0)) << "the first ends";
  EXPECT_EQ(system.activedQuests.at(1)->CurrentTask->currentCount, 1) << "the next one still counts the kill";
  ASSERT_TRUE(Active(2));
  EXPECT_EQ(system.activedQuests.at(2)->CurrentTask->currentCount, 0) << "a follow-up just added does not";
}

TEST_F(QuestSystemTest, OnlyTheFurthestQuestOfABranchSurvivesALoad) {
  Quest({Task(1, "a")});
  Quest({Task(1, "b")});
  Quest({Task(1, "c")});
  app->questProvider->questBranches.push_back(QuestBranches{{0, 1, 2}});
  // Quests 0 and 2 of the same branch are both stored as active. The later one stays, and the
  // earlier is removed without a completion and also disappears from the stored text.
  Stored().aqdat = "_0:0_2:0_";
  Start();
  EXPECT_FALSE(Active(0));
  EXPECT_TRUE(Active(2));
  EXPECT_TRUE(Completed().empty()) << "the cancelled one is not recorded as completed";
  EXPECT_EQ(Stored().aqdat, "_2:0_");
}

TEST_F(QuestSystemTest, ABeatenBossFillsItsTaskWhileLoading) {
  auto boss = Task(0);
  boss->autoFillBoss = true;
  boss->autoFillBosses = 6;
  Quest({boss, Task(1, "door")});
  // Boss 6 is already known before the start, so the first task can be filled during loading
  // without any new event.
  Op::weKnowBossProgress = {0, 6};
  Stored().aqdat = "_0:0_";
  auto& system = Start();
  ASSERT_TRUE(Active(0));
  EXPECT_EQ(system.activedQuests[0]->CurrentTaskIndex, 1);
}

TEST_F(QuestSystemTest, AWaitingTaskKeepsItsMarkerThroughTheLoad) {
  auto boss = Task(0, "", 1, 0);
  boss->autoFillBoss = true;
  boss->autoFillBosses = 6;
  Quest({boss, Task(1, "door")});
  Op::weKnowBossProgress = {0, 6};
  Stored().aqdat = "_0:0_";
  auto& system = Start();
  ASSERT_TRUE(Active(0));
  auto& order = *system.activedQuests[0];
  // The same beaten boss as in the test above, but dialogue 0 holds the quest at its first task
  // until the conversation. The load must leave exactly one marker for it.
  EXPECT_TRUE(order.CurrentTask->WaitActivate) << "the task still waits for its conversation";
  EXPECT_TRUE(order.dialogTrigger);
  EXPECT_EQ(system.dialogTrigger.size(), 1u);
}

TEST_F(QuestSystemTest, AWaitingTaskTakesNoMoreEventsAndItsMarkerGoesWithTheQuest) {
  Quest({Task(2, "Wolf", 1, 0), Task(2, "Wolf", 3)});
  auto& system = Start();
  system.AddNewQuest(0, 0);
  system.CheckAndFillQuestLogByDead("Wolf1");
  auto& order = *system.activedQuests.at(0);
  ASSERT_TRUE(order.CurrentTask->WaitActivate);
  // A separate reference is kept so the marker can still be asked about once its quest is gone; it
  // turns false when the object is destroyed.
  engine::Ref<InteractiveQuestStartDialogue> marker = order.dialogTrigger;
  ASSERT_TRUE(marker);
  // Further kills while the task waits must neither add a marker nor spill over into the second
  // task, which wants wolves too.
  system.CheckAndFillQuestLogByDead("Wolf2");
  system.CheckAndFillQuestLogByDead("Wolf3");
  EXPECT_EQ(system.dialogTrigger.size(), 1u) << "no second marker";
  EXPECT_EQ(order.CurrentTaskIndex, 0);
  system.RemoveQuest(0, false, true);
  EXPECT_FALSE(marker) << "cancelling takes the marker away";
  EXPECT_TRUE(system.dialogTrigger.empty());
  EXPECT_TRUE(Completed().empty());
}

TEST_F(QuestSystemTest, ReachingAPointCompletesOnlyInItsWorld) {
  auto far = Task(0);
  far->worldWP = 3;
  Quest({far, Task(1, "x")});
  auto& system = Start();
  system.AddNewQuest(0, 0);
  // No event is sent here: the system itself checks the distance each frame. The position is
  // already good enough, as the change of world alone completes the task below.
  RunFrames(3);
  EXPECT_EQ(system.activedQuests.at(0)->CurrentTaskIndex, 0) << "another world is never reached by distance";
  GameJudge::currentWorld = 3;
  RunFrames(3);
  EXPECT_EQ(system.activedQuests.at(0)->CurrentTaskIndex, 1);
}

TEST_F(QuestSystemTest, ABlockedQuestGivesWayToItsAlternative) {
  auto& blocked = Quest({Task(1, "a")});
  Quest({Task(1, "b")});
  // Quest 0 is blocked while Progress is 2 and names quest 1 as its substitute, so asking for 0
  // activates 1.
  blocked.progressConflict = 2;
  blocked.AlternativeQIndex = 1;
  auto& bossBlocked = Quest({Task(1, "c")});
  bossBlocked.bossConflict = 6;
  bossBlocked.AlternativeQIndex = 3;
  auto& loop = Quest({Task(1, "d")});
  loop.bossConflict = 6;
  // Quests 2 and 3 are both blocked by boss 6 and point at each other. Following the alternatives
  // has to stop, with neither one active.
  loop.AlternativeQIndex = 2;
  Op::Progress = 2;
  Op::weKnowBossProgress = {0, 6};
  auto& system = Start();
  EXPECT_FALSE(system.CheckCanBeGetted(0));
  system.AddNewQuest(0, 0);
  EXPECT_FALSE(Active(0));
  EXPECT_TRUE(Active(1));
  system.AddNewQuest(2, 0);
  EXPECT_FALSE(Active(2) || Active(3)) << "alternatives that lead back to one another end";
  Op::Progress = 1;
  EXPECT_TRUE(system.CheckCanBeGetted(0));
}

TEST_F(QuestSystemTest, ARandomRewardWithoutCandidatesIsSkipped) {
  auto& quest = Quest({Task(1, "lever")});
  // The quest asks for a random reward but lists no items to choose from; it must still complete
  // and give nothing.
  quest.randomReward = true;
  auto& system = Start();
  system.AddNewQuest(0, 0);
  system.CheckAndFillQuestLogByUseInteractive("lever01");
  EXPECT_FALSE(Active(0));
  EXPECT_TRUE(Character().Inventory.empty());
}

TEST_F(QuestSystemTest, GettingAnItemAndRepeatableQuests) {
  auto& quest = Quest({Task(3, "ore", 3)});
  quest.Repeatable = true;
  auto& system = Start();
  system.AddNewQuest(0, 0);
  system.CheckAndFillQuestLogByGetItem("ironore", 2);
  EXPECT_TRUE(Active(0));
  // Two pieces leave the task of 3 open, and the call with 3 finishes it. Being repeatable, the
  // quest is then offered again straight away.
  system.CheckAndFillQuestLogByGetItem("ironore", 3);
  EXPECT_FALSE(Active(0));
  EXPECT_TRUE(Completed().empty()) << "a repeatable quest is not recorded";
  EXPECT_TRUE(system.GetAvaliableQuests({0})[0]);
}

TEST_F(QuestSystemTest, PoolsOfferOnlyWhatIsNeitherDoneNorActive) {
  // Despite its name, this returns true when the two lists share nothing, and false as soon as one
  // value is in both.
  EXPECT_TRUE(QuestSystem::FindEquals({1, 2}, {3, 4}));
  EXPECT_FALSE(QuestSystem::FindEquals({1, 2}, {2}));
  EXPECT_TRUE(QuestSystem::CheckAvailQvTree({1, 2}, {3}, {4}));
  // Quest 1 appears in the third list as well, which alone is enough to refuse the whole pool.
  EXPECT_FALSE(QuestSystem::CheckAvailQvTree({1, 2}, {3}, {1}));
  bool ran = false;
  QuestSystem::WaitForWorking(engine::Action<>([&] { ran = true; }));
  // Work handed over before the system is ready must be held back, and it runs once Start() has
  // finished and a frame has passed.
  EXPECT_FALSE(ran);
  Start();
  RunFrames(1);
  EXPECT_TRUE(ran);
}

}  // namespace

// The quest log as a player reads it: story quests and errands apart, a kill count, and an errand abandoned.
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_window_enum.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "tests/game/windows_journeys/windows_journey.hpp"

namespace {

constexpr int kRoad = 0;    // a story quest of two tasks
constexpr int kWolves = 1;  // an errand: kill five wolves

TEST_F(JourneyWindows, TheQuestLogCountsKillsAndAbandonsAnErrandWithoutReward) {
  Enter();
  auto* quests = QuestSystem::Current();
  ASSERT_TRUE(WaitUntil([quests] { return quests->working; }, 10));
  quests->AddNewQuest(kRoad, 0);
  quests->AddNewQuest(kWolves, 0);
  quests->SetQuestProgress(kWolves, 0, 3, true);
  std::uint32_t gold = Character().GetGold;
  TapOn(hud, "Top/Quests");
  auto* log = Shown<QuestLogWindow>();
  ASSERT_TRUE(log);
  Wait(0.3f);
  ASSERT_EQ(log->showExecutionOrders.size(), 1u) << "the story context lists the story quest only";
  EXPECT_FALSE(log->removeButton->ActiveSelf()) << "a story quest cannot be abandoned";
  TapOn(log, "Frame/Errands");
  ASSERT_EQ(log->showExecutionOrders.size(), 1u);
  ASSERT_EQ(log->taskViews.size(), 1u);
  EXPECT_EQ(log->taskViews[0]->uILabelB->Text(), "3/5");
  EXPECT_TRUE(log->removeButton->ActiveSelf());
  Wait(5);
  Screenshot("quest_log");
  TapOn(log, "Frame/Remove");
  auto* question = Shown<AcceptWindow>();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->textLabel->Text(), T("questCancel"));
  TapOn(question, "Two/Frame/Apply");
  EXPECT_TRUE(log->showExecutionOrders.empty());
  EXPECT_EQ(quests->executionList.size(), 1u) << "the story quest stays";
  EXPECT_EQ(Character().GetGold, gold) << "an abandoned quest pays nothing";
  EXPECT_TRUE(log->selectedQuestLabel->Text().empty());
}

TEST_F(JourneyWindows, AbandoningAsksAboutOneQuestAndNeverCancelsAnotherThatMovedIntoItsPlace) {
  Enter();
  auto* quests = QuestSystem::Current();
  ASSERT_TRUE(WaitUntil([quests] { return quests->working; }, 10));
  constexpr int kBones = 2;
  quests->AddNewQuest(kWolves, 0);
  quests->AddNewQuest(kBones, 0);
  TapOn(hud, "Top/Quests");
  auto* log = Shown<QuestLogWindow>();
  ASSERT_TRUE(log);
  TapOn(log, "Frame/Errands");
  ASSERT_EQ(log->showExecutionOrders.size(), 2u);
  ASSERT_EQ(log->showExecutionOrders[0]->IndexQuest, kWolves);
  TapOn(log, "Frame/Remove");
  ASSERT_TRUE(Shown<AcceptWindow>());
  // The wolves' errand ends while the question is open: the bones' errand moves up into its place.
  quests->RemoveQuest(kWolves, false, false);
  ASSERT_EQ(log->showExecutionOrders.size(), 1u);
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  EXPECT_TRUE(quests->activedQuests.count(kBones)) << "only the quest asked about may be abandoned";
}

TEST_F(JourneyWindows, TheQuestLogShownFromANoticeBoardGivesTheHudBackWhenItCloses) {
  Enter();
  // A notice board shows the log as a window of its own, in place of the HUD.
  UISingleton::Current()->ShowWindow(UIWindowEnum::QuestLog);
  auto* log = Shown<QuestLogWindow>();
  ASSERT_TRUE(log);
  ASSERT_FALSE(Shown<GamePlayWindow>());
  TapOn(log, "Frame/Close");
  EXPECT_FALSE(Shown<QuestLogWindow>());
  EXPECT_TRUE(Shown<GamePlayWindow>()) << "the player is left with the HUD";

  // From the HUD the log is a pop-up over it; closing it leaves the one HUD as it was.
  TapOn(Shown<GamePlayWindow>(), "Top/Quests");
  ASSERT_TRUE(Shown<QuestLogWindow>());
  TapOn(Shown<QuestLogWindow>(), "Frame/Close");
  EXPECT_FALSE(Shown<QuestLogWindow>());
  EXPECT_TRUE(Shown<GamePlayWindow>());
}

}  // namespace

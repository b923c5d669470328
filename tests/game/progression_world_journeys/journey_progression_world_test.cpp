// Progression in the running game: a new warden in the vale, its first level and the trainer's price, a flask that
// runs dry and is refilled at a shrine, a wolf hunt counted on the banner, and the quests that the smith, the
// trainer and the quartermaster give, all on the real content and windows.
#include <algorithm>
#include <string>

#include "engine/core/random.hpp"
#include "engine/widgets/label.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/quests/quest_provider.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "tests/support/world_journey.hpp"

namespace {

using Op = PlayerEntityOperator;

class JourneyProgression : public testing_support::WorldJourney {
 protected:
  JourneyProgression()
      : WorldJourney(
            {"progression", "PlayerEntity", "PlayerSaveHandler", "QuestSystem", "craft", "enchant", "character"}) {}

  /// Where a new character stands in the vale, and the trainer beside the road.
  static constexpr engine::Vec3 kStart{-0.41f, 1.29f, -11.62f};
  static constexpr engine::Vec3 kTrainer{3, 0.2f, -8};
  static constexpr std::uint32_t kFlask = 1101;

  static CharInfo& Character() { return *PlayerEntity::CurrentCharacter; }
  static std::string T(const std::string& key) { return AppHelper::Localization()->Text(key); }
  static MainCharacterEntity* Main() {
    return dynamic_cast<MainCharacterEntity*>(
        EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
  }

  /// Puts the hero at a spot, as walking there would, and lets the world notice.
  void StandAt(const engine::Vec3& spot) {
    auto* main = Main();
    ASSERT_TRUE(main && main->MovementComponent);
    main->MovementComponent->ForceSetPosition(spot);
    Wait(0.3f);
  }

  /// Kills a layout mob by its GUID with one blow of the hero, once it has come into the world.
  void Kill(const std::string& guid) {
    auto* registry = EntityManager::Current();
    ASSERT_TRUE(WaitUntil([&] { return registry->GetCharacterEntity(guid) != nullptr; }, 60)) << guid;
    engine::Vec3 at = registry->GetCharacterEntityPosition(guid);
    registry->SetDamage(guid, PlayerEntity::MainCharacterGUID(), 100000000, 0, at, false);
    Wait(0.2f);
  }

  /// The lines of the banner shown last.
  std::vector<std::string> LastBanner() {
    auto* banner = UISingleton::Current()->GetWindow<EventPopUp>();
    if (!banner || banner->eventContainers.empty()) return {};
    return banner->eventContainers.back().text;
  }

  /// Puts away the level-up sheet that a first level opens, so that a picture shows the banner.
  void CloseTutorial() {
    if (Shown<CharacteristicsTutorialPopUp>()) UISingleton::Current()->HideWindow<CharacteristicsTutorialPopUp>();
    Wait(0.3f);
  }

  /// Taps the HUD's prompt of the world object the hero stands at.
  void UsePrompt(const std::string& guid) {
    PopGamePlayInteractiveLabel* prompt = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (prompt = hud->GetPopPreview(guid)) != nullptr; }, 5)) << "no prompt " << guid;
    TapOn(&prompt->GetObject());
    Wait(0.3f);
  }

  /// Taps the option of the choice menu that shows the text of a key.
  void Choose(const std::string& key) {
    ShowBySelectedWindow* menu = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (menu = Shown<ShowBySelectedWindow>()) != nullptr; }, 5)) << "no menu";
    for (auto& button : menu->currentButtons) {
      if (button && button->GetObject().ActiveInHierarchy() && button->uILabel && button->uILabel->Text() == T(key)) {
        TapOn(&button->GetObject());
        Wait(0.3f);
        return;
      }
    }
    FAIL() << "the menu offers no " << T(key);
  }

  /// The captions of the choice menu's options.
  std::vector<std::string> Options() {
    std::vector<std::string> captions;
    if (auto* menu = Shown<ShowBySelectedWindow>())
      for (auto& button : menu->currentButtons)
        if (button && button->GetObject().ActiveInHierarchy() && button->uILabel)
          captions.push_back(button->uILabel->Text());
    return captions;
  }

  /// Reads a conversation line by line, tapping on as a player does, and gives back what was said.
  std::vector<std::string> Listen() {
    std::vector<std::string> heard;
    for (int line = 0; line < 10; ++line) {
      auto* dialogue = Shown<DialoguePopUp>();
      if (!dialogue || !dialogue->multyTexsts) break;
      heard.push_back(dialogue->textField->Text());
      TapOn(dialogue, "Box/Next");
      Wait(0.3f);
    }
    return heard;
  }

  /// Asks an NPC the hero stands at for its quests, hears it out and takes the quest named by `quest`.
  void TakeQuest(const std::string& giver, const std::string& opening, const std::string& quest,
                 const std::string& pages) {
    ASSERT_NO_FATAL_FAILURE(UsePrompt(giver));
    ASSERT_NO_FATAL_FAILURE(Choose("npcQv"));
    EXPECT_EQ(Listen(), std::vector<std::string>{T(opening)});
    ASSERT_NO_FATAL_FAILURE(Choose(quest));
    EXPECT_EQ(Listen(), std::vector<std::string>{T(pages)});
    auto* question = Shown<AcceptWindow>();
    ASSERT_TRUE(question) << "the NPC asks whether the hero takes " << quest;
    EXPECT_EQ(question->textLabel->Text(), T("npcQvAplW"));
    TapOn(question, "Two/Frame/Apply");
    Wait(0.3f);
  }

  /// Walks off, as leaving the NPC's circle does, so that the next visit is a new conversation.
  void WalkOff(const engine::Vec3& from) {
    StandAt(from + engine::Vec3(0, 0, 6));
    // A line said in passing fades by itself.
    ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() == nullptr; }, 10));
  }

  /// Whether a quest has been completed.
  static bool Done(int quest) {
    return Character().GetCompletedQuests().find("_" + std::to_string(quest) + "_") != std::string::npos;
  }
  /// Whether a quest is active.
  static bool Active(int quest) { return QuestSystem::Current()->activedQuests.count(quest) != 0; }

  /// Travels to a teleport point as the travel windows do, and waits for the world to be played again.
  void TravelTo(int key) {
    GameJudge::CurrentTeleport(key, true);
    ASSERT_TRUE(WaitUntil([this] { return (hud = Shown<GamePlayWindow>()) != nullptr && Main() != nullptr; }, 60));
    ASSERT_TRUE(WaitUntil([] { return QuestSystem::Current() && QuestSystem::Current()->working; }, 10));
    Wait(1);
  }
};

TEST_F(JourneyProgression, ANewWardenStandsInTheValeInItsStockGearWithNothingButTheReturnSpell) {
  Enter();
  EXPECT_EQ(GameJudge::currentWorld, 0);
  engine::Vec3 at = EntityManager::Current()->GetCharacterEntityPosition(PlayerEntity::MainCharacterGUID());
  EXPECT_NEAR(at.x, kStart.x, 0.05f);
  EXPECT_NEAR(at.z, kStart.z, 0.05f);
  EXPECT_LT(at.y, kStart.y) << "placed above the vale's floor";
  Wait(1);
  EXPECT_FLOAT_EQ(EntityManager::Current()->GetCharacterEntityPosition(PlayerEntity::MainCharacterGUID()).y, at.y)
      << "and standing on it, not falling";
  ASSERT_TRUE(Character().Equiped[0] && Character().Equiped[10]);
  EXPECT_EQ(Character().Equiped[0]->MetaID(), 3001u);
  EXPECT_EQ(Character().Equiped[10]->MetaID(), 2001u);
  EXPECT_EQ(Character().GetGold, 0u);
  EXPECT_EQ(Character().CurrentEnergy, 10000);
  EXPECT_EQ(Op::CollectRate(), 2u);
  auto& spells = Character().CharacterSpells;
  EXPECT_NE(std::find(spells.begin(), spells.end(), GameJudge::returnSpellID), spells.end());
  Screenshot("progression_new_warden");
}

TEST_F(JourneyProgression, TwoWolvesRaiseTheLevelAndTheTrainersResetWantsItsPrice) {
  Enter();
  int levels = 0;
  Op::LevelChanged.Add(engine::Action<>([&] { ++levels; }));
  Wait(3);
  Kill("Wolf0");
  EXPECT_EQ(Op::MainLvL(), 1) << "120 experience is not yet more than 123";
  Kill("Wolf1");
  EXPECT_EQ(levels, 1);
  EXPECT_EQ(Op::MainLvL(), 2);
  EXPECT_EQ(Character().FreePoints, 3);
  EXPECT_EQ(Character().CurrentExp, 117u);
  EXPECT_EQ(Character().CurrentEnergy, 10000) << "the level refills the energy the wolves took";

  Op::RemoveGold(Character().GetGold);
  Op::AddGold(12197);
  StandAt(kTrainer);
  hud->UseFOD();
  auto* menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  menu->InvokeCashed(2);
  auto* question = Shown<AcceptWindow>();
  ASSERT_TRUE(question);
  EXPECT_NE(question->textLabel->Text().find("12198"), std::string::npos) << question->textLabel->Text();
  TapOn(question, "Two/Frame/Apply");
  auto* warning = Shown<WarningPopUp>();
  ASSERT_TRUE(warning) << "one gold short";
  EXPECT_EQ(warning->textLabel->Text(), T("notengold"));
  Wait(0.5f);
  Screenshot("progression_reset_not_enough_gold");
  EXPECT_EQ(Character().FreePoints, 3);
  EXPECT_EQ(Character().GetGold, 12197u);
  warning->SClose();

  Op::AddGold(1);
  hud->UseFOD();
  ASSERT_TRUE(Shown<ShowBySelectedWindow>());
  Shown<ShowBySelectedWindow>()->InvokeCashed(2);
  ASSERT_TRUE(Shown<AcceptWindow>());
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  EXPECT_EQ(Character().GetGold, 0u);
  EXPECT_EQ(Character().FreePoints, 38);
  for (int attribute = 0; attribute < 8; ++attribute)
    EXPECT_EQ(Op::CharacterCalcr()->Characteristics->GetBaseParameterValue(attribute), 0);
}

TEST_F(JourneyProgression, AFlaskRunsDryThenWarnsAndAfterItsEnchantAShrineGivesItFourCharges) {
  Enter();
  ItemRef flask = Op::GetItem(kFlask);
  ASSERT_TRUE(flask);
  Op::SetBindConsumePanel(0, flask);
  TravelTo(1);
  flask = Op::GetItem(kFlask);
  ASSERT_TRUE(flask);
  EXPECT_EQ(flask->Count, 3) << "a shrine fills the flask to its level plus three";
  for (int use = 0; use < 3; ++use) {
    ASSERT_TRUE(WaitUntil([] { return !Main()->ChangePositionAndEventsLocked(); }, 10));
    hud->UsedConsumeBySlot(0);
    ASSERT_TRUE(WaitUntil([&] { return flask->Count == 2 - use; }, 10)) << "use " << use + 1;
    Wait(2);
  }
  EXPECT_EQ(Op::GetItem(kFlask), flask) << "an empty flask stays in the bag";
  ASSERT_TRUE(WaitUntil([] { return !Main()->ChangePositionAndEventsLocked(); }, 10));
  hud->UsedConsumeBySlot(0);
  auto* told = Shown<MiniWarningPopUp>();
  ASSERT_TRUE(told);
  EXPECT_EQ(told->messageField->Text(), T("warnCharg"));
  Wait(0.3f);
  Screenshot("progression_flask_empty");

  auto* group = CharacterStaticInfo::EnchantGroup(flask->MetaItem->EnchantGroupConsumeA);
  ASSERT_TRUE(group);
  auto material = static_cast<std::uint32_t>(group->id_meta_item);
  Op::AddItemInInventory(material, 0, group->cost_meta_payment, true);
  Op::PayConsumeItem(material, group->cost_meta_payment, 1);
  Op::TryEnchant(flask, nullptr, group->safe_enchant, group->GetPercentEnchant(flask->State), group->blessed_enchant);
  Wait(0.2f);
  EXPECT_EQ(flask->State, 1);
  TravelTo(1);
  EXPECT_EQ(Op::GetItem(kFlask)->Count, 4);
}

TEST_F(JourneyProgression, FiveWolvesAreCountedOnTheBannerAndTheLastPaysTheHunt) {
  Enter();
  auto* quests = QuestSystem::Current();
  ASSERT_TRUE(quests && quests->working);
  quests->AddNewQuest(1, 0);
  ASSERT_EQ(LastBanner().size(), 3u);
  EXPECT_EQ(LastBanner()[0], T("qv_wolves"));
  Wait(3);
  Kill("Wolf0");
  Kill("Wolf1");
  EXPECT_EQ(LastBanner()[0], T("qv_wolves"));
  EXPECT_EQ(LastBanner()[1], T("qt_wolves_s") + " 2 / 5");
  CloseTutorial();
  Screenshot("progression_hunt_counted");
  Kill("Wolf2");
  EXPECT_EQ(LastBanner()[1], T("qt_wolves_s") + " 3 / 5");
  std::uint32_t gold = Character().GetGold;
  // The first two come back after their time and are hunted again.
  Wait(46);
  Kill("Wolf0");
  Kill("Wolf1");
  EXPECT_EQ(LastBanner()[0], T("EvqvCmp") + " " + T("qv_wolves"));
  EXPECT_GE(Character().GetGold, gold + 150) << "the hunt's pay comes with the last wolf's";
  EXPECT_EQ(quests->activedQuests.count(1), 0u);
  EXPECT_EQ(Character().GetCompletedQuests(), "_1_");
  EXPECT_FALSE(quests->GetAvaliableQuests({1})[0]) << "nobody offers it again";
  CloseTutorial();
  Screenshot("progression_hunt_paid");
}

TEST_F(JourneyProgression, TheValeSmithTrainerAndTheQuartermasterGiveEveryErrandAndPayForHuntsAndAShrine) {
  Enter();
  ASSERT_TRUE(QuestSystem::Current() && QuestSystem::Current()->working);
  const engine::Vec3 smith{-6, 0.2f, -4.5f}, shrine{-0.41f, 0.2f, -9.12f}, quartermaster{2, 0.2f, 4},
      keepSmith{-9, 0.2f, -2};

  // The smith offers his three errands one after another.
  StandAt(smith);
  TakeQuest("Smith", "qb_smith_vale", "qOpt0", "qd_pelts");
  EXPECT_TRUE(Active(4));
  EXPECT_EQ(Options(), (std::vector<std::string>{}));
  ASSERT_EQ(Listen(), std::vector<std::string>{T("qvsNxt")}) << "and then offers the rest";
  EXPECT_EQ(Options(), (std::vector<std::string>{T("qOpt1"), T("qOpt2")}));
  Screenshot("progression_smith_offers_more");
  ASSERT_NO_FATAL_FAILURE(Choose("qOpt1"));
  EXPECT_EQ(Listen(), std::vector<std::string>{T("qd_road")});
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  Wait(0.3f);
  ASSERT_EQ(Listen(), std::vector<std::string>{T("qvsNxt")});
  ASSERT_NO_FATAL_FAILURE(Choose("qOpt2"));
  EXPECT_EQ(Listen(), std::vector<std::string>{T("qd_shrine")});
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  Wait(0.3f);
  EXPECT_TRUE(Active(5) && Active(6));
  ASSERT_TRUE(Shown<DialoguePopUp>()) << "with nothing left he says so";
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), T("noqv"));
  WalkOff(smith);

  StandAt(kTrainer);
  TakeQuest("Trainer", "qb_trainer_vale", "qv_wolves", "qd_wolves");
  EXPECT_TRUE(Active(1));
  WalkOff(kTrainer);

  // Three wolves pay the smith's pelts and count for the trainer's hunt.
  std::uint32_t gold = Character().GetGold;
  for (const char* wolf : {"Wolf0", "Wolf1", "Wolf2"}) Kill(wolf);
  EXPECT_FALSE(Active(4));
  EXPECT_TRUE(Done(4));
  EXPECT_GE(Character().GetGold, gold + 80);
  EXPECT_EQ(QuestSystem::Current()->activedQuests.at(1)->CurrentTask->currentCount, 3);
  CloseTutorial();

  // Resting at the vale's first shrine and going down to the refuge is the use the shrine errand wants.
  StandAt(shrine);
  ASSERT_NO_FATAL_FAILURE(UsePrompt("Shrine1"));
  auto* shrineMenu = Shown<ArenaRegistrationWindow>();
  ASSERT_TRUE(shrineMenu);
  TapOn(shrineMenu, "Frame/Descent");
  ASSERT_TRUE(Shown<AcceptWindow>());
  TapOn(Shown<AcceptWindow>(), "Two/Frame/Apply");
  ASSERT_TRUE(
      WaitUntil([this] { return GameJudge::currentWorld == 1 && (hud = Shown<GamePlayWindow>()) && Main(); }, 60));
  ASSERT_TRUE(WaitUntil([] { return Done(6); }, 10)) << "the shrine errand is done on arrival";
  EXPECT_FALSE(Active(6));
  ASSERT_FALSE(LastBanner().empty());
  EXPECT_EQ(LastBanner()[0], T("EvqvCmp") + " " + T("qOpt2"));
  EXPECT_TRUE(Op::GetItem(1103)) << "and pays its flask";
  Wait(1);

  // The quartermaster's bounty is taken, and while it runs he has nothing more.
  StandAt(quartermaster);
  TakeQuest("Quartermaster", "qb_quartermaster", "qv_bounty", "qd_bounty");
  EXPECT_TRUE(Active(7));
  ASSERT_TRUE(Shown<DialoguePopUp>());
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), T("npcwait"));
  WalkOff(quartermaster);
  StandAt(quartermaster);
  ASSERT_NO_FATAL_FAILURE(UsePrompt("Quartermaster"));
  ASSERT_NO_FATAL_FAILURE(Choose("npcQv"));
  ASSERT_TRUE(Shown<DialoguePopUp>());
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), T("noqv"));
  WalkOff(quartermaster);
  StandAt(keepSmith);
  TakeQuest("Smith", "qb_smith_keep", "qv_bones", "qd_bones");
  EXPECT_TRUE(Active(2));
  WalkOff(keepSmith);

  // Two bandits of the Ashen Road and one of the vale pay the bounty, and count for the road errand too.
  TravelTo(20);
  StandAt({8, 1.5f, 16});
  Kill("Bandit0");
  StandAt({-10, 2, 40});
  Kill("Bandit1");
  EXPECT_TRUE(Active(7));
  TravelTo(1);
  StandAt({27, 0.5f, 36});
  gold = Character().GetGold;
  Kill("Bandit3");
  EXPECT_FALSE(Active(7));
  ASSERT_FALSE(LastBanner().empty());
  EXPECT_EQ(LastBanner()[0], T("EvqvCmp") + " " + T("qv_bounty"));
  EXPECT_GE(Character().GetGold, gold + 120);
  EXPECT_EQ(QuestSystem::Current()->activedQuests.at(5)->CurrentTask->currentCount, 3);
  CloseTutorial();

  // A bounty is paid every time: the quartermaster offers it again.
  TravelTo(10);
  StandAt(quartermaster);
  TakeQuest("Quartermaster", "qb_quartermaster", "qv_bounty", "qd_bounty");
  EXPECT_TRUE(Active(7));
  Screenshot("progression_bounty_again");
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() == nullptr; }, 10));

  // The quest log lists the errands in hand.
  TapOn(hud, "Top/Quests");
  auto* log = Shown<QuestLogWindow>();
  ASSERT_TRUE(log);
  TapOn(log, "Frame/Errands");
  Wait(0.3f);
  EXPECT_EQ(log->showExecutionOrders.size(), 4u) << "the wolves, the bones, the road and the bounty";
  Wait(5);
  Screenshot("progression_errands_in_log");
  for (int quest : {1, 2, 4, 5, 6, 7}) {
    EXPECT_TRUE(Done(quest) || Active(quest)) << "quest " << quest << " was given";
  }
}

}  // namespace

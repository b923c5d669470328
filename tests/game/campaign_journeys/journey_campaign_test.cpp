// The campaign as a new player plays it, by input alone: a fresh install, the terms and offline play, a warden made
// in the creator, the lobby, and in the vale the lessons of the bag and of the fight, the knight's trial behind its
// fog and the first quest it gives; then the road from a shrine down to the keep, and the passage the barrow's quest
// opens into the barrow, whose king comes to meet the warden. Every world it passes is pictured.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/input/input_script.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/pop_game_play_interactive_label.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/online/show_inst_travel.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/hud/windows/class_master_pop_up.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/ui/windows/sell_items_window.hpp"
#include "game/ui/windows/stats_pop_up.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/black_knight_entry.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "tests/game/campaign_journeys/campaign_play.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/monkey.hpp"
#include "tests/support/world_journey.hpp"

namespace {

using Op = PlayerEntityOperator;

/// Places of the vale: the satchel of the first lesson, the road watch's swordhand and the knight's fog.
constexpr engine::Vec3 kSatchel{-2.2f, 0, -1.5f};
constexpr engine::Vec3 kSwordhand{-9, 0, 5};
constexpr engine::Vec3 kKnightFog{12, 0, -18};
/// The first quest's places: the old mill and the hermit.
constexpr engine::Vec3 kMill{38.5f, 2.1f, 24.0f};
constexpr engine::Vec3 kHermit{36.0f, 2.0f, 27.5f};
/// The shrine by the mill, and the keeper of passages in the keep.
constexpr engine::Vec3 kMillShrine{37.25f, 0.9f, 21.83f};
/// The shrine by the vale's gate, where the western meadow's wolves roam.
constexpr engine::Vec3 kGateShrine{-0.41f, 0.09f, -9.12f};
/// The shrine on the heather ridge, where its dead walk.
constexpr engine::Vec3 kRidgeShrine{-49.83f, 5.2f, 60.05f};
constexpr engine::Vec3 kPassages{15, 0, 7};
/// The draught of the first quick slot.
constexpr std::uint32_t kMinorHealing = 1102;
/// Master Hale in the keep, where the barrow is reported.
constexpr engine::Vec3 kHale{7.6f, 0, -2.6f};
/// The token whose possession marks the first lessons as passed.
constexpr std::uint32_t kToken = 20440;

class JourneyCampaign : public campaign_play::CampaignPlay {
 protected:
  /// The front end as a fresh install shows it: the terms, offline play, the creator's class page and a name, and
  /// the lobby's way into the first world.
  void EnterTheFirstWorldAsANewWarden(const std::string& hero) {
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return Shown<LoginWindow>() != nullptr;
        },
        30));
    Wait(0.5f);
    auto* login = Shown<LoginWindow>();
    TapOn(login, "Terms/Frame/Accept");
    TapOn(&login->_ContinueAsOffline->GetObject());
    ASSERT_TRUE(Shown<WarningPopUp>()) << "offline play is explained first";
    TapOn(Shown<WarningPopUp>(), "Frame/Ok");
    ASSERT_TRUE(WaitUntil([] { return Shown<CharacterCreationWindow>() != nullptr; }, 20));
    auto* creator = Shown<CharacterCreationWindow>();
    Wait(1.5f);
    TapOn(creator, "Continue");
    Wait(1);
    TapOn(creator, "Continue");
    Wait(0.5f);
    TapOn(&creator->nameInput->GetObject());
    engine::InputScript name;
    name.At(0).Type(hero);
    Play(name);
    TapOn(creator, "Name/Frame/Create");
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20)) << "the new warden waits in the lobby";
    Wait(1.5f);
    TapOn(Shown<LobbyWindow>(), "Enter");
    ASSERT_TRUE(WaitUntil(
        [this] {
          engine::DataAssets::WaitAll();
          return (hud_ = Hud()) != nullptr && Hero() && !Hero()->ChangePositionAndEventsLocked();
        },
        60))
        << "the warden arrives in the first world";
  }

  /// Taps the swordhand's Next until her lesson closes, as a player reads it; its end gives the fight pad.
  void ReadTheFightLessonToItsEnd() {
    Wait(0.5f);
    for (int press = 0; press < 12 && Shown<FightTutorialPopUp>(); ++press) {
      TapOn(Shown<FightTutorialPopUp>(), "Box/Next");
      Wait(0.5f);
    }
    ASSERT_FALSE(Shown<FightTutorialPopUp>());
    ASSERT_TRUE(hud_->FightPadEnabled()) << "the lesson gives the pad";
  }
};

TEST_F(JourneyCampaign, AFreshInstallPlaysThroughTheLessonsAndTheFirstQuestToTheBarrowKingsFall) {
  ASSERT_NO_FATAL_FAILURE(EnterTheFirstWorldAsANewWarden("Maren"));
  EXPECT_EQ(GameJudge::currentWorld, 0);
  Wait(2);
  EXPECT_FALSE(hud_->FightPadEnabled()) << "a new warden first learns the bag, then the fight";
  Screenshot("campaign_vale_arrival");

  // The bag: the satchel by the road starts the lesson, whose taps take the loot, fill the quick bar and dress.
  ASSERT_TRUE(WalkTo(kSatchel, 1.2f, 20, [] { return Shown<TutorialPopUp>() != nullptr; }));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 3)) << "the satchel starts the lesson";
  auto* lesson = Shown<TutorialPopUp>();
  Wait(0.5f);
  Screenshot("campaign_bag_lesson");
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    TapOn(lesson, "Highlight");
    Wait(0.15f);
  }
  EXPECT_FALSE(Shown<TutorialPopUp>()) << "the lesson ends, at step " << lesson->currentTutorialPass;
  EXPECT_GE(Op::CheckConsumeChargable(kToken), 0) << "the warden now carries the pilgrim's token";
  // The swordhand's round may bring her by the satchel while the bag lesson runs: her challenge waits for its end,
  // and her lesson holds the warden then. Otherwise control is back.
  EXPECT_EQ(Hero()->cantControll, Shown<FightTutorialPopUp>() != nullptr);
  // The lesson leaves the bag open on what it taught; the warden closes it.
  ASSERT_TRUE(Shown<InventoryPopUp>());
  Screenshot("campaign_bag_lesson_done");
  TapOn(Shown<InventoryPopUp>(), "Frame/Close");
  Wait(0.5f);
  EXPECT_FALSE(Shown<InventoryPopUp>());

  // The fight: the road watch's swordhand explains the pad before she crosses blades.
  ASSERT_TRUE(WalkTo(kSwordhand, 2.5f, 30, [] { return Shown<FightTutorialPopUp>() != nullptr; }));
  ASSERT_TRUE(WaitUntil([] { return Shown<FightTutorialPopUp>() != nullptr; }, 3)) << "the swordhand's lesson";
  Wait(0.5f);
  Screenshot("campaign_fight_lesson");
  for (int press = 0; press < 12 && Shown<FightTutorialPopUp>(); ++press) {
    TapOn(Shown<FightTutorialPopUp>(), "Box/Next");
    Wait(0.5f);
  }
  EXPECT_FALSE(Shown<FightTutorialPopUp>());
  EXPECT_TRUE(hud_->FightPadEnabled()) << "the lesson gives the pad";
  auto swordhand = [] { return EntityManager::Current()->GetCharacterEntity("Swordhand"); };
  ASSERT_TRUE(Fight(
      swordhand, [swordhand] { return !swordhand() || swordhand()->dead; }, 90))
      << "the swordhand falls to the warden";
  Screenshot("campaign_swordhand_beaten");

  // The knight's trial behind its fog.
  ASSERT_TRUE(WalkTo(kKnightFog, 1.5f, 40, [this] { return hud_->GetPopPreview("KnightFog") != nullptr; }));
  auto* prompt = hud_->GetPopPreview("KnightFog");
  ASSERT_TRUE(prompt) << "the fog offers its way through";
  Screenshot("campaign_knight_fog");
  // A player stops at the fog to step through it, rather than running on into the trial ground's edge trees.
  Release();
  prompt = hud_->GetPopPreview("KnightFog");
  ASSERT_TRUE(prompt) << "the fog still offers its way through to a player who has stopped";
  TapOn(&prompt->GetObject());
  auto* fog = GameJudge::LastBFFog.Get();
  ASSERT_TRUE(fog);
  ASSERT_TRUE(WaitUntil([fog] { return fog->prepared && Hero()->InBossFight; }, 10)) << "the trial begins";
  auto* entry = dynamic_cast<BlackKnightEntry*>(fog->getBaseBFEntry());
  ASSERT_TRUE(entry);
  auto knight = [] { return EntityManager::Current()->GetCharacterEntity("Knightboss"); };
  Wait(2);
  // Bodies load on worker threads in real time while the journey's clock runs ahead: the knight is fought once it
  // has a body that a blade can meet, as a player would see it.
  auto bodied = [](CharacterEntity* foe) {
    return foe && foe->SkinComponent && !foe->SkinComponent->GetWrapperHitCollisions().empty();
  };
  ASSERT_TRUE(WaitUntil([&] { return bodied(knight()); }, 20)) << "the knight stands in its body";
  // The knight speaks first; its words are read out at the reader's pace, in real time.
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() == nullptr; }, 30)) << "the knight has had its say";
  Screenshot("campaign_knight");
  ASSERT_TRUE(Fight(
      knight, [entry] { return entry->counterBK > 0; }, 120))
      << "the first knight's fall calls out the second";
  Wait(0.5f);
  Screenshot("campaign_black_knight");
  auto second = [entry] { return static_cast<CharacterEntity*>(entry->BOSSENTITY.Get()); };
  ASSERT_TRUE(WaitUntil([&] { return bodied(second()); }, 20)) << "the second knight stands in its body";
  ASSERT_TRUE(Fight(
      second, [] { return !Hero()->InBossFight; }, 240))
      << "the second knight falls";
  EXPECT_FALSE(Hero()->dead) << "the warden stands at the end";
  EXPECT_EQ(std::count(Op::GetActiveQuests().begin(), Op::GetActiveQuests().end(), 0), 1)
      << "the trial's end gives the first quest";
  Wait(2);
  Screenshot("campaign_trial_won");
  AnswerLevelLesson();
  EXPECT_GE(levelLessons_, 1) << "the first level gained explains the sheet";
  EXPECT_GE(Op::MainLvL(), 2);

  // The first quest: along the river to the old mill, then a word with the hermit by the millpond.
  ASSERT_TRUE(WalkTo(kMill, 2, 90, [] { return QuestTask(0) == 1; })) << "the warden reaches the mill";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(0) == 1; }, 3)) << "the mill is the first task done";
  Screenshot("campaign_mill");
  ASSERT_NO_FATAL_FAILURE(Report(kHermit, "campaign_hermit", 1.5f, 30, 6)) << "the hermit can be spoken to";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(0) < 0; }, 5)) << "the first quest is done";
  EXPECT_EQ(std::count(Op::GetActiveQuests().begin(), Op::GetActiveQuests().end(), 3), 1)
      << "and the barrow's quest follows it";
  Wait(1);
  Screenshot("campaign_first_quest_done");

  // The road to the keep: the warden rests at the shrine by the mill, which fills the flasks again, and then
  // descends from it to the refuge, Tarn Keep.
  ASSERT_TRUE(UseAt(kMillShrine, "Shrine2", [] { return Shown<ArenaRegistrationWindow>() != nullptr; }))
      << "the shrine by the mill offers its rest";
  Screenshot("campaign_shrine");
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Rest");
  // The world starts again around the shrine: the warden whole, the vale's foes back at their posts. (Without that
  // wait, a rest that never began would pass for one: the warden is in the vale already.)
  ASSERT_TRUE(WaitUntil([] { return Hero() && Hero()->StatComponent->Health().Percent() > 0.99f; }, 30))
      << "the rest makes the warden whole";
  ASSERT_TRUE(ArriveIn("Greywater")) << "the rest ends at the shrine";
  ASSERT_TRUE(UseAt(kMillShrine, "Shrine2", [] { return Shown<ArenaRegistrationWindow>() != nullptr; }));
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Descent");
  Agree();
  ASSERT_TRUE(ArriveIn("TarnKeep")) << "the descent ends in the keep";
  EXPECT_EQ(GameJudge::currentWorld, 1);
  Screenshot("campaign_keep");

  // The keeper of passages opens the way down while the barrow's quest waits at its door.
  ASSERT_TRUE(UseAt(kPassages, "instance_keeper", [] { return Shown<ShowInstTravel>() != nullptr; }))
      << "the keeper of passages can be spoken to";
  auto* passages = Shown<ShowInstTravel>();
  ASSERT_TRUE(WaitUntil([&] { return passages && passages->opened; }, 3));
  ASSERT_EQ(passages->currentButtons.size(), 1u) << "the quest opens one passage: the barrow";
  Screenshot("campaign_passage");
  TapOn(passages, "Frame/Travel");
  Agree();
  ASSERT_TRUE(ArriveIn("HollowBarrow")) << "the passage leads into the barrow";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(3) == 1; }, 5)) << "standing in the barrow is the first task done";
  Screenshot("campaign_barrow");

  // The king has heard the warden come in and comes to meet it at the barrow's mouth, where its dead do not yet
  // stir: the warden waits for it there.
  const std::string king = "BarrowKing";
  ASSERT_TRUE(WaitUntil([&] { return Entity(king) && bodied(Entity(king)); }, 20)) << "the king stands in its body";
  ASSERT_TRUE(
      WaitUntil([&] { return FlatDistance(Entity(king)->MovementComponent->CurrentPosition(), HeroAt()) < 9; }, 40))
      << "the king comes to the barrow's mouth";
  Screenshot("campaign_barrow_king");
  // Its first blows hurt.
  auto& health = *Hero()->StatComponent->BaseTickElements[StatComponent::kHealth];
  for (float spent = 0; spent < 40 && health.Percent() >= 0.8f; spent += 1)
    WalkTo(Entity(king)->MovementComponent->CurrentPosition(), 1.5f, 1, [&] { return health.Percent() < 0.8f; });
  EXPECT_LT(health.Percent(), 0.8f) << "the king strikes the warden";
  Screenshot("campaign_barrow_king_fight");

  // The warden fights on, drinking its draughts when the king's blows tell, until the king falls.
  auto theKing = [king] { return EntityManager::Current()->GetCharacterEntity(king); };
  // Should any of its dead wake and come, whoever stands nearest is fought first, as a player would.
  auto nearest = [king] {
    CharacterEntity* best = nullptr;
    for (const std::string& guid :
         {king, std::string("Skeleton0"), std::string("Skeleton1"), std::string("Skeleton2")}) {
      auto* foe = EntityManager::Current()->GetCharacterEntity(guid);
      if (!foe || foe->dead) continue;
      if (!best || FlatDistance(foe->MovementComponent->CurrentPosition(), HeroAt()) <
                       FlatDistance(best->MovementComponent->CurrentPosition(), HeroAt()))
        best = foe;
    }
    return best;
  };
  // Every draught it carries may be drunk here.
  potions_ = Op::CheckConsume(kMinorHealing);
  ASSERT_TRUE(Fight(
      nearest, [theKing] { return !theKing() || theKing()->dead; }, 240))
      << "the barrow king falls to the warden; warden dead " << Hero()->dead << ", king at "
      << (theKing() ? theKing()->StatComponent->Health().Percent() : -1.0f) << ", draughts left " << potions_
      << ", foe " << (nearest() ? nearest()->InfoComponent->GUID : std::string("none"));
  EXPECT_FALSE(Hero()->dead) << "the warden stands at the end";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(3) == 2; }, 5)) << "the king's fall is the second task done";
  Screenshot("campaign_barrow_king_beaten");

  // With the king gone the barrow lets the warden go: it comes back to the keep, where Master Hale hears of it.
  ASSERT_TRUE(ArriveIn("TarnKeep", 60)) << "the barrow returns the warden to the keep";
  ASSERT_NO_FATAL_FAILURE(Report(kHale, "campaign_hale_report", 1.5f, 60, 6)) << "Master Hale can be spoken to";
  EXPECT_TRUE(WaitUntil([] { return QuestTask(3) < 0; }, 5)) << "the report ends the barrow's quest";

  // And Master Hale has the next task ready: the Eastgate's muster.
  ASSERT_TRUE(UseAt(kHale, "Trainer", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  TapOn(&Shown<ShowBySelectedWindow>()->currentButtons.back()->GetObject());
  Wait(0.4f);
  ReadOn(3);
  auto* tasks = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(tasks && !tasks->currentButtons.empty()) << "Hale offers a task";
  EXPECT_EQ(tasks->currentButtons[0]->uILabel->Text(), AppHelper::Localization()->Text("qv_eastgate"));
}

}  // namespace

namespace {

/// A novice in the keep, where the master of the orders stands.
class JourneyCampaignClasses : public testing_support::WorldJourney {
 protected:
  JourneyCampaignClasses() : WorldJourney({"ClassMaster", "QuestSystem", "quests"}) {}

  /// Enters the world and goes to the keep by its teleport point, where the master stands.
  void EnterTheKeep() {
    Enter();
    constexpr int kKeepPoint = 10;
    GameJudge::CurrentTeleport(kKeepPoint, false);
    ASSERT_TRUE(WaitUntil(
        [this] {
          engine::DataAssets::WaitAll();
          return engine::Scenes::Active().Name() == "TarnKeep" && (hud = Shown<GamePlayWindow>()) != nullptr &&
                 MainCharacterEntity::Current;
        },
        40));
    Wait(2);
  }

  /// Takes a class's trial as a player does: opens the master's window, taps the class's button, its quest button
  /// and the question's Apply; pictures the offer when a name is given.
  void TakeTrial(const std::string& button, int index, const char* picture = nullptr) {
    hud->OpenClassWindow();
    auto* master = Shown<ClassMasterPopUp>();
    ASSERT_TRUE(master) << "the master opens the class tree for class " << index;
    Wait(0.5f);
    TapOn(master, button);
    Wait(0.3f);
    ASSERT_EQ(master->selectedClass, index);
    if (picture) Screenshot(picture);
    TapOn(master, "Frame/QuestOrPay/Quest");
    auto* accept = Shown<AcceptWindow>();
    ASSERT_TRUE(accept) << "the trial is asked about first";
    TapOn(accept, "Two/Frame/Apply");
    Wait(0.3f);
  }

  /// The trial's quest is active once and is no other class's, of those in `trials`, which it joins.
  static void ExpectTrialStarted(int index, int quest, std::vector<int>& trials) {
    EXPECT_EQ(std::count(Op::GetActiveQuests().begin(), Op::GetActiveQuests().end(), quest), 1)
        << "taking the trial of class " << index << " starts its quest";
    EXPECT_EQ(std::count(trials.begin(), trials.end(), quest), 0) << "each class has a trial of its own";
    trials.push_back(quest);
  }
};

TEST_F(JourneyCampaignClasses, TheMasterOfTheOrdersSetsEachStartingClassItsTrial) {
  EnterTheKeep();
  if (HasFatalFailure()) return;
  auto storage = AppHelper::SpellsStorage();
  ASSERT_TRUE(storage);
  // Warrior, ranger and mage follow the novice; each is earned by a trial of its own.
  const std::pair<int, const char*> classes[] = {
      {1, "Frame/Classes/Class0"}, {2, "Frame/Classes/Class1"}, {3, "Frame/Classes/Class2"}};
  std::vector<int> trials;
  for (auto [index, button] : classes) {
    TakeTrial(button, index, index == 1 ? "campaign_class_trial_offer" : nullptr);
    if (HasFatalFailure()) return;
    int quest = storage->GetClass(index)->questIndex;
    ASSERT_GE(quest, 0) << "class " << index << " has a trial";
    ExpectTrialStarted(index, quest, trials);
  }
}

TEST_F(JourneyCampaignClasses, TheMasterOfTheOrdersSetsEachClassOfTheSecondTierItsTrial) {
  EnterTheKeep();
  if (HasFatalFailure()) return;
  auto storage = AppHelper::SpellsStorage();
  ASSERT_TRUE(storage);
  // A hero of each first order meets the two orders that follow it; each is earned by a trial of its own.
  std::vector<int> trials;
  for (int order : {1, 2, 3}) {
    Op::MasterClass = Op::PredictMasterClass = order;
    auto next = storage->GetClassesByRoot(order);
    ASSERT_EQ(next.size(), 2u) << "order " << order;
    for (std::size_t k = 0; k < next.size(); ++k) {
      const int index = next[k]->indexClass;
      TakeTrial("Frame/Classes/Class" + std::to_string(k), index,
                index == 4 ? "campaign_class_second_trial_offer" : nullptr);
      if (HasFatalFailure()) return;
      ExpectTrialStarted(index, next[k]->questIndex, trials);
    }
  }
}

}  // namespace

namespace {

/// A starting class's trial at the master of the orders: the class it earns and where its foes are met.
struct ClassTrial {
  int startingClass;        // in the class list the creator offers
  int earnedClass;          // in the class tree
  const char* classButton;  // the master's button for that class
  int shrineKey;            // the vale's shrine the trial's foes roam near, a travel hub's way there
  const char* shrineGuid;
  engine::Vec3 shrine;
  std::vector<std::string> foes;  // the trial's targets in the vale
  const char* name;               // of the pictures
};

void PrintTo(const ClassTrial& trial, std::ostream* out) { *out << trial.name; }

/// Master Hale's fellow master stands at the keep's north wall; a report on a trial is made a step before him.
constexpr engine::Vec3 kClassMaster{0, 0, 10};
constexpr engine::Vec3 kOrdersReport{0, 0, 8.4f};
constexpr engine::Vec3 kTravelHub{-8, 0, 6};
/// The keep's yard, where a stored position of a hero back from the wilds lies.
constexpr engine::Vec3 kKeepYard{1, 0.5f, -2};
constexpr int kKeepWorld = 1;
/// Everything of the vale that fights, so that whoever comes at the hero on its way is fought too.
const std::vector<std::string> kValeFoes = {"Wolf0", "Wolf1", "Wolf2", "Bandit3", "Skeleton4", "Swordhand"};

/// A hero of level 10 in the keep, where it may choose its order: the creator's hero of a starting class, whose save
/// is then prepared as ten levels of play leave it, and every step after that by input.
class JourneyCampaignTrials : public JourneyCampaign, public testing::WithParamInterface<ClassTrial> {
 protected:
  /// Boots, makes a hero of the starting class as the creator does and prepares its stored record: level 10 with its
  /// 27 points spent on strength (the acolyte's on health), health and endurance, standing in the keep's yard, knowing
  /// the vale's shrines, its draughts on the quick bar. Then the lobby's Enter takes it into the keep.
  void EnterPrepared(int startingClass) {
    ASSERT_NO_FATAL_FAILURE(EnterKeep(startingClass, "Tamsin", [startingClass] {
      std::string guid = PlayerEntity::MainCharacterGUID();
      auto balance = AppHelper::CharacterBalance();
      ASSERT_TRUE(balance && startingClass < static_cast<int>(balance->ClassInfo.size()));
      auto attributes = balance->ClassInfo[startingClass].CharCharacteristics.GetClassInfo();
      ASSERT_EQ(attributes.size(), 8u);
      // The acolyte's staff asks little strength: it puts those nine points into health as well.
      const int firstSpent = startingClass == kAcolyte ? 3 : 0;
      for (int attribute : {firstSpent, 3, 4}) attributes[static_cast<std::size_t>(attribute)] += 9;
      PlayerSaveHandler::SetLvl(guid, kLevel);
      PlayerSaveHandler::UploadCharacteristics(guid, attributes, 0, {});
      // The known shrines are written into the stored record (a new hero's holds "0"), never through the list in
      // memory, which still holds the hero played before until this one's record is read on the way in.
      PlayerSaveHandler::SendKNCP(guid, "0_1_2_3");
      // Ten healing draughts bought on the way, on the first quick slot as the bag's lesson leaves them.
      Op::AddItemInInventory(kMinorHealing, 0, 10 - Op::CheckConsume(kMinorHealing), true);
      PlayerSaveHandler::SetBindConsumePanel(guid, std::to_string(kMinorHealing) + ",-1,-1,-1,-1,-1,-1,-1");
      Op::SendPosition(kKeepYard, kKeepWorld);
    }));
    ASSERT_EQ(Op::MainLvL(), kLevel);
  }

  /// The nearest living foe of the vale within reach of its eye, else the nearest of the trial's own.
  static CharacterEntity* Nearest(const std::vector<std::string>& trialFoes) {
    auto nearest = [](const std::vector<std::string>& guids) {
      CharacterEntity* best = nullptr;
      for (const std::string& guid : guids) {
        auto* foe = EntityManager::Current()->GetCharacterEntity(guid);
        if (!foe || foe->dead) continue;
        if (!best || FlatDistance(foe->MovementComponent->CurrentPosition(), HeroAt()) <
                         FlatDistance(best->MovementComponent->CurrentPosition(), HeroAt()))
          best = foe;
      }
      return best;
    };
    auto* any = nearest(kValeFoes);
    if (any && FlatDistance(any->MovementComponent->CurrentPosition(), HeroAt()) < 8) return any;
    return nearest(trialFoes);
  }

  static constexpr int kLevel = 10;
  static constexpr int kAcolyte = 2;  // in the class list the creator offers
  /// How often a hero may fall in its trial and rise again at the shrine.
  static constexpr int kRises = 2;
};

TEST_P(JourneyCampaignTrials, AHeroOfAStartingClassPassesItsTrialAndTakesItsOrder) {
  const ClassTrial& trial = GetParam();
  ASSERT_NO_FATAL_FAILURE(EnterPrepared(trial.startingClass));
  auto storage = AppHelper::SpellsStorage();
  ASSERT_TRUE(storage && storage->GetClass(trial.earnedClass));
  const int quest = storage->GetClass(trial.earnedClass)->questIndex;
  ASSERT_GE(quest, 0);
  const std::string hero = PlayerEntity::MainCharacterGUID();

  // The master of the orders sets the trial.
  ASSERT_TRUE(UseAt(kClassMaster, "ClassMaster", [] { return Shown<ClassMasterPopUp>() != nullptr; }))
      << "the master of the orders can be spoken to";
  auto* master = Shown<ClassMasterPopUp>();
  TapOn(master, trial.classButton);
  Wait(0.3f);
  ASSERT_EQ(master->selectedClass, trial.earnedClass);
  TapOn(master, "Frame/QuestOrPay/Quest");
  Agree();
  ASSERT_EQ(QuestTask(quest), 0) << "the trial begins at its first task";
  EXPECT_FALSE(Shown<ClassMasterPopUp>()) << "taking the trial closes the master's window";

  // The travel hub's map takes the hero to the vale's shrine near the trial's foes. The map answers only a hero at
  // rest, and a tap that came too early leaves it waiting until it is opened again: a player closes it and asks again.
  for (int tries = 0; tries < 3 && engine::Scenes::Active().Name() == "TarnKeep"; ++tries) {
    if (auto* open = Shown<ShowGlobalTravel>()) TapOn(open, "Frame/Close");
    Wait(0.5f);
    WalkTo(kKeepYard, 1.5f, 20);
    ASSERT_TRUE(UseAt(kTravelHub, "TravelHub", [] { return Shown<ShowGlobalTravel>() != nullptr; }))
        << "the travel hub offers its map";
    auto* travel = Shown<ShowGlobalTravel>();
    SimpleTextButton* point = nullptr;
    for (auto& button : travel->currentButtons)
      if (button && button->callBackObject == trial.shrineKey) point = button.Get();
    ASSERT_TRUE(point) << "the vale's tab lists the shrine " << trial.shrineKey;
    TapOn(&point->GetObject());
    Wait(0.3f);
    Screenshot(std::string("campaign_trial_") + trial.name + "_travel");
    ASSERT_TRUE(
        WaitUntil([] { return !Hero()->ChangePositionAndEventsLocked() && !Hero()->InfoComponent->Invulnerable; }, 5));
    TapOn(travel, "Frame/Travel");
    WaitUntil([] { return engine::Scenes::Active().Name() != "TarnKeep"; }, 10);
  }
  ASSERT_TRUE(ArriveIn("Greywater", 120))
      << "the map's way leads to the vale; in " << engine::Scenes::Active().Name() << ", hud " << (Hud() != nullptr)
      << ", hero " << (Hero() != nullptr) << ", locked " << (Hero() && Hero()->ChangePositionAndEventsLocked());

  // The trial's foes, each fought as they come, until the last of the count falls (the fallen rise again in time). The
  // fights are kept on the trial's ground, by the shrine; a hero that falls rises there and takes the trial up again.
  potions_ = Op::CheckConsume(kMinorHealing);
  ground_ = trial.shrine;
  bool pictured = false;
  auto foe = [&] {
    auto* found = Nearest(trial.foes);
    // Bodies come (and come again after a fall) on worker threads in real time: none yet, and real time is granted.
    if (!found && WaitUntil([&] { return Nearest(trial.foes) != nullptr; }, 2)) found = Nearest(trial.foes);
    // The vale keeps its creatures only near the hero: one led far off by a chase finds none rise again where it
    // stands, and goes back to the shrine by their ground.
    if (!found && WalkTo(trial.shrine, 3, 60, [&] { return Nearest(trial.foes) != nullptr; }))
      found = Nearest(trial.foes);
    bool ofTheTrial =
        found && std::find(trial.foes.begin(), trial.foes.end(), found->InfoComponent->GUID) != trial.foes.end();
    if (ofTheTrial && !pictured && FlatDistance(found->MovementComponent->CurrentPosition(), HeroAt()) < 2.5f) {
      pictured = true;
      Screenshot(std::string("campaign_trial_") + trial.name + "_fight");
    }
    return found;
  };
  // A count once made holds, through a fall and a rise too.
  int counted = 0;
  auto passed = [&] {
    if (QuestTask(quest) == 1) return true;
    EXPECT_GE(QuestCount(quest), counted) << "the trial's count holds";
    counted = std::max(counted, QuestCount(quest));
    return false;
  };
  ASSERT_TRUE(Fight(foe, passed, 420, kRises))
      << "the trial's foes fall; hero dead " << Hero()->dead << ", at task " << QuestTask(quest) << " with "
      << QuestCount(quest) << " counted, standing at " << HeroAt().x << ", " << HeroAt().z;
  EXPECT_FALSE(Hero()->dead);
  Wait(1);
  Screenshot(std::string("campaign_trial_") + trial.name + "_foes_beaten");

  // Down from the shrine to the keep, and the report to the master.
  // Foes that still come at the hero once the count is made are fought off before the shrine is used, on the way
  // to it as well.
  auto atHand = [] {
    auto* near = Nearest({});
    return near && FlatDistance(near->MovementComponent->CurrentPosition(), HeroAt()) < 8 ? near : nullptr;
  };
  bool offered = false;
  // A hero felled on the way, as by a foe that came from beyond the fight's reach, rises at the shrine as a player
  // does and walks on.
  for (int tries = 0, rises = kRises; tries < 3 && !offered; ++tries) {
    if (Hero()->dead) {
      ASSERT_TRUE(rises-- > 0 && Rise()) << "the hero felled on the way to the shrine rises";
    }
    ASSERT_TRUE(Fight(
        atHand, [&] { return atHand() == nullptr; }, 120, kRises))
        << "the foes at hand fall; hero dead " << Hero()->dead;
    offered = UseAt(trial.shrine, trial.shrineGuid, [] { return Shown<ArenaRegistrationWindow>() != nullptr; });
  }
  ASSERT_TRUE(offered) << "the shrine offers its descent; hero dead " << Hero()->dead;
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Descent");
  Agree();
  ASSERT_TRUE(ArriveIn("TarnKeep")) << "the descent ends in the keep";
  ASSERT_NO_FATAL_FAILURE(Report(kOrdersReport, std::string("campaign_trial_") + trial.name + "_report", 1.5f, 60, 6))
      << "the master hears the report";
  ASSERT_TRUE(WaitUntil([quest] { return QuestTask(quest) < 0; }, 5)) << "the report ends the trial";
  const auto& done = Op::CompletedQuests();
  EXPECT_NE(std::find(done.begin(), done.end(), quest), done.end());

  // The class: the master now offers it, and takes the hero into its order.
  Wait(1);
  ASSERT_TRUE(UseAt(kClassMaster, "ClassMaster", [] { return Shown<ClassMasterPopUp>() != nullptr; }));
  master = Shown<ClassMasterPopUp>();
  TapOn(master, trial.classButton);
  Wait(0.3f);
  ASSERT_TRUE(Part(master, "Frame/Change")->ActiveInHierarchy()) << "the trial passed, the class may be taken";
  Screenshot(std::string("campaign_trial_") + trial.name + "_choice");
  TapOn(master, "Frame/Change/Take");
  Agree();
  ASSERT_TRUE(WaitUntil([] { return Shown<WarningPopUp>() != nullptr; }, 3)) << "the master congratulates";
  Screenshot(std::string("campaign_trial_") + trial.name + "_taken");
  TapOn(Shown<WarningPopUp>(), "Frame/Ok");
  EXPECT_EQ(Op::PredictMasterClass, trial.earnedClass);
  ASSERT_TRUE(WaitUntil([&] { return Op::MasterClass == trial.earnedClass; }, 5)) << "the choice is saved";

  // The character sheet names the new order, and the master's tree now shows what follows it.
  TapOn(hud_, "Top/Stats");
  ASSERT_TRUE(WaitUntil([] { return Shown<StatsPopUp>() != nullptr; }, 3));
  Wait(0.5f);
  ASSERT_TRUE(Shown<StatsPopUp>()->class_FieldLabel);
  EXPECT_EQ(Shown<StatsPopUp>()->class_FieldLabel->Text(),
            engine::Widgets::Text("cl_" + std::to_string(trial.earnedClass)));
  Screenshot(std::string("campaign_trial_") + trial.name + "_sheet");
  TapOn(Shown<StatsPopUp>(), "Frame/Close");
  Wait(0.5f);
  // A used prompt shows again when the hero comes anew: a few steps back into the yard, and up to the master.
  ASSERT_TRUE(WalkTo(kKeepYard, 1.5f, 20));
  ASSERT_TRUE(UseAt(kClassMaster, "ClassMaster", [] { return Shown<ClassMasterPopUp>() != nullptr; }));
  master = Shown<ClassMasterPopUp>();
  auto next = storage->GetClassesByRoot(trial.earnedClass);
  ASSERT_FALSE(next.empty());
  EXPECT_EQ(master->selectedClass, next.front()->indexClass) << "the tree goes on from the new order";
  Screenshot(std::string("campaign_trial_") + trial.name + "_next");

  // And the stored record, read again from the disk, keeps it.
  PlayerEntity::LoadPlayerLocalData();
  auto* stored = PlayerEntity::FindEquilCharSlot(hero);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->MasterClass, trial.earnedClass);
}

// The warden goes for the warrior's order against the bandit by the mill, fought again each time it has risen anew; the
// ranger for its own against the wolves of the western meadow, from the gate's shrine, shooting from where it stands,
// a wolf at its heels too; the acolyte for the mage's against the dead of the heather ridge, from its shrine, rolling
// out of their swings, striking while their arms rest and healing itself with its spell out of their reach.
INSTANTIATE_TEST_SUITE_P(
    EachStartingClass, JourneyCampaignTrials,
    testing::Values(ClassTrial{0, 1, "Frame/Classes/Class0", 2, "Shrine2", kMillShrine, {"Bandit3"}, "warrior"},
                    ClassTrial{
                        1, 2, "Frame/Classes/Class1", 1, "Shrine1", kGateShrine, {"Wolf0", "Wolf1", "Wolf2"}, "ranger"},
                    ClassTrial{2, 3, "Frame/Classes/Class2", 3, "Shrine3", kRidgeShrine, {"Skeleton4"}, "mage"}),
    [](const testing::TestParamInfo<ClassTrial>& info) { return std::string(info.param.name); });

/// The keep's quartermaster, and the vale's gate shrine as the keep's map numbers it.
constexpr engine::Vec3 kQuartermaster{2, 0, 4};
constexpr int kValeGateShrine = 1;

/// A new warden may go down to the keep from the shrine it starts beside, before the satchel, and sell the armour it
/// carries there; back in the vale the bag lesson has no armour to put on, and still ends, each step tapped where a
/// finger can, since the lesson's shade takes every other tap.
TEST_F(JourneyCampaign, AWardenWhoSoldItsArmourInTheKeepStillFinishesTheBagLesson) {
  ASSERT_NO_FATAL_FAILURE(EnterTheFirstWorldAsANewWarden("Orla"));
  Wait(2);
  ASSERT_TRUE(UseAt(kGateShrine, "Shrine1", [] { return Shown<ArenaRegistrationWindow>() != nullptr; }));
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Descent");
  Agree();
  ASSERT_TRUE(ArriveIn("TarnKeep")) << "the descent ends in the keep";

  ASSERT_TRUE(UseAt(kQuartermaster, "Quartermaster", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  auto* menu = Shown<ShowBySelectedWindow>();
  SimpleTextButton* sale = nullptr;
  for (auto& choice : menu->currentButtons)
    if (choice && choice->uILabel && choice->uILabel->Text() == engine::Widgets::Text("npcdsi")) sale = choice.Get();
  ASSERT_TRUE(sale) << "the quartermaster buys";
  TapOn(&sale->GetObject());
  Wait(0.5f);
  auto* sell = Shown<SellItemsWindow>();
  ASSERT_TRUE(sell);
  auto isArmour = [](const ItemRef& item) {
    return item && item->MetaItem && item->MetaItem->MetaItemArchType == MetaItemArchType::Armor;
  };
  auto& carried = PlayerEntity::GetInventoryItems();
  auto armour = std::find_if(carried.begin(), carried.end(), isArmour);
  ASSERT_NE(armour, carried.end()) << "a new warden carries a piece of armour to put on";
  MetaItemSlot* slot = nullptr;
  for (auto& shown : sell->cashedSlotsVendor)
    if (shown && shown->ItemContainer == *armour && shown->GetObject().ActiveSelf()) slot = shown.Get();
  ASSERT_TRUE(slot);
  TapOn(&slot->GetObject());
  TapOn(sell, "Frame/Preview/Action");
  Agree();
  TapOn(sell, "Frame/Close");
  TapOn(menu, "Frame/Close");
  Wait(0.5f);
  ASSERT_EQ(std::count_if(carried.begin(), carried.end(), isArmour), 0) << "the armour is sold";

  hud_ = Hud();
  ASSERT_TRUE(UseAt(kTravelHub, "TravelHub", [] { return Shown<ShowGlobalTravel>() != nullptr; }));
  auto* travel = Shown<ShowGlobalTravel>();
  SimpleTextButton* gate = nullptr;
  for (auto& button : travel->currentButtons)
    if (button && button->callBackObject == kValeGateShrine) gate = button.Get();
  ASSERT_TRUE(gate) << "the map lists the vale's gate shrine";
  TapOn(&gate->GetObject());
  ASSERT_TRUE(
      WaitUntil([] { return !Hero()->ChangePositionAndEventsLocked() && !Hero()->InfoComponent->Invulnerable; }, 5));
  TapOn(travel, "Frame/Travel");
  ASSERT_TRUE(ArriveIn("Greywater")) << "the map leads back to the vale";

  ASSERT_TRUE(WalkTo(kSatchel, 1.2f, 30, [] { return Shown<TutorialPopUp>() != nullptr; }));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 3)) << "the satchel starts the lesson";
  auto* lesson = Shown<TutorialPopUp>();
  Wait(0.5f);
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    auto* highlight = Part(lesson, "Highlight");
    ASSERT_TRUE(testing_support::Reachable(highlight)) << "nothing to tap at step " << lesson->currentTutorialPass;
    TapOn(highlight);
    Wait(0.15f);
  }
  EXPECT_FALSE(Shown<TutorialPopUp>()) << "the lesson ends, at step " << lesson->currentTutorialPass;
  EXPECT_GE(Op::CheckConsumeChargable(kToken), 0) << "the warden carries the pilgrim's token";
  EXPECT_FALSE(Hero()->cantControll);
}

/// The fight lesson of a warden who walks up the road before the satchel's: the swordhand then comes at the
/// warden beside the satchel's zone, which each of the warden's swings passes through on its way to her.
TEST_F(JourneyCampaign, TheWardensBlowsLandOnTheSwordhandBesideTheSatchelsZone) {
  ASSERT_NO_FATAL_FAILURE(EnterTheFirstWorldAsANewWarden("Maren"));
  Wait(2);
  engine::InputScript walk;
  walk.At(0).KeyDown(KeyCode::W).At(120).KeyUp(KeyCode::W);
  Play(walk);
  ASSERT_TRUE(WaitUntil([] { return Shown<FightTutorialPopUp>() != nullptr; }, 6)) << "the swordhand's lesson";
  ASSERT_NO_FATAL_FAILURE(ReadTheFightLessonToItsEnd());
  ASSERT_LT(Op::CheckConsumeChargable(kToken), 0) << "the satchel and its zone still wait by the road";
  auto* swordhand = EntityManager::Current()->GetCharacterEntity("Swordhand");
  ASSERT_NE(swordhand, nullptr);
  const int full = swordhand->StatComponent->Health().Current;
  auto hurt = [full] {
    auto* foe = EntityManager::Current()->GetCharacterEntity("Swordhand");
    return !foe || foe->dead || foe->StatComponent->Health().Current < full;
  };
  // A lock, then the attack key, as a player who has just read the lesson presses them.
  engine::InputScript lock;
  lock.At(0).Press(KeyCode::Q, 2);
  Play(lock);
  Wait(0.3f);
  ASSERT_TRUE(Hero()->InfoComponent->TargetLocked);
  for (int swing = 0; swing < 8 && !hurt() && Hero() && !Hero()->dead; ++swing) {
    engine::InputScript strike;
    strike.At(0).Press(KeyCode::J, 2);
    Play(strike);
    Wait(0.9f);
  }
  EXPECT_TRUE(hurt()) << "a blow lands on the swordhand";
}

/// A new hero of each starting class, fresh from the lobby, walks up the road to the swordhand, reads her lesson and
/// does what it says: a lock, then the attack key again and again. Each class's blows bring her down before hers
/// bring the hero down, and the lock holds on her while they trade them.
constexpr const char* kClassNames[] = {"Warden", "Ranger", "Acolyte"};

class JourneyFightLessonByClass : public JourneyCampaign, public testing::WithParamInterface<int> {};

TEST_P(JourneyFightLessonByClass, ANewHeroWinsTheFightLessonByLockAndAttack) {
  Boot();
  ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
  Wait(0.5f);
  testing_support::MakeOfflineHero(GetParam(), "Ysolde");
  ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
  Wait(0.5f);
  TapOn(Shown<LobbyWindow>(), "Enter");
  ASSERT_TRUE(ArriveIn("Greywater")) << "the hero comes into the vale";
  hud_ = Hud();
  Wait(2);
  // The bag lesson first, as the road leads a new hero to the satchel before the swordhand.
  ASSERT_TRUE(WalkTo(kSatchel, 1.2f, 20, [] { return Shown<TutorialPopUp>() != nullptr; }));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 3)) << "the satchel starts the lesson";
  auto* bag = Shown<TutorialPopUp>();
  Wait(0.5f);
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    TapOn(bag, "Highlight");
    Wait(0.15f);
  }
  ASSERT_FALSE(Shown<TutorialPopUp>()) << "the bag lesson ends, at step " << bag->currentTutorialPass;
  if (auto* inventory = Shown<InventoryPopUp>()) TapOn(inventory, "Frame/Close");
  Wait(0.5f);
  if (!Shown<FightTutorialPopUp>()) {
    ASSERT_TRUE(WalkTo(kSwordhand, 2.5f, 30, [] { return Shown<FightTutorialPopUp>() != nullptr; }));
  }
  ASSERT_TRUE(WaitUntil([] { return Shown<FightTutorialPopUp>() != nullptr; }, 6)) << "the swordhand's lesson";
  ASSERT_NO_FATAL_FAILURE(ReadTheFightLessonToItsEnd());
  auto beaten = [] {
    auto* foe = EntityManager::Current()->GetCharacterEntity("Swordhand");
    return !foe || foe->dead;
  };
  engine::InputScript lock;
  lock.At(0).Press(KeyCode::Q, 2);
  Play(lock);
  Wait(0.3f);
  ASSERT_TRUE(Hero()->InfoComponent->TargetLocked) << "Q locks on to the swordhand";
  int released = 0;
  for (int swing = 0; swing < 30 && !beaten() && Hero() && !Hero()->dead; ++swing) {
    engine::InputScript strike;
    strike.At(0).KeyDown(KeyCode::J).KeyUp(KeyCode::J);
    Play(strike);
    Wait(0.5f);
    if (!beaten() && Hero() && !Hero()->dead && !Hero()->InfoComponent->TargetLocked) {
      ++released;
      Play(lock);
      Wait(0.3f);
    }
  }
  Screenshot("fight_lesson_by_class");
  EXPECT_TRUE(beaten()) << "the swordhand stands";
  EXPECT_FALSE(Hero()->dead) << "the swordhand beat a new hero of class " << GetParam();
  EXPECT_EQ(released, 0) << "the lock on the swordhand let go while the hero fought her";
}

INSTANTIATE_TEST_SUITE_P(StartingClasses, JourneyFightLessonByClass, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int>& info) { return std::string(kClassNames[info.param]); });

/// The lessons of the vale as a new warden meets them, made as the creator makes one, whose save puts it at `spot` in
/// the vale (where it stood when it left), entered from the lobby.
class JourneyValeLessons : public JourneyCampaign {
 protected:
  void EnterAt(const engine::Vec3& spot) {
    Boot();
    ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
    Wait(0.5f);
    testing_support::MakeOfflineHero(0, "Ysolde");
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    Op::SendPosition(spot, 0);
    Wait(0.5f);
    TapOn(Shown<LobbyWindow>(), "Enter");
    ASSERT_TRUE(ArriveIn("Greywater")) << "the warden comes back into the vale";
  }
  /// Taps the fight lesson's Next until it closes.
  void ReadTheFightLesson() {
    for (int press = 0; press < 12 && Shown<FightTutorialPopUp>(); ++press) {
      TapOn(Shown<FightTutorialPopUp>(), "Box/Next");
      Wait(0.4f);
    }
  }
  static AIEntity* Swordhand() { return dynamic_cast<AIEntity*>(Entity("Swordhand")); }
};

/// A warden that fights the swordhand by the road may be led, blow by blow, into the satchel's reach, and its lesson
/// then holds the warden, who cannot answer her: she stands off while it does, and fights on once it is over.
TEST_F(JourneyValeLessons, TheSwordhandDoesNotStrikeAHeroTheBagLessonHolds) {
  ASSERT_NO_FATAL_FAILURE(EnterAt(engine::Vec3(-7, 0.2f, 3.5f)));
  ASSERT_TRUE(WaitUntil([] { return Shown<FightTutorialPopUp>() != nullptr; }, 15)) << "the swordhand's lesson";
  ReadTheFightLesson();
  ASSERT_FALSE(Shown<FightTutorialPopUp>());
  ASSERT_TRUE(WaitUntil([] { return Swordhand() && Swordhand()->AI_Behaviour->CurrentNumericState == 0; }, 5))
      << "the swordhand fights once her lesson is read";
  Wait(1);
  ASSERT_TRUE(WalkTo(kSatchel, 1.0f, 20, [] { return Shown<TutorialPopUp>() != nullptr; }));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 3)) << "the satchel starts the lesson";
  auto* bag = Shown<TutorialPopUp>();
  EXPECT_TRUE(Hero()->cantControll) << "the bag lesson holds the warden";
  // No input for twelve seconds: the warden stands unharmed while the lesson holds it.
  const int health = Hero()->StatComponent->Health().Current;
  Wait(12);
  EXPECT_FALSE(Hero()->dead) << "the warden was struck down while the bag lesson held it";
  EXPECT_GE(Hero()->StatComponent->Health().Current, health) << "the swordhand struck a warden held by a lesson";
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    TapOn(bag, "Highlight");
    Wait(0.15f);
  }
  ASSERT_FALSE(Shown<TutorialPopUp>()) << "the bag lesson ends, at step " << bag->currentTutorialPass;
  EXPECT_FALSE(Hero()->cantControll);
  EXPECT_TRUE(WaitUntil([] { return Swordhand() && Swordhand()->AI_Behaviour->CurrentNumericState == 0; }, 5))
      << "she fights on once the bag lesson is over";
}

/// A warden saved at the satchel meets the bag lesson as it comes in, and the swordhand's round brings her to it:
/// her lesson waits until the bag lesson is over, rather than opening under its shade, where its Next takes no tap,
/// and then its Next leads it to its end and the warden walks.
TEST_F(JourneyValeLessons, TheFightLessonWaitsForTheBagLessonAndItsNextLeadsOn) {
  ASSERT_NO_FATAL_FAILURE(EnterAt(engine::Vec3(kSatchel.x, 0.2f, kSatchel.z)));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 5)) << "the satchel starts the lesson";
  auto* bag = Shown<TutorialPopUp>();
  // Her round brings her within reach of the satchel in a few seconds.
  ASSERT_TRUE(WaitUntil(
      [] { return Swordhand() && FlatDistance(Swordhand()->MovementComponent->CurrentPosition(), HeroAt()) < 4; }, 15))
      << "the swordhand comes by the satchel";
  Wait(3);
  Screenshot("lessons_bag_and_swordhand");
  EXPECT_FALSE(Shown<FightTutorialPopUp>()) << "the fight lesson opened under the bag lesson's shade";
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    TapOn(bag, "Highlight");
    Wait(0.15f);
  }
  ASSERT_FALSE(Shown<TutorialPopUp>()) << "the bag lesson ends, at step " << bag->currentTutorialPass;
  if (auto* inventory = Shown<InventoryPopUp>()) TapOn(inventory, "Frame/Close");
  ASSERT_TRUE(WaitUntil([] { return Shown<FightTutorialPopUp>() != nullptr; }, 10))
      << "the swordhand challenges the warden once the bag lesson is over";
  Wait(0.5f);
  Screenshot("lessons_fight_after_bag");
  EXPECT_TRUE(Hero()->cantControll) << "her lesson holds the warden";
  ReadTheFightLesson();
  EXPECT_FALSE(Shown<FightTutorialPopUp>()) << "Next leads the fight lesson to its end";
  EXPECT_TRUE(hud_->FightPadEnabled()) << "the lesson gives the pad";
  EXPECT_FALSE(Hero()->cantControll);
  const engine::Vec3 before = HeroAt();
  engine::InputScript walk;
  walk.At(0).KeyDown(KeyCode::W).At(30).KeyUp(KeyCode::W);
  Play(walk);
  Wait(0.8f);
  EXPECT_GT(FlatDistance(HeroAt(), before), 0.5f) << "W moves the warden";
}

/// The swordhand's challenge waits for the end of the bag lesson by one hook on it, whatever happens meanwhile: met
/// again she hooks no second one, and her fight called off or she herself gone takes hers away; the lesson drops what
/// it ran.
TEST_F(JourneyValeLessons, TheSwordhandWaitsForTheBagLessonByOneHookAndTakesItAwayWhenTheFightIsOff) {
  ASSERT_NO_FATAL_FAILURE(EnterAt(engine::Vec3(kSatchel.x, 0.2f, kSatchel.z)));
  ASSERT_TRUE(WaitUntil([] { return Shown<TutorialPopUp>() != nullptr; }, 5)) << "the satchel starts the lesson";
  auto* bag = Shown<TutorialPopUp>();
  // The satchel's own hook puts it away at the lesson's end.
  const std::size_t satchel = bag->Completed.Count();
  ASSERT_TRUE(WaitUntil([&] { return bag->Completed.Count() == satchel + 1; }, 20))
      << "the swordhand comes by the satchel and waits for the lesson's end";
  const std::string hero = PlayerEntity::MainCharacterGUID();
  // The warden stays in her reach: her aggro asks her again and again to fight it.
  for (int again = 0; again < 3; ++again) {
    Swordhand()->WantFightCallback(hero, true);
    Wait(0.2f);
  }
  EXPECT_EQ(bag->Completed.Count(), satchel + 1) << "a challenge made again hooks the lesson's end again";
  // Her target given up, as a fight's leash gives it up: the challenge is off, and its hook with it.
  Swordhand()->TargetCanceled();
  EXPECT_EQ(bag->Completed.Count(), satchel) << "a challenge called off still waits for the lesson's end";
  Swordhand()->WantFightCallback(hero, true);
  EXPECT_EQ(bag->Completed.Count(), satchel + 1) << "challenged anew, she waits anew";
  // Gone from the vale while she waits: nothing of hers stays on the lesson.
  EntityManager::Current()->RemoveControlledEntity("Swordhand");
  Wait(0.2f);
  ASSERT_FALSE(Swordhand());
  EXPECT_EQ(bag->Completed.Count(), satchel) << "the swordhand's hook outlived her";
  for (int press = 0; press < 15 && Shown<TutorialPopUp>(); ++press) {
    TapOn(bag, "Highlight");
    Wait(0.15f);
  }
  ASSERT_FALSE(Shown<TutorialPopUp>()) << "the bag lesson ends, at step " << bag->currentTutorialPass;
  EXPECT_TRUE(bag->Completed.Empty()) << "the lesson keeps what it ran at its end";
  Wait(1);
  EXPECT_FALSE(Shown<FightTutorialPopUp>()) << "a challenge of a swordhand gone was made";
  EXPECT_FALSE(Hero()->cantControll);
}

}  // namespace

// The road on from the keep, as a player plays it: a warden who has ended the barrow's quest takes a task from
// each giver of Tarn Keep, and each task leads through the game's own travel windows to its place: the siege of the
// Eastgate and the pit, fought and reported for gold and Tarn Marks, and the wyvern's lair, where she wakes.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/label.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/online/show_inst_travel.hpp"
#include "game/ui/hud/online/siege_registration_window.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/windows/pop_up_loot_preview.hpp"
#include "game/world/boss/interactive_boss_fight.hpp"
#include "tests/game/campaign_journeys/campaign_play.hpp"

namespace {

using Op = PlayerEntityOperator;

/// The quests of the road: the siege, the pit and the wyvern.
constexpr int kSiegeQuest = 11;
constexpr int kPitQuest = 12;
constexpr int kWyvernQuest = 13;
/// The currencies that the road pays in besides gold: the muster's marks and the siege's coins.
constexpr std::uint32_t kMarks = 69453;
constexpr std::uint32_t kCoins = 61023;
constexpr std::uint32_t kDraught = 1102;
/// The keep: Master Hale, the muster sergeant, the pit keeper, the scout and the keepers of passages and travel.
constexpr engine::Vec3 kHale{7.6f, 0, -2.6f};
constexpr engine::Vec3 kSergeant{8, 0, 6};
constexpr engine::Vec3 kMuster{8, 0, 3};
constexpr engine::Vec3 kPitKeeper{14, 0, -6};
constexpr engine::Vec3 kPitReport{14, 0, -3};
constexpr engine::Vec3 kScout{-14, 0, -6};
constexpr engine::Vec3 kPassages{15, 0, 7};
constexpr engine::Vec3 kTravelHub{-8, 0, 6};
/// The siege's horn, the pit's keeper, the vale's road altar, the wyvern's fog and the Ashen Road's shrine.
constexpr engine::Vec3 kHorn{0, 0, 40};
constexpr engine::Vec3 kPitExit{4, 0, -9};
constexpr engine::Vec3 kRoadAltar{24, 0, -30};
constexpr engine::Vec3 kWyvernFog{10, 0, 20};
constexpr engine::Vec3 kAshenShrine{1.5f, 0, 6};
/// Where the warden stands after the wyvern's fall, where the scout hears of it, and her place in the beaten list.
constexpr engine::Vec3 kLairExit{10, 0, 15};
constexpr engine::Vec3 kScoutReport{-14, 0, -3};
constexpr int kWyvernBoss = 3;

class JourneyCampaignRoad : public campaign_play::CampaignPlay {
 protected:
  /// Boots offline and enters the keep from the lobby with a prepared save: a warden made as the creator makes one,
  /// whose record says what the vale and the barrow gave it (the first quest and the barrow's ended, the knight
  /// beaten, the vale's shrines and the keep known, the barrow's sphere, experience to level ten, gold, draughts on
  /// the first quick slot) and that it last stood in the keep's yard.
  void EnterPrepared() {
    ASSERT_NO_FATAL_FAILURE(EnterKeep(0, "Maren", [] {
      for (int quest : {0, 3}) {
        Op::ProgressQuest(quest, 0, 0);
        Op::RemoveQuest(quest, false, false);
      }
      Op::SendBosses(1);
      for (int point : {1, 2, -1, 10}) Op::CheckSendKcps(point);
      std::string guid = PlayerEntity::MainCharacterGUID();
      auto attributes = AppHelper::CharacterBalance()->ClassInfo[0].CharCharacteristics.GetClassInfo();
      for (int attribute : {0, 3, 4}) attributes[static_cast<std::size_t>(attribute)] += 9;
      PlayerSaveHandler::SetLvl(guid, 10);
      PlayerSaveHandler::UploadCharacteristics(guid, attributes, 0, {});
      Op::AddGold(900);
      Op::AddItemInInventory(3601, 0, 1, true);
      Op::AddItemInInventory(kDraught, 0, 8, true);
      Op::SetBindConsumePanel(0, Op::GetItem(kDraught));
      Op::SendPosition(engine::Vec3(0, 0.5f, -8), 1);
    }));
  }

  static std::uint32_t Gold() { return PlayerEntity::CurrentCharacter->GetGold; }
  static bool Completed(int quest) {
    auto& done = Op::CompletedQuests();
    return std::find(done.begin(), done.end(), quest) != done.end();
  }
  /// Taps choice `index` of the titled menu that is open.
  void Choose(std::size_t index) {
    auto* menu = Shown<ShowBySelectedWindow>();
    ASSERT_TRUE(menu) << "a menu of choices is open";
    ASSERT_LT(index, menu->currentButtons.size());
    TapOn(&menu->currentButtons[index]->GetObject());
    Wait(0.4f);
  }
  /// The nearest living foe among the given GUIDs, or among every mob of the other side when none are given.
  static CharacterEntity* Nearest(const std::vector<std::string>& guids) {
    CharacterEntity* best = nullptr;
    for (const std::string& guid : guids) {
      auto* foe = Entity(guid);
      if (!foe || foe->dead) continue;
      if (!best || FlatDistance(foe->MovementComponent->CurrentPosition(), HeroAt()) <
                       FlatDistance(best->MovementComponent->CurrentPosition(), HeroAt()))
        best = foe;
    }
    return best;
  }
  /// Whether a foe has fallen: it was there once, and now it is dead or taken away.
  static std::function<bool()> Fallen(const std::string& guid) {
    auto seen = std::make_shared<bool>(false);
    return [guid, seen] {
      auto* foe = Entity(guid);
      *seen = *seen || foe != nullptr;
      return *seen && (!foe || foe->dead);
    };
  }
  /// Fights the wyvern as a player does: keeps the lock on her, rolls aside from a breath as it reaches the warden
  /// and from her blows as they fall, strikes while she is spent after a breath or idle, and drinks when hurt.
  /// False when the warden fell or the time ran out.
  bool FightWyvern(float seconds) {
    // A breath leaves her 0.4 s after she draws it and flies 18 m a second; a roll hides the warden for 0.9 s, and
    // her blows fall about half a second into each swing.
    constexpr float kRelease = 0.4f, kFlight = 18, kHidden = 0.9f, kBlowFalls = 0.3f, kSwing = 1.3f;
    auto over = Fallen("Wyvern");
    float spent = 0;
    auto pass = [&](float time) {
      Wait(time);
      spent += time;
    };
    int side = 1;
    constexpr float kDrinking = 2;
    float began = -1, rolled = -1, drunk = -kDrinking;
    bool pictured[2] = {false, false};
    while (spent < seconds) {
      if (over()) return true;
      if (Hero()->dead) return false;
      if (Shown<CharacteristicsTutorialPopUp>()) AnswerLevelLesson();
      auto* wyvern = dynamic_cast<ControllableCharacter*>(Entity("Wyvern"));
      if (!wyvern) {
        pass(0.2f);
        continue;
      }
      auto& health = *Hero()->StatComponent->BaseTickElements[StatComponent::kHealth];
      engine::Vec3 at = wyvern->MovementComponent->CurrentPosition();
      float apart = FlatDistance(HeroAt(), at);
      // The lock takes her once the eye has her in reach; until then the warden turns and goes to her.
      if (!Hero()->InfoComponent->TargetLocked) {
        if (apart < 14 && std::fabs(TurnToward(at)) < 25) {
          engine::InputScript lock;
          lock.At(0).Press(KeyCode::Q, 2);
          Play(lock);
          pass(0.2f);
          continue;
        }
        WalkTo(at, 10, 0.5f);
        spent += 0.5f;
        continue;
      }
      int event = wyvern->executionEventPQ;
      if (event == ControllableCharacter::kNone) {
        began = -1;
      } else if (began < 0) {
        began = spent;
        rolled = -1;
      }
      float into = began < 0 ? 0 : spent - began;
      bool breath = event == ControllableCharacter::kCast;
      // When to roll: a breath is rolled out of just before it arrives, a swing of blows as each falls.
      float due = breath ? std::max(0.1f, kRelease + apart / kFlight - kHidden / 2) : kBlowFalls;
      bool roll = began >= 0 && into >= due && (breath ? rolled < 0 : rolled < 0 || spent - rolled >= kSwing);
      if (roll) {
        rolled = spent;
        KeyCode aside = side > 0 ? KeyCode::D : KeyCode::A;
        side = -side;
        engine::InputScript dodge;
        dodge.At(0).KeyDown(aside).At(1).Press(KeyCode::Space, 3).At(24).KeyUp(aside);
        Play(dodge);
        pass(0.1f);
        if (breath && !pictured[0]) Screenshot("road_wyvern_breath");
        pictured[0] = pictured[0] || breath;
        continue;
      }
      // While a breath is on its way the warden waits; spent after it, idle or between her blows she is open.
      bool open = !breath || (rolled >= 0 && spent - rolled > kHidden / 2);
      // A draught is drunk when hurt, not again before the last one has done its work.
      int draughts = Op::CheckConsume(kDraught);
      if (health.Percent() < 0.5f && draughts > 0 && Shown<BindedConsumePopUP>() && open && spent - drunk > kDrinking &&
          Hero()->executionEventPQ == ControllableCharacter::kNone) {
        TapOn(Shown<BindedConsumePopUP>(), "Anchor/Bar/Slot0");
        pass(0.6f);
        if (Op::CheckConsume(kDraught) < draughts) drunk = spent;
        continue;
      }
      if (apart > 3.2f) {
        engine::InputScript close;
        close.At(0).KeyDown(KeyCode::W).At(8).KeyUp(KeyCode::W);
        Play(close);
        pass(0.05f);
        continue;
      }
      if (!open) {
        pass(0.05f);
        continue;
      }
      engine::InputScript strike;
      strike.At(0).Press(KeyCode::J, 2);
      Play(strike);
      pass(0.5f);
      if (!pictured[1] && wyvern->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent() < 0.5f) {
        pictured[1] = true;
        Screenshot("road_wyvern_half");
      }
    }
    return over();
  }
  /// Waits for the banner that a quest's step raises, and pictures it.
  void Banner(const std::string& picture) {
    EXPECT_TRUE(WaitUntil([] { return Shown<EventPopUp>() != nullptr; }, 3)) << "a banner tells of " << picture;
    Screenshot(picture);
  }
};

TEST_F(JourneyCampaignRoad, TheKeepsGiversLeadToTheSiegeThePitAndTheWyvernAndPayInGoldAndMarks) {
  ASSERT_NO_FATAL_FAILURE(EnterPrepared());
  potions_ = Op::CheckConsume(kDraught);
  Screenshot("road_keep");

  // Master Hale has a task now: the Eastgate's muster.
  ASSERT_TRUE(UseAt(kHale, "Trainer", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  Choose(Shown<ShowBySelectedWindow>()->currentButtons.size() - 1);
  ReadOn(1);
  ASSERT_TRUE(WaitUntil([] { return Shown<ShowBySelectedWindow>() != nullptr; }, 3)) << "Hale offers his tasks";
  Screenshot("road_hale_tasks");
  Choose(0);
  ReadOn(1);
  Agree();
  EXPECT_EQ(QuestTask(kSiegeQuest), 0) << "Hale's task is the siege";
  ReadOn();
  Banner("road_siege_taken");

  // The muster sergeant signs the warden on, and the muster's word pays the place.
  ASSERT_NO_FATAL_FAILURE(Report(kMuster, "road_sergeant"));
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kSiegeQuest) == 1; }, 3));
  std::uint32_t gold = Gold();
  int marks = Op::CheckConsume(kMarks);
  ASSERT_TRUE(UseAt(kSergeant, "SiegeKeeper", [] { return Shown<SiegeRegistrationWindow>() != nullptr; }));
  Screenshot("road_siege_registration");
  TapOn(Shown<SiegeRegistrationWindow>(), "Frame/Register");
  Agree();
  ASSERT_TRUE(ArriveIn("Eastgate")) << "the muster marches to the Eastgate";
  EXPECT_EQ(Gold(), gold) << "the task's entry is free";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kSiegeQuest) == 2; }, 5)) << "arriving is the registration done";
  Screenshot("road_eastgate");

  // The raiders' captains fall, and whatever of their company comes at the warden with them.
  const std::vector<std::string> forces = {"SiegeCaptain2", "SiegeCaptain5", "Bandit0",
                                           "Bandit1",       "Bandit3",       "Bandit4"};
  // They camp on both sides of the road: the warden goes from camp to camp and fights whoever comes at it.
  auto close = [&forces] {
    auto* foe = Nearest(forces);
    return foe && FlatDistance(foe->MovementComponent->CurrentPosition(), HeroAt()) < 20 ? foe : nullptr;
  };
  const engine::Vec3 camps[] = {{-24, 0, 0}, {24, 0, 0}};
  int camp = 0;
  for (int round = 0; round < 40 && QuestTask(kSiegeQuest) == 2 && !Hero()->dead; ++round) {
    if (close()) {
      Fight(
          close, [&] { return QuestTask(kSiegeQuest) != 2 || !close(); }, 90);
      continue;
    }
    if (WalkTo(camps[camp], 4, 40, [&] { return close() != nullptr; }) && !close()) camp = 1 - camp;
  }
  EXPECT_FALSE(Hero()->dead) << "the warden stands";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kSiegeQuest) == 3; }, 3)) << "both captains are the third task";
  Screenshot("road_captains_beaten");

  // The horn calls the siege lord out, whose fall ends the siege and sends the warden home.
  ASSERT_TRUE(UseAt(
      kHorn, "SiegeHorn", [] { return Entity("SiegeLord0boss") != nullptr; }, 60))
      << "the horn calls up the siege lord";
  Screenshot("road_siege_lord");
  int coins = Op::CheckConsume(kCoins);
  potions_ = Op::CheckConsume(kDraught);
  ASSERT_TRUE(Fight(
      [&] {
        return Nearest({"SiegeLord0boss", "Bandit0", "Bandit1", "Bandit3", "Bandit4"});
      },
      Fallen("SiegeLord0boss"), 300))
      << "the siege lord falls; warden dead " << Hero()->dead;
  EXPECT_GT(Op::CheckConsume(kCoins), coins) << "the siege pays in coins";
  Banner("road_siege_won");
  ASSERT_TRUE(ArriveIn("TarnKeep", 30)) << "the siege's end sends the warden home";
  EXPECT_EQ(QuestTask(kSiegeQuest), 4);
  gold = Gold();
  ASSERT_NO_FATAL_FAILURE(Report(kHale, "road_hale_eastgate"));
  ASSERT_TRUE(WaitUntil([] { return Completed(kSiegeQuest); }, 3)) << "the report ends the siege's quest";
  EXPECT_GE(Gold(), gold + 500);
  EXPECT_EQ(Op::CheckConsume(kMarks), marks + 15) << "the muster pays in Tarn Marks";
  Banner("road_siege_reward");

  // The pit keeper wants a fighter, and hands over the seal that opens the way down.
  ASSERT_TRUE(UseAt(kPitKeeper, "PitKeeper", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  Choose(0);
  ReadOn(2);
  Agree();
  EXPECT_EQ(QuestTask(kPitQuest), 0);
  EXPECT_GE(Op::CheckConsume(20450), 1) << "the pit keeper's seal";
  ReadOn();
  ASSERT_TRUE(UseAt(kPassages, "instance_keeper", [] { return Shown<ShowInstTravel>() != nullptr; }));
  auto* passages = Shown<ShowInstTravel>();
  ASSERT_TRUE(WaitUntil([&] { return passages->opened; }, 3));
  ASSERT_EQ(passages->currentButtons.size(), passages->compareKeysTP.size());
  TapOn(&passages->currentButtons.back()->GetObject());
  Wait(0.3f);
  Screenshot("road_passage_to_the_pit");
  TapOn(passages, "Frame/Travel");
  Agree();
  ASSERT_TRUE(ArriveIn("TrainingGrounds")) << "the passage leads down into the pit";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kPitQuest) == 1; }, 5)) << "going down is the first task done";
  EXPECT_EQ(Op::CheckConsume(20450), 0) << "the seal is spent";
  ASSERT_TRUE(WaitUntil([] { return Entity("PitChampion") != nullptr; }, 10)) << "the champion waits in the pit";
  Screenshot("road_pit");
  potions_ = Op::CheckConsume(kDraught);
  ASSERT_TRUE(Fight([] { return Entity("PitChampion"); }, Fallen("PitChampion"), 240))
      << "the champion falls; warden dead " << Hero()->dead;
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kPitQuest) == 2; }, 3));
  Screenshot("road_pit_won");
  ASSERT_TRUE(UseAt(kPitExit, "PitKeeper", [] { return Shown<ShowBySelectedWindow>() != nullptr; }))
      << "the pit's keeper sends fighters home";
  Choose(0);
  ASSERT_TRUE(ArriveIn("TarnKeep")) << "and home is the keep";
  gold = Gold();
  marks = Op::CheckConsume(kMarks);
  ASSERT_NO_FATAL_FAILURE(Report(kPitReport, "road_pit_report"));
  ASSERT_TRUE(WaitUntil([] { return Completed(kPitQuest); }, 3));
  EXPECT_GE(Gold(), gold + 300);
  EXPECT_EQ(Op::CheckConsume(kMarks), marks + 10);
  // The pit's task is done for good: asked again, the keeper has nothing more, neither task nor seal.
  ASSERT_TRUE(UseAt(kPitKeeper, "PitKeeper", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  Choose(0);
  ASSERT_TRUE(Shown<DialoguePopUp>()) << "the keeper answers";
  EXPECT_EQ(Shown<DialoguePopUp>()->textField->Text(), AppHelper::Localization()->Text("noqv"));
  EXPECT_EQ(QuestTask(kPitQuest), -1);
  EXPECT_EQ(Op::CheckConsume(20450), 0);
  ReadOn();

  // The scout's word of the wyvern; the road altar in the vale leads to her.
  ASSERT_TRUE(UseAt(kScout, "Scout", [] { return Shown<ShowBySelectedWindow>() != nullptr; }));
  Choose(0);
  ReadOn(2);
  Agree();
  EXPECT_EQ(QuestTask(kWyvernQuest), 0);
  ReadOn();
  ASSERT_TRUE(UseAt(kTravelHub, "TravelHub", [] { return Shown<ShowGlobalTravel>() != nullptr; }));
  auto* travel = Shown<ShowGlobalTravel>();
  TapOn(&travel->currentButtons.front()->GetObject());
  Wait(0.3f);
  Screenshot("road_travel_to_the_vale");
  TapOn(travel, "Frame/Travel");
  ASSERT_TRUE(ArriveIn("Greywater")) << "the travel map leads back to the vale's gate";
  ASSERT_TRUE(UseAt(
      kRoadAltar, "RoadAltar", [] { return Shown<PopUpLootPreview>() != nullptr; }, 60))
      << "the road altar asks its offering";
  Screenshot("road_altar");
  int draughts = Op::CheckConsume(kDraught);
  TapOn(&Shown<PopUpLootPreview>()->TakeButton->GetObject());
  ASSERT_TRUE(ArriveIn("AshenRoad")) << "the altar's road leads to the Ashen Road";
  EXPECT_EQ(Op::CheckConsume(kDraught), draughts - 2) << "the offering is paid";
  ASSERT_TRUE(WaitUntil([] { return QuestTask(kWyvernQuest) == 1; }, 5)) << "the altar's road is the first task";
  Screenshot("road_ashen_road");

  // The waystone has a shrine, the way home from the Ashen Road.
  ASSERT_TRUE(UseAt(
      kAshenShrine, "Shrine20", [] { return Shown<ArenaRegistrationWindow>() != nullptr; }, 60))
      << "the waystone has a shrine";
  Screenshot("road_ashen_shrine");
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Close");
  Wait(0.5f);

  // The fog before the lair, walked up to from the road in front of it: the spirits speak and the wyvern wakes.
  ASSERT_TRUE(WalkTo(kLairExit, 1.2f, 40));
  ASSERT_TRUE(UseAt(
      kWyvernFog, "WyvernFog", [] { return Hero()->InBossFight; }, 60))
      << "the fog lets the warden in";
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 10)) << "the spirits speak";
  Screenshot("road_wyvern_spirits");
  ReadOn(2);
  ASSERT_TRUE(WaitUntil([] { return Entity("Wyvern") && !Entity("Wyvern")->dead; }, 10));
  Wait(1);
  Screenshot("road_wyvern");
  EXPECT_EQ(QuestTask(kWyvernQuest), 1) << "her fall is what the quest asks next";

  // The fight: the warden rolls out of her breath, strikes between and drinks what the altar left.
  ASSERT_TRUE(FightWyvern(300)) << "the wyvern falls; warden dead " << Hero()->dead;
  EXPECT_EQ(QuestTask(kWyvernQuest), 2) << "her fall is the second task";
  // The screen goes dark, the warden stands outside the lair, and the spirits' closing line follows.
  ASSERT_TRUE(WaitUntil([] { return Shown<DialoguePopUp>() != nullptr; }, 20)) << "the spirits' closing line";
  EXPECT_LT(FlatDistance(HeroAt(), kLairExit), 1.5f) << "the warden is put outside the lair";
  Screenshot("road_wyvern_won");
  ReadOn();
  auto& beaten = Op::weKnowBossProgress;
  EXPECT_NE(std::find(beaten.begin(), beaten.end(), kWyvernBoss), beaten.end()) << "her defeat is recorded";

  // Home by the waystone's shrine, and the scout hears of it. A foe of the road that hunts the warden to the shrine
  // strikes it while it chooses, and a struck warden is not taken down: the shrine only closes. So the warden first
  // fights off whatever hunts it, as a player would, and sees to it again once the shrine is open.
  auto hunter = [] { return Hunter(20); };
  for (int tries = 0; tries < 3; ++tries) {
    ASSERT_TRUE(Fight(
        hunter, [hunter] { return !hunter(); }, 90))
        << "the warden fights off what hunts it";
    ASSERT_TRUE(UseAt(
        kAshenShrine, "Shrine20", [] { return Shown<ArenaRegistrationWindow>() != nullptr; }, 60));
    if (!hunter()) break;
    TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Close");
    Wait(0.3f);
  }
  TapOn(Shown<ArenaRegistrationWindow>(), "Frame/Descent");
  Agree();
  ASSERT_TRUE(ArriveIn("TarnKeep")) << "the descent ends in the keep";
  gold = Gold();
  marks = Op::CheckConsume(kMarks);
  int level = Op::MainLvL();
  std::uint32_t experience = PlayerEntity::CurrentCharacter->CurrentExp;
  ASSERT_NO_FATAL_FAILURE(Report(kScoutReport, "road_scout_report"));
  ASSERT_TRUE(WaitUntil([] { return Completed(kWyvernQuest); }, 3)) << "the report ends the wyvern's quest";
  EXPECT_EQ(Gold(), gold + 600);
  EXPECT_EQ(Op::CheckConsume(kMarks), marks + 25) << "the scout pays in Tarn Marks";
  EXPECT_EQ(Op::MainLvL(), level);
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, experience + 2500);
  Banner("road_wyvern_reward");
}

}  // namespace

// Pictures of the HUD and its windows with real data in them, on the real content, saved to build/screenshots/
// when the run draws (TARNMAIN_JOURNEY_PIXELS=1).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/audio/video_player.hpp"
#include "engine/core/log.hpp"
#include "engine/host/host.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/graphics.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/preview_location_pop_up.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/controls/touch_element.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/online/search_worlds_pop_up.hpp"
#include "game/ui/hud/online/show_inst_travel.hpp"
#include "game/ui/hud/online/siege_registration_window.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/ui_button_bind_pop_up.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/hud/windows/class_master_pop_up.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/hud/windows/interactiov_pop_up.hpp"
#include "game/ui/windows/inventory_pop_up.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "tests/support/offline_hero.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

/// Boots the game to its first state and leaves the HUD's windows to the test. Errors that name the HUD's own
/// windows and templates fail the test; the rest of the interface is not this test's business.
class JourneyInterfaceHud : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error) return;
      std::lock_guard lock(mutex_);
      errors_.emplace_back(line);
    });
    host_ = std::make_unique<engine::Host>("tarnmain", "hud-pictures");
    auto& options = host_->MutableOptions();
    options.dataDir = data_ / "data";
    options.seed = 1;
    options.width = width;
    options.height = height;
    pixels_ = draws || std::getenv("TARNMAIN_JOURNEY_PIXELS") != nullptr;
    ASSERT_TRUE(host_->Open(pixels_ ? engine::HostMode::Offscreen : engine::HostMode::Headless));
    engine::Scenes::Load("Boot");
    // Loads read their files off the main thread while this clock runs faster than real time; each check lets
    // them finish first.
    ASSERT_TRUE(host_->StepUntil(testing_support::GameReady, 30, kFrame));
    Wait(0.5f);
    MakeCharacter();
  }

  void TearDown() override {
    host_->Close();
    host_.reset();
    engine::Log::SetListener(nullptr);
    for (auto& error : errors_)
      for (const char* mine :
           {"GamePlayWindow", "ArenaResultWindow", "EventPopUp", "DialoguePopUp", "BindedConsumePopUP",
            "StatusInvadePopUp", "DeathWindow", "AttuneSpellsWindow", "templates/ui/hud"})
        EXPECT_EQ(error.find(mine), std::string::npos) << error;
  }

  void MakeCharacter() {
    auto character = std::make_shared<CharInfo>();
    character->GUID = "hud-pictures";
    character->Name = "Ann";
    character->AttunedSpells = {0, 3, 7, -1, 12, -1};
    character->FreePoints = 2;
    character->CharacterSpells = {0, 3, 7, 12, 2, 5, 9};
    character->CharacterSpellsLevels = {0, 2, 1, 0, 0, 1, 0};
    PlayerEntity::CurrentCharacter = character;
    auto calculator = std::make_shared<CharacterCalculator>();
    std::vector<std::int32_t> attributes = {5, 5, 5, 5, 5, 4, 3, 3};
    calculator->SetCharacteristics(std::make_shared<CharCharacteristics>(12, attributes, attributes));
    PlayerEntity::CharacterCalcr = calculator;
    PlayerEntityOperator::getCExp = "37.5";
    PlayerEntityOperator::percentExp = 0.375f;
  }

  void Wait(float seconds) { host_->Step(kFrame, std::max(1, static_cast<int>(seconds / kFrame + 0.5f))); }

 public:
  void Pass(float seconds) { Wait(seconds); }
  void Picture(const std::string& name) { Screenshot(name); }

 protected:
  void Screenshot(const std::string& name) {
    if (!pixels_) return;
    engine::Graphics::SaveScreenshot(engine::Host::ExecutableDir() + "/../screenshots/" + name + ".png");
  }

  int width = 1280;
  int height = 720;
  /// Draws whether or not the run saves pictures: set it before SetUp runs for a case that looks at the screen.
  bool draws = false;

 private:
  testing_support::ScratchFolder data_;
  std::unique_ptr<engine::Host> host_;
  bool pixels_ = false;
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

/// A widget's rectangle in UI world units: left, bottom, right, top.
struct Box {
  float left, bottom, right, top;
  bool Meets(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
  bool Holds(const Box& o) const { return left <= o.left && o.right <= right && bottom <= o.bottom && o.top <= top; }
};
Box BoxOf(const engine::Widget& widget) {
  engine::Vec3 corners[4];
  widget.WorldCorners(corners);
  return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}
Box BoxOf(engine::Object* object) {
  auto* widget = object ? object->GetComponent<engine::Widget>() : nullptr;
  EXPECT_TRUE(widget);
  return widget ? BoxOf(*widget) : Box{0, 0, 0, 0};
}
bool Under(const engine::Object* object, const engine::Object* ancestor) {
  for (; object; object = object->Parent())
    if (object == ancestor) return true;
  return false;
}

/// What comes over the HUD together stays clear of what it must not hide: the event banner and the place banner
/// (a beaten trial gives both at once), the sprint tip and every control of the HUD and its quick-use bar.
void ExpectTheHudsBannersAndTipLeaveEachOtherClear(UISingleton& windows, const std::string& shape) {
  auto* hud = windows.ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  auto* place = windows.ShowPopUp<PreviewLocationPopUp>();
  auto* banner = windows.ShowPopUp<EventPopUp>();
  ASSERT_TRUE(place && banner);
  place->Show("The first trial is passed");
  banner->OpenView("The Mill on the Tarn", "Ask the miller what the river brought", "-", false);
  ASSERT_TRUE(place->bg);
  for (auto& line : banner->uILabels)
    EXPECT_FALSE(BoxOf(*line).Meets(BoxOf(*place->bg))) << shape << ": a banner line runs into the place banner";

  ASSERT_FALSE(hud->dtapPieces.empty());
  auto* tip = hud->dtapPieces[0].Get();
  hud->dtapStep = 0;
  hud->EnableDtap();
  ASSERT_TRUE(tip && tip->ActiveInHierarchy());
  Box tipBox = BoxOf(tip->Find("Panel"));
  auto* bar = windows.GetWindow<BindedConsumePopUP>();
  ASSERT_TRUE(bar && bar->opened);
  for (engine::Object* window : {&hud->GetObject(), &bar->GetObject()})
    for (auto* widget : window->GetComponentsInChildren<engine::Widget>()) {
      auto& object = widget->GetObject();
      // The vignettes, the camera zone and other full-screen layers lie under everything by design.
      if (Under(&object, tip) || widget->Width() >= 1000 || widget->Height() >= 1000) continue;
      EXPECT_FALSE(BoxOf(*widget).Meets(tipBox)) << shape << ": the sprint tip covers " << object.Name();
    }

  // An NPC who gives a quest talks on with the HUD open again, and so with the tip shown afresh: his lines and
  // their next button must not lie over it.
  auto* dialogue = windows.ShowPopUp<DialoguePopUp>();
  ASSERT_NE(dialogue, nullptr);
  dialogue->SetTextPull({"npc_hermit", "npc_hermit"}, {"dlg_hermit_0", "dlg_hermit_0"}, nullptr);
  EXPECT_TRUE(tip->ActiveInHierarchy()) << shape << ": the NPC's lines leave the HUD as it is";
  EXPECT_FALSE(BoxOf(dialogue->GetObject().Find("Box")).Meets(tipBox)) << shape << ": the NPC's lines cover the tip";
  dialogue->Close();
}

/// The top of the screen in a siege: the boss bar of the summoner's forces, the notice of a fallen captain, the
/// banner of a quest step, the name of a place and the sprint tip of a fresh hero can all be up at once, and none of
/// them may run into another or into the HUD's bars and buttons beside them.
void ExpectTheBossBarNoticeAndBannersStayApart(UISingleton& windows, const std::string& shape) {
  auto* hud = windows.ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->OnDrawHPbar("siegeforces", nullptr));
  auto* notice = windows.ShowPopUp<MiniWarningPopUp>();
  auto* banner = windows.ShowPopUp<EventPopUp>();
  auto* place = windows.ShowPopUp<PreviewLocationPopUp>();
  ASSERT_TRUE(notice && banner && place && notice->messageField && place->bg);
  notice->Show("A captain has fallen!");
  banner->OpenView("The Siege of Eastgate", "Break the captains of the siege", "Then sound the horn", false);
  place->Show("Eastgate");
  auto& boss = hud->BossLbl->GetObject();
  ASSERT_TRUE(boss.ActiveInHierarchy());
  std::vector<std::pair<std::string, Box>> pieces;
  for (const char* part : {"Title", "Name", "Bar/Back", "Damage"})
    pieces.emplace_back(std::string("the boss bar's ") + part, BoxOf(boss.Find(part)));
  pieces.emplace_back("the notice", BoxOf(*notice->messageField));
  pieces.emplace_back("the event banner", BoxOf(banner->GetObject().Find("Banner")));
  pieces.emplace_back("the place banner", BoxOf(*place->bg));
  ASSERT_FALSE(hud->dtapPieces.empty());
  auto* tip = hud->dtapPieces[0].Get();
  ASSERT_TRUE(tip && tip->ActiveInHierarchy()) << shape << ": a fresh hero's HUD opens with the sprint tip";
  pieces.emplace_back("the sprint tip", BoxOf(tip->Find("Panel")));
  // And the HUD's own pieces at that height: the experience bar under the hero's bars, and the class button of a
  // hero past level ten.
  auto& top = hud->GetObject();
  ASSERT_TRUE(top.Find("Top/Class")->ActiveInHierarchy()) << shape << ": a hero of level 12 has the class button";
  pieces.emplace_back("the experience bar", BoxOf(top.Find("Bars/Exp/Back")));
  pieces.emplace_back("the class button", BoxOf(top.Find("Top/Class")));
  for (std::size_t a = 0; a < pieces.size(); ++a)
    for (std::size_t b = a + 1; b < pieces.size(); ++b) {
      // The boss bar's own pieces are laid out together; only different messages must keep apart.
      if (pieces[a].first.rfind("the boss bar", 0) == 0 && pieces[b].first.rfind("the boss bar", 0) == 0) continue;
      EXPECT_FALSE(pieces[a].second.Meets(pieces[b].second))
          << shape << ": " << pieces[a].first << " runs into " << pieces[b].first;
    }
  // All of them stay on the screen.
  auto* root = engine::UIRoot::Main();
  ASSERT_NE(root, nullptr);
  auto half = root->ScreenSizeInDesignPixels() * root->PixelSizeInWorld() * 0.5f;
  auto centre = root->GetObject().Position();
  Box visible{centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
  for (auto& [name, box] : pieces) EXPECT_TRUE(visible.Holds(box)) << shape << ": " << name << " is cut off";
}

/// The layout editor's hint, over the dimmed HUD, lies over none of the HUD's pieces, of its quick-use bar or of
/// the editor's own controls, and stays on the screen.
void ExpectTheLayoutEditorsHintLeavesAllClear(UISingleton& windows, UIButtonBindPopUp& editor,
                                              const std::string& shape) {
  auto* hint = editor.GetObject().Find("Top/Hint");
  ASSERT_NE(hint, nullptr);
  const Box hintBox = BoxOf(hint);
  auto* hud = windows.GetWindow<GamePlayWindow>();
  auto* bar = windows.GetWindow<BindedConsumePopUP>();
  ASSERT_TRUE(hud && bar);
  for (engine::Object* window : {&hud->GetObject(), &bar->GetObject(), &editor.GetObject()})
    for (auto* widget : window->GetComponentsInChildren<engine::Widget>()) {
      auto& object = widget->GetObject();
      if (&object == hint || !object.ActiveInHierarchy() || widget->Width() >= 1000 || widget->Height() >= 1000)
        continue;
      EXPECT_FALSE(BoxOf(*widget).Meets(hintBox)) << shape << ": the hint lies over " << object.Path();
    }
  auto* root = engine::UIRoot::Main();
  ASSERT_NE(root, nullptr);
  auto half = root->ScreenSizeInDesignPixels() * root->PixelSizeInWorld() * 0.5f;
  auto centre = root->GetObject().Position();
  EXPECT_TRUE(Box({centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y}).Holds(hintBox))
      << shape << ": the hint is cut off";
}

/// The sprint tip goes by its own buttons: two taps on Next read both lines and put it away until the HUD opens
/// again; "Don't show again" puts it away for good. A lesson card over the HUD hides it while the card is up, so that
/// the card never leaves it half covered.
TEST_F(JourneyInterfaceHud, TheSprintTipGoesByItsButtonsAndWaitsUnderALessonCard) {
  auto* windows = UISingleton::Current();
  auto* hud = windows->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  ASSERT_EQ(hud->dtapPieces.size(), 3u);
  auto* tip = hud->dtapPieces[0].Get();
  auto* first = hud->dtapPieces[1].Get();
  auto* second = hud->dtapPieces[2].Get();
  ASSERT_TRUE(tip && first && second);
  auto tap = [this, tip](const char* button) {
    auto* widget = tip->Find(std::string("Panel/") + button)->GetComponent<engine::Widget>();
    ASSERT_TRUE(widget && widget->Root());
    engine::Vec2 point = widget->Root()->WorldToScreen(widget->WorldCenter()) *
                         engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize());
    engine::InputScript script;
    script.Tap(0, point);
    engine::Input::Play(script);
    Wait(0.5f);
  };
  auto reopen = [&] {
    hud->Close();
    ASSERT_EQ(windows->ShowWindow<GamePlayWindow>(), hud);
    Wait(0.2f);
  };

  Wait(0.5f);
  ASSERT_TRUE(tip->ActiveInHierarchy() && first->ActiveInHierarchy() && !second->ActiveInHierarchy());
  using Open = std::function<UIWindow*()>;
  for (const Open& open : {Open([windows] { return windows->ShowPopUp<FightTutorialPopUp>(); }),
                           Open([windows] { return windows->ShowPopUp<CharacteristicsTutorialPopUp>(); })}) {
    auto* card = open();
    ASSERT_NE(card, nullptr);
    Wait(0.2f);
    EXPECT_FALSE(tip->ActiveInHierarchy()) << card->GetObject().Name() << " leaves the tip peeking out";
    Screenshot("sprint_tip_under_" + card->GetObject().Name());
    card->Close();
    Wait(0.2f);
    EXPECT_TRUE(tip->ActiveInHierarchy()) << "the tip comes back once " << card->GetObject().Name() << " is gone";
  }

  tap("Next");
  EXPECT_TRUE(tip->ActiveInHierarchy() && second->ActiveInHierarchy() && !first->ActiveInHierarchy());
  tap("Next");
  EXPECT_FALSE(tip->ActiveInHierarchy()) << "two taps on Next end the tip";
  reopen();
  EXPECT_TRUE(tip->ActiveInHierarchy() && first->ActiveInHierarchy()) << "the next opening shows it afresh";

  tap("Hide");
  EXPECT_FALSE(tip->ActiveInHierarchy());
  EXPECT_FALSE(PlayerEntityOperator::CanShowDtap());
  reopen();
  EXPECT_FALSE(tip->ActiveInHierarchy()) << "\"Don't show again\" holds at the next opening";
}

TEST_F(JourneyInterfaceHud, TheHudWithABannerAndALine) {
  auto* windows = UISingleton::Current();
  auto* hud = windows->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  EXPECT_TRUE(hud->GetObject().ActiveInHierarchy());
  hud->EnableChat(true);
  hud->SendToChat("Bram: well met");
  hud->OnPopUsePreview({0, 0, 0}, "shrine-1", "icons", "control_shrine", "Rest at the shrine", nullptr);
  Wait(1);
  Screenshot("hud_1280x720");
  auto* banner = windows->ShowPopUp<EventPopUp>();
  ASSERT_NE(banner, nullptr);
  banner->OpenView("Level 12", "You grow stronger", "-", true);
  auto* dialogue = windows->ShowPopUp<DialoguePopUp>();
  ASSERT_NE(dialogue, nullptr);
  dialogue->SetTextOneShot("npc_hermit", "dlg_hermit_0");
  Wait(2);
  Screenshot("hud_banner_dialogue");
}

TEST_F(JourneyInterfaceHud, TheBannersAndTheSprintTipLeaveEachOtherAndTheControlsClear) {
  ExpectTheHudsBannersAndTipLeaveEachOtherClear(*UISingleton::Current(), "16:9");
  Wait(1);
  Screenshot("hud_banners_tip");
}

TEST_F(JourneyInterfaceHud, TheBossBarANoticeAndTheBannersKeepApartAtTheTop) {
  ExpectTheBossBarNoticeAndBannersStayApart(*UISingleton::Current(), "16:9");
  Wait(3.5f);
  Screenshot("hud_top_stack");
}

/// A new quest's banner and a short notice (a captain's fall in a siege) are passing messages: they show over the
/// HUD, and the windows a player reads and taps lie over them, the NPC's choice menu that offers the next quest right
/// after first of all, and the sheet of the first level that a siege's kills can bring.
TEST_F(JourneyInterfaceHud, PassingMessagesLieUnderTheWindowsThePlayerActsOn) {
  auto* windows = UISingleton::Current();
  auto* hud = windows->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  auto* banner = windows->ShowPopUp<EventPopUp>();
  auto* notice = windows->ShowPopUp<MiniWarningPopUp>();
  ASSERT_TRUE(banner && notice);
  banner->OpenView("Pelts for the Smith", "Bring the smith five wolf pelts", "-", true);
  notice->Show("A captain has fallen!");
  auto* menu = windows->ShowPopUp<ShowBySelectedWindow>();
  ASSERT_NE(menu, nullptr);
  menu->SetButtons("Tasks", {"Trouble on the Road", "A Light at the Shrine"}, {[] {}, [] {}});
  auto depth = [](UIWindow* window) { return window->GetObject().GetComponent<engine::Panel>()->Depth(); };
  for (UIWindow* message : {static_cast<UIWindow*>(banner), static_cast<UIWindow*>(notice)}) {
    EXPECT_GT(depth(message), depth(hud)) << message->GetObject().Name() << " lies under the HUD";
    for (auto* window : std::initializer_list<UIWindow*>{
             menu, windows->ShowPopUp<DialoguePopUp>(), windows->ShowPopUp<InventoryPopUp>(),
             windows->ShowPopUp<QuestLogWindow>(), windows->ShowPopUp<CharacteristicsTutorialPopUp>()}) {
      ASSERT_NE(window, nullptr);
      EXPECT_GT(depth(window), depth(message))
          << message->GetObject().Name() << " lies over " << window->GetObject().Name();
    }
  }
  Wait(0.5f);
  Screenshot("notice_under_sheet");
  windows->GetWindow<CharacteristicsTutorialPopUp>()->Close();
  windows->GetWindow<QuestLogWindow>()->Close();
  windows->GetWindow<InventoryPopUp>()->Close();
  windows->GetWindow<DialoguePopUp>()->Close();
  Wait(2);
  Screenshot("quest_offer_banner");
}

TEST_F(JourneyInterfaceHud, TheTipScreen) {
  auto* loading = UISingleton::Current()->ShowPopUp<ArenaResultWindow>();
  ASSERT_NE(loading, nullptr);
  int loaded = 0;
  loading->ScreenLoaded += [&loaded] { ++loaded; };
  loading->LoadScreen();
  EXPECT_EQ(loaded, 0) << "a load never completes inside the request";
  Wait(0.2f);
  EXPECT_EQ(loaded, 1);
  Screenshot("tips_1280x720");
}

TEST_F(JourneyInterfaceHud, TheDeathWindowAtLevelTwelve) {
  auto* windows = UISingleton::Current();
  ASSERT_NE(windows->ShowWindow<GamePlayWindow>(), nullptr);
  auto* death = windows->ShowWindow<DeathWindow>();
  ASSERT_NE(death, nullptr);
  int returned = 0;
  death->ShowButtonReturn([&returned] { ++returned; });
  death->ShowRessWindow(false);
  Wait(7.5f);
  Screenshot("death_1280x720");
  death->ShowButtonRessurect([] {});
  Wait(0.5f);
  Screenshot("death_ress_1280x720");
}

TEST_F(JourneyInterfaceHud, TheAttunementWindowFromTheHud) {
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->OpenMMWindow();
  auto* attune = UISingleton::Current()->GetWindow<AttuneSpellsWindow>();
  ASSERT_NE(attune, nullptr);
  ASSERT_TRUE(attune->opened);
  EXPECT_EQ(attune->avaliableSpellButtons.size(), 7u);
  attune->ShowSpellInfoAvaliable(3);
  Wait(1);
  Screenshot("attune_1280x720");
  attune->ShowSpellInfoAvaliable(2);
  attune->AttuneSpellBeging(0);
  Wait(0.3f);
  Screenshot("attune_choose_slot");
}

TEST_F(JourneyInterfaceHud, TheShrineMenuAndTravel) {
  auto* windows = UISingleton::Current();
  ASSERT_NE(windows->ShowWindow<GamePlayWindow>(), nullptr);
  auto* shrine = windows->ShowPopUp<ArenaRegistrationWindow>();
  ASSERT_NE(shrine, nullptr);
  Wait(0.5f);
  Screenshot("shrine_menu");
  PlayerEntityOperator::weKnowCP = {-1, 1, 3, 10};
  shrine->GlobalTravel(0);
  auto* travel = windows->GetWindow<ShowGlobalTravel>();
  ASSERT_NE(travel, nullptr);
  EXPECT_TRUE(travel->opened);
  EXPECT_FALSE(shrine->opened);
  Wait(0.5f);
  Screenshot("shrine_travel");
  travel->DrawContext(2);
  Wait(0.3f);
  Screenshot("shrine_travel_unknown");
}

TEST_F(JourneyInterfaceHud, TheInstanceTravelAndTheSiege) {
  auto* windows = UISingleton::Current();
  ASSERT_NE(windows->ShowWindow<GamePlayWindow>(), nullptr);
  auto* quests = QuestSystem::Current();
  quests->working = true;
  auto* passages = windows->ShowPopUp<ShowInstTravel>();
  ASSERT_NE(passages, nullptr);
  EXPECT_EQ(passages->_tpd.size(), 4u) << "the three worlds and the pit";
  Wait(0.5f);
  Screenshot("instance_travel");
  passages->SClose();
  auto* siege = windows->ShowPopUp<SiegeRegistrationWindow>();
  ASSERT_NE(siege, nullptr);
  EXPECT_EQ(siege->indexForSiege, 0);
  Wait(0.5f);
  Screenshot("siege_registration");
}

TEST_F(JourneyInterfaceHud, TheWorldSearch) {
  auto* photon = PhotonManager::Current();
  if (!photon) photon = engine::Object::Create("Rooms")->AddComponent<PhotonManager>();
  for (const char* room : {"qelvan-0_Bram_14_21", "qelvan-0_Eda_31_5", "qelvan-1_Far_3_1", "qelvan-0_Cole_Ash_9_77"})
    photon->AVAILABLEROOMS.push_back({room});
  auto* search = UISingleton::Current()->ShowPopUp<SearchWorldsPopUP>();
  ASSERT_NE(search, nullptr);
  search->RefreshInner();
  Wait(1);
  EXPECT_EQ(search->currentCI.size(), 3u);
  Screenshot("world_search");
}

TEST_F(JourneyInterfaceHud, TheClassMasterOfAWarden) {
  PlayerEntityOperator::MasterClass = 1;
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->OpenClassWindow();
  auto* master = UISingleton::Current()->GetWindow<ClassMasterPopUp>();
  ASSERT_NE(master, nullptr);
  EXPECT_TRUE(master->opened);
  EXPECT_EQ(master->selectedClass, 4);
  EXPECT_EQ(master->spellsButtons.size(), 4u);
  Wait(1.5f);
  Screenshot("class_master");
  master->DrawSpellInfo(8);
  Wait(0.3f);
  Screenshot("class_master_spell");
}

/// The class master's window, drawn: what the screen shows of each order's video.
class JourneyInterfaceHudDrawn : public JourneyInterfaceHud {
 protected:
  JourneyInterfaceHudDrawn() { draws = true; }
};

/// Mean brightness (0 to 1) of the middle half of a widget's rectangle as the screen shows it, and of the same part
/// of the picture it holds.
struct Seen {
  float screen = 0, picture = 0;
};
Seen Brightness(const engine::RawImage& image) {
  engine::Image shot = engine::Graphics::CaptureScreen();
  engine::Vec3 corners[4];
  image.WorldCorners(corners);
  engine::Vec2 low = image.Root()->WorldToScreen(corners[0]), high = image.Root()->WorldToScreen(corners[2]);
  engine::IVec2 size = image.PictureSize();
  Seen seen;
  int samples = 0;
  for (float v = 0.25f; v < 0.75f; v += 0.02f)
    for (float u = 0.25f; u < 0.75f; u += 0.02f) {
      auto x = static_cast<int>(low.x + u * (high.x - low.x));
      auto y = shot.height - 1 - static_cast<int>(low.y + v * (high.y - low.y));
      engine::Color on = shot.Pixel(x, y);
      engine::Color held = image.Pixel(static_cast<int>(u * size.x), static_cast<int>((1 - v) * size.y));
      seen.screen += (on.r + on.g + on.b) / 3;
      seen.picture += (held.r + held.g + held.b) / 3;
      ++samples;
    }
  seen.screen /= static_cast<float>(samples);
  seen.picture /= static_cast<float>(samples);
  return seen;
}

TEST_F(JourneyInterfaceHudDrawn, EachOrdersVideoShowsInTheClassMastersWindowAsItWasMade) {
  PlayerEntityOperator::MasterClass = 0;
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->OpenClassWindow();
  auto* master = UISingleton::Current()->GetWindow<ClassMasterPopUp>();
  ASSERT_TRUE(master && master->opened && master->viewClassVideo && master->videoPlayer);
  const std::pair<int, const char*> orders[] = {{1, "warrior"}, {2, "ranger"}, {3, "mage"}};
  for (auto [order, name] : orders) {
    master->SelectContext(order);
    // The decoder opens the file on a thread of its own, in real time: as long as a busy machine takes.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!master->videoPlayer->IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
      Wait(0.05f);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(master->videoPlayer->IsPlaying()) << name;
    // Into the figure's moves, past the first second's idle.
    Wait(2);
    ASSERT_TRUE(master->viewClassVideo->HasPicture()) << name;
    Screenshot(std::string("class_master_") + name);
    Seen seen = Brightness(*master->viewClassVideo);
    // Nothing of the window lies over the picture: the screen shows it as bright as it was decoded.
    EXPECT_GT(seen.screen, 0.85f * seen.picture) << name << ": the video is veiled";
    // And the scene it shows is lit, not a figure lost in the dark.
    EXPECT_GT(seen.picture, 0.2f) << name << ": the video itself is dark";
  }
}

TEST_F(JourneyInterfaceHud, NoClassFollowsNoWindowOpens) {
  PlayerEntityOperator::MasterClass = 9;
  auto* master = UISingleton::Current()->ShowPopUp<ClassMasterPopUp>();
  ASSERT_NE(master, nullptr);
  EXPECT_FALSE(master->opened);
  EXPECT_FALSE(master->GetObject().ActiveSelf());
}

TEST_F(JourneyInterfaceHud, TheLayoutEditorMovesTheHudsControlsAtOnce) {
  auto* windows = UISingleton::Current();
  auto* hud = windows->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  auto& attack = hud->touchElements[GamePlayWindow::kAttack]->GetObject();
  engine::Vec3 home = attack.LocalPosition();
  auto* editor = windows->ShowPopUp<UIButtonBindPopUp>();
  ASSERT_NE(editor, nullptr);
  Wait(0.3f);
  ExpectTheLayoutEditorsHintLeavesAllClear(*windows, *editor, "16:9");
  Screenshot("layout_editor");
  auto& copy = *editor->bbs[1].BindedTransform;
  EXPECT_EQ(copy.LocalPosition(), home) << "the copy stands where the HUD's control does";
  copy.SetLocalPosition(home + engine::Vec3(-120, 60, 0));
  editor->SaveWE();
  EXPECT_FALSE(editor->opened);
  EXPECT_EQ(attack.LocalPosition(), home + engine::Vec3(-120, 60, 0));
  EXPECT_EQ(PlayerEntity::LocalConfig->GetBindPosesButtons(1).pps, home + engine::Vec3(-120, 60, 0));
  windows->ShowPopUp<UIButtonBindPopUp>();
  editor->ResetLayout();
  EXPECT_EQ(attack.LocalPosition(), home);
  EXPECT_EQ(PlayerEntity::LocalConfig->GetBindPosesButtons(1).pps, home) << "reset stores the template's places";
}

TEST_F(JourneyInterfaceHud, TheFirstLevelUpStartsTheAttributeTutorial) {
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->previosLvl = 1;
  PlayerEntity::CharacterCalcr->Characteristics->Level = 2;
  hud->DrawLvlUp();
  auto* tutorial = UISingleton::Current()->GetWindow<CharacteristicsTutorialPopUp>();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->opened);
  EXPECT_EQ(tutorial->currentTutorialPass, 0);
  EXPECT_TRUE(tutorial->slides[0]->ActiveSelf());
  auto* banner = UISingleton::Current()->GetWindow<EventPopUp>();
  EXPECT_TRUE(!banner || !banner->opened) << "no level-up banner at the first level";
  Wait(0.5f);
  Screenshot("attribute_tutorial");
  tutorial->PrimaryPass(3);
  EXPECT_TRUE(tutorial->slides[2]->ActiveSelf());
}

TEST_F(JourneyInterfaceHud, TheFightTutorialShowsThePadAtItsEnd) {
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->EnableFightPad(false);
  auto* fight = UISingleton::Current()->ShowPopUp<FightTutorialPopUp>();
  ASSERT_NE(fight, nullptr);
  UISingleton::Current()->ShowPopUp<FightTutorialPopUp>();
  int started = 0;
  fight->Completed += [&started] { ++started; };
  fight->Continue();
  Wait(0.5f);
  Screenshot("fight_tutorial");
  for (auto& slide : fight->slides) {
    auto* icon = slide->Find("Icon")->GetComponent<engine::Sprite>();
    auto* ring = slide->Find("Ring")->GetComponent<engine::Sprite>();
    ASSERT_TRUE(icon && ring);
    // Siblings of one depth draw in tree order; the ring's dark middle must not cover the icon.
    EXPECT_GT(icon->Depth(), ring->Depth()) << slide->Name() << ": the icon lies under its ring";
  }
  for (int step = 1; step <= 4; ++step) fight->Continue();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(hud->FightPadEnabled());
  EXPECT_FALSE(fight->opened);
}

TEST_F(JourneyInterfaceHud, TheOffersWindow) {
  auto* hud = UISingleton::Current()->ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->ShowAdsWindow();
  auto* ads = UISingleton::Current()->GetWindow<AdsPopUp>();
  ASSERT_NE(ads, nullptr);
  EXPECT_TRUE(ads->opened);
  Wait(0.3f);
  Screenshot("offers");
}

/// The small windows that come over the HUD: the online status line, the place banner, the short message, a choice
/// list of an NPC and the two-answer question.
TEST_F(JourneyInterfaceHud, TheSmallWindowsOverTheHud) {
  auto* windows = UISingleton::Current();
  ASSERT_NE(windows->ShowWindow<GamePlayWindow>(), nullptr);
  auto* status = windows->ShowPopUp<StatusInvadePopUp>();
  ASSERT_NE(status, nullptr);
  status->Show("Bram joined your world", 8);
  auto* banner = windows->ShowPopUp<PreviewLocationPopUp>();
  ASSERT_NE(banner, nullptr);
  banner->Show("Tarn Keep");
  auto* message = windows->ShowPopUp<MiniWarningPopUp>();
  ASSERT_NE(message, nullptr);
  message->Show("The gate is barred from the other side");
  Wait(3.4f);
  EXPECT_TRUE(status->opened && status->InProcces());
  Screenshot("status_banner_message");

  auto* choices = windows->ShowWindow<ShowBySelectedWindow>();
  ASSERT_NE(choices, nullptr);
  int chosen = -1;
  choices->SetButtons("Quartermaster", {"Buy", "Sell", "Farewell"},
                      {[&chosen] { chosen = 0; }, [&chosen] { chosen = 1; }, [&chosen] { chosen = 2; }});
  Wait(0.5f);
  Screenshot("npc_choices");
  choices->InvokeCashed(1);
  EXPECT_EQ(chosen, 1);

  auto* question = windows->ShowPopUp<AcceptWindow>();
  ASSERT_NE(question, nullptr);
  question->ShowThird(
      "This hero is linked to another account. Which save do you keep?", [](bool) {}, "Overwrite", "Load the save");
  Wait(0.5f);
  Screenshot("question_three");
  windows->ShowPopUp<FailedVersion>();
  Wait(0.5f);
  Screenshot("failed_version");
}

/// The larger windows over the HUD on another screen shape, for their pictures.
void TakeTheWindowsOnThisShape(JourneyInterfaceHud& journey, UISingleton& windows, const std::string& shape) {
  auto* hud = windows.ShowWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  hud->OpenMMWindow();
  auto* attune = windows.GetWindow<AttuneSpellsWindow>();
  ASSERT_TRUE(attune && attune->opened);
  attune->ShowSpellInfoAvaliable(3);
  journey.Pass(0.5f);
  journey.Picture("attune_" + shape);
  attune->Close();
  PlayerEntityOperator::weKnowCP = {-1, 1, 3, 10};
  auto* shrine = windows.ShowPopUp<ArenaRegistrationWindow>();
  ASSERT_NE(shrine, nullptr);
  shrine->GlobalTravel(0);
  journey.Pass(0.5f);
  journey.Picture("shrine_travel_" + shape);
  if (auto* travel = windows.GetWindow<ShowGlobalTravel>()) travel->Close();
  auto* death = windows.ShowWindow<DeathWindow>();
  ASSERT_NE(death, nullptr);
  death->ShowButtonReturn([] {});
  death->ShowRessWindow(false);
  journey.Pass(7.5f);
  journey.Picture("death_" + shape);
}

class JourneyInterfaceHudWide : public JourneyInterfaceHud {
 protected:
  JourneyInterfaceHudWide() { width = 1600, height = 720; }
};

TEST_F(JourneyInterfaceHudWide, TheHudAt20By9) {
  ASSERT_NE(UISingleton::Current()->ShowWindow<GamePlayWindow>(), nullptr);
  Wait(1);
  Screenshot("hud_20x9");
  ExpectTheHudsBannersAndTipLeaveEachOtherClear(*UISingleton::Current(), "20:9");
  Wait(1);
  Screenshot("hud_banners_tip_20x9");
}

TEST_F(JourneyInterfaceHudWide, TheBossBarANoticeAndTheBannersKeepApartAt20By9) {
  ExpectTheBossBarNoticeAndBannersStayApart(*UISingleton::Current(), "20:9");
  Wait(3.5f);
  Screenshot("hud_top_stack_20x9");
}

/// The layout editor over the HUD on another screen shape.
void OpenTheLayoutEditorOnThisShape(JourneyInterfaceHud& journey, UISingleton& windows, const std::string& shape) {
  ASSERT_NE(windows.ShowWindow<GamePlayWindow>(), nullptr);
  auto* editor = windows.ShowPopUp<UIButtonBindPopUp>();
  ASSERT_NE(editor, nullptr);
  journey.Pass(0.3f);
  ExpectTheLayoutEditorsHintLeavesAllClear(windows, *editor, shape);
  journey.Picture("layout_editor_" + shape);
}

TEST_F(JourneyInterfaceHudWide, TheLayoutEditorAt20By9) {
  OpenTheLayoutEditorOnThisShape(*this, *UISingleton::Current(), "20x9");
}

TEST_F(JourneyInterfaceHudWide, TheWindowsAt20By9) {
  TakeTheWindowsOnThisShape(*this, *UISingleton::Current(), "20x9");
}

class JourneyInterfaceHudSquare : public JourneyInterfaceHud {
 protected:
  JourneyInterfaceHudSquare() { width = 1024, height = 768; }
};

TEST_F(JourneyInterfaceHudSquare, TheHudAt4By3) {
  ASSERT_NE(UISingleton::Current()->ShowWindow<GamePlayWindow>(), nullptr);
  Wait(1);
  Screenshot("hud_4x3");
  ExpectTheHudsBannersAndTipLeaveEachOtherClear(*UISingleton::Current(), "4:3");
  Wait(1);
  Screenshot("hud_banners_tip_4x3");
}

TEST_F(JourneyInterfaceHudSquare, TheBossBarANoticeAndTheBannersKeepApartAt4By3) {
  ExpectTheBossBarNoticeAndBannersStayApart(*UISingleton::Current(), "4:3");
  Wait(3.5f);
  Screenshot("hud_top_stack_4x3");
}

TEST_F(JourneyInterfaceHudSquare, TheLayoutEditorAt4By3) {
  OpenTheLayoutEditorOnThisShape(*this, *UISingleton::Current(), "4x3");
}

TEST_F(JourneyInterfaceHudSquare, TheWindowsAt4By3) {
  TakeTheWindowsOnThisShape(*this, *UISingleton::Current(), "4x3");
}

}  // namespace

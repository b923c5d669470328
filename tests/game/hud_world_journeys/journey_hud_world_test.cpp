// The HUD in the first world with a hero made as the creator makes one: the status icons of the statuses on her,
// the cooldown of an attuned spell, the attribute tutorial's sheet and the settings window's way back.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/records/player_data.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/tick_status.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/show_by_selected_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/arena_result_window.hpp"
#include "game/ui/hud/controls/touch_element.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/online/arena_registration_window.hpp"
#include "game/ui/hud/online/show_inst_travel.hpp"
#include "game/ui/hud/online/status_invade_pop_up.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/hud/windows/attune_spells_window.hpp"
#include "game/ui/hud/windows/attuned_spells_button.hpp"
#include "game/ui/hud/windows/binded_consume_pop_up.hpp"
#include "game/ui/hud/windows/class_master_pop_up.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/ui/hud/windows/event_pop_up.hpp"
#include "game/ui/hud/windows/settings_tabs.hpp"
#include "game/ui/hud/windows/tick_status_panel.hpp"
#include "game/ui/hud/windows/tick_value_slider.hpp"
#include "game/ui/windows/quest_log_window.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"
#include "game/world/interactive/simple_triggers.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/offline_hero.hpp"

namespace {

using Op = PlayerEntityOperator;

/// The frost bolt's chill: a debuff of 3 s that stacks; the war cry: a buff of 20 s that does not.
constexpr int kFrost = 4, kFrostDefine = 1, kWarCry = 6;

class JourneyInterfaceWorld : public testing_support::Journey {
 protected:
  /// Boots, makes a hero offline as the creator does, and enters the first world from the lobby.
  void Enter() {
    ReachLobby();
    Shown<LobbyWindow>()->EnterWorld();
    ASSERT_TRUE(WaitUntil([this] { return (hud = Shown<GamePlayWindow>()) != nullptr; }, 30));
    Wait(1.5f);
    hero = MainCharacterEntity::Current;
    ASSERT_TRUE(hero && hero->StatusComponent);
  }

  /// Boots and makes a hero offline as the creator does; the lobby then shows her.
  void ReachLobby() {
    Boot();
    ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
    Wait(0.5f);
    testing_support::MakeOfflineHero(0, "Ysolde");
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    // Past the vale's first lessons, so that the whole HUD shows at once.
    Op::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    Wait(0.5f);
  }

  /// A status as a spell's definition puts it on the hero; the hero's own acceptance rolls are combat's business.
  void Afflict(int spell, int define) {
    auto meta = EntityObjectsSystem::Current()->GetMetaSpell(spell);
    ASSERT_TRUE(meta);
    auto& d = meta->metaSpellLevel[0].SpellDefine[define];
    auto& statuses = *hero->StatusComponent;
    auto status = std::make_shared<TickStatus>();
    status->M_Id = meta->MetaID;
    status->D_Id = define;
    status->FullTime = d.fNumeric;
    status->pasitive = d.pasitive;
    status->Stackable = !d.bSingle;
    status->changedCaller = true;
    status->frequency = d.frequency;
    status->ChangeTypeVal(d.tNumeric, d.iNumeric);
    status->priorityDraw = ++statuses.numpriority;
    status->CanShowed = !meta->Passive;
    statuses.tickStatus.push_back(status);
    statuses.TickStatusShift.Raise();
  }

  /// The screen pixels of a widget's point at a fraction of its width (0 left edge, 1 right edge), as touches
  /// come in.
  static engine::Vec2 PixelsOf(engine::Object* object, float across = 0.5f) {
    auto* widget = object->GetComponent<engine::Widget>();
    auto* root = widget->Root();
    engine::Vec3 corners[4];
    widget->WorldCorners(corners);
    float left = 1e9f, right = -1e9f;
    for (auto& corner : corners) {
      float x = root->WorldToScreen(corner).x;
      left = std::min(left, x);
      right = std::max(right, x);
    }
    engine::Vec2 window{left + (right - left) * across, root->WorldToScreen(widget->WorldCenter()).y};
    return window * engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize());
  }
  void TapOn(engine::Object* object) {
    ASSERT_TRUE(object);
    Tap(PixelsOf(object));
  }
  /// Drags a slider's knob from where it is to a fraction of the bar, as a finger does.
  void DragSlider(engine::Slider* slider, float to) {
    engine::InputScript script;
    script.Drag(0, PixelsOf(&slider->GetObject(), slider->Value()), PixelsOf(&slider->GetObject(), to), 12);
    Play(script);
  }

  static int Children(const engine::Ref<engine::Grid>& grid) { return grid ? grid->GetObject().ChildCount() : -1; }

  GamePlayWindow* hud = nullptr;
  MainCharacterEntity* hero = nullptr;
};

TEST_F(JourneyInterfaceWorld, StatusesShowAsIconsThatMergeFillAndGoBackToThePool) {
  Enter();
  auto* panel = hud->tickStatusPanel.Get();
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->tsV.empty()) << "a fresh hero has no statuses";

  Afflict(kFrost, kFrostDefine);
  Afflict(kFrost, kFrostDefine);
  Afflict(kWarCry, 0);
  Wait(0.5f);
  ASSERT_EQ(panel->tsV.size(), 2u) << "two chills share one icon";
  EXPECT_EQ(Children(panel->buffStack), 1);
  EXPECT_EQ(Children(panel->debuffStack), 1);
  TickStatusView* chill = nullptr;
  TickStatusView* cry = nullptr;
  for (auto& view : panel->tsV) (view->thisisbuff ? cry : chill) = view.Get();
  ASSERT_TRUE(chill && cry);
  EXPECT_EQ(chill->stack, 2);
  EXPECT_EQ(chill->stackL->Text(), "2");
  EXPECT_FALSE(chill->filling->Enabled()) << "a merged icon shows its count, not a fill";
  EXPECT_EQ(chill->icon->GetColor(), chill->debuffColor);
  EXPECT_EQ(cry->stackL->Text(), "");
  EXPECT_EQ(cry->icon->SpriteName(), EntityObjectsSystem::Current()->GetMetaSpell(kWarCry)->IconName);
  Wait(0.5f);
  float before = cry->filling->FillAmount();
  Wait(2);
  EXPECT_GT(cry->filling->FillAmount(), before) << "the fill follows the time the status has run";
  EXPECT_LT(panel->debuffStack->GetObject().LocalPosition().y, panel->buffStack->GetObject().LocalPosition().y)
      << "debuffs sit under the buffs";
  Screenshot("hud_statuses");

  ASSERT_TRUE(WaitUntil([&] { return panel->tsV.size() == 1; }, 5)) << "the chill wears off";
  EXPECT_EQ(Children(panel->debuffStack), 0);
  EXPECT_EQ(panel->poolTsV.size(), 1u);

  hud->Close();
  EXPECT_TRUE(panel->tsV.empty()) << "a closed HUD pools every icon";
  Afflict(kFrost, kFrostDefine);
  Wait(0.2f);
  EXPECT_TRUE(panel->tsV.empty()) << "and no longer follows the hero";
}

TEST_F(JourneyInterfaceWorld, ASpellOnCooldownCountsWholeSecondsOnItsButton) {
  Enter();
  AttunedSpellsButton* button = nullptr;
  for (auto& held : hud->attunedSpells)
    if (held && held->ArchIndex != AttunedSpellsButton::kNoSpell) {
      button = held.Get();
      break;
    }
  ASSERT_TRUE(button) << "the hero starts with an attuned spell";
  hero->CooldownComponent->SetToRender(button->ArchIndex, 4.5f);
  Wait(0.2f);
  EXPECT_EQ(button->cdLabel->Text(), "4");
  EXPECT_GT(button->cdView->FillAmount(), 0.9f);
  Screenshot("hud_spell_cooldown");
  ASSERT_TRUE(WaitUntil([&] { return button->cdLabel->Text().empty(); }, 6));
  EXPECT_EQ(button->cdView->FillAmount(), 0);
}

/// A spell put into a slot is marked in the list and cast from its HUD button; the row button rolls the HUD's spells
/// over in 0.6 s.
TEST_F(JourneyInterfaceWorld, AnAttunedSpellIsMarkedCastFromTheHudAndTheRowsRoll) {
  Enter();
  auto& character = *PlayerEntity::CurrentCharacter;
  int learned = -1;
  for (int id : character.CharacterSpells)
    if (std::find(character.AttunedSpells.begin(), character.AttunedSpells.end(), id) == character.AttunedSpells.end())
      learned = id;
  if (learned < 0) {
    learned = 2;
    Op::AddSpell(learned, 0, 1);
  }
  hud->OpenMMWindow();
  auto* attune = Shown<AttuneSpellsWindow>();
  ASSERT_TRUE(attune);
  auto rowOf = [&](int id) -> SpellsButton* {
    for (auto& row : attune->avaliableSpellButtons)
      if (row && row->GetObject().ActiveSelf() && row->callBackObject == id) return row.Get();
    return nullptr;
  };
  ASSERT_TRUE(rowOf(learned));
  EXPECT_EQ(rowOf(learned)->selctedLabel->Text(), "");
  int slot = static_cast<int>(std::find(character.AttunedSpells.begin(), character.AttunedSpells.end(), -1) -
                              character.AttunedSpells.begin());
  ASSERT_LT(slot, 3) << "a free slot in the first row";
  attune->ShowSpellInfoAvaliable(learned);
  attune->AttuneSpellBeging(0);
  attune->SlotPressed(slot);
  EXPECT_EQ(character.AttunedSpells[slot], learned);
  EXPECT_EQ(rowOf(learned)->selctedLabel->Text(), engine::Widgets::Text("attlinked"));
  attune->SClose();

  auto* button = hud->attunedSpells[slot].Get();
  ASSERT_TRUE(button);
  EXPECT_EQ(button->callBackObject, learned);
  EXPECT_FALSE(button->Pressed.Empty()) << "the HUD button casts the spell";

  hud->ChangeRow(0);
  EXPECT_TRUE(hud->spellRolling);
  EXPECT_EQ(hud->currentRow, 2);
  Wait(0.5f);
  EXPECT_TRUE(hud->spellRolling);
  hud->ChangeRow(0);
  EXPECT_EQ(hud->currentRow, 2) << "a press during a roll does nothing";
  Wait(0.2f);
  EXPECT_FALSE(hud->spellRolling);
}

TEST_F(JourneyInterfaceWorld, TheAttributeTutorialLocksTheHeroAndShowsHerMaxima) {
  Enter();
  auto* tutorial = UISingleton::Current()->ShowPopUp<CharacteristicsTutorialPopUp>();
  ASSERT_TRUE(tutorial);
  tutorial->Continue();
  Wait(0.5f);
  EXPECT_TRUE(hero->cantControll) << "the first slide holds the hero still";
  auto* health = tutorial->tickElemSliders[0].Get();
  ASSERT_TRUE(health && health->LabelValue);
  EXPECT_EQ(health->max, PlayerEntity::CharacterCalcr->GetHPValue());
  EXPECT_NE(health->LabelValue->Text().find(" / " + std::to_string(health->max)), std::string::npos)
      << health->LabelValue->Text();
  EXPECT_NE(tutorial->uilabelRates[0]->Text(), "0") << "the hero has a physical rating";
  Screenshot("attribute_tutorial_in_world");
  for (int step = 1; step <= 5; ++step) tutorial->Continue();
  EXPECT_FALSE(hero->cantControll);
  EXPECT_FALSE(tutorial->opened);
}

TEST_F(JourneyInterfaceWorld, TheSettingsPagesStoreWhatThePlayerSets) {
  Enter();
  auto& config = *PlayerEntity::LocalConfig;
  TapOn(Part(hud, "Top/Settings"));
  auto* settings = Shown<SettingsWindow>();
  ASSERT_TRUE(settings);
  Wait(0.5f);

  TapOn(Part(settings, "Frame/Tabs/GameplayTab"));
  Wait(0.5f);
  auto* gameplay = settings->GetObject().Find("Frame/Gameplay")->GetComponent<GamePlaySettings>();
  ASSERT_TRUE(gameplay);
  EXPECT_NEAR(gameplay->XcameraRotationSpeedSlider->Value(), config.XCameraRotationSpeed - 0.1f, 1e-5f);
  float sideways = config.XCameraRotationSpeed;
  DragSlider(gameplay->YcameraRotationSpeedSlider.Get(), 1);
  EXPECT_NEAR(config.YCameraRotationSpeed, 1.1f, 1e-3f) << "the stored speed is the slider's plus 0.1";
  EXPECT_NEAR(config.XCameraRotationSpeed, sideways, 1e-5f) << "the other speed is stored as its slider has it";
  TapOn(Part(settings, "Frame/Gameplay/Online/O1"));
  auto* warning = Shown<WarningPopUp>();
  ASSERT_TRUE(warning) << "offline, online play cannot be switched";
  EXPECT_EQ(warning->textLabel->Text(), engine::Widgets::Text("set_cant_noffl"));
  EXPECT_FALSE(config.netPTPDisabled);
  Screenshot("settings_gameplay");
  warning->Close();

  TapOn(Part(settings, "Frame/Tabs/ControlsTab"));
  Wait(0.5f);
  auto* controls = settings->GetObject().Find("Frame/Controls")->GetComponent<ControllSetings>();
  ASSERT_TRUE(controls);
  TapOn(Part(settings, "Frame/Controls/Pad/G2"));
  EXPECT_EQ(config.ControllerType, 2);
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(controls->typeGamepad[k]->buttonCollider->Enabled(), k != 2) << "only the chosen type is marked";
  TapOn(Part(settings, "Frame/Controls/LockPlace/L1"));
  TapOn(Part(settings, "Frame/Controls/StickType/T1"));
  EXPECT_TRUE(config.dragableJoystick);
  engine::InputScript hold;
  auto* stick = controls->joystickSize.Get();
  hold.TouchDown(0, PixelsOf(&stick->GetObject(), stick->Value()))
      .Then(2)
      .TouchMove(0, PixelsOf(&stick->GetObject(), 0.5f))
      .Then(3)
      .TouchMove(0, PixelsOf(&stick->GetObject(), 0.5f));
  Play(hold);
  EXPECT_TRUE(controls->joystickWidget->ActiveSelf()) << "the stick shows its size while it is dragged";
  EXPECT_NEAR(controls->joystickWidget->LocalScale().x, 1 + stick->Value(), 0.02f);
  Screenshot("settings_controls");
  engine::InputScript lift;
  lift.TouchUp(0, PixelsOf(&stick->GetObject(), 0.5f));
  Play(lift);
  EXPECT_FALSE(controls->joystickWidget->ActiveSelf());
  EXPECT_NEAR(config.joystickSize, stick->Value(), 1e-5f);
  EXPECT_GT(config.joystickSize, 0.3f);
  TapOn(Part(settings, "Frame/Controls/Reset"));
  EXPECT_EQ(config.joystickSize, 0);
  EXPECT_FALSE(config.dragableJoystick);
  EXPECT_EQ(config.locker_position, 1) << "the lock-on place stays";
  EXPECT_EQ(config.ControllerType, 2) << "and so does the controller";

  TapOn(Part(settings, "Frame/Tabs/AudioTab"));
  Wait(0.5f);
  auto* audio = settings->GetObject().Find("Frame/Audio")->GetComponent<AudioSettings>();
  ASSERT_TRUE(audio);
  DragSlider(audio->Music.Get(), 0.25f);
  EXPECT_NEAR(config.musicVolume, audio->Music->Value(), 1e-5f);
  EXPECT_LT(config.musicVolume, 0.4f);
  Screenshot("settings_audio");
  TapOn(Part(settings, "Frame/Tabs/InputTab"));
  Wait(0.5f);
  Screenshot("settings_input");
  TapOn(Part(settings, "Frame/Close"));
  EXPECT_FALSE(Shown<SettingsWindow>());
}

TEST_F(JourneyInterfaceWorld, TheSettingsFromTheHudOfferTheWayBackOnlyOutsideAWorld) {
  Enter();
  hud->OpenSettingsWindow();
  auto* settings = Shown<SettingsWindow>();
  ASSERT_TRUE(settings);
  ASSERT_GE(settings->btnsExit.size(), 2u);
  // The HUD's flag is only ever cleared, so the lobby button is the one offered.
  EXPECT_EQ(settings->btnsExit[0]->GetObject().ActiveSelf(), !hud->InGame);
  EXPECT_EQ(settings->btnsExit[1]->GetObject().ActiveSelf(), hud->InGame);
  hero->InBossFight = true;
  settings->ToLobby(0);
  Wait(0.5f);
  EXPECT_FALSE(Shown<SettingsWindow>()) << "a boss fight only closes the window";
  EXPECT_TRUE(Shown<GamePlayWindow>());
}

/// The first level gained starts the attribute tutorial; each later one shows its banner for four steps of the text
/// speed (7.2 s at the default 0.2); the class button comes at level 10.
TEST_F(JourneyInterfaceWorld, LevelsGainedShowTheirBannerAndTheClassButtonComesAtTen) {
  Enter();
  PlayerEntityOperator::PredictMasterClass = 0;
  auto levelUp = [] {
    int level = Op::MainLvL();
    auto& table = CharacterStaticInfo::LvlExp;
    ASSERT_FALSE(table.empty());
    Op::AddExp(
        table[std::min<std::size_t>(level - 1, table.size() - 1)] - PlayerEntity::CurrentCharacter->CurrentExp + 1,
        true);
    ASSERT_EQ(Op::MainLvL(), level + 1);
  };
  levelUp();
  Wait(0.2f);
  auto* tutorial = UISingleton::Current()->GetWindow<CharacteristicsTutorialPopUp>();
  ASSERT_TRUE(tutorial && tutorial->opened) << "level 2 explains the sheet";
  EXPECT_TRUE(hero->cantControll);
  tutorial->PrimaryPass(5);
  EXPECT_FALSE(hero->cantControll);
  auto* banner = UISingleton::Current()->GetWindow<EventPopUp>();
  EXPECT_FALSE(banner && banner->opened) << "no banner for the first level";

  levelUp();
  banner = Shown<EventPopUp>();
  ASSERT_TRUE(banner);
  ASSERT_FALSE(banner->uILabels.empty());
  EXPECT_EQ(banner->uILabels[0]->Text(), engine::Widgets::Text("EvLvlUp1") + " 3");
  Wait(1);
  Screenshot("hud_level_banner");
  Wait(5.9f);
  EXPECT_TRUE(Shown<EventPopUp>()) << "still on its fade-out at 6.9 s";
  Wait(0.6f);
  EXPECT_FALSE(Shown<EventPopUp>()) << "gone after 7.2 s";

  auto* button = hud->class_window_Button.Get();
  ASSERT_TRUE(button);
  while (Op::MainLvL() < 9) levelUp();
  EXPECT_FALSE(button->ActiveSelf()) << "no class before level 10";
  levelUp();
  EXPECT_TRUE(button->ActiveSelf());
}

/// The sheet the first level opens follows a level gained while it is still open, as the HUD beside it does.
TEST_F(JourneyInterfaceWorld, TheSheetOfTheFirstLevelFollowsALevelGainedWhileItShows) {
  Enter();
  auto gain = [](std::uint32_t exp) { Op::AddExp(exp, true); };
  auto& table = CharacterStaticInfo::LvlExp;
  ASSERT_GE(table.size(), 2u);
  gain(table[0] + 1);
  Wait(0.2f);
  auto* tutorial = Shown<CharacteristicsTutorialPopUp>();
  ASSERT_TRUE(tutorial) << "level 2 explains the sheet";
  ASSERT_TRUE(tutorial->levelLabel && hud->levelLabel);
  EXPECT_EQ(tutorial->levelLabel->Text(), "2");

  gain(table[1]);
  Op::AddGold(25);
  Wait(0.5f);
  ASSERT_EQ(Op::MainLvL(), 3);
  EXPECT_EQ(hud->levelLabel->Text(), "3");
  EXPECT_EQ(tutorial->levelLabel->Text(), "3") << "the sheet shows the level the HUD shows";
  EXPECT_EQ(tutorial->explabels->Text(), Op::getCExp);
  EXPECT_FLOAT_EQ(tutorial->sliderEXP->Value(), Op::percentExp);
  // The gold gained shows whole under the experience bar: the sheet keeps below it.
  engine::Vec3 gold[4], sheet[4];
  ASSERT_TRUE(hud->goldLabel);
  hud->goldLabel->WorldCorners(gold);
  Part(tutorial, "Box")->GetComponent<engine::Widget>()->WorldCorners(sheet);
  EXPECT_GT(gold[0].y, sheet[1].y) << "the gold line's foot is above the sheet's top";
  Screenshot("attribute_tutorial_second_level");
}

/// A shrine's travel first asks for another known shrine; its descent goes to the refuge and records the shrine,
/// and then travel lists the places, the ones not yet found marked so.
TEST_F(JourneyInterfaceWorld, AShrineSendsTheHeroToTheRefugeAndThenOffersTravel) {
  Enter();
  // The hero's arrival holds her for a moment, and a held hero is not sent anywhere.
  ASSERT_TRUE(WaitUntil([this] { return !hero->ChangePositionAndEventsLocked(); }, 20));
  auto* windows = UISingleton::Current();
  auto* shrine = windows->ShowPopUp<ArenaRegistrationWindow>();
  ASSERT_TRUE(shrine);
  shrine->currentKEY = 1;
  Op::weKnowCP.clear();
  shrine->GlobalTravel(0);
  auto* warning = Shown<WarningPopUp>();
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->textLabel->Text(), engine::Widgets::Text("teleportbtw"));
  warning->SClose();

  shrine->InvadeInToAbyss(0);
  auto* question = Shown<AcceptWindow>();
  ASSERT_TRUE(question);
  EXPECT_EQ(question->textLabel->Text(), engine::Widgets::Text("ywtp"));
  question->Apply();
  auto refuge = AppHelper::WorldsData()->GetTeleportPoint(-1);
  ASSERT_TRUE(refuge);
  const std::string scene = AppHelper::WorldsData()->worldBuilds[refuge->world].MasterScene;
  ASSERT_TRUE(WaitUntil(
      [&] {
        engine::DataAssets::WaitAll();
        return engine::Scenes::Active().Name() == scene && Shown<GamePlayWindow>() && MainCharacterEntity::Current;
      },
      40))
      << engine::Scenes::Active().Name() << " is not " << scene;
  Wait(1);
  auto known = [](int key) { return std::find(Op::weKnowCP.begin(), Op::weKnowCP.end(), key) != Op::weKnowCP.end(); };
  EXPECT_TRUE(known(1)) << "the shrine left is known";
  EXPECT_TRUE(known(-1)) << "so is the refuge";

  shrine = windows->ShowPopUp<ArenaRegistrationWindow>();
  shrine->GlobalTravel(0);
  auto* travel = Shown<ShowGlobalTravel>();
  ASSERT_TRUE(travel);
  int unknown = 0;
  for (auto& button : travel->currentButtons)
    if (button->uILabel->Text().ends_with(engine::Widgets::Text("tp_nopened"))) ++unknown;
  EXPECT_GT(unknown, 0);
  EXPECT_LT(unknown, static_cast<int>(travel->currentButtons.size())) << "the known shrine is offered";
  Screenshot("shrine_travel_in_world");
  travel->SClose();
  EXPECT_TRUE(Shown<GamePlayWindow>());
}

/// Death at level 1 costs nothing and says so; at level 15 it costs 20% and 10%; the return choice runs once and
/// brings the hero back.
TEST_F(JourneyInterfaceWorld, DeathNamesItsPenaltyAndReturnsTheHeroOnce) {
  Enter();
  auto die = [this](const std::string& penalty, bool free) {
    hero->EntityDeath("-");
    DeathWindow* death = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (death = Shown<DeathWindow>()) && death->actUseReturn.IsLive(); }, 10));
    const std::string text = death->ddesc->Text();
    EXPECT_NE(text.find(penalty), std::string::npos) << text;
    EXPECT_EQ(text.ends_with(engine::Widgets::Text("deathnopen")), free) << text;
    Wait(3.5f);
    Screenshot(free ? "death_free" : "death_level_15");
    death->ActUseReturn();
    death->ActUseReturn();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return Shown<GamePlayWindow>() && MainCharacterEntity::Current && !MainCharacterEntity::Current->dead;
        },
        40));
    hero = MainCharacterEntity::Current;
    Wait(1);
  };
  die("0%", true);
  auto& table = CharacterStaticInfo::LvlExp;
  while (Op::MainLvL() < 15) Op::AddExp(table[std::min<std::size_t>(Op::MainLvL() - 1, table.size() - 1)] + 1, true);
  die("20%", false);
  EXPECT_NE(Shown<GamePlayWindow>(), nullptr);
}

/// Entering a world fades to black in half a second, shows a tip while the world loads and opens the HUD with its
/// quick-use bar; a hero without a shield sees the block button dimmed, and it takes no press.
TEST_F(JourneyInterfaceWorld, EnteringAWorldFadesToATipAndOpensTheHudWithItsBar) {
  ReachLobby();
  Shown<LobbyWindow>()->EnterWorld();
  LoadingFade* fade = nullptr;
  // The fade's own "opened" is its callback; the window's flag is the base's.
  ASSERT_TRUE(WaitUntil(
      [&] {
        fade = UISingleton::Current()->GetWindow<LoadingFade>();
        return fade && fade->UIWindow::opened && fade->blackBg->Alpha() > 0;
      },
      10));
  float started = engine::Time::Now();
  ASSERT_TRUE(WaitUntil([&] { return fade->blackBg->Alpha() >= 0.99f; }, 2));
  EXPECT_NEAR(engine::Time::Now() - started, 0.5f, 0.1f);
  ArenaResultWindow* tip = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (tip = Shown<ArenaResultWindow>()) != nullptr; }, 10))
      << "a tip covers the loading";
  auto* tipPanel = tip->GetObject().GetComponent<engine::Panel>();
  auto* fadePanel = fade->GetObject().GetComponent<engine::Panel>();
  ASSERT_TRUE(tipPanel && fadePanel);
  EXPECT_GT(tipPanel->Depth(), fadePanel->Depth()) << "the tip is drawn over the black it follows";
  Wait(0.2f);
  Screenshot("world_loading_tip");
  ASSERT_TRUE(WaitUntil([this] { return (hud = Shown<GamePlayWindow>()) != nullptr; }, 30));
  Wait(1);
  EXPECT_FALSE(Shown<ArenaResultWindow>());
  EXPECT_TRUE(Shown<BindedConsumePopUP>()) << "the HUD comes with its quick-use bar";
  auto* block = hud->touchElements[GamePlayWindow::kBlock].Get();
  ASSERT_TRUE(block);
  EXPECT_EQ(block->ignore, !Op::CanBlockShield());
  // The shield taken off, as the inventory does, which tells whoever listens.
  auto& equiped = PlayerEntity::CurrentCharacter->Equiped;
  ASSERT_GT(equiped.size(), 5u);
  equiped[5] = nullptr;
  Op::InventoryChanged.Raise();
  EXPECT_FALSE(Op::CanBlockShield());
  EXPECT_TRUE(block->ignore) << "without a shield the block button takes no press";
}

/// In a boss fight the HUD opens without its compass.
TEST_F(JourneyInterfaceWorld, TheCompassHidesInABossFight) {
  Enter();
  ASSERT_TRUE(hud->horizontalTracker && hud->horizontalTracker->compasObject);
  for (bool fighting : {true, false}) {
    hero->InBossFight = fighting;
    hud->Close();
    hud->Open();
    EXPECT_EQ(hud->horizontalTracker->compasObject->ActiveSelf(), !fighting);
  }
}

/// The keep's brazier, instance keeper and class master show their windows in place of the HUD; each close button
/// brings the HUD back. Offline the matchmaking panel says so without locking its buttons.
TEST_F(JourneyInterfaceWorld, TheKeepsWindowsGiveTheHudBackWhenClosed) {
  Enter();
  GameJudge::CurrentTeleport(10, false);
  ASSERT_TRUE(WaitUntil(
      [] {
        engine::DataAssets::WaitAll();
        return engine::Scenes::Active().Name() == "TarnKeep" && Shown<GamePlayWindow>() && MainCharacterEntity::Current;
      },
      40));
  Wait(1);
  auto use = [this](const char* name) {
    auto* object = engine::Scenes::Find(name);
    auto* service = object ? object->GetComponent<InteractiveShowUI>() : nullptr;
    EXPECT_TRUE(service) << "the keep has no " << name;
    if (service) service->BeginExecuteInteractive();
    Wait(0.5f);
    EXPECT_FALSE(Shown<GamePlayWindow>()) << name;
  };
  auto closeTo = [this](UIWindow* window) {
    TapOn(Part(window, "Frame/Close"));
    Wait(0.5f);
    EXPECT_FALSE(window->opened);
    EXPECT_TRUE(Shown<GamePlayWindow>());
  };

  use("SummoningBrazier");
  auto* panel = Shown<WinWindow>();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->mmStatus->Text(), "Enable");
  EXPECT_EQ(panel->gmStatus->Text(), "Disconnected");
  for (auto& state : panel->depthField) EXPECT_FALSE(state->ActiveSelf());
  for (auto& collider : panel->buttonColliders) EXPECT_TRUE(collider->Enabled()) << "offline nothing locks";
  Screenshot("win_window");
  closeTo(panel);

  use("InstanceKeeper");
  auto* instances = Shown<ShowInstTravel>();
  ASSERT_TRUE(instances);
  EXPECT_EQ(instances->currentButtons.size(), instances->compareKeysTP.size());
  Screenshot("instance_keeper");
  closeTo(instances);

  use("ClassMasterService");
  auto* master = Shown<ClassMasterPopUp>();
  ASSERT_TRUE(master);
  closeTo(master);
}

/// The keep's scout offers his errand from his choice menu, talks it through, and once it is taken talks on over the
/// HUD that comes back with the sprint tip shown afresh: neither his lines nor the quest's banner hide the other,
/// and the quest log then holds the errand.
TEST_F(JourneyInterfaceWorld, TheKeepsScoutTalksOnOverTheHudOnceHisErrandIsTaken) {
  Enter();
  GameJudge::CurrentTeleport(10, false);
  ASSERT_TRUE(WaitUntil(
      [] {
        engine::DataAssets::WaitAll();
        return engine::Scenes::Active().Name() == "TarnKeep" && Shown<GamePlayWindow>() && MainCharacterEntity::Current;
      },
      40));
  Wait(1);
  auto* object = engine::Scenes::Find("ScoutService");
  auto* scout = object ? object->GetComponent<InteractiveInvader>() : nullptr;
  ASSERT_TRUE(scout);
  scout->BeginExecuteInteractive();
  Wait(0.5f);
  auto* menu = Shown<ShowBySelectedWindow>();
  ASSERT_TRUE(menu);
  Screenshot("keep_scout_menu");
  ASSERT_FALSE(menu->currentButtons.empty());
  TapOn(&menu->currentButtons[0]->GetObject());
  Wait(0.5f);
  ASSERT_TRUE(Shown<DialoguePopUp>()) << "the scout tells of his errand";
  Screenshot("keep_conversation");
  for (int line = 0; line < 8 && !Shown<AcceptWindow>(); ++line) {
    TapOn(Part(Shown<DialoguePopUp>(), "Box/Next"));
    Wait(0.4f);
  }
  ASSERT_TRUE(Shown<AcceptWindow>()) << "and asks whether it is taken";
  Screenshot("keep_quest_offer");
  TapOn(Part(Shown<AcceptWindow>(), "Two/Frame/Apply"));
  Wait(1.5f);
  auto* dialogue = Shown<DialoguePopUp>();
  ASSERT_TRUE(dialogue && Shown<GamePlayWindow>() && Shown<EventPopUp>());
  ASSERT_FALSE(hud->dtapPieces.empty());
  auto* tip = hud->dtapPieces[0].Get();
  ASSERT_TRUE(tip && tip->ActiveInHierarchy()) << "the HUD came back, and the tip with it";
  auto box = [](engine::Object* part) {
    engine::Vec3 corners[4];
    EXPECT_TRUE(part && part->GetComponent<engine::Widget>());
    if (part && part->GetComponent<engine::Widget>()) part->GetComponent<engine::Widget>()->WorldCorners(corners);
    return std::array<float, 4>{corners[0].x, corners[0].y, corners[2].x, corners[2].y};
  };
  auto meets = [](const std::array<float, 4>& a, const std::array<float, 4>& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
  };
  auto lines = box(Part(dialogue, "Box"));
  EXPECT_FALSE(meets(lines, box(tip->Find("Panel")))) << "the scout's lines lie over the sprint tip";
  for (auto& label : Shown<EventPopUp>()->uILabels)
    EXPECT_FALSE(meets(lines, box(&label->GetObject()))) << "the scout's lines lie over the quest's banner";
  Screenshot("keep_scout_talks_on");
  while (Shown<DialoguePopUp>() && Shown<DialoguePopUp>()->waitForPress) {
    TapOn(Part(Shown<DialoguePopUp>(), "Box/Next"));
    Wait(0.4f);
  }
  hud->OpenQuestLogWindow();
  Wait(0.5f);
  auto* log = Shown<QuestLogWindow>();
  ASSERT_TRUE(log);
  Screenshot("keep_quest_log");
  TapOn(Part(log, "Frame/Close"));
  Wait(0.3f);
}

/// The HUD in two worlds, the vale and the keep, on a wide and on a squarer screen.
class JourneyInterfaceWorldShapes : public JourneyInterfaceWorld,
                                    public testing::WithParamInterface<std::tuple<int, int, const char*>> {
 protected:
  JourneyInterfaceWorldShapes() {
    windowWidth = std::get<0>(GetParam());
    windowHeight = std::get<1>(GetParam());
  }
};

TEST_P(JourneyInterfaceWorldShapes, TheHudFitsTheScreenInTwoWorlds) {
  Enter();
  const std::string shape = std::get<2>(GetParam());
  Screenshot("hud_world_vale_" + shape);
  GameJudge::CurrentTeleport(10, false);
  ASSERT_TRUE(WaitUntil(
      [] {
        engine::DataAssets::WaitAll();
        return engine::Scenes::Active().Name() == "TarnKeep" && Shown<GamePlayWindow>() && MainCharacterEntity::Current;
      },
      40));
  Wait(2);
  hud = Shown<GamePlayWindow>();
  // Every control of the HUD lies on the screen whatever its shape.
  for (auto* button : hud->GetObject().GetComponentsInChildren<engine::HitBox>()) {
    if (!button->GetObject().ActiveInHierarchy() || !button->Enabled()) continue;
    auto* widget = button->GetObject().GetComponent<engine::Widget>();
    if (!widget || widget->Width() >= 1000 || widget->Height() >= 1000) continue;
    auto point = PixelsOf(&button->GetObject());
    auto screen = engine::Vec2(engine::Input::ScreenSize());
    EXPECT_TRUE(point.x > 0 && point.y > 0 && point.x < screen.x && point.y < screen.y)
        << shape << ": " << button->GetObject().Path() << " lies off the screen";
  }
  Screenshot("hud_world_keep_" + shape);
}

INSTANTIATE_TEST_SUITE_P(Screens, JourneyInterfaceWorldShapes,
                         testing::Values(std::make_tuple(1600, 720, "20x9"), std::make_tuple(1024, 768, "4x3")),
                         [](const auto& info) { return std::string(std::get<2>(info.param)); });

/// Every world, reached by its first point as a shrine's travel does: it loads, the hero stands in it with the HUD
/// over it, and its picture is taken.
TEST_F(JourneyInterfaceWorld, EveryWorldOpensWithTheHeroInIt) {
  Enter();
  auto worlds = AppHelper::WorldsData();
  ASSERT_TRUE(worlds);
  std::vector<int> seen;
  auto unique = [&](int key) {
    return std::count_if(worlds->TeleportPointData.begin(), worlds->TeleportPointData.end(),
                         [key](const TeleportPointData& other) { return other.key == key; }) == 1;
  };
  for (auto& point : worlds->TeleportPointData) {
    // A key that two points share takes the hero to the first of them only.
    if (std::find(seen.begin(), seen.end(), point.world) != seen.end() || !unique(point.key)) continue;
    // The tutorial world waits for its tutorial, which its own authors bring.
    auto& build = worlds->worldBuilds[point.world];
    if (build.tutorialStructGOEnabled && !engine::Templates::Exists(build.tutorPass)) continue;
    seen.push_back(point.world);
    const std::string scene = worlds->worldBuilds[point.world].MasterScene;
    GameJudge::CurrentTeleport(point.key, false);
    ASSERT_TRUE(WaitUntil(
        [&] {
          engine::DataAssets::WaitAll();
          return engine::Scenes::Active().Name() == scene && Shown<GamePlayWindow>() && MainCharacterEntity::Current;
        },
        40))
        << scene;
    Wait(2);
    Screenshot("world_" + scene);
  }
  EXPECT_GE(seen.size(), 6u);
}

}  // namespace

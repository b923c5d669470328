// Fights on the real content: a warden in the first world, driven by the touches a player gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "engine/animation/animator.hpp"
#include "engine/assets/data_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/core/text.hpp"
#include "engine/host/host.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/ui_root.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/controls/touch_element.hpp"
#include "game/ui/hud/death_window.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/labels/character_gameplay_label.hpp"
#include "game/ui/hud/windows/attuned_spells_button.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "tests/support/scratch_folder.hpp"

namespace {

using Op = PlayerEntityOperator;

/// Boots the game and puts a new warden into the first world. Errors fail the journey, apart from files of other
/// areas that the content does not hold yet (missing templates and pictures), which this journey does not judge.
class JourneyCombat : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error) return;
      std::string text(line);
      if (text.find("' is not in ") != std::string::npos || text.find("The sky ") != std::string::npos) return;
      std::lock_guard lock(mutex_);
      errors_.push_back(text);
    });
    host_ = std::make_unique<engine::Host>("tarnmain", "journey");
    auto& options = host_->MutableOptions();
    options.dataDir = data_ / "data";
    options.seed = 1;
    options.width = 1280;
    options.height = 720;
    pixels_ = std::getenv("TARNMAIN_JOURNEY_PIXELS") != nullptr;
    ASSERT_TRUE(host_->Open(pixels_ ? engine::HostMode::Offscreen : engine::HostMode::Headless));
  }

  void TearDown() override {
    host_->Close();
    host_.reset();
    engine::Log::SetListener(nullptr);
    std::lock_guard lock(mutex_);
    EXPECT_TRUE(errors_.empty()) << "errors were logged, the first: " << errors_.front();
  }

  static bool InState(GameStates state) {
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->currentState && machine->CurrentStateType() == state &&
           !machine->gameStateLoader->State();
  }

  void Wait(float seconds) { host_->Step(kFrame, std::max(1, static_cast<int>(seconds / kFrame + 0.5f))); }
  bool WaitUntil(const std::function<bool()>& done, float seconds) { return host_->StepUntil(done, seconds, kFrame); }

  /// A new warden is stored, chosen in the lobby and enters the first world, at `lifted` metres above its place
  /// when the stored position says so.
  void EnterWorld(float lifted = 0) {
    engine::Scenes::Load("Boot");
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return InState(GameStates::EnterGameState);
        },
        30));
    PlayerSaveHandler::OFFLINE = true;
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter("Aldric");
    AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
    // Past the vale's first lessons, so that the whole HUD shows at once: the token goes into the record the lobby
    // holds, which the world entry reads.
    Op::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    Op::SelectCharacterByIndex(0);
    GameJudge::SelectWorld(1);
    // The place a fresh process starts the hero at: a journey before this one in the process may have lifted it.
    GameJudge::resPosition = engine::Vec3(0);
    if (lifted > 0) {
      engine::Vec3 at = GameJudge::resPosition + engine::Vec3(0, lifted, 0);
      // The stored form: "?" between the axes, "_" for the decimal point.
      auto axis = [](float value) {
        std::string text = std::to_string(value);
        std::replace(text.begin(), text.end(), '.', '_');
        return text;
      };
      GameJudge::InsertPosition(axis(at.x) + "?" + axis(at.y) + "?" + axis(at.z));
    }
    AppHelper::Current()->AddNextState(GameStates::GamePlayState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && MainCharacterEntity::Current; }, 60));
    ASSERT_GE(Op::CheckConsumeChargable(GameJudge::checkIDItemForTutor), 0)
        << "the hero carries the first lessons' token into the world";
  }

  MainCharacterEntity& Main() { return *MainCharacterEntity::Current; }
  /// Whether the base layer of a body's animator is in the named state.
  static bool InState(CharacterEntity& entity, std::string_view state) {
    auto* animator = entity.AnimatorComponent ? entity.AnimatorComponent->animator.Get() : nullptr;
    return animator && animator->GetCurrentAnimatorStateInfo(0).IsName(state);
  }
  /// Seconds until the condition holds, counted in frames; a negative value when it does not within the limit.
  float SecondsUntil(const std::function<bool()>& done, float limit) {
    for (float time = 0; time < limit; time += kFrame) {
      if (done()) return time;
      Wait(kFrame);
    }
    return -1;
  }
  /// That the short warning on screen says the text of `key` in words: a key without a text shows as it is.
  static void ExpectSaid(const char* key) {
    auto* warning = UISingleton::Current()->GetWindow<MiniWarningPopUp>();
    ASSERT_TRUE(warning && warning->opened && warning->messageField) << "\"" << key << "\" is said";
    std::string said = warning->messageField->Text();
    EXPECT_NE(said, key) << "the text of \"" << key << "\" is missing";
    EXPECT_EQ(said, AppHelper::Localization()->Text(key));
  }
  BaseTickElement& Stamina() { return Main().StatComponent->Stamina(); }
  BaseTickElement& Health() { return Main().StatComponent->Health(); }

  /// The screen point of a widget, as a finger would find it.
  engine::Vec2 ScreenOf(const engine::Component* widget) {
    auto* root = engine::UIRoot::Main();
    engine::Vec2 window = root->WorldToScreen(widget->GetObject().Position());
    return window * engine::Vec2(engine::Screen::Width(), engine::Screen::Height()) /
           engine::Vec2(engine::Screen::WindowWidth(), engine::Screen::WindowHeight());
  }
  /// Touches one of the HUD's fighting controls for one frame, then runs that frame.
  void Press(int control) {
    auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
    ASSERT_TRUE(hud && hud->opened);
    auto* element = hud->touchElements[control].Get();
    ASSERT_NE(element, nullptr);
    engine::InputScript script;
    script.Tap(0, ScreenOf(element));
    engine::Input::Play(script);
    Wait(3 * kFrame);
  }
  void Tap(const engine::Component* widget) {
    engine::InputScript script;
    script.Tap(0, ScreenOf(widget));
    engine::Input::Play(script);
    Wait(3 * kFrame);
  }

  void Screenshot(const std::string& name) {
    if (!pixels_) return;
    engine::Graphics::SaveScreenshot(engine::Host::ExecutableDir() + "/../screenshots/" + name + ".png");
  }

 private:
  testing_support::ScratchFolder data_;
  std::unique_ptr<engine::Host> host_;
  bool pixels_ = false;
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

TEST_F(JourneyCombat, APlacedWardenStandsFreeWithFullValues) {
  EnterWorld();
  Wait(1);
  auto& main = Main();
  EXPECT_FALSE(main.falling) << "standing where it was placed is no fall";
  EXPECT_FALSE(main.dead);
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  EXPECT_EQ(Stamina().Current, Stamina().Max);
  EXPECT_GT(Stamina().Max, 20);
  Screenshot("combat-standing");
}

TEST_F(JourneyCombat, ADodgeStandingStillIsABackstepThatPaysAndChainsCostMore) {
  EnterWorld();
  Wait(2);  // the chained-roll clock starts with the stay
  auto& main = Main();
  int full = Stamina().Current;
  Press(GamePlayWindow::kDodge);
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked) << "the press answers at once";
  EXPECT_TRUE(main.InfoComponent->Dodge);
  EXPECT_EQ(full - Stamina().Current, CharacterStaticInfo::RollStaminaCost);
  Wait(CharacterStaticInfo::Dodge_Time - 0.1f);
  EXPECT_TRUE(main.InfoComponent->Dodge) << "hits are ignored through the backstep";
  Wait(0.15f);
  EXPECT_FALSE(main.InfoComponent->Dodge);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 1));
  // Two more within 1.5 s of each other cost 5 and then 10 more.
  int before = Stamina().Current;
  Press(GamePlayWindow::kDodge);
  EXPECT_EQ(before - Stamina().Current, CharacterStaticInfo::RollStaminaCost + 5);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 2));
  before = Stamina().Current;
  Press(GamePlayWindow::kDodge);
  EXPECT_EQ(before - Stamina().Current, CharacterStaticInfo::RollStaminaCost + 10);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 2));
  // With 4 stamina nothing happens.
  Stamina().SetCurrent(4);
  Stamina().Freeze(true);
  Press(GamePlayWindow::kDodge);
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  EXPECT_EQ(Stamina().Current, 4);
}

TEST_F(JourneyCombat, ADodgeOnTheMoveRollsSparedForLongerAndAnAttackDuringItBecomesTheDodgeAttack) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::InputScript walk;
  walk.At(0).KeyDown(engine::KeyCode::W);
  engine::Input::Play(walk);
  Wait(0.5f);
  int full = Stamina().Current;
  Press(GamePlayWindow::kDodge);
  EXPECT_TRUE(main.InfoComponent->Dodge);
  EXPECT_EQ(full - Stamina().Current, CharacterStaticInfo::RollStaminaCost);
  EXPECT_TRUE(WaitUntil([&] { return InState(main, "Roll"); }, 0.3f)) << "on the move it is a roll, not a backstep";
  Wait(CharacterStaticInfo::Rolling_Time - 0.2f);
  EXPECT_TRUE(main.InfoComponent->Dodge) << "hits are ignored through the whole roll";
  Wait(0.2f);
  EXPECT_FALSE(main.InfoComponent->Dodge);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 1));
  // A second roll, with an attack pressed while it runs.
  Press(GamePlayWindow::kDodge);
  Wait(0.3f);
  Press(GamePlayWindow::kAttack);
  EXPECT_EQ(main.nextEventPQ, ControllableCharacter::kAttack) << "the attack waits for the roll";
  EXPECT_TRUE(main.InfoComponent->Dodge) << "and does not cut its movement short";
  ASSERT_TRUE(WaitUntil([&] { return InState(main, "DodgeAttack"); }, 2)) << "the roll ends in the dodge attack";
  EXPECT_FLOAT_EQ(main.writeTimerTreshold[ControllableCharacter::kAttack], 0.5f);
  engine::InputScript stop;
  stop.At(0).KeyUp(engine::KeyCode::W);
  engine::Input::Play(stop);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3)) << "nothing stays locked";
}

TEST_F(JourneyCombat, StaminaComesBackFiveAtATimeAfterItsWait) {
  EnterWorld();
  Wait(1);
  Press(GamePlayWindow::kDodge);
  ASSERT_TRUE(WaitUntil([&] { return !Main().InfoComponent->CurrentlyEventsLocked; }, 2));
  int low = Stamina().Current;
  Wait(0.5f);
  EXPECT_EQ(Stamina().Current, low) << "a spend postpones regeneration by about 0.6 s";
  ASSERT_TRUE(WaitUntil([&] { return Stamina().Current > low; }, 1));
  EXPECT_EQ(Stamina().Current, low + 5);
  // The same after a swing, counted from the moment it pays.
  ASSERT_TRUE(WaitUntil([&] { return Stamina().Current == Stamina().Max; }, 5));
  Press(GamePlayWindow::kAttack);
  ASSERT_TRUE(WaitUntil([&] { return Stamina().Current < Stamina().Max; }, 1)) << "the swing pays";
  low = Stamina().Current;
  Wait(0.5f);
  EXPECT_EQ(Stamina().Current, low);
  ASSERT_TRUE(WaitUntil([&] { return Stamina().Current > low; }, 1));
  EXPECT_EQ(Stamina().Current, low + 5);
}

TEST_F(JourneyCombat, AFallHurtsByItsTimeInTheAirAndLocksTheLanding) {
  EnterWorld(12);
  auto& main = Main();
  ASSERT_TRUE(WaitUntil([&] { return main.falling; }, 1)) << "a body in the air falls";
  int full = Health().Max;
  ASSERT_TRUE(WaitUntil([&] { return Health().Current < full; }, 4)) << "the fall ends on the ground";
  double expected = static_cast<double>(full) * main.lastFallTime / 3.0;
  EXPECT_EQ(Health().Current, full - static_cast<int>(expected));
  EXPECT_GE(main.lastFallTime, CharacterStaticInfo::Medium_Time_Falling);
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked) << "a hard landing locks";
  Wait(CharacterStaticInfo::After_Hard_Land_Time - 0.1f);
  EXPECT_TRUE(main.falling);
  Wait(0.2f);
  EXPECT_FALSE(main.falling);
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked) << "nothing is left locked";
}

TEST_F(JourneyCombat, ADeadlyFallSavesTheDeathOpensTheWindowAndReturnRespawns) {
  EnterWorld(80);
  auto& main = Main();
  ASSERT_TRUE(WaitUntil([&] { return main.dead; }, 8)) << "a long fall kills";
  EXPECT_FALSE(main.falling);
  EXPECT_TRUE(main.cantControll);
  DeathWindow* window = nullptr;
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = UISingleton::Current()->GetWindow<DeathWindow>();
        return window && window->opened;
      },
      3));
  int saved = 99;
  Op::GetStatusDead([&](int state) { saved = state; });
  Wait(0.1f);
  EXPECT_EQ(saved, 0) << "the death was saved before its window opened";
  Wait(1.5f);  // the window fades in
  Screenshot("combat-death");
  // Quitting to the lobby and coming back does not cheat the death: the warden dies again on entry.
  AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
  ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
  Op::SelectCharacterByIndex(0);
  GameJudge::SelectWorld(1);
  AppHelper::Current()->AddNextState(GameStates::GamePlayState, false);
  ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && MainCharacterEntity::Current; }, 60));
  ASSERT_TRUE(WaitUntil([] { return MainCharacterEntity::Current->dead; }, 2)) << "a saved death holds on entry";
  ASSERT_TRUE(WaitUntil(
      [&] {
        window = UISingleton::Current()->GetWindow<DeathWindow>();
        return window && window->opened && window->buttonReturn &&
               window->buttonReturn->GetObject().ActiveInHierarchy();
      },
      5))
      << "and its window opens again";
  Wait(1.5f);
  ASSERT_TRUE(window->buttonReturn);
  Tap(window->buttonReturn.Get());
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* respawned = MainCharacterEntity::Current;
        return InState(GameStates::GamePlayState) && respawned && !respawned->dead;
      },
      30));
  Wait(1);
  saved = 99;
  Op::GetStatusDead([&](int state) { saved = state; });
  Wait(0.1f);
  EXPECT_EQ(saved, -1);
}

TEST_F(JourneyCombat, TwoTapsInTheComboWindowSwingTwiceAndEachHitLands) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  ASSERT_NE(main.Weapon(), nullptr) << "the warden holds a weapon";
  // The camera swings round to the side, so that the blade is seen meeting its mark.
  engine::InputScript look;
  look.Drag(0, {600, 256}, {860, 256}, 20, 0);
  engine::Input::Play(look);
  Wait(0.5f);
  auto* mover = main.MovementComponent.get();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  // A sparring partner without a brain stands a step ahead, on the other side.
  engine::Vec3 ahead = mover->CurrentPosition() + body->Forward() * 0.9f;
  auto* dummy = EntityManager::Current()->CreateNPC<ControllableCharacter>(
      "Sparring", 1, false, false, ahead, body->EulerAngles() + engine::Vec3(0, 180, 0), false, false);
  ASSERT_NE(dummy, nullptr);
  Wait(0.5f);
  auto& target = dummy->StatComponent->Health();
  int before = target.Current;
  int stamina = Stamina().Current;
  Press(GamePlayWindow::kAttack);
  EXPECT_EQ(main.executionEventPQ, ControllableCharacter::kAttack) << "the press answers at once";
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked);
  EXPECT_EQ(main.CurrentComboAttack, 0);
  const auto& combo = main.InfoComponent->AttackInfo.ComboHits;
  ASSERT_GE(combo.size(), 2u);
  ASSERT_TRUE(WaitUntil([&] { return target.Current < before; }, 2)) << "the blade's sweep lands on the partner";
  EXPECT_EQ(stamina - Stamina().Current, combo[0].StaminaCost) << "the swing pays once";
  Screenshot("combat-hit");
  // The second tap, once the first swing's queue time has passed, continues the combo.
  Wait(combo[0].halfTimeQueue);
  Press(GamePlayWindow::kAttack);
  int afterFirst = target.Current;
  ASSERT_TRUE(WaitUntil([&] { return main.CurrentComboAttack == 1; }, 2));
  ASSERT_TRUE(WaitUntil([&] { return target.Current < afterFirst; }, 2)) << "the second swing lands too";
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3)) << "nothing stays locked";
}

TEST_F(JourneyCombat, AnAttackFromRightBehindIsABackstabThatLandsACriticalAtItsMoment) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  engine::InputScript look;  // the camera swings round to watch from the side
  look.Drag(0, {600, 256}, {860, 256}, 20, 0);
  engine::Input::Play(look);
  Wait(0.5f);
  // The partner stands a metre ahead with its back turned.
  engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 1.0f;
  auto* victim = EntityManager::Current()->CreateNPC<ControllableCharacter>("Sparring", 1, false, false, ahead,
                                                                            body->EulerAngles(), false, false);
  ASSERT_NE(victim, nullptr);
  Wait(0.5f);
  auto& target = victim->StatComponent->Health();
  int before = target.Current, stamina = Stamina().Current;
  Press(GamePlayWindow::kAttack);
  EXPECT_TRUE(main.InfoComponent->Invulnerable) << "the attacker is spared through the pose";
  EXPECT_TRUE(victim->InfoComponent->Invulnerable);
  EXPECT_TRUE(victim->InfoComponent->CurrentlyEventsLocked);
  engine::Vec3 snapped = victim->MovementComponent->CurrentPosition();
  engine::Vec3 expected = main.MovementComponent->CurrentPosition() + body->Forward();
  EXPECT_NEAR(snapped.x, expected.x, 0.05f);
  EXPECT_NEAR(snapped.z, expected.z, 0.05f);
  float landed = SecondsUntil([&] { return target.Current < before; }, 3);
  ASSERT_GT(landed, 0) << "the critical lands";
  // Its moment is counted from the pose being ready, a short blend after the press.
  EXPECT_NEAR(landed, main.InfoComponent->AttackInfo.timeBackstabs[0], 0.1f);
  Screenshot("combat-backstab");
  EXPECT_EQ(stamina - Stamina().Current, ControllableCharacter::kBackstabCost);
  EXPECT_EQ(main.prevGuid, victim->InfoComponent->GUID);
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 5)) << "the attacker is freed";
  EXPECT_GT(main.currentTimeBackstab, 0) << "the same victim is refused for a while";
  EXPECT_TRUE(WaitUntil([&] { return !main.InfoComponent->Invulnerable; }, 1)) << "the pose's protection ends";
  EXPECT_TRUE(WaitUntil([&] { return !victim->InfoComponent->CurrentlyEventsLocked; }, 2)) << "the victim is freed";
  EXPECT_FALSE(victim->InfoComponent->Invulnerable);
  // The survivor, still right ahead with its back turned, is refused while the penalty runs: a plain swing.
  ASSERT_GT(main.currentTimeBackstab, 0.3f);
  Press(GamePlayWindow::kAttack);
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked);
  EXPECT_FALSE(victim->InfoComponent->Invulnerable) << "no second backstab within the penalty";
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3));
  ASSERT_TRUE(WaitUntil([&] { return main.currentTimeBackstab <= 0; }, main.timebackstabPenaly));
  ASSERT_TRUE(WaitUntil([&] { return !victim->InfoComponent->CurrentlyEventsLocked; }, 2));
  Press(GamePlayWindow::kAttack);
  EXPECT_TRUE(victim->InfoComponent->Invulnerable) << "once it has run out, the same victim can be backstabbed again";
}

TEST_F(JourneyCombat, AVictimTheBackstabKillsDiesAsItsStateEndsWithoutItsDeathSound) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 1.0f;
  auto* victim = EntityManager::Current()->CreateNPC<ControllableCharacter>("Sparring", 1, false, false, ahead,
                                                                            body->EulerAngles(), false, false);
  ASSERT_NE(victim, nullptr);
  Wait(0.5f);
  auto& target = victim->StatComponent->Health();
  target.SetCurrent(5);  // worn down: the critical finishes it
  Press(GamePlayWindow::kAttack);
  ASSERT_TRUE(victim->InfoComponent->CurrentlyEventsLocked) << "a backstab";
  ASSERT_TRUE(WaitUntil([&] { return target.Current <= 0; }, 2)) << "the critical lands";
  EXPECT_FALSE(victim->dead) << "the pose keeps it up";
  float state = CharacterStaticInfo::TimeInBackstabedState[0];
  float died = SecondsUntil([&] { return victim->dead; }, state + 1);
  ASSERT_GT(died, 0) << "it dies as its state ends";
  // Measured from the press, which came a blend before the pose was ready and the hit came 0.66 s into it.
  EXPECT_NEAR(died, state - main.InfoComponent->AttackInfo.timeBackstabs[0], 0.2f);
  EXPECT_FALSE(victim->SkinComponent->PlayDeadSound) << "a finishing move is silent";
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 2)) << "the attacker is freed";
  Screenshot("combat-backstab-kill");
}

TEST_F(JourneyCombat, ARaisedShieldSlowsStaminaTakesFrontalHitsAndBreaksWhenEmpty) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  // The warden straps on the round shield it carries, as the inventory does.
  ItemRef shield = Op::GetItem(3301);
  ASSERT_TRUE(shield);
  Op::SetItem(shield, true);
  Wait(0.2f);
  ASSERT_TRUE(main.InfoComponent->ShieldInfo) << "the warden carries a shield";
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 3.0f;
  auto* foe = EntityManager::Current()->CreateNPC<ControllableCharacter>("Sparring", 1, false, false, ahead,
                                                                         body->EulerAngles(), false, false);
  ASSERT_NE(foe, nullptr);
  EXPECT_EQ(Stamina().RegenValue, 5);
  Press(GamePlayWindow::kBlock);
  ASSERT_TRUE(main.InfoComponent->ShieldBlock);
  EXPECT_EQ(Stamina().RegenValue, 2) << "a raised shield halves the stamina's return";
  // The foe's blow from the front, as its brain delivers it through the registry.
  const std::string& guid = main.InfoComponent->GUID;
  engine::Vec3 front = main.MovementComponent->CurrentPosition() + body->Forward() + engine::Vec3(0, 1, 0);
  int health = Health().Current;
  float absorb = main.InfoComponent->ShieldInfo->MetaItem->ExcliseveAdditiveStats;
  EntityManager::Current()->SetDamage(guid, foe->InfoComponent->GUID, 40, 6, front, false);
  EXPECT_EQ(health - Health().Current, 40 - static_cast<int>(absorb * 40)) << "the shield takes its share";
  EXPECT_LT(Stamina().Current, Stamina().Max) << "a block costs stamina";
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  // With the stamina nearly gone the next block breaks the guard into the longest stagger.
  Stamina().SetCurrent(12);
  EntityManager::Current()->SetDamage(guid, foe->InfoComponent->GUID, 40, 6, front, false);
  EXPECT_LE(Stamina().Current, ControllableCharacter::kGuardBreakStamina);
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked) << "the guard breaks";
  EXPECT_FALSE(main.InfoComponent->ShieldBlock);
  Wait(CharacterStaticInfo::DisbalanceTime[3] - 0.1f);
  EXPECT_TRUE(main.InfoComponent->CurrentlyEventsLocked) << "the longest stagger";
  Wait(0.2f);
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked) << "the stagger ends";
  // A blow from behind is not blocked.
  Press(GamePlayWindow::kBlock);
  ASSERT_TRUE(main.InfoComponent->ShieldBlock);
  foe->MovementComponent->ForceSetPosition(main.MovementComponent->CurrentPosition() - body->Forward() * 2.0f);
  Stamina().SetCurrent(Stamina().Max);
  health = Health().Current;
  EntityManager::Current()->SetDamage(
      guid, foe->InfoComponent->GUID, 40, 6,
      main.MovementComponent->CurrentPosition() - body->Forward() + engine::Vec3(0, 1, 0), false);
  EXPECT_EQ(health - Health().Current, 40) << "a hit from behind lands in full";
  EXPECT_EQ(Stamina().Current, Stamina().Max);
  Screenshot("combat-shield");
}

TEST_F(JourneyCombat, AWakeWolfFallsToTheWardensSword) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 1.1f;
  auto* wolf = EntityManager::Current()->CreateMob("Wolf", ahead, body->EulerAngles() + engine::Vec3(0, 180, 0));
  ASSERT_NE(wolf, nullptr);
  wolf->ExecuteRessurection(true);
  wolf->Brain(true);  // as the encounter that calls a mob wakes it
  Wait(0.5f);
  auto& wolfHealth = wolf->StatComponent->Health();
  int wolfFull = wolfHealth.Current;
  // The opening cut comes down through the low beast, as each swing of the combo does.
  Press(GamePlayWindow::kAttack);
  ASSERT_TRUE(WaitUntil([&] { return wolfHealth.Current < wolfFull; }, 1)) << "the first strike lands";
  // The warden swings on until the wolf lies dead; presses made while busy are simply lost.
  for (int swing = 0; swing < 80 && !wolf->dead && !main.dead; ++swing) {
    Press(GamePlayWindow::kAttack);
    Wait(0.3f);
  }
  EXPECT_LT(wolfHealth.Current, wolfFull) << "the sword hurts the wolf";
  EXPECT_TRUE(wolf->dead) << "and kills it";
  Screenshot("combat-wolf");
  ASSERT_TRUE(WaitUntil([&] { return main.dead || !main.InfoComponent->CurrentlyEventsLocked; }, 3))
      << "nothing is left locked";
}

TEST_F(JourneyCombat, EveryWeaponFamilysOpeningStrikeLandsOnAWolfBesideTheWarden) {
  // A sword, a dagger and a staff (a two-handed weapon): each first swing reaches a wolf facing the warden in
  // front, and the picture taken as the blow lands shows the weapon in the beast. (Bare hands hold no weapon to
  // swing, and no item carries a spear or a pair of blades.)
  const std::vector<std::tuple<std::uint32_t, int, const char*>> weapons = {
      {2001, 2, "sword"}, {2004, 3, "dagger"}, {2003, 10, "twohanded"}};
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  // The camera looks from the warden's side.
  for (int frame = 0; frame < 30; ++frame) {
    CameraProccesor::Current()->SetDeltaForRotation(8, 0);
    Wait(kFrame);
  }
  for (auto [id, kind, family] : weapons) {
    SCOPED_TRACE(family);
    auto kindHeld = [&] { return main.Weapon() ? main.Weapon()->WeaponType / 10 : -1; };
    if (kindHeld() != kind) {
      Op::AddItemInInventory(id, 0, 1, true);
      Op::SetWeaponToSlot(Op::GetItem(id), 11);
      // The second hand slot may be the one held already: the swap then goes back to the first.
      for (int swap = 0; swap < 2 && kindHeld() != kind; ++swap) {
        Op::WantSwapWeapon();
        WaitUntil([&, kind = kind] { return kindHeld() == kind; }, 1);
      }
      ASSERT_EQ(kindHeld(), kind);
    }
    Wait(0.5f);
    // The sprint hint would stand over the beast in the picture.
    auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
    hud->DisableDTap();
    engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 1.0f;
    auto* wolf = EntityManager::Current()->CreateMob("Wolf", ahead, body->EulerAngles() + engine::Vec3(0, 180, 0));
    ASSERT_NE(wolf, nullptr);
    wolf->ExecuteRessurection(true);
    Wait(0.5f);
    auto& wolfHealth = wolf->StatComponent->Health();
    int full = wolfHealth.Current;
    Press(GamePlayWindow::kAttack);
    EXPECT_TRUE(WaitUntil([&] { return wolfHealth.Current < full; }, 1.5f)) << "the first strike lands";
    Screenshot(std::string("combat-strike-") + family);
    ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3));
    EntityManager::Current()->RemoveControlledEntity(wolf->InfoComponent->GUID);
    Wait(1.5f);
  }
}

TEST_F(JourneyCombat, AWardenWalkingIntoAWolfStopsAtItsBodyNotInsideIt) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  auto* controller = main.MovementComponent->controller.Get();
  ASSERT_NE(controller, nullptr);
  struct Case {
    const char* name;
    /// The wolf's turn from facing the warden.
    float turn;
    /// The part of the wolf the warden walks into, in the wolf's own space.
    engine::Vec3 part;
  };
  // Its head and the back of its haunch, the two ends of its body.
  for (const Case& c : {Case{"head", 0, {0, 0.9f, 0.46f}}, Case{"haunch", 180, {0, 0.7f, -0.56f}}}) {
    SCOPED_TRACE(c.name);
    engine::Vec3 start = main.MovementComponent->CurrentPosition();
    engine::Vec3 ahead = body->Forward();
    auto* wolf = EntityManager::Current()->CreateMob("Wolf", start + ahead * 2.5f,
                                                     body->EulerAngles() + engine::Vec3(0, 180 + c.turn, 0));
    ASSERT_NE(wolf, nullptr);
    wolf->ExecuteRessurection(true);
    Wait(0.5f);
    // The warden presses on toward the beast for longer than the walk takes.
    for (int frame = 0; frame < 90; ++frame) {
      controller->Move(ahead * (3.0f * kFrame));
      Wait(kFrame);
    }
    engine::Vec3 gap =
        wolf->SkinComponent->GetTransformWrapper()->TransformPoint(c.part) - main.MovementComponent->CurrentPosition();
    gap.y = 0;
    EXPECT_GT(engine::Magnitude(gap), controller->Radius()) << "the wolf's " << c.name << " stays outside the warden";
    EXPECT_GT(engine::Magnitude(main.MovementComponent->CurrentPosition() - start), 0.6f) << "the warden walked";
    Screenshot(std::string("combat-wolf-") + c.name);
    EntityManager::Current()->RemoveControlledEntity(wolf->InfoComponent->GUID);
    Wait(0.5f);
    main.MovementComponent->ForceSetPosition(start);
    Wait(0.3f);
  }
}

TEST_F(JourneyCombat, TheNumberABlowTakesFloatsOverTheFoeItLandsOn) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  engine::Object* body = main.SkinComponent->GetTransformWrapper();
  engine::Vec3 ahead = main.MovementComponent->CurrentPosition() + body->Forward() * 0.9f;
  auto* foe = EntityManager::Current()->CreateNPC<AIEntity>(
      "Sparring", 1, true, false, ahead, body->EulerAngles() + engine::Vec3(0, 180, 0), false, false);
  ASSERT_NE(foe, nullptr);
  auto& health = foe->StatComponent->Health();
  health.ChangeMaxValue(2000);  // a sturdy sparring partner, to outlive the blows
  health.SetCurrent(2000);
  // and an unsteady one, whom each blow staggers, so that it stands to take the next
  auto& balance = foe->StatComponent->Balance();
  balance.ChangeMaxValue(1);
  balance.SetCurrent(1);
  Wait(1);
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  ASSERT_NE(hud, nullptr);
  auto floating = [&]() -> std::string {
    for (auto& label : hud->characterLabels)
      if (label && label->GUID == foe->InfoComponent->GUID && label->damageLabel) return label->damageLabel->Text();
    return "";
  };
  // Every blow that lands shows over the partner, the first, which rouses it and so brings its nameplate, too; the
  // third is made by a warden sure of a critical, which is marked "!".
  for (int blow = 0; blow < 3; ++blow) {
    int before = health.Current;
    ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3));
    if (blow == 2) {
      auto spells = AppHelper::SpellsStorage();
      auto sure = std::make_shared<MetaSpell>(static_cast<int>(spells->Spells.size()));
      SpellDefine define;
      define.tNumeric = {StatusComponent::kPhysicalCritChance};
      define.iNumeric = {1000};
      define.fNumeric = 30;
      define.pasitive = true;
      sure->metaSpellLevel.resize(1);
      sure->metaSpellLevel[0].SpellDefine.push_back(define);
      spells->Spells.push_back(sure);
      main.AddStackStatus(sure, 0, 0, "-");
    }
    Press(GamePlayWindow::kAttack);
    ASSERT_TRUE(WaitUntil([&] { return health.Current < before; }, 2)) << "blow " << blow << " lands";
    std::string shown = floating();
    ASSERT_FALSE(shown.empty()) << "the blow is shown";
    if (blow == 2) {
      EXPECT_EQ(shown.back(), '!') << shown;
    }
    if (shown.back() == '!') shown.pop_back();
    EXPECT_EQ(shown, std::to_string(before - health.Current));
  }
}

TEST_F(JourneyCombat, ACastPaysItsManaStartsItsCooldownAndWithoutManaIsRefusedAloud) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  // The warden has learned the fireball and put it on the first spell button.
  constexpr int kFireball = 3;
  Op::AddSpell(kFireball, 0, 0);
  Op::AttuneSpell(0, kFireball);
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  ASSERT_TRUE(hud);
  hud->RedrawSpells();
  auto* button = hud->attunedSpells[0].Get();
  ASSERT_NE(button, nullptr);
  auto spell = CharacterEntity::FetchSpell(kFireball);
  auto& mana = main.StatComponent->Mana();
  int before = mana.Current;
  ASSERT_GE(before, spell->metaSpellLevel[0].Costs[1]);
  Tap(button);
  EXPECT_EQ(main.executionEventPQ, ControllableCharacter::kCast) << "the press answers at once";
  EXPECT_EQ(before - mana.Current, spell->metaSpellLevel[0].Costs[1]);
  EXPECT_TRUE(main.CooldownComponent->CheckCD(spell->ArchIndex));
  ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3));
  int after = mana.Current;
  Tap(button);
  EXPECT_EQ(mana.Current, after) << "a second press during the cooldown is ignored";
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  ASSERT_TRUE(WaitUntil([&] { return !main.CooldownComponent->CheckCD(spell->ArchIndex); }, spell->Cooldown + 1));
  mana.SetCurrent(1);
  Tap(button);
  ExpectSaid("usercond");
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  EXPECT_EQ(mana.Current, 1);
}

TEST_F(JourneyCombat, EachBowShotTakesAnArrowAndWithoutOneTheBowIsRefusedAloud) {
  EnterWorld();
  Wait(2);
  auto& main = Main();
  // The warden takes up a hunting bow with two arrows, as the inventory does.
  constexpr std::uint32_t kBow = 2002, kArrow = 1001;
  Op::AddItemInInventory(kBow, 0, 1, true);
  Op::AddItemInInventory(kArrow, 0, 2, true);
  Op::SetWeaponToSlot(Op::GetItem(kBow), 11);
  Op::WantSwapWeapon();
  Wait(0.5f);
  ASSERT_NE(main.Weapon(), nullptr);
  ASSERT_EQ(main.Weapon()->WeaponType, static_cast<int>(WeaponType::Bow));
  ASSERT_EQ(main.InfoComponent->CashedMetaIDPayment, kArrow);
  for (int left : {1, 0}) {
    Press(GamePlayWindow::kAttack);
    EXPECT_EQ(main.executionEventPQ, ControllableCharacter::kAttack);
    EXPECT_EQ(Op::CheckConsume(kArrow), left) << "one arrow a shot";
    ASSERT_TRUE(WaitUntil([&] { return !main.InfoComponent->CurrentlyEventsLocked; }, 3));
  }
  Press(GamePlayWindow::kAttack);
  ExpectSaid("userarrows");
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked) << "and the warden stays free";
}

TEST_F(JourneyCombat, TheSeekersRingOnTheQuickBarSaysOfflineThatItWantsOnlinePlay) {
  EnterWorld();
  Wait(2);
  // The quartermaster's ring, bought and put on the fourth slot of the quick bar, turned in an offline game.
  constexpr std::uint32_t kSeekersRing = 1108;
  Op::AddItemInInventory(kSeekersRing, 0, 1, true);
  Op::SetBindConsumePanel(3, Op::GetItem(kSeekersRing));
  InputWrapper::Current()->EUseConsume(3);
  ASSERT_TRUE(WaitUntil(
      [] {
        auto* warning = UISingleton::Current()->GetWindow<MiniWarningPopUp>();
        return warning && warning->opened;
      },
      3))
      << "the ring answers";
  ExpectSaid("sysnetcannotuse");
}

}  // namespace

#pragma once
// The journey fixture: boots the real game on the real content, in this process, on a manual clock, and acts as a
// player does. A journey is a test named Journey<Area>.<WhatHappens> with the CTest label "journey":
//
//     tarnmain_tests(journeys-app FOLDERS ... LIBRARIES tarnmain-game LABEL journey)
//
//     TEST_F(JourneyApp, ReachesTheLoginWindow) {
//       Boot();
//       ASSERT_TRUE(WaitUntil([] { return ...; }, 10));
//       Screenshot("login");
//     }
//
// Any error logged during a journey fails it. Set TARNMAIN_JOURNEY_PIXELS=1 to draw (offscreen) and save real
// screenshots; without it the game runs headless, which is everything but drawing and sound output. Set
// TARNMAIN_JOURNEY_SEED=N to replay a journey under the seed N.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/settings.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/host/host.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_script.hpp"
#include "engine/render/graphics.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "tests/support/scratch_folder.hpp"

namespace testing_support {

class Journey : public ::testing::Test {
 protected:
  /// The scene the game starts from, as the program does.
  static constexpr const char* kBootScene = "Boot";
  /// One frame of a journey: sixty a second, as on a phone.
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error) return;
      std::lock_guard lock(errorsMutex_);
      errors_.emplace_back(line);
    });
    // A fresh install speaks the language of the machine's locale; journeys begin in English on any machine.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES"}) unsetenv(variable);
    setenv("LANG", "C.UTF-8", 1);
    host_ = std::make_unique<engine::Host>("tarnmain", "journey");
    auto& options = host_->MutableOptions();
    options.dataDir = DataDir();
    // TARNMAIN_JOURNEY_SEED replays a run under another seed without touching the journey.
    if (const char* replay = std::getenv("TARNMAIN_JOURNEY_SEED")) seed = std::strtoull(replay, nullptr, 10);
    options.seed = seed;
    options.width = windowWidth;
    options.height = windowHeight;
    bool pixels = draws || std::getenv("TARNMAIN_JOURNEY_PIXELS") != nullptr;
    ASSERT_TRUE(host_->Open(pixels ? engine::HostMode::Offscreen : engine::HostMode::Headless)) << host_->OpenError();
  }

  void TearDown() override {
    if (host_) host_->Close();
    // As the program ends: the online link and the game's own server go while the process still has its libraries.
    CloudLink::Shutdown();
    host_.reset();
    engine::Log::SetListener(nullptr);
    std::lock_guard lock(errorsMutex_);
    EXPECT_TRUE(errors_.empty()) << "errors were logged, the first: " << errors_.front();
  }

  /// The folder that holds this journey's saves; a prepared save is copied here before `Boot`.
  std::string DataDir() const { return dataDir.empty() ? data_ / "data" : dataDir; }

  /// Starts the game as the program does.
  void Boot() { engine::Scenes::Load(kBootScene); }

  /// Runs frames for `seconds` of game time.
  void Wait(float seconds) { host_->Step(frame, std::max(1, static_cast<int>(seconds / frame + 0.5f))); }
  /// Runs frames until `done` holds, for at most `seconds`; true when it held.
  /// Loads run on worker threads in real time while the game runs on the manual clock, so a wait also grants the
  /// same number of real seconds before it gives up: a slow machine (or a sanitizer build) is not a failure.
  bool WaitUntil(const std::function<bool()>& done, float seconds) {
    if (host_->StepUntil(done, seconds, frame)) return true;
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds);
    while (std::chrono::steady_clock::now() < giveUp) {
      if (host_->StepUntil(done, frame, frame)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  /// Plays input as a player gives it, from the next frame on, and waits until it has all been given.
  void Play(const engine::InputScript& script) {
    engine::Input::Play(script);
    WaitUntil([] { return !engine::Input::ScriptRunning(); }, script.LastFrame() * frame + 5);
  }
  /// A tap at a point in screen pixels (origin bottom left).
  void Tap(engine::Vec2 pixels) {
    engine::InputScript script;
    script.Tap(0, pixels);
    Play(script);
  }

  /// The window of that class while it is open; null otherwise.
  template <class T>
  static T* Shown() {
    auto* window = UISingleton::Current()->GetWindow<T>();
    return window && window->opened ? window : nullptr;
  }
  /// The object at a path under a window, which must be there.
  static engine::Object* Part(UIWindow* window, const std::string& path) {
    auto* object = window ? window->GetObject().Find(path) : nullptr;
    EXPECT_TRUE(object) << "no " << path;
    return object;
  }
  /// The screen point, in pixels, of the middle of a widget: widgets place themselves in the window's pixels, and
  /// touches come in the pixels the world is drawn at, which a lower resolution step makes fewer.
  static engine::Vec2 ScreenPoint(engine::Object* object) {
    auto* widget = object ? object->GetComponent<engine::Widget>() : nullptr;
    EXPECT_TRUE(widget && widget->Root()) << (object ? object->Path() : std::string("no object"));
    if (!widget || !widget->Root()) return engine::Vec2(0);
    engine::Vec2 window = widget->Root()->WorldToScreen(widget->WorldCenter());
    return window * engine::Vec2(engine::Input::ScreenSize()) / engine::Vec2(engine::Widgets::ScreenSize());
  }
  /// A tap on the middle of a widget, as a finger gives it.
  void TapOn(engine::Object* object) {
    ASSERT_TRUE(object);
    Tap(ScreenPoint(object));
  }
  void TapOn(UIWindow* window, const std::string& path) { TapOn(Part(window, path)); }
  /// The game's state machine is in that state, with no change of state under way.
  static bool InState(GameStates state) {
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->currentState && machine->CurrentStateType() == state &&
           !machine->gameStateLoader->State();
  }

  /// Boots on a device that plays offline and asked to be let in that way again, makes a warden as the creator does
  /// and walks into the first world as the lobby does.
  void EnterTheFirstWorldThroughTheLobby() {
    engine::Settings::SetString(SH::ApplicationString::PrefsKey,
                                R"({"ViewedTUPP": true, "AutoLatestIntering": true, "RememberLatestIntering": 0})");
    Boot();
    ASSERT_TRUE(WaitUntil([] { return Shown<WarningPopUp>() != nullptr; }, 30));
    Shown<WarningPopUp>()->SClose();
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::CharacterCreationState); }, 30));
    PlayerEntityOperator::ResetCharInfo();
    PlayerEntityOperator::ApplyClassIndex(0, true, false, 0);
    PlayerEntityOperator::CreateCharacter("Aldric");
    AppHelper::Current()->AddNextState(GameStates::LobbyState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState) && Shown<LobbyWindow>(); }, 30));
    Shown<LobbyWindow>()->EnterWorld();
    ASSERT_TRUE(WaitUntil(
        [] {
          return InState(GameStates::GamePlayState) &&
                 EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()) != nullptr;
        },
        60));
  }

  /// Saves what the screen shows to build/screenshots/<name>.png when the journey draws.
  void Screenshot(const std::string& name) {
    if (host_->Mode() == engine::HostMode::Headless) return;
    engine::Graphics::SaveScreenshot(engine::Host::ExecutableDir() + "/../screenshots/" + name + ".png");
  }

  engine::Host& GetHost() { return *host_; }

  /// The length of the frames the journey runs: kFrame, or that of the frame rate a player chose in the settings.
  float frame = kFrame;
  /// The seed of the run; set it before SetUp runs to replay another.
  std::uint64_t seed = 1;
  /// A data folder of the caller's own in place of a fresh one (a run whose saves outlive it); set it before SetUp.
  std::string dataDir;
  /// The window's size in pixels; set it before SetUp runs to see another screen shape.
  int windowWidth = 1280;
  int windowHeight = 720;
  /// Draws (offscreen) whatever TARNMAIN_JOURNEY_PIXELS says, for a journey that reads what is drawn; set it before
  /// SetUp runs.
  bool draws = false;

 private:
  ScratchFolder data_;
  std::unique_ptr<engine::Host> host_;
  std::mutex errorsMutex_;
  std::vector<std::string> errors_;
};

}  // namespace testing_support

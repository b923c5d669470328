#pragma once
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/location_controller.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/data/world/worlds_data.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "tests/game/support/game_fixture.hpp"

/// The game fixture with a small world catalog whose scenes exist in the scratch content: shared scenes "Gone",
/// "Entry" and "Hall", and two worlds with the master scenes "Field0" and "Field1". The managers the game states
/// use are kept alive through scene loads, as the loader scene keeps them.
class AppTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const char* scene : {"Gone", "Entry", "Hall", "Field0", "Field1"}) WriteScene(scene);
    auto worlds = std::make_shared<WorldsData>();
    worlds->sharedScenePool = {"Gone", "Entry", "Hall"};
    for (int i = 0; i < 2; ++i) {
      WorldBuild world;
      world.MasterScene = "Field" + std::to_string(i);
      world.trackEntities = false;
      world.trackBoxes = false;
      worlds->worldBuilds.push_back(world);
    }
    app->worldData = worlds;
    KeepAlive(*app);
    KeepAlive(*LocationController::Current());
    KeepAlive(*EntityManager::Current());
    KeepAlive(*CameraProccesor::Current());
  }

  static void KeepAlive(engine::Component& manager) { engine::Object::KeepAlive(manager.GetObject().Root()); }

  void WriteScene(const std::string& name, const std::string& objects = "[]") {
    std::filesystem::create_directories(folder.Path() / "content/scenes");
    std::ofstream(folder.Path() / "content/scenes" / (name + ".json")) << "{\"objects\": " << objects << "}";
  }

  /// Runs frames until the condition holds; false when it has not within that many, nor within 30 real seconds.
  /// Loads read their files off the main thread, so each frame also gives them a moment of real time, and a loaded
  /// machine (or a sanitizer build) gets the real seconds its threads need.
  bool FramesUntil(const std::function<bool()>& done, int most = 300) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int i = 0; i < most || std::chrono::steady_clock::now() < giveUp; ++i) {
      if (done()) return true;
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  static GameStateSwitcher& Switcher() { return *GameStateSwitcher::Instance(); }
  /// The visited state has completed its logic phase.
  static bool Settled() {
    auto* switcher = GameStateSwitcher::Instance();
    return switcher && switcher->currentState && !switcher->gameStateLoader->State();
  }
  static std::string ActiveScene() { return engine::Scenes::Active().Name(); }
};

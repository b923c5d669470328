#pragma once
// The fixture of journeys that play in a world: the real game booted on the real content, offline, with a warden
// made as the creator makes one and past the vale's first lessons, in the world with the HUD showing. Only errors that
// name the area's own marks fail a journey; the other areas' errors are their journeys' business.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/entities/character_entity.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/offline_hero.hpp"

namespace testing_support {

class WorldJourney : public Journey {
 protected:
  /// Words of the area's files, classes and texts; an error that contains one fails the journey.
  explicit WorldJourney(std::vector<std::string> marks) : marks_(std::move(marks)) {}

  void SetUp() override {
    Journey::SetUp();
    // Listens in place of the fixture's own listener: only this area's errors count here.
    engine::Log::SetListener([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Error) return;
      std::lock_guard lock(mutex_);
      errors_.emplace_back(line);
    });
  }

  void TearDown() override {
    Journey::TearDown();
    std::lock_guard lock(mutex_);
    for (auto& error : errors_)
      for (auto& mine : marks_) EXPECT_EQ(error.find(mine), std::string::npos) << error;
  }

  /// Boots to the first state, makes a warden offline as the creator does, and enters the world from the lobby;
  /// `prepare` may change the stored character before it enters, as a prepared save would.
  void Enter(const std::string& name = "Aldric", const std::function<void()>& prepare = nullptr) {
    Boot();
    ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
    Wait(0.5f);
    MakeOfflineHero(0, name);
    ASSERT_TRUE(WaitUntil([] { return Shown<LobbyWindow>() != nullptr; }, 20));
    PassFirstLessons();
    if (prepare) prepare();
    Wait(0.5f);
    TapOn(Shown<LobbyWindow>(), "Enter");
    ASSERT_TRUE(WaitUntil([this] { return (hud = Shown<GamePlayWindow>()) != nullptr; }, 30));
    // The hero arrives standing; until it has settled on the ground it can change nothing it wears.
    ASSERT_TRUE(WaitUntil(
        [] {
          auto* hero = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
          return hero && !hero->ChangePositionAndEventsLocked();
        },
        10));
    Wait(1.5f);
  }

  /// The hero has passed the first lessons of the vale, as a prepared save would say: it carries their token, so the
  /// vale shows the whole HUD at once.
  static void PassFirstLessons() {
    PlayerEntityOperator::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
  }

  GamePlayWindow* hud = nullptr;

 private:
  std::vector<std::string> marks_;
  std::mutex mutex_;
  std::vector<std::string> errors_;
};

}  // namespace testing_support

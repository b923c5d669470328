// Fights on the real content: a player character in a world, driven by the input a player gives.
#include <gtest/gtest.h>

#include "engine/assets/data_assets.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "tests/support/journey.hpp"

namespace {

using Op = PlayerEntityOperator;

class JourneyCombat : public testing_support::Journey {
 protected:
  static bool InState(GameStates state) {
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->currentState && machine->CurrentStateType() == state &&
           !machine->gameStateLoader->State();
  }

  /// From a fresh start to a warden standing in the first world, as a prepared save and the lobby leave it.
  void EnterWorld() {
    Boot();
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::EnterGameState); }, 30));
    PlayerSaveHandler::OFFLINE = true;
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter("Aldric");
    AppHelper::Current()->AddNextState(GameStates::LobbyState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
    Op::SelectCharacterByIndex(0);
    GameJudge::SelectWorld(1);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState, false);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && MainCharacterEntity::Current; }, 60));
    Wait(1);
  }

  MainCharacterEntity& Main() { return *MainCharacterEntity::Current; }
};

TEST_F(JourneyCombat, APlayerStandsInTheWorld) {
  EnterWorld();
  auto& main = Main();
  EXPECT_FALSE(main.falling);
  EXPECT_FALSE(main.InfoComponent->CurrentlyEventsLocked);
  Screenshot("combat-standing");
}

}  // namespace

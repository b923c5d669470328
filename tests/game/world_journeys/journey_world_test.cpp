// The living world as a player meets it: the world's services, chests, gates and boss fogs, on the real content.
#include <string>

#include "engine/assets/data_assets.hpp"
#include "engine/assets/settings.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/sh.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/movement_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "tests/support/journey.hpp"

namespace {

using Op = PlayerEntityOperator;

class JourneyWorld : public testing_support::Journey {
 protected:
  static bool InState(GameStates state) {
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->currentState && machine->CurrentStateType() == state &&
           !machine->gameStateLoader->State();
  }

  /// Boots, makes a warden and walks into its first world as the lobby does.
  void EnterWorld() {
    // A device that plays offline and asked to be let in that way again.
    engine::Settings::SetString(SH::ApplicationString::PrefsKey,
                                R"({"ViewedTUPP": true, "AutoLatestIntering": true, "RememberLatestIntering": 0})");
    Boot();
    ASSERT_TRUE(WaitUntil([] { return Shown<WarningPopUp>() != nullptr; }, 30));
    Shown<WarningPopUp>()->SClose();
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::CharacterCreationState); }, 30));
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter("Aldric");
    Op::SelectCharacterByIndex(0);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState) && Main() != nullptr; }, 60));
    Wait(1);
  }

  template <class T>
  static T* Shown() {
    auto* window = UISingleton::Current()->GetWindow<T>();
    return window && window->opened ? window : nullptr;
  }

  static MainCharacterEntity* Main() {
    return dynamic_cast<MainCharacterEntity*>(
        EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID()));
  }
};

TEST_F(JourneyWorld, TheFirstWorldIsEntered) {
  EnterWorld();
  Screenshot("world_first");
}

}  // namespace

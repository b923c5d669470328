#include <vector>

#include "engine/assets/data_assets.hpp"
#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/game_states.hpp"
#include "game/app/states/game_state_loader.hpp"
#include "game/app/states/game_state_switcher.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/peace_states.hpp"
#include "tests/support/journey.hpp"

namespace {

using Op = PlayerEntityOperator;

class JourneyWorld : public testing_support::Journey {
 protected:
  /// Boots the game, makes a warden and takes him into the starter world.
  void EnterStarterWorld() {
    Boot();
    ASSERT_TRUE(WaitUntil(
        [] {
          engine::DataAssets::WaitAll();
          return AppHelper::UICollector() != nullptr && !AppHelper::Current()->Loading();
        },
        30));
    Wait(0.5f);
    PlayerSaveHandler::OFFLINE = true;
    Op::ResetCharInfo();
    Op::ApplyClassIndex(0, true, false, 0);
    Op::CreateCharacter("Aldric");
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::EnterGameState); }, 30));
    AppHelper::Current()->AddNextState(GameStates::LobbyState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
    bool listed = false;
    PlayerSaveHandler::UploadCharList(engine::Action<>([&] { listed = true; }));
    ASSERT_TRUE(listed);
    Op::SelectCharacterByIndex(0);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState); }, 60));
    ASSERT_TRUE(WaitUntil([] { return engine::Scenes::Active().Name() == "Greywater"; }, 60));
  }

  static bool InState(GameStates state) {
    auto* machine = GameStateSwitcher::Instance();
    return machine && machine->CurrentStateType() == state && !machine->gameStateLoader->State();
  }

  static AIEntity* FirstMob(const std::string& key) {
    for (auto* entity : EntityManager::Current()->CharacterEntities())
      if (auto* mob = dynamic_cast<AIEntity*>(entity); mob && mob->InfoComponent->GUID.rfind(key, 0) == 0) return mob;
    return nullptr;
  }
};

TEST_F(JourneyWorld, TheStarterWorldsMobsWakeInTheirPeaceStatesOnTheNavigationMesh) {
  EnterStarterWorld();
  ASSERT_TRUE(WaitUntil([] { return FirstMob("Bandit") != nullptr; }, 10)) << "the layout spawns round the player";
  Wait(1);
  struct Expect {
    const char* guid;
    bool patrols;
    engine::Vec3 heading;
  };
  for (auto e : std::vector<Expect>{
           {"Wolf0", true, {18, 1.5f, 8}}, {"Wolf1", false, {21, 1.5f, 11}}, {"Bandit3", true, {30, 2, 40}}}) {
    auto* mob = FirstMob(e.guid);
    ASSERT_NE(mob, nullptr) << e.guid;
    ASSERT_NE(mob->AI_Behaviour, nullptr) << e.guid;
    EXPECT_NE(mob->SkinComponent->GetWrapper(), nullptr) << e.guid << " has a body";
    EXPECT_TRUE(mob->BrainExecutable()) << e.guid;
    EXPECT_EQ(mob->GetCurrentState(), 1) << e.guid << " starts in its peace state";
    EXPECT_EQ(dynamic_cast<AIState_Patrol*>(mob->AI_Behaviour->CurrentState) != nullptr, e.patrols) << e.guid;
    EXPECT_EQ(mob->_spawnPoint, e.patrols ? mob->patrolPoints->front() : e.heading) << e.guid;
    auto* agent = mob->AI_Behaviour->navigationAgent.Get();
    ASSERT_NE(agent, nullptr) << e.guid;
    EXPECT_TRUE(agent->IsOnNavMesh()) << e.guid << " stands on the world's navigation mesh";
    if (e.patrols) {
      EXPECT_TRUE(agent->HasPath()) << e.guid << " has a path to its patrol point";
    }
    EXPECT_EQ(mob->hitCounter, 0) << "its first combo waits for the refill";
  }
  Screenshot("world_mobs");
}

}  // namespace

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
#include "game/data/records/char_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/peace_states.hpp"
#include "game/world/interactive/interactive_loot.hpp"
#include "tests/support/journey.hpp"
#include "tests/support/offline_hero.hpp"

namespace {

using Op = PlayerEntityOperator;

class JourneyWorld : public testing_support::Journey {
 protected:
  /// Boots the game, makes a warden and takes him into the starter world.
  void EnterStarterWorld() {
    Boot();
    ASSERT_TRUE(WaitUntil(testing_support::GameReady, 30));
    Wait(0.5f);
    testing_support::MakeOfflineHero(0, "Aldric");
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::EnterGameState); }, 30));
    AppHelper::Current()->AddNextState(GameStates::LobbyState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::LobbyState); }, 30));
    // Past the vale's first lessons, so that the whole HUD shows at once: the token goes into the record the lobby
    // holds, which the world entry reads.
    Op::AddItemInInventory(GameJudge::checkIDItemForTutor, 0, 1, true);
    bool listed = false;
    PlayerSaveHandler::UploadCharList(engine::Action<>([&] { listed = true; }));
    ASSERT_TRUE(listed);
    Op::SelectCharacterByIndex(0);
    AppHelper::Current()->AddNextState(GameStates::GamePlayState);
    ASSERT_TRUE(WaitUntil([] { return InState(GameStates::GamePlayState); }, 60));
    ASSERT_TRUE(WaitUntil([] { return engine::Scenes::Active().Name() == "Greywater"; }, 60));
    ASSERT_GE(Op::CheckConsumeChargable(GameJudge::checkIDItemForTutor), 0)
        << "the hero carries the first lessons' token into the world";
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
           {"Wolf0", true, {18, 0.1f, 8}}, {"Wolf1", false, {21, 0.1f, 11}}, {"Bandit3", true, {30, 0.1f, 40}}}) {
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

/// The player's body.
engine::Object& Player() { return *MainCharacterEntity::Current->MovementComponent->cashedTransform; }

/// Flat distance between two points.
float Apart(engine::Vec3 a, engine::Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

TEST_F(JourneyWorld, AWolfAndASwordsmanNoticeChaseGiveUpAndWalkHome) {
  EnterStarterWorld();
  ASSERT_TRUE(WaitUntil([] { return MainCharacterEntity::Current != nullptr; }, 10));
  struct Case {
    const char* guid;
    engine::Vec3 placed;
    /// Where the player runs, across the vale.
    engine::Vec3 away;
    const char* picture;
    /// Seconds within which it gives up: the leash's grace runs only while the mob is not busy, and a wolf snaps
    /// every 2 s whatever the distance.
    float giveUp;
  };
  for (const auto& c :
       std::vector<Case>{{"Wolf1", {21, 0.1f, 11}, {0, 0, 1}, "world_wolf_notices", 80},
                         {"Skeleton4", {-46, 0.1f, 58}, {0.6f, 0, -0.8f}, "world_swordsman_notices", 20}}) {
    SCOPED_TRACE(c.guid);
    // A mob takes no notice of a dead player: the last chase must not have cost him his life.
    ASSERT_FALSE(MainCharacterEntity::Current->dead);
    // The player comes near enough for it to be in the world, out of its aggro box.
    Player().SetPosition(c.placed + engine::Vec3(0, 0.5f, -30));
    ASSERT_TRUE(WaitUntil([&c] { return FirstMob(c.guid) != nullptr; }, 10));
    engine::Ref<AIEntity> mob(FirstMob(c.guid));
    engine::Vec3 home = mob->_spawnPoint;
    Wait(1);
    ASSERT_EQ(mob->GetCurrentState(), 1);

    // The player walks into its aggro box: after 2 s it takes notice, shows its nameplate and closes in.
    Player().SetPosition(home + engine::Vec3(0, 0.5f, -6));
    Wait(1);
    EXPECT_EQ(mob->GetCurrentState(), 1) << "the first notice waits 2 s";
    ASSERT_TRUE(WaitUntil([mob] { return mob && mob->GetCurrentState() == 0; }, 3));
    EXPECT_TRUE(mob->AI_Behaviour->drawedOnUI) << "a nameplate is shown";
    Screenshot(c.picture);
    EXPECT_EQ(mob->AI_Behaviour->CurrentTargetGUID, PlayerEntity::MainCharacterGUID());
    float before = Apart(mob->MovementComponent->CurrentPosition(), Player().Position());
    // A wolf snaps at once, whatever the distance, before it runs in.
    Wait(2);
    EXPECT_LT(Apart(mob->MovementComponent->CurrentPosition(), Player().Position()), before) << "it closes in";

    // The player keeps 20 m ahead, beyond both squared 180 and its leash: after 15 s it gives up.
    for (int step = 0; step < c.giveUp * 2 && mob && mob->GetCurrentState() == 0; ++step) {
      engine::Vec3 at = mob->MovementComponent->CurrentPosition();
      engine::Vec3 ahead = at + c.away * 20.0f;
      Player().SetPosition(engine::Vec3(ahead.x, Player().Position().y, ahead.z));
      Wait(0.5f);
    }
    ASSERT_TRUE(mob);
    EXPECT_EQ(mob->GetCurrentState(), 1) << "the leash gave up the target";
    EXPECT_FALSE(mob->AI_Behaviour->drawedOnUI);
    // The player watches from 25 m aside, out of its aggro box and near enough that it stays in the world.
    auto homeReached = [mob, home] { return mob && Apart(mob->MovementComponent->CurrentPosition(), home) < 3; };
    for (int step = 0; step < 90 && !homeReached(); ++step) {
      ASSERT_TRUE(mob) << "it stays in the world";
      engine::Vec3 at = mob->MovementComponent->CurrentPosition();
      Player().SetPosition(engine::Vec3(at.x + 25, Player().Position().y, at.z));
      Wait(1);
    }
    ASSERT_TRUE(homeReached()) << "it walks home";
    Wait(1);
    EXPECT_LT(Apart(mob->MovementComponent->CurrentPosition(), home), 3) << "and stops there";
  }
}

TEST_F(JourneyWorld, AWolfSlainBesideThePlayerPaysItsExperienceAndItsBodyGoesAfterFiveSeconds) {
  EnterStarterWorld();
  ASSERT_TRUE(WaitUntil([] { return FirstMob("Wolf1") != nullptr && MainCharacterEntity::Current; }, 10));
  engine::Ref<AIEntity> wolf(FirstMob("Wolf1"));
  Wait(1);
  std::uint32_t exp = PlayerEntity::CurrentCharacter->CurrentExp;
  std::uint32_t rate = PlayerEntityOperator::CollectRate();
  engine::Vec3 at = wolf->MovementComponent->CurrentPosition();
  Player().SetPosition(at + engine::Vec3(0, 0.2f, 1.2f));
  // facing the wolf, so that it bites rather than stabbing the player's back
  MainCharacterEntity::Current->MovementComponent->ForceSetEulerAngles(engine::Vec3(0, 180, 0));
  Wait(0.5f);
  auto& health = MainCharacterEntity::Current->StatComponent->Health();
  // The player's blade lands twice, as its hit report reaches the registry; the wolf answers the first.
  for (int blow = 0; blow < 2 && wolf && !wolf->dead; ++blow) {
    int before = health.Current;
    EntityManager::Current()->SetDamage(wolf->InfoComponent->GUID, PlayerEntity::MainCharacterGUID(), 120, 0,
                                        at + engine::axis::kUp, false);
    Wait(0.5f);
    if (blow == 0) {
      EXPECT_EQ(wolf->GetCurrentState(), 0) << "a hit starts the fight at once";
      EXPECT_TRUE(WaitUntil([&health, before] { return health.Current < before; }, 5)) << "and the wolf bites back";
      EXPECT_GT(health.Current, 0) << "without felling a fresh hero at one bite";
    }
  }
  ASSERT_TRUE(wolf && wolf->dead) << "the wolf falls";
  EXPECT_EQ(PlayerEntity::CurrentCharacter->CurrentExp, exp + 60 * rate) << "a wolf is worth 60 times the rate";
  EXPECT_FALSE(wolf->BrainExecutable());
  engine::Vec3 fell = wolf->MovementComponent->CurrentPosition();
  bool pelt = false;
  for (auto* pile : engine::Scenes::FindAll<InteractiveLoot>())
    pelt = pelt || glm::distance(pile->SceneObject().Position(), fell + engine::axis::kUp * 0.5f) < 0.01f;
  EXPECT_TRUE(pelt) << "its pelt lies half a metre above where it fell";
  Wait(4);
  EXPECT_TRUE(wolf) << "the body lies a while";
  Wait(1.5f);
  EXPECT_FALSE(wolf) << "and is gone after five seconds";
}

}  // namespace

/*
 * Checks how GameJudge parses position texts, rolls loot, teleports, selects worlds, creates a
 * world's entries, applies scene settings and builds the player or brings it home. GameJudge keeps
 * its state in static members such as resPosition, currentWorld and worldBuild, so a test writes
 * what it needs there, calls a step and reads the result back. Some steps finish later, as frames
 * pass, and their tests count frames to place a check before or after that moment. Scripted random
 * draws make the loot predictable.
 */
#include "game/app/game_judge.hpp"
#include <filesystem>
#include <fstream>

#include "engine/core/random.hpp"
#include "engine/render/material.hpp"
#include "engine/render/render_settings.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/records/character_slot.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/online/photon_manager.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "tests/game/app/registry_fixture.hpp"

namespace {

using GameJudgeTest = RegistryTest;

TEST(PositionText, ReadsHundredthsWithTheSignOfTheField) {
  struct Case {
    const char* text;
    engine::Vec3 expected;
  };
  // Question marks separate the axes and an underscore takes the place of the decimal point, so
  // -11_62 reads as -11.62. The sign has to be kept for the whole field: in -0_41 the integer part
  // alone is 0 and would lose the minus.
  for (Case c : {Case{"0_41?1_29?-11_62", {0.41f, 1.29f, -11.62f}}, Case{"-0_41?0_05?3_00", {-0.41f, 0.05f, 3.0f}},
                 Case{"12_00?-0_05?-7_90", {12.0f, -0.05f, -7.9f}}}) {
    GameJudge::InsertPosition(c.text);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FLOAT_EQ(GameJudge::resPosition[axis], c.expected[axis]) << c.text;
  }
  // A known place is set first so that even a partial write shows: in 1_00?2_00 two fields are
  // well formed, yet neither may reach resPosition.
  GameJudge::resPosition = engine::Vec3(4, 5, 6);
  for (const char* bad : {"", "1_00?2_00", "a_00?1_00?2_00", "1.5?2_00?3_00"}) {
    GameJudge::InsertPosition(bad);
    EXPECT_EQ(GameJudge::resPosition, engine::Vec3(4, 5, 6)) << "a malformed text leaves the place: " << bad;
  }
}

TEST_F(GameJudgeTest, LootDropsOneOfTheGroupThenEachOtherEntryByItsChance) {
  for (std::uint32_t id : {11u, 12u, 13u, 14u}) Define(id, MetaItemArchType::Etc, ItemSlotType::NoItemSlot);
  // The four lists are parallel: entry i has its chance, whether it belongs to the group, its item
  // id and its count. All three entries here are in the group, so one drops although each has a
  // chance of 100.
  auto loot = GameJudge::GetLootFromInfo({100, 100, 100}, {true, true, true}, {11, 12, 13}, {1, 2, 3});
  ASSERT_TRUE(loot.has_value());
  EXPECT_EQ(loot->size(), 1u) << "exactly one of the group";

  engine::Random::Script({0.5f, 0.0f, 0.3f});  // the pick, its draw, the single entry's draw
  // The 0.5 picks the second of the two group entries, item 12. Its draw of 0 meets its chance of
  // 0, so equality counts as a drop. For item 14, 0.3 comes to about 30 against a chance of 40, so
  // it drops with its count of 5.
  loot = GameJudge::GetLootFromInfo({0, 0, 40}, {true, true, false}, {11, 12, 14}, {1, 1, 5});
  ASSERT_TRUE(loot.has_value());
  ASSERT_EQ(loot->size(), 2u);
  EXPECT_EQ((*loot)[0]->MetaID(), 12u) << "a chance of 0 drops on a draw of exactly 0";
  EXPECT_EQ((*loot)[1]->MetaID(), 14u);
  EXPECT_EQ((*loot)[1]->Count, 5);

  // Neither entry is in the group, so nothing is guaranteed: about 90 misses both the chance of 50
  // and the chance of 10.
  engine::Random::Script({0.9f, 0.9f});
  EXPECT_FALSE(GameJudge::GetLootFromInfo({50, 10}, {false, false}, {11, 12}, {1, 1}).has_value())
      << "none rather than an empty list";
}

TEST_F(GameJudgeTest, ATeleportToAKeyNoPointHasTakesTheFirstAndSavesItAsTheCheckpoint) {
  MakeCurrentCharacter();
  TeleportPointData first, second;
  first.key = 12;
  first.world = 1;
  first.position = {3, 2, 1};
  second.key = 20;
  app->worldData->TeleportPointData = {first, second};
  // The key -1 matches neither 12 nor 20, so the first point supplies the place, the world, the
  // name tp12 and the checkpoint.
  GameJudge::CurrentTeleport(-1, true);
  EXPECT_EQ(GameJudge::resPosition, engine::Vec3(3, 2, 1));
  EXPECT_EQ(GameJudge::currentWorld, 1);
  EXPECT_EQ(GameJudge::ShowNameLoc, std::optional<std::string>("tp12"));
  EXPECT_TRUE(GameJudge::MainAfterTelerort);
  EXPECT_EQ(PlayerEntityOperator::lstCheckPoint, 12);
  EXPECT_EQ(Stored().hp, 100);
}

TEST_F(GameJudgeTest, AWorldTheCatalogLacksIsWorldZero) {
  // World 1 is selected first, so that falling back to world 0 is a visible change and not just
  // the starting state.
  GameJudge::SelectWorld(1);
  EXPECT_EQ(GameJudge::worldBuild.MasterScene, "Field1");
  GameJudge::SelectWorld(9);
  EXPECT_EQ(GameJudge::currentWorld, 0);
  EXPECT_EQ(GameJudge::worldBuild.MasterScene, "Field0");
}

TEST_F(GameJudgeTest, RequiredKillsCountOnlyMobsAndTheirReturnEndsWithTheStay) {
  MakeCurrentCharacter();
  EntityEntry mob, body;
  auto stag = std::make_shared<NPCData>();
  stag->Key = "Stag";
  // Stag needs a template of its own; otherwise an unknown key could explain why the body is not
  // counted, and the rule about brains would go untested.
  EntityManager::NPCConstructor->NPC.push_back(stag);
  mob.guid = "Wolf";
  body.guid = "Stag";
  mob.RequiredKill = body.RequiredKill = true;
  body.brainOn = false;
  body.forceAgrOn = "main";
  GameJudge::worldBuild.entityEntry = {mob, body};
  // A leftover count of 5 shows that CreateEntry counts afresh: the result is 1 and not 6.
  GameJudge::countofkills = 5;
  GameJudge::CreateEntry();
  EXPECT_EQ(GameJudge::countofkills, 1) << "a body without a brain is no required kill";

  GameJudge::SelectWorld(0);
  GameJudge::Final();
  GameJudge::DisableGameGlobal();  // the stay ends before the 16 seconds are up
  // At 0.02 seconds a frame this is 18 seconds, past the delay of 16, so a return that was still
  // pending would have changed the world by now.
  RunFrames(900);
  EXPECT_EQ(GameJudge::currentWorld, 0) << "the return to world 1 belonged to the stay that ended";

  GameJudge::countofkills = 1;
  GameJudge::Final();
  // These frames last 16.4 seconds, just over the delay, and this time the stay is not ended, so
  // the return takes place.
  RunFrames(820);
  EXPECT_EQ(GameJudge::currentWorld, 1);
}

}  // namespace

namespace {

TEST_F(GameJudgeTest, ARefusedVisitIsCancelledAndThePlayerReturnsToItsOwnWorld) {
  auto guid = MakeCurrentCharacter();
  auto* main = registry->CreateControlledEntities<MainCharacterEntity>(guid);
  ASSERT_NE(main, nullptr);
  // The flag stays false for the whole test, so the visit that NetPrepare starts can only end by
  // giving up its wait.
  PhotonManager::WeAreInGame = false;
  GameJudge::NetPrepare();
  EXPECT_FALSE(registry->StreamersForViewerSetted);
  RunFrames(500);  // the room never comes into play
  EXPECT_TRUE(GameJudge::NetFindBlocked) << "the visit ends";
  EXPECT_TRUE(GameJudge::routineAfterTarget.IsRunning());
  // The first 500 frames, 10 seconds, reach the point where the return routine is running but not
  // done; these 8 seconds more see it finish and lift the block.
  RunFrames(400);
  EXPECT_FALSE(GameJudge::routineAfterTarget.IsRunning());
  EXPECT_FALSE(GameJudge::NetFindBlocked) << "back in its own world";
  EXPECT_TRUE(registry->enabledTracking) << "its own layout tracks again, though no cache was taken";
  EXPECT_EQ(EntityManager::PlayerTeam, 0);
}

}  // namespace

namespace {

TEST_F(GameJudgeTest, TheRenderLevelPicksSkyAndFogAndALevelThatIsNoneTakesTheFirst) {
  // The skybox name dusk is resolved to this material file, so the file has to exist before
  // ConfigSceneSettings runs. The material's name is its path below content.
  std::filesystem::create_directories(folder.Path() / "content/materials");
  std::ofstream(folder.Path() / "content/materials/dusk.json")
      << R"({"shader": "Sky", "colors": {"_SkyColor": [0.2, 0.1, 0.4, 1]}})";
  WorldBuild world;
  world.sceneConfigRenderSettings.resize(2);
  world.sceneConfigRenderSettings[0].fog_Density = 0.01f;
  world.sceneConfigRenderSettings[1].fog_Density = 0.03f;
  world.sceneConfigRenderSettings[1].skybox = "dusk";
  GameJudge::worldBuild = world;
  PlayerEntity::LocalConfig->CameraRender = 1;
  GameJudge::ConfigSceneSettings();
  EXPECT_FLOAT_EQ(engine::RenderSettings::FogDensity(), 0.03f);
  ASSERT_NE(engine::RenderSettings::Skybox(), nullptr);
  EXPECT_EQ(engine::RenderSettings::Skybox()->Name(), "materials/dusk.json");
  // Two settings exist, so the valid levels are 0 and 1. Level 7 falls back to entry 0, and the
  // fog goes from 0.03 to 0.01.
  PlayerEntity::LocalConfig->CameraRender = 7;
  GameJudge::ConfigSceneSettings();
  EXPECT_FLOAT_EQ(engine::RenderSettings::FogDensity(), 0.01f);
}

TEST_F(GameJudgeTest, ADeathStatusThatArrivesAfterTheStayEndedBuildsNothing) {
  auto guid = MakeCurrentCharacter();
  // With this flag the build waits for the stored death status, which leaves a gap of some frames
  // in which the stay can end.
  GameJudge::worldBuild.getStatusDeath = true;
  GameJudge::worldBuild.trackEntities = GameJudge::worldBuild.trackBoxes = false;
  GameJudge::resPosition = engine::Vec3(0, 1, 0);
  int readies = 0;
  GameJudge::BuildMainEntity([&readies] { ++readies; });
  GameJudge::DisableGameGlobal();  // the player left before the stored status came back
  RunFrames(3);
  EXPECT_EQ(readies, 0);
  EXPECT_FALSE(registry->ENTITY_EXIST(guid));
  // The second build proves that three frames are enough for the status to arrive, so the zero
  // above is due to the ended stay and not to a wait cut short.
  GameJudge::BuildMainEntity([&readies] { ++readies; });
  RunFrames(3);
  EXPECT_EQ(readies, 1);
  EXPECT_TRUE(registry->ENTITY_EXIST(guid));
}

}  // namespace

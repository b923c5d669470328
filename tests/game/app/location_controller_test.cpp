/*
 * Checks that LocationController brings up the scene for the requested state, skips the load when
 * that scene was the last one loaded, and uses its own upload budget only until the ready
 * callback. A test sets the callback, requests a state, runs frames until the callback has come
 * and then reads the active scene and the settings.
 */
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"
#include "game/app/game_judge.hpp"
#include "tests/game/app/app_fixture.hpp"

namespace {

using LocationTest = AppTest;

// Holds the engine's three upload settings as one value, so that a snapshot can be compared whole.
struct Upload {
  int slice, buffer;
  bool persistent;
  bool operator==(const Upload&) const = default;
};

Upload UploadNow() {
  return {engine::Quality::AsyncUploadTimeSlice(), engine::Quality::AsyncUploadBufferSize(),
          engine::Quality::AsyncUploadPersistentBuffer()};
}

TEST_F(LocationTest, TheSceneLoadedLastIsNotLoadedAgainAndTheBudgetIsBackAtEachCallback) {
  // These values differ from the load's 2, 4 and true in each field, so a single field that is not
  // restored would show.
  engine::Quality::SetAsyncUploadTimeSlice(7);
  engine::Quality::SetAsyncUploadBufferSize(9);
  engine::Quality::SetAsyncUploadPersistentBuffer(false);
  auto* loader = LocationController::Current();
  std::vector<Upload> atReady;
  bool duringLoad = false;
  loader->SetOnReady([&atReady] { atReady.push_back(UploadNow()); });
  loader->LobbyState();
  EXPECT_EQ(UploadNow(), (Upload{2, 4, true})) << "the load's own budget";
  ASSERT_TRUE(FramesUntil([&atReady] { return !atReady.empty(); }));
  EXPECT_EQ(ActiveScene(), "Hall");
  engine::Ref<engine::Object> marker(engine::Object::Create("marker"));

  loader->SetOnReady([&atReady] { atReady.push_back(UploadNow()); });
  // This state asks for Hall again. The marker would not survive a real load, as the change to
  // Field1 shows below, but the budget is switched even when the load is skipped.
  loader->CharacterCreationState();
  duringLoad = UploadNow() == Upload{2, 4, true};
  ASSERT_TRUE(FramesUntil([&atReady] { return atReady.size() == 2; }));
  EXPECT_TRUE(duringLoad);
  EXPECT_TRUE(marker) << "the same scene is not loaded again";

  GameJudge::currentWorld = 1;
  loader->SetOnReady([&atReady] { atReady.push_back(UploadNow()); });
  loader->GamePlayState();
  ASSERT_TRUE(FramesUntil([&atReady] { return atReady.size() == 3; }));
  EXPECT_EQ(ActiveScene(), "Field1");
  EXPECT_FALSE(marker);
  for (auto& settings : atReady) EXPECT_EQ(settings, (Upload{7, 9, false}));
}

TEST_F(LocationTest, AFailedLoadIsReportedAndTheNextRequestLoadsAgain) {
  app->worldData->worldBuilds[0].MasterScene = "Later";
  GameJudge::currentWorld = 0;
  auto* loader = LocationController::Current();
  int readies = 0;
  loader->SetOnReady([&readies] { ++readies; });
  int errors = engine::Log::ErrorCount();
  loader->GamePlayState();
  // The callback comes after a failed load too, so a caller waiting for it is not left hanging.
  ASSERT_TRUE(FramesUntil([&readies] { return readies == 1; }));
  expectedErrors = engine::Log::ErrorCount() - errors;
  EXPECT_GE(expectedErrors, 1) << "the missing scene is reported";
  // The name must not be kept after a failure, or the next request for Later would count as
  // already loaded and be skipped.
  EXPECT_TRUE(loader->latestScene.empty());

  WriteScene("Later");
  loader->SetOnReady([&readies] { ++readies; });
  loader->GamePlayState();
  ASSERT_TRUE(FramesUntil([&readies] { return readies == 2; }));
  EXPECT_EQ(ActiveScene(), "Later");
  EXPECT_EQ(loader->latestScene, "Later");
}

}  // namespace

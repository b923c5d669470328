/*
 * Checks the application helper: the queue behind DeferredInvoke, the resolution and texture
 * rules, and how settings and language are applied. Deferred actions wait for a later frame, so
 * those tests queue work, run a counted number of frames and compare how often it ran. The
 * resolution and texture tests call static functions and need no fixture.
 */
#include <atomic>
#include <thread>

#include "engine/assets/settings.hpp"
#include "engine/render/quality.hpp"
#include "engine/scene/object.hpp"
#include "game/app/sh.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "tests/game/app/app_fixture.hpp"

namespace {

/// Counts its runs; actions made from it with the same method compare equal.
class Counter : public engine::Referable {
 public:
  int runs = 0;
  void Run() { ++runs; }
};

using DeferredTest = AppTest;

TEST_F(DeferredTest, AnActionEqualToOneWaitingInTheListIsQueuedOnce) {
  struct Case {
    const char* what;
    bool otherFirst;
    int expected;
  };
  // A request is compared with the actions waiting in the list. Behind another action the second
  // request finds its equal there and is dropped, giving 1 run; with nothing else pending the
  // first is not found, so both run.
  for (Case c : {Case{"after another pending action", true, 1}, Case{"as the only pending action", false, 2}}) {
    // Made anew for each case; they must outlive the frame below, because the actions point to
    // them.
    Counter counter, other;
    if (c.otherFirst) app->DeferredInvoke(engine::Action<>(&other, &Counter::Run));
    app->DeferredInvoke(engine::Action<>(&counter, &Counter::Run));
    app->DeferredInvoke(engine::Action<>(&counter, &Counter::Run));
    EXPECT_EQ(counter.runs, 0) << "nothing runs inside the request";
    RunFrames(1);
    EXPECT_EQ(counter.runs, c.expected) << c.what;
  }
}

TEST_F(DeferredTest, ActionsDeferredWhileTheStepRunsWaitForTheNextStep) {
  int first = 0, second = 0;
  app->DeferredInvoke(nullptr);  // an empty action only wakes the step
  app->DeferredInvoke([this, &first, &second] {
    ++first;
    // Queued from inside the running step, so it has to wait for the second frame.
    app->DeferredInvoke([&second] { ++second; });
  });
  RunFrames(1);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  RunFrames(1);
  EXPECT_EQ(second, 1);
}

TEST_F(DeferredTest, ActionsFromAnotherThreadAreNeitherLostNorRunTwice) {
  constexpr int kActions = 2000;
  std::atomic<int> runs{0};
  std::thread worker([this, &runs] {
    // These actions must not be merged as equal, or the total would fall short of 2000.
    for (int i = 0; i < kActions; ++i) app->DeferredInvoke([&runs] { ++runs; });
  });
  // Frames run while the worker is still adding, so both threads use the queue at once. The two
  // frames after the join collect what arrived last.
  for (int frame = 0; frame < 400 && runs < kActions; ++frame) RunFrames(1);
  worker.join();
  RunFrames(2);
  EXPECT_EQ(runs, kActions);
}

TEST(ResolutionSteps, AreTheDisplaySizeOverTheSinglePrecisionDivisors) {
  // Steps rise to the display's own size. The smallest is about the size divided by 2.25: 1080
  // gives 480.
  EXPECT_EQ(AppHelper::ResolutionSteps(1920), (std::vector<int>{854, 1136, 1366, 1920}));
  EXPECT_EQ(AppHelper::ResolutionSteps(1080), (std::vector<int>{480, 639, 768, 1080}));
}

TEST(TextureLimit, DropsLevelsBelowTheTopStepAndOneMoreOnSmallMemory) {
  struct Case {
    int resolution, memory, expected;
  };
  // Step 3 drops nothing, step 2 one level and step 0 three. Memory of 2048 adds one more, while
  // 2200 no longer does.
  for (Case c :
       {Case{3, 3072, 0}, Case{3, 2048, 1}, Case{0, 3072, 3}, Case{2, 2200, 1}, Case{2, 2201, 1}, Case{3, 2201, 0}})
    EXPECT_EQ(AppHelper::TextureLimitFor(c.resolution, c.memory), c.expected) << c.resolution << " " << c.memory;
}

TEST_F(DeferredTest, SettingsGoToTheEngineAndAStepThatIsNoneFallsBackToTheDefault) {
  PlayerEntity::LocalConfig->CountMaxFps = 30;
  PlayerEntity::LocalConfig->BlendWeight = 1;
  PlayerEntity::LocalConfig->PostProccesing = 0;
  // Not a valid step, so the default must take its place.
  PlayerEntity::LocalConfig->Resolution = 7;
  AppHelper::ApplyApplicationSettings();
  EXPECT_EQ(engine::Quality::TargetFrameRate(), 30);
  EXPECT_EQ(engine::Quality::SkinWeights(), 1);
  EXPECT_FLOAT_EQ(engine::Quality::LodBias(), 1.25f);
  EXPECT_EQ(AppHelper::ResolutionStep(), AppHelper::kDefaultResolution);
  RunFrames(6);
}

TEST_F(DeferredTest, TheLanguageIsStoredAndAnnounced) {
  // Three entries make index 2 the last valid language.
  app->localization->languages.resize(3);
  int announced = 0;
  app->localizationChanged += [&announced] { ++announced; };
  // With false the language is stored and made current, but listeners hear nothing.
  app->ChangeLocalization(false, 2);
  EXPECT_EQ(engine::Settings::GetInt(SH::ApplicationString::Language), 2);
  EXPECT_EQ(app->localization->CurrentLanguageIndex, 2);
  EXPECT_EQ(announced, 0);
  app->ChangeLocalization(true, 2);
  EXPECT_EQ(announced, 1) << "applying the current language announces it again";
}

}  // namespace

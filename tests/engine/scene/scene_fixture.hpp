#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"
#include "tests/support/scratch_folder.hpp"

/// A clean scene on a manual clock, with a content folder of the test's own. Fails on any logged error the test did
/// not expect.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Content::SetFolders(folder.Path().string() + "/content", folder.Path().string() + "/generated");
    engine::Templates::ClearCache();
    errorsBefore = engine::Log::ErrorCount();
  }
  void TearDown() override {
    engine::Scenes::UnloadAll();
    RunFrames(1);
    EXPECT_EQ(engine::Log::ErrorCount() - errorsBefore, expectedErrors) << "errors were logged";
  }
  void RunFrames(int count, float seconds = engine::Time::kFixedStep) {
    for (int i = 0; i < count; ++i) engine::SceneLoop::RunFrame(seconds);
  }

  testing_support::ScratchFolder folder;
  int errorsBefore = 0;
  int expectedErrors = 0;
};

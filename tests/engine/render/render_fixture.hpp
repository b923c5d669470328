/*
 * Gives render tests a common start and end: content folders under a scratch folder, a fixed
 * window and resolution, and a note of the error count before the test. Afterwards the scenes are
 * unloaded, one frame is run, and the errors logged since are compared with the number the test
 * announced.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/assets/content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/screen.hpp"
#include "engine/scene/loop.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/scene.hpp"
#include "tests/support/scratch_folder.hpp"

/// Drawing without a display: a 640x360 screen, a content folder of the test's own, and no logged errors.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Content::SetFolders(folder / "content", folder / "generated");
    engine::Screen::SetWindowSize(640, 360);
    engine::Screen::SetResolution(640, 360, false);
    errorsBefore = engine::Log::ErrorCount();
  }
  void TearDown() override {
    engine::Scenes::UnloadAll();
    // The frame comes after the unloading and before the comparison, so errors logged while it
    // clears up still count against the test.
    engine::SceneLoop::RunFrame(engine::Time::kFixedStep);
    EXPECT_EQ(engine::Log::ErrorCount() - errorsBefore, expectedErrors) << "errors were logged";
  }

  /// A camera at `position` looking along +z.
  engine::Camera* MakeCamera(engine::Vec3 position = {0, 0, -10}) {
    auto* object = engine::Object::Create("Camera");
    object->SetPosition(position);
    return object->AddComponent<engine::Camera>();
  }
  engine::MeshRenderer* MakeCube(engine::Vec3 position, const char* name = "Cube") {
    auto* object = engine::Object::Create(name);
    object->SetPosition(position);
    auto* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->SetMesh(engine::Mesh::Cube());
    renderer->SetSharedMaterial(engine::Material::Default());
    return renderer;
  }

  testing_support::ScratchFolder folder;
  int errorsBefore = 0;
  // A test that provokes errors sets this to their exact number; too few fail it as well as too
  // many.
  int expectedErrors = 0;
};

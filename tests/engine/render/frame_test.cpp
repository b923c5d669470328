#include "tests/engine/render/render_fixture.hpp"

#include "engine/render/pose_smoother.hpp"
#include "engine/render/static_batching.hpp"

using namespace engine;

namespace {

/// Moves its object by one metre along x in every physics step.
struct Stepper : Component {
  void FixedUpdate() override { GetObject().Translate({1, 0, 0}, true); }
};

/// Moves its object half a metre along x in every frame, as a camera that follows someone does.
struct Follower : Component {
  void LateUpdate() override { GetObject().Translate({0.5f, 0, 0}, true); }
};

}  // namespace

TEST_F(RenderTest, AnObjectMovedInStepsIsDrawnBetweenItsLastTwoStepPoses) {
  Graphics::Install();
  auto* mover = Object::Create("Mover");
  mover->AddComponent<Stepper>();
  auto& smoother = PoseSmoother::Get();
  std::vector<float> drawn;
  for (int frame = 0; frame < 12; ++frame) {
    SceneLoop::RunFrame(0.005f);  // four frames to a step
    drawn.push_back(smoother.Smoothed(*mover)[3].x);
  }
  // Drawn positions never go backwards, grow in small even steps, and stay within a step of the real one.
  for (std::size_t i = 1; i < drawn.size(); ++i) {
    EXPECT_GE(drawn[i], drawn[i - 1] - 1e-4f) << i;
    EXPECT_LE(drawn[i] - drawn[i - 1], 0.5f) << i;
  }
  EXPECT_LE(mover->Position().x - drawn.back(), 1.0f + 1e-4f);
  EXPECT_GT(drawn.back(), drawn.front());

  // Moved in a frame, an object is drawn where it is.
  mover->GetComponent<Stepper>()->SetEnabled(false);
  SceneLoop::RunFrame(0.005f);
  smoother.Smoothed(*mover);
  mover->SetPosition({100, 0, 0});
  SceneLoop::RunFrame(0.005f);
  EXPECT_FLOAT_EQ(smoother.Smoothed(*mover)[3].x, 100);
  // Also when the frame after the move runs a physics step.
  mover->SetPosition({102, 0, 0});
  SceneLoop::RunFrame(Time::kFixedStep);
  EXPECT_FLOAT_EQ(smoother.Smoothed(*mover)[3].x, 102);
}

TEST_F(RenderTest, AnObjectMovedInFramesIsDrawnWhereItIsWhilePhysicsSteps) {
  Graphics::Install();
  auto* follower = Object::Create("Follower");
  follower->AddComponent<Follower>();
  for (int frame = 0; frame < 10; ++frame) {
    SceneLoop::RunFrame(1.0f / 60);  // steps in most frames, not all
    EXPECT_FLOAT_EQ(PoseSmoother::Get().Smoothed(*follower)[3].x, follower->Position().x) << frame;
  }
}

TEST_F(RenderTest, StaticRenderersSharingAMaterialAreCombined) {
  auto* level = Object::Create("Level");
  auto shared = std::make_shared<Material>();
  for (int i = 0; i < 3; ++i) {
    MeshRenderer* wall = MakeCube({static_cast<float>(i) * 2, 0, 0});
    wall->GetObject().SetParent(level);
    wall->isStatic = i < 2;
    wall->SetSharedMaterial(shared);
  }
  EXPECT_EQ(StaticBatching::Combine(*level), 1);
  auto renderers = level->GetComponentsInChildren<MeshRenderer>();
  EXPECT_TRUE(renderers[0]->IsBatched());
  EXPECT_TRUE(renderers[1]->IsBatched());
  EXPECT_FALSE(renderers[2]->IsBatched()) << "not static";
  EXPECT_EQ(StaticBatching::Combine(*level), 0) << "combining twice adds nothing";
  MakeCamera({0, 0, -10});
  Graphics::RenderFrame();
  EXPECT_TRUE(renderers[0]->IsVisible()) << "batched renderers still report visibility";
  Object::Destroy(level);
  SceneLoop::RunFrame(Time::kFixedStep);
  Graphics::RenderFrame();
  EXPECT_EQ(StaticBatching::BatchCount(), 0);
}

TEST_F(RenderTest, StaticRenderersWhoseMaterialsLookTheSameAreCombined) {
  auto* level = Object::Create("Level");
  auto grey = std::make_shared<Material>();
  auto alike = std::make_shared<Material>(*grey);  // another model's material, set the same way
  alike->SetColor("_Color", Color::White());       // the default, now set
  auto red = std::make_shared<Material>();
  red->SetColor("_Color", {1, 0, 0, 1});
  struct Case {
    std::shared_ptr<Material> material;
    bool receiveShadows;
  };
  for (const Case& c : std::vector<Case>{{grey, true}, {alike, true}, {red, true}, {grey, false}}) {
    MeshRenderer* wall = MakeCube({0, 0, 0});
    wall->GetObject().SetParent(level);
    wall->isStatic = true;
    wall->receiveShadows = c.receiveShadows;
    wall->SetSharedMaterial(c.material);
  }
  EXPECT_EQ(StaticBatching::Combine(*level), 3) << "grey with its look-alike; red; grey in no shadow";
  Object::Destroy(level);
  SceneLoop::RunFrame(Time::kFixedStep);
  Graphics::RenderFrame();
  EXPECT_EQ(StaticBatching::BatchCount(), 0);
}

// The generator's humanoid, read as any glTF file is, animated by a graph and drawn offscreen.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/animation/animator.hpp"
#include "engine/animation/model_instance.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/host/host.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/scene/object.hpp"
#include "tests/engine/scene/scene_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

const char* kWalker = R"({
  "rootBone": "Hips",
  "layers": [{"name": "Base", "states": [
    {"name": "Walk", "tag": "Movement", "motion": "characters/clips/male_common.glb#Walk"}]}]})";

class Footsteps : public Component {
 public:
  int right = 0, left = 0;
  void OnAnimationEvent(std::string_view name, float, std::string_view) override {
    right += name == "StepR";
    left += name == "StepL";
  }
};

// Without a display: the bones of the generator's body, where the importer puts them.
class GeneratedBody : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    if (!std::filesystem::exists(Host::DefaultGeneratedDir() + "/characters/male.glb"))
      GTEST_SKIP() << "the generator's output is not built";
    Content::SetFolders(folder / "content", Host::DefaultGeneratedDir());
    Resources::Clear();
    folder.Write("content/animators/walker.json", kWalker);
  }
};

TEST_F(GeneratedBody, FacesForwardWithItsLeftOnTheLeftAndWalksOnTheSpot) {
  auto model = Resources::Load<Model>("characters/male.glb");
  ASSERT_TRUE(model);
  Object* figure = ModelInstances::Instantiate(model, nullptr, "Figure");
  auto* animator = figure->AddComponent<Animator>();
  ASSERT_TRUE(animator->SetController(std::string_view("animators/walker.json")));
  auto* steps = figure->AddComponent<Footsteps>();
  ASSERT_TRUE(animator->IsHuman());
  // Facing +z, a figure's right hand is toward +x and its toes point ahead.
  EXPECT_LT(animator->GetBoneTransform(HumanBone::LeftUpperLeg)->Position().x, 0);
  EXPECT_GT(animator->GetBoneTransform(HumanBone::RightHand)->Position().x, 0);
  Object* foot = animator->GetBoneTransform(HumanBone::LeftFoot);
  EXPECT_GT(animator->GetBoneTransform(HumanBone::LeftToes)->Position().z, foot->Position().z);
  Vec3 footBefore = foot->Position();
  animator->Advance(0.3f);
  EXPECT_GT(Distance(foot->Position(), footBefore), 0.05f) << "the walk moves the legs";
  for (int i = 0; i < 60; ++i) animator->Advance(1.0f / 30);
  EXPECT_GE(steps->right, 1);
  EXPECT_GE(steps->left, 1);
  // The generator's gaits stay on the spot: root motion has nothing to carry.
  animator->SetApplyRootMotion(true);
  animator->Advance(0.5f);
  EXPECT_NEAR(figure->Position().z, 0, 0.05f);
}

class GeneratedFigure : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the GL driver keeps allocations of its own to the end of the process";
#endif
    if (!std::filesystem::exists(Host::DefaultGeneratedDir() + "/characters/male.glb"))
      GTEST_SKIP() << "the generator's output is not built";
    folder.Write("content/animators/walker.json", kWalker);
    host.MutableOptions().dataDir = folder / "data";
    host.MutableOptions().contentDir = folder / "content";
    host.MutableOptions().width = 320;
    host.MutableOptions().height = 320;
    ASSERT_TRUE(host.Open(HostMode::Offscreen)) << host.OpenError();
    Resources::Clear();
    auto* cameraObject = Object::Create("Camera");
    camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 40;
    Object::Create("Sun")->AddComponent<Light>()->GetObject().SetRotation(Euler(40, 160, 0));
    auto model = Resources::Load<Model>("characters/male.glb");
    ASSERT_TRUE(model);
    figure = ModelInstances::Instantiate(model, nullptr, "Figure");
    animator = figure->AddComponent<Animator>();
    ASSERT_TRUE(animator->SetController(std::string_view("animators/walker.json")));
    steps = figure->AddComponent<Footsteps>();
  }

  void Shoot(const Vec3& from, const char* file) {
    camera->GetObject().SetPosition(from);
    camera->GetObject().LookAt(figure->Position() + Vec3(0, 0.95f, 0));
    host.Step(1.0f / 60);
    std::filesystem::path shots = std::filesystem::path(Host::ExecutableDir()) / ".." / "screenshots";
    ASSERT_TRUE(Graphics::CaptureScreen().SavePng((shots / file).string()));
  }

  testing_support::ScratchFolder folder;
  Host host{"tarnmain", "0.1.0"};
  Camera* camera = nullptr;
  Object* figure = nullptr;
  Animator* animator = nullptr;
  Footsteps* steps = nullptr;
};

TEST_F(GeneratedFigure, IsDrawnMidStride) {
  host.Step(0.3f, 1);
  host.Step(1.0f / 30, 10);
  Shoot(Vec3(0.6f, 1.4f, 3.2f), "generated_figure_walking_front.png");
  Shoot(Vec3(3.4f, 1.2f, 0.2f), "generated_figure_walking_side.png");
  // The figure covers a good part of the middle of the picture, against the plain background.
  Image side = Graphics::CaptureScreen();
  Color background = side.Pixel(2, 2);
  int covered = 0;
  for (int y = 40; y < 300; ++y)
    for (int x = 100; x < 220; ++x) {
      Color p = side.Pixel(x, y);
      covered += std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 0.15f;
    }
  EXPECT_GT(covered, 3000);
}

}  // namespace

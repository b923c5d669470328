// The generator's humanoid, read as any glTF file is, animated by a graph and drawn offscreen.
#include <gtest/gtest.h>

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
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

class Footsteps : public Component {
 public:
  int right = 0, left = 0;
  void OnAnimationEvent(std::string_view name, float, std::string_view) override {
    right += name == "StepR";
    left += name == "StepL";
  }
};

class GeneratedFigure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Host::DefaultGeneratedDir() + "/characters/male.glb"))
      GTEST_SKIP() << "the generator's output is not built";
    folder.Write("content/animators/walker.json", R"({
      "rootBone": "Hips",
      "layers": [{"name": "Base", "states": [
        {"name": "Walk", "tag": "Movement", "motion": "characters/clips/male_common.glb#Walk"}]}]})");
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

TEST_F(GeneratedFigure, FacesForwardWithItsLeftOnTheLeftAndWalks) {
  ASSERT_TRUE(animator->IsHuman());
  // Facing +z, a figure's right hand is toward +x and its toes point ahead.
  EXPECT_LT(animator->GetBoneTransform(HumanBone::LeftUpperLeg)->Position().x, 0);
  EXPECT_GT(animator->GetBoneTransform(HumanBone::RightHand)->Position().x, 0);
  Object* foot = animator->GetBoneTransform(HumanBone::LeftFoot);
  EXPECT_GT(animator->GetBoneTransform(HumanBone::LeftToes)->Position().z, foot->Position().z);

  Vec3 footBefore = foot->Position();
  host.Step(0.3f, 1);
  EXPECT_GT(Distance(foot->Position(), footBefore), 0.05f) << "the walk moves the legs";
  host.Step(1.0f / 30, 60);
  EXPECT_GE(steps->right, 1);
  EXPECT_GE(steps->left, 1);
  Shoot(Vec3(0.6f, 1.4f, 3.2f), "generated_figure_walking_front.png");
  Shoot(Vec3(3.4f, 1.2f, 0.2f), "generated_figure_walking_side.png");
}

}  // namespace

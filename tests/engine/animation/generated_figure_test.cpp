// The generator's humanoid, read as any glTF file is and animated by a graph, without a display (the host's tests
// draw it).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/animation/animator.hpp"
#include "engine/animation/model_instance.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "engine/host/host.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "tests/engine/scene/scene_fixture.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

// The motion string pairs a model file with a clip name after the '#'. The path is relative to the
// content folders that SetUp sets.
const char* kWalker = R"({
  "rootBone": "Hips",
  "layers": [{"name": "Base", "states": [
    {"name": "Walk", "tag": "Movement", "motion": "characters/clips/male_common.glb#Walk"}]}]})";

// Each comparison adds 0 or 1, so an event with another name leaves both counts alone.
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
  // The base SetUp comes first because the lines below build on the scene fixture. GTEST_SKIP
  // returns from here at once, so without male.glb neither the folders nor the controller are set
  // up, and the test body does not run.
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
  // A copy of the position, taken before time moves, so the later distance compares two poses of
  // the same bone.
  Vec3 footBefore = foot->Position();
  animator->Advance(0.3f);
  EXPECT_GT(Distance(foot->Position(), footBefore), 0.05f) << "the walk moves the legs";
  // Sixty steps of 1/30 make 2 seconds, 2.3 with the advance above, in which both feet must have
  // reported a step.
  for (int i = 0; i < 60; ++i) animator->Advance(1.0f / 30);
  EXPECT_GE(steps->right, 1);
  EXPECT_GE(steps->left, 1);
  // The generator's gaits stay on the spot: root motion has nothing to carry.
  animator->SetApplyRootMotion(true);
  // Root motion was turned on just before this, so only this half second could carry the figure;
  // it must stay within 0.05 of z = 0.
  animator->Advance(0.5f);
  EXPECT_NEAR(figure->Position().z, 0, 0.05f);
}

}  // namespace

TEST_F(GeneratedBody, AStaticModelInATemplateGivesStaticRenderers) {
  folder.Write("content/templates/rocks.json", R"({"name": "Rocks", "children": [
    {"name": "Fixed", "components": [{"type": "ModelInstance", "fields": {"isStatic": true, "model": "world/rock_small.glb"}}]},
    {"name": "Loose", "components": [{"type": "ModelInstance", "fields": {"model": "world/rock_small.glb"}}]}]})");
  Object* rocks = Templates::Instantiate("templates/rocks.json");
  ASSERT_TRUE(rocks);
  // Both children use the same model and differ only in isStatic. Loose leaves the field out, so
  // it also checks that the default is false.
  for (const char* name : {"Fixed", "Loose"}) {
    auto renderers = rocks->Find(name)->GetComponentsInChildren<MeshRenderer>();
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(renderers.empty()) << name;
    // The string_view makes == compare characters; two const char pointers would compare
    // addresses.
    for (auto* renderer : renderers) EXPECT_EQ(renderer->isStatic, std::string_view(name) == "Fixed") << name;
  }
}

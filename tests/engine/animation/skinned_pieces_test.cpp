/*
 * Tests what an Animator does to skinned meshes beyond plain posing: blend shape weights driven by
 * clips, how much still runs on a culled body, and a piece of clothing that takes over the body's
 * bones. Each test writes an animator graph as JSON and makes a body from it through the
 * AnimationTest fixture. Where time matters, it moves by explicit calls to Advance, and the
 * results are read from the SkinnedMeshRenderer, the bones or the state info.
 */
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/skinned_mesh_renderer.hpp"
#include "tests/engine/animation/animation_fixture.hpp"

using engine::Animator;
using engine::SkinnedMeshRenderer;

namespace {

const char* kSmile =
    R"({"layers": [{"name": "Base", "states": [{"name": "Smile", "motion": "models/rig.gltf#Smile"}]}]})";

/// Degrees, for angles of bones.
constexpr float kTolerance = 0.05f;

// Null when no object named Skin is found or it lacks the component. Called on the coat instead of
// the body, it picks out the coat's own mesh.
SkinnedMeshRenderer* SkinOf(engine::Object& root) {
  engine::Object* skin = root.FindDeep("Skin");
  return skin ? skin->GetComponent<SkinnedMeshRenderer>() : nullptr;
}

TEST_F(AnimationTest, ClipsWeightBlendShapesAndUnseenBodiesAreCulledAsAsked) {
  WriteGraph("animators/smile.json", kSmile);
  Animator* face = Body("animators/smile.json", "Face", true);
  SkinnedMeshRenderer* skin = SkinOf(face->GetObject());
  ASSERT_TRUE(skin);
  ASSERT_EQ(skin->BlendShapeCount(), 1);
  face->Advance(0.5f);
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 50, 0.01f) << "weights run 0..100 on the mesh";

  // Nothing has seen the body: culling now counts.
  ASSERT_FALSE(face->IsVisible());
  face->SetCullingMode(engine::AnimatorCullingMode::CullUpdateTransforms);
  // The clip takes one second, so the graph reaches 0.5 + 0.25 = 0.75 while the mesh keeps the 50
  // of its last pose.
  face->Advance(0.25f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4f) << "the graph runs on";
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 50, 0.01f) << "the mesh is left alone";
  face->SetCullingMode(engine::AnimatorCullingMode::CullCompletely);
  face->Advance(0.1f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4f) << "nothing runs";
  skin->SetVisible(true);
  // The 0.1 spent fully culled is not made up: time goes on from 0.75 to 0.85, and the weight
  // jumps from 50 to 85 because the mesh is posed again.
  face->Advance(0.1f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.85f, 1e-4f);
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 85, 0.01f);
}

// Hears the clip events of its object.
class Heard : public engine::Component {
 public:
  std::vector<std::string> names;
  // The name is copied into a string, as a view need not outlive the call.
  void OnAnimationEvent(std::string_view name, float, std::string_view) override { names.emplace_back(name); }
};

TEST_F(AnimationTest, WhereNothingIsDrawnACulledBodyKeepsItsBonesButEventsAndTravelComeInTheSameFrames) {
  WriteGraph("animators/walk_nod.json", R"({
    "rootBone": "Hips",
    "layers": [{"name": "Base", "states": [{"name": "Walk", "motion": "models/rig.gltf#Walk"}]},
               {"name": "Head", "weight": 1, "states": [{"name": "Nod", "motion": "models/rig.gltf#Nod"}]}]})");
  // Nothing-drawn is a static setting shared beyond this test, so a destructor clears it however
  // the test is left.
  struct Drawn {
    ~Drawn() { engine::AnimationSystem::SetNothingDrawn(false); }
  } restore;
  engine::AnimationSystem::SetNothingDrawn(true);
  Animator* always = Body("animators/walk_nod.json", "Always", true);
  Animator* culled = Body("animators/walk_nod.json", "Culled", true);
  culled->SetCullingMode(engine::AnimatorCullingMode::CullUpdateTransforms);
  SkinOf(culled->GetObject())->SetVisible(true);  // in view of a camera, though nothing draws it
  std::vector<Heard*> ears;
  for (Animator* animator : {always, culled}) {
    animator->SetApplyRootMotion(true);
    ears.push_back(animator->GetObject().AddComponent<Heard>());
  }
  // Steps that fall on event times, between them, and across a whole pass.
  for (float step : {0.1f, 0.15f, 0.25f, 0.3f, 0.2f, 1.0f, 0.05f, 0.45f}) {
    always->Advance(step);
    culled->Advance(step);
    EXPECT_EQ(ears[1]->names, ears[0]->names) << "after a step of " << step;
    EXPECT_NEAR(engine::Distance(culled->GetObject().Position(), always->GetObject().Position()), 0, 1e-5f);
    EXPECT_NEAR(HeadAngle(culled), 0, kTolerance) << "the culled body's bones stay where they were";
  }
  // The steps add up to 2.5 seconds and a pass of Walk takes one, with two events in it: 2 + 2 + 1
  // = 5.
  EXPECT_EQ(ears[0]->names.size(), 5u) << "StepR and StepL of two and a half passes";
  EXPECT_GT(always->GetObject().Position().z, 4) << "both walked on by root motion";
  EXPECT_NEAR(HeadAngle(always), HeadAngle(culled) + 45, 0.5f);

  // Drawn again, a body in view is posed at once, as one never culled.
  engine::AnimationSystem::SetNothingDrawn(false);
  always->Advance(0.1f);
  culled->Advance(0.1f);
  EXPECT_NEAR(HeadAngle(culled), HeadAngle(always), kTolerance);
  EXPECT_EQ(ears[1]->names, ears[0]->names);
}

TEST_F(AnimationTest, APieceParentedUnderTheBodyFollowsItsBonesAfterRebind) {
  WriteGraph("animators/smile.json", kSmile);
  Animator* body = Body("animators/smile.json", "Body", true);
  auto model = engine::Resources::Load<engine::Model>("models/rig.gltf");
  // A coat made from its own copy of the skeleton, put on the body.
  engine::Object* coat = engine::ModelInstances::Instantiate(model, &body->GetObject(), "Coat");
  SkinnedMeshRenderer* coatSkin = SkinOf(*coat);
  ASSERT_TRUE(coatSkin);
  ASSERT_EQ(coatSkin->bones.size(), 3u);
  EXPECT_TRUE(coatSkin->bones[0]->IsChildOf(*coat)) << "made bound to its own copy";
  // Until now the coat follows its own bones. Rebind points its entries at the body's bones in the
  // same order, Hips, Spine, Head.
  body->Rebind();
  EXPECT_EQ(coatSkin->bones[0].Get(), body->GetBoneTransform(engine::HumanBone::Hips));
  EXPECT_EQ(coatSkin->bones[1].Get(), body->FindBone("Spine"));
  EXPECT_EQ(coatSkin->bones[2].Get(), body->GetBoneTransform(engine::HumanBone::Head));
  SkinnedMeshRenderer* bodySkin = SkinOf(body->GetObject());
  EXPECT_EQ(bodySkin->bones[2].Get(), body->GetBoneTransform(engine::HumanBone::Head));
  // The coat brought a head bone of its own and lies under the body, so the lookup must not stray
  // into that copy.
  EXPECT_FALSE(body->GetBoneTransform(engine::HumanBone::Head)->IsChildOf(*coat));
}

}  // namespace

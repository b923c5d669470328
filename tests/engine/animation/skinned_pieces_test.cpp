#include "engine/render/skinned_mesh_renderer.hpp"
#include "tests/engine/animation/animation_fixture.hpp"

using engine::Animator;
using engine::SkinnedMeshRenderer;

namespace {

const char* kSmile =
    R"({"layers": [{"name": "Base", "states": [{"name": "Smile", "motion": "models/rig.gltf#Smile"}]}]})";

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
  face->Advance(0.25f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4f) << "the graph runs on";
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 50, 0.01f) << "the mesh is left alone";
  face->SetCullingMode(engine::AnimatorCullingMode::CullCompletely);
  face->Advance(0.1f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 1e-4f) << "nothing runs";
  skin->SetVisible(true);
  face->Advance(0.1f);
  EXPECT_NEAR(face->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.85f, 1e-4f);
  EXPECT_NEAR(skin->GetBlendShapeWeight(0), 85, 0.01f);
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
  body->Rebind();
  EXPECT_EQ(coatSkin->bones[0].Get(), body->GetBoneTransform(engine::HumanBone::Hips));
  EXPECT_EQ(coatSkin->bones[1].Get(), body->FindBone("Spine"));
  EXPECT_EQ(coatSkin->bones[2].Get(), body->GetBoneTransform(engine::HumanBone::Head));
  SkinnedMeshRenderer* bodySkin = SkinOf(body->GetObject());
  EXPECT_EQ(bodySkin->bones[2].Get(), body->GetBoneTransform(engine::HumanBone::Head));
  EXPECT_FALSE(body->GetBoneTransform(engine::HumanBone::Head)->IsChildOf(*coat));
}

}  // namespace

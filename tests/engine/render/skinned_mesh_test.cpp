/*
 * Checks skinned renderers on small hand-made skeletons: where vertices end up, how bones are
 * found by name, and the world box each renderer reports. The box tests work out the expected box
 * from the mesh's local bounds, its bind matrices and the bone positions, and compare the corners
 * for equality. The last two tests ask several parts for their boxes while one SharedBones object
 * lives, so that a part's answer can be seen not to depend on who was asked before it.
 */
#include "tests/engine/render/render_fixture.hpp"

#include <functional>

#include "engine/assets/json_nodes.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

using namespace engine;

namespace {

/// Two vertices: one on the root bone, one shared half and half by root and tip; a blend shape lifts the first.
std::shared_ptr<Mesh> TwoBoneMesh() {
  auto mesh = std::make_shared<Mesh>();
  mesh->positions = {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}};
  mesh->normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  mesh->joints = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}};
  // The second vertex takes a quarter from bone 0 and three quarters from bone 1; the other two
  // follow bone 0 alone. Joint entries with weight 0 add nothing, whatever index they hold.
  mesh->weights = {{1, 0, 0, 0}, {0.25f, 0.75f, 0, 0}, {1, 0, 0, 0}};
  mesh->boneNames = {"Hips", "Head"};
  // The second bone rests at (0, 1, 0), so its inverse bind matrix lowers a point by 1 before the
  // bone's own matrix applies. With the head standing at height 1 the two cancel out and the mesh
  // keeps its shape.
  mesh->inverseBindMatrices = {Mat4(1), glm::inverse(TRS({0, 1, 0}, Quat(1, 0, 0, 0), Vec3(1)))};
  // Only the first vertex has a delta, one unit up; the zeros for the others keep the list at one
  // entry per vertex.
  mesh->morphTargets.push_back({"Lift", {{0, 1, 0}, {0, 0, 0}, {0, 0, 0}}, {}});
  mesh->subMeshes.push_back({{0, 1, 2}});
  mesh->MarkChanged();
  return mesh;
}

/// The box as worked out from scratch, for a part following `bones` (null where a slot is empty or its bone gone)
/// with its root bone at `rootSlot`.
Bounds BoxFromScratch(const Mesh& mesh, const std::vector<Object*>& bones, int rootSlot) {
  // A bone's position is a single point and the skin reaches beyond it, so each bone gets room on
  // all sides, in proportion to the length of the mesh's extents.
  const Bounds local = mesh.LocalBounds();
  const float margin = glm::length(local.Extents()) * 0.35f;
  Bounds box;
  const auto slot = static_cast<std::size_t>(rootSlot);
  // A slot past the bind matrices adds no bind box, as with slot 2 on a mesh that has two
  // matrices; the box then comes from the bones alone. `rootSlot` must lie within `bones`, and the
  // object there must still be readable.
  if (bones[slot] && slot < mesh.inverseBindMatrices.size())
    box = local.Transformed(bones[slot]->LocalToWorld() * mesh.inverseBindMatrices[slot]);
  for (Object* bone : bones) {
    // An object destroyed but not yet freed can still be asked whether it is alive. One that has
    // been freed cannot, so callers pass null for it.
    if (!bone || !bone->IsAlive()) continue;
    box.Encapsulate(bone->Position() - Vec3(margin));
    box.Encapsulate(bone->Position() + Vec3(margin));
  }
  return box;
}

}  // namespace

TEST_F(RenderTest, SkinningFollowsTheBonesAndBlendShapesAddTheirShareOfTheDelta) {
  auto* body = Object::Create("Body");
  auto* hips = Object::Create("Hips", body);
  auto* head = Object::Create("Head", hips);
  head->SetLocalPosition({0, 1, 0});
  auto* renderer = Object::Create("Skin", body)->AddComponent<SkinnedMeshRenderer>();
  renderer->SetMesh(TwoBoneMesh());
  // Binding looks up the mesh's bone names below `body`; it returns true here because both Hips
  // and Head are found, in the slots the mesh gives them.
  ASSERT_TRUE(renderer->BindToSkeleton(*body));
  EXPECT_EQ(renderer->bones[1].Get(), head);

  auto at = renderer->DeformedPositions();
  EXPECT_NEAR(glm::distance(at[1], Vec3(0, 2, 0)), 0, 1e-5) << "the bind pose leaves the mesh as it is";
  body->SetPosition({5, 0, 0});
  head->SetLocalPosition({0, 1, 1});  // the head moves forward by 1: the shared vertex by three quarters
  at = renderer->DeformedPositions();
  EXPECT_NEAR(glm::distance(at[0], Vec3(5, 0, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::distance(at[1], Vec3(5, 2, 0.75f)), 0, 1e-5);

  // With one influence the head's 0.75 counts as the whole, so the vertex moves forward by 1 and
  // not by 0.75. The setting is global and is put back to 4 before the checks that follow.
  Quality::SetSkinWeights(1);
  at = renderer->DeformedPositions();
  EXPECT_NEAR(glm::distance(at[1], Vec3(5, 2, 1)), 0, 1e-5) << "one bone: the strongest alone";
  Quality::SetSkinWeights(4);

  EXPECT_EQ(renderer->BlendShapeCount(), 1);
  EXPECT_EQ(renderer->BlendShapeIndex("Lift"), 0);
  // Weights are percentages: 50 lifts the first vertex by half of its delta, to y 0.5. The
  // fraction 1 set further down reads back as 100.
  renderer->SetBlendShapeWeight(0, 50);
  renderer->SetBlendShapeWeight(7, 50);  // out of range: ignored
  EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 50);
  EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(7), 0);
  at = renderer->DeformedPositions();
  EXPECT_NEAR(glm::distance(at[0], Vec3(5, 0.5f, 0)), 0, 1e-5);
  renderer->SetBlendShapeFraction(0, 1);
  EXPECT_FLOAT_EQ(renderer->GetBlendShapeWeight(0), 100);

  // The box follows the skeleton.
  Bounds box = renderer->WorldBounds();
  // The hips stand at (5, 0, 0) and the head at (5, 1, 1), so a box that holds both bones holds
  // this point between them.
  EXPECT_TRUE(box.Contains({5, 1, 0.5f}));
}

TEST_F(RenderTest, APieceBindsToAnotherBodysBonesByName) {
  auto* body = Object::Create("Body");
  auto* hips = Object::Create("Hips", body);
  Object::Create("Head", hips)->SetLocalPosition({0, 1, 0});
  auto* hat = Object::Create("Hat")->AddComponent<SkinnedMeshRenderer>();
  auto mesh = TwoBoneMesh();
  // Each call of TwoBoneMesh makes a new mesh, so the renamed bone concerns this test alone.
  mesh->boneNames = {"Hips", "Crown"};
  hat->SetMesh(mesh);
  hat->GetObject().SetParent(body);
  // A partial match still fills what it can: the result is false, slot 0 holds the hips and slot 1
  // stays empty.
  EXPECT_FALSE(hat->BindToSkeleton(*body)) << "Crown is missing";
  EXPECT_EQ(hat->bones[0].Get(), hips);
  EXPECT_FALSE(hat->bones[1]);
  // The names are those the mesh asks for, Crown included, though no bone was found for it.
  EXPECT_EQ(hat->SkinBoneNames(), mesh->boneNames);
  hat->SetSkinBones({nullptr, hips});
  EXPECT_EQ(hat->bones[0].Get(), hips) << "a null entry keeps the bone";
  EXPECT_EQ(hat->bones[1].Get(), hips);
}

// All cases share one posed skeleton and differ in the bone list and the root bone. The slot that
// holds the root bone carries the mesh's bind box, the last such slot if there are several, and
// slot 0 if there is none.
TEST_F(RenderTest, ASkinnedBoxHoldsTheRootBonesBindBoxAndEveryBoneWithRoomAround) {
  auto* body = Object::Create("Body");
  auto* hips = Object::Create("Hips", body);
  auto* head = Object::Create("Head", hips);
  auto* stray = Object::Create("Stray");
  body->SetPosition({5, 0, 2});
  hips->SetLocalRotation(Euler(0, 40, 0));
  head->SetLocalPosition({0, 1, 1});
  stray->SetPosition({-3, 4, 0});
  auto mesh = TwoBoneMesh();
  const Bounds local = mesh->LocalBounds();
  const float margin = glm::length(local.Extents()) * 0.35f;
  struct Case {
    const char* name;
    std::vector<Object*> bones;
    Object* rootBone;
    // The slot whose bind matrix should place the mesh's box. The renderer is not told it and has
    // to find it from `rootBone`.
    int rootSlot;  // -1: no bind box
  } cases[] = {
      {"no root bone: the first slot carries the box", {hips, head}, nullptr, 0},
      {"the root bone in a later slot", {hips, head}, head, 1},
      {"the root bone in two slots: the last (past the bind matrices, so no bind box)", {head, hips, head}, head, 2},
      {"the root bone in two slots within the bind matrices: the last", {head, head}, head, 1},
      {"a root bone that is no bone: the first slot", {head, hips}, stray, 0},
      {"an empty first slot and no root bone: bones alone", {nullptr, head}, nullptr, -1},
  };
  for (const auto& c : cases) {
    auto* renderer = Object::Create("Skin", body)->AddComponent<SkinnedMeshRenderer>();
    renderer->SetMesh(mesh);
    renderer->bones.clear();
    for (Object* bone : c.bones) renderer->bones.emplace_back(bone);
    renderer->rootBone = c.rootBone;
    Bounds expected;
    const auto slot = static_cast<std::size_t>(c.rootSlot);
    // For -1 the cast above gives a huge index, which must not be used. Slot 2 is turned down by
    // the second test, because the mesh has two bind matrices for that case's three bones.
    if (c.rootSlot >= 0 && slot < mesh->inverseBindMatrices.size())
      expected = local.Transformed(c.bones[slot]->LocalToWorld() * mesh->inverseBindMatrices[slot]);
    for (Object* bone : c.bones) {
      if (!bone) continue;
      expected.Encapsulate(bone->Position() - Vec3(margin));
      expected.Encapsulate(bone->Position() + Vec3(margin));
    }
    Bounds box = renderer->WorldBounds();
    // The corners must be equal and not just near, so even a difference in rounding between the
    // renderer and the sum above fails the case.
    EXPECT_EQ(box.Min(), expected.Min()) << c.name;
    EXPECT_EQ(box.Max(), expected.Max()) << c.name;
  }
}

// All parts are made before the first is asked, and all are asked within the life of one
// SharedBones. Whatever an earlier step leaves behind is there to be picked up by a later one, and
// must not change its box.
TEST_F(RenderTest, PartsOfOneFigureAskedTogetherGetTheBoxesEachGetsAlone) {
  auto* body = Object::Create("Body");
  auto* hips = Object::Create("Hips", body);
  auto* head = Object::Create("Head", hips);
  auto* hand = Object::Create("Hand", hips);
  auto* other = Object::Create("Other");
  auto* otherHips = Object::Create("Hips", other);
  auto* otherHead = Object::Create("Head", otherHips);
  auto* otherHand = Object::Create("Hand", otherHips);
  body->SetPosition({5, 0, 2});
  hips->SetLocalRotation(Euler(0, 40, 0));
  head->SetLocalPosition({0, 1, 1});
  hand->SetLocalPosition({0.6f, 0.8f, 0});
  other->SetPosition({-4, 0, 7});
  otherHand->SetLocalPosition({-0.5f, 0.9f, 0.2f});
  auto small = TwoBoneMesh();
  auto large = TwoBoneMesh();
  // The larger mesh has another local box and another margin on the same bones, so a box carried
  // over from the small one would show.
  for (auto& p : large->positions) p *= 3.0f;
  large->MarkChanged();

  struct Step {
    const char* name;
    // Runs just before this step's part is asked, while the shared scope is open; empty when
    // nothing changes.
    std::function<void()> before;
    std::shared_ptr<Mesh> mesh;
    std::vector<Object*> bones;
    int rootSlot;
    Object* root = nullptr;  // the bone at `rootSlot` when null
  };
  const std::vector<Step> steps = {
      {"the first part", {}, small, {hips, head, hand}, 0},
      {"the same bones with another root bone", {}, small, {hips, head, hand}, 1},
      {"the same bones on a larger mesh", {}, large, {hips, head, hand}, 0},
      {"a bone moved since the last part",
       [&] {
         hand->SetLocalPosition({0.9f, 1.4f, -0.3f});
       },
       small,
       {hips, head, hand},
       0},
      {"the same bones in another order", {}, small, {head, hips, hand}, 1},
      {"the same bones with a root bone of the part's own, outside them", {}, large, {head, hips, hand}, 0, other},
      {"the first order again", {}, small, {hips, head, hand}, 0},
      {"the parent of every bone moved",
       [&] {
         body->SetPosition({6, 1, 2});
       },
       large,
       {hips, head, hand},
       2},
      {"a bone destroyed since the last part", [&] { Object::Destroy(hand); }, small, {hips, head, hand}, 0},
      {"another figure's bones, as many", {}, small, {otherHips, otherHead, otherHand}, 0},
      {"fewer bones of the first figure", {}, small, {hips, head}, 0},
  };
  std::vector<SkinnedMeshRenderer*> parts;
  for (const auto& step : steps) {
    auto* part = Object::Create("Part", body)->AddComponent<SkinnedMeshRenderer>();
    part->SetMesh(step.mesh);
    for (Object* bone : step.bones) part->bones.emplace_back(bone);
    // One step names a root bone outside its list; slot 0 is then expected to carry the bind box,
    // as in the cases of the test before.
    part->rootBone = step.root ? step.root : step.bones[static_cast<std::size_t>(step.rootSlot)];
    parts.push_back(part);
  }
  // Lasts until the end of the test, so the moves and the destruction in the steps happen within
  // its life.
  SkinnedMeshRenderer::SharedBones shared;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].before) steps[i].before();
    Bounds box = parts[i]->WorldBounds();
    // No frame runs in this loop, so the destroyed hand is not freed and can still be asked
    // whether it is alive.
    Bounds alone = BoxFromScratch(*steps[i].mesh, steps[i].bones, steps[i].rootSlot);
    EXPECT_EQ(box.Min(), alone.Min()) << steps[i].name;
    EXPECT_EQ(box.Max(), alone.Max()) << steps[i].name;
  }
}

// The frames build on one another: each changes what the one before left, and its two lists say
// what both parts' slots hold after the change.
TEST_F(RenderTest, PartsBoxedFrameAfterFrameFollowWhatTheirBonesAndListsAreNow) {
  auto* body = Object::Create("Body");
  auto* hips = Object::Create("Hips", body);
  auto* head = Object::Create("Head", hips);
  auto* hand = Object::Create("Hand", hips);
  auto* tail = Object::Create("Tail", hips);
  auto* wing = Object::Create("Wing", hips);
  auto* stray = Object::Create("Stray");
  body->SetPosition({5, 0, 2});
  head->SetLocalPosition({0, 1, 1});
  hand->SetLocalPosition({0.6f, 0.8f, 0});
  tail->SetLocalPosition({0, 0.2f, -1.5f});
  wing->SetLocalPosition({-2, 0.5f, 0});
  auto mesh = TwoBoneMesh();
  // Two parts of one figure on the same bones, boxed one after the other in every frame.
  std::vector<SkinnedMeshRenderer*> parts;
  for (int i = 0; i < 2; ++i) {
    auto* part = Object::Create("Part", body)->AddComponent<SkinnedMeshRenderer>();
    part->SetMesh(mesh);
    for (Object* bone : {hips, head, hand}) part->bones.emplace_back(bone);
    part->rootBone = hips;
    parts.push_back(part);
  }
  // The first part's bones read again from its fields, by name.
  auto readBones = [](SkinnedMeshRenderer& part, const json::Node& names) {
    json::Report report;
    json::Node fields = {{"bones", names}, {"rootBone", "Hips"}};
    json::Reader reader(fields, "part", report,
                        [](const json::Node& value, RefSlot slot, const json::Reader&, const char*) {
                          // A reference stands in the JSON as an object's name, which is looked up
                          // across the scene and put into the slot being read.
                          slot.assign(slot.ref, Scenes::Find(value.get<std::string>()));
                        });
    // Reading replaces the whole list: the first part goes from four slots to the two that are
    // named.
    reader.ReadRoot(RecordSlot{&part, [](void* c, FieldVisitor& v) { static_cast<Component*>(c)->Fields(v); }});
    EXPECT_TRUE(report.Ok());
  };
  struct Frame {
    const char* name;
    std::function<void()> before;
    std::vector<Object*> first, second;  // what each part's slots should read, null for an empty or gone bone
  };
  const std::vector<Frame> frames = {
      {"the first frame", {}, {hips, head, hand}, {hips, head, hand}},
      {"nothing moved or was destroyed", {}, {hips, head, hand}, {hips, head, hand}},
      {"a bone moved",
       [&] {
         hand->SetLocalPosition({1.2f, 0.3f, 0.4f});
       },
       {hips, head, hand},
       {hips, head, hand}},
      {"something else destroyed", [&] { Object::Destroy(stray); }, {hips, head, hand}, {hips, head, hand}},
      {"a bone destroyed and freed",
       [&] {
         Object::Destroy(hand);
         // This frame frees the destroyed hand. Its pointer must not be used from here on, so the
         // later lists hold null or another bone in its place.
         SceneLoop::RunFrame(Time::kFixedStep);
       },
       {hips, head, nullptr},
       {hips, head, nullptr}},
      {"the first part's slot set to another bone",
       [&] { parts[0]->bones.Set(2, tail); },
       {hips, head, tail},
       {hips, head, nullptr}},
      {"the second part bound to the same bones",
       [&] {
         // The nulls leave the hips and the head as they are; just the slot whose bone is gone
         // gets the tail.
         parts[1]->SetSkinBones({nullptr, nullptr, tail});
       },
       {hips, head, tail},
       {hips, head, tail}},
      {"a slot added to the first part",
       [&] { parts[0]->bones.emplace_back(wing); },
       {hips, head, tail, wing},
       {hips, head, tail}},
      {"the first part's bones read from its fields",
       [&] {
         readBones(*parts[0], {"Hips", "Head"});
       },
       {hips, head},
       {hips, head, tail}},
      {"the second part bound by name to the first part's bones",
       [&] { parts[1]->BindToSkeleton(*body); },
       {hips, head},
       {hips, head}},
  };
  for (const auto& frame : frames) {
    if (frame.before) frame.before();
    Bounds boxes[2];
    {
      // The shared scope covers the two boxes of one frame and closes before the next change. In
      // the test before, bones move while it is open.
      SkinnedMeshRenderer::SharedBones shared;
      for (int i = 0; i < 2; ++i) boxes[i] = parts[static_cast<std::size_t>(i)]->WorldBounds();
    }
    for (int i = 0; i < 2; ++i) {
      const auto& slots = i == 0 ? frame.first : frame.second;
      // The hips are in slot 0 and are the root bone in every frame, so that slot carries the bind
      // box throughout.
      Bounds alone = BoxFromScratch(*mesh, slots, 0);
      EXPECT_EQ(boxes[i].Min(), alone.Min()) << frame.name << ", part " << i;
      EXPECT_EQ(boxes[i].Max(), alone.Max()) << frame.name << ", part " << i;
    }
  }
}

#pragma once
// A small humanoid rig with clips, written into the test's content folder, and an animated body made from it.
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/animation_system.hpp"
#include "engine/animation/animator.hpp"
#include "engine/animation/model_instance.hpp"
#include "engine/assets/model.hpp"
#include "engine/assets/resources.hpp"
#include "tests/engine/animation/gltf_builder.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

namespace testing_support {

/// A rotation about x as glTF writes it (x, y, z, w); the mirror into the engine's space leaves it as it is.
inline std::vector<float> AboutX(float degrees) {
  float half = degrees * 0.5f * 3.14159265f / 180;
  return {std::sin(half), 0, 0, std::cos(half)};
}
/// A rotation about y in the engine's space, written as glTF has it (the mirror turns it the other way).
inline std::vector<float> EngineYaw(float degrees) {
  float half = -degrees * 0.5f * 3.14159265f / 180;
  return {0, std::sin(half), 0, std::cos(half)};
}
inline std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// Hips, Spine, Head and two three-bone legs, with clips:
///   Idle       the spine straight (1 s, loops)
///   LeanA/B    the spine held bent 20 / 60 degrees about x (1 s, loop)
///   LeanKneel  the spine at 60 and the left knee at 30 degrees (1 s)
///   Nod        the head from 0 to 90 degrees about x over 1 s (loops)
///   Walk       the hips from z 0 to 2 over 1 s, events StepR at 0.25 and StepL at 0.75 (loops)
///   Turn       the hips turning 90 degrees to the right over 0.5 s
///   Smile      the skin's blend shape "Smile" from 0 to 1 over 1 s
///   Sway       the spine from 0 to 40 and the left knee from 0 to 30 degrees about x over 1 s, keyed at its ends,
///              and the head at 0, 10 and 90 degrees at 0, 0.25 and 1 s (loops)
///   SwayUpper  Sway's spine and head alone (loops)
/// and a node "Skin" with a mesh skinned to the hips, spine and head.
inline GltfBuilder Rig() {
  GltfBuilder b;
  b.Node({{"name", "Rig"}, {"children", {1}}});
  b.Node({{"name", "Hips"}, {"translation", {0, 1, 0}}, {"children", {2, 4, 7}}});
  b.Node({{"name", "Spine"}, {"translation", {0, 0.2, 0}}, {"children", {3}}});
  b.Node({{"name", "Head"}, {"translation", {0, 0.3, 0}}});
  for (float side : {1.0f, -1.0f}) {
    std::string prefix = side > 0 ? "Left" : "Right";
    int upper = static_cast<int>(b.doc["nodes"].size());
    b.Node({{"name", prefix + "UpperLeg"}, {"translation", {0.1 * side, 0, 0}}, {"children", {upper + 1}}});
    b.Node({{"name", prefix + "LowerLeg"}, {"translation", {0, -0.45, 0}}, {"children", {upper + 2}}});
    b.Node({{"name", prefix + "Foot"}, {"translation", {0, -0.45, 0.05}}});
  }
  // A skinned box over the hips, spine and head, with one blend shape.
  int skinNode = b.Node({{"name", "Skin"}, {"mesh", 0}, {"skin", 0}});
  b.doc["nodes"][0]["children"].push_back(skinNode);
  std::vector<float> positions = {-0.1f, 1, 0, 0.1f, 1, 0, -0.1f, 1.5f, 0, 0.1f, 1.5f, 0};
  std::vector<std::uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0};
  std::vector<float> weights = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<float> smile = {0, 0, 0, 0, 0, 0, 0, 0.1f, 0, 0, 0.1f, 0};
  nlohmann::json primitive = {{"attributes",
                               {{"POSITION", b.Floats(positions, "VEC3", 3)},
                                {"JOINTS_0", b.Integers(joints, kUnsignedByte, "VEC4", 4)},
                                {"WEIGHTS_0", b.Floats(weights, "VEC4", 4)}}},
                              {"indices", b.Integers(std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}, kUnsignedShort)},
                              {"targets", {{{"POSITION", b.Floats(smile, "VEC3", 3)}}}}};
  b.doc["meshes"] = {{{"name", "Skin"}, {"primitives", {primitive}}, {"extras", {{"targetNames", {"Smile"}}}}}};
  std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<float> binds;
  for (float y : {-1.0f, -1.2f, -1.5f}) {
    auto m = identity;
    m[13] = y;
    binds.insert(binds.end(), m.begin(), m.end());
  }
  b.doc["skins"] = {{{"joints", {1, 2, 3}}, {"inverseBindMatrices", b.Floats(binds, "MAT4", 16)}}};
  b.doc["scenes"] = {{{"nodes", {0}}}};
  constexpr int kHips = 1, kSpine = 2, kHead = 3, kLeftLowerLeg = 5;
  auto held = [&](const char* name, int node, float degrees, bool loop) {
    nlohmann::json clip = {{"name", name}, {"extras", {{"loop", loop}}}};
    b.Channel(clip, node, "rotation", {0, 1}, Join(AboutX(degrees), AboutX(degrees)));
    return clip;
  };
  b.doc["animations"].push_back(held("Idle", kSpine, 0, true));
  b.doc["animations"].push_back(held("LeanA", kSpine, 20, true));
  b.doc["animations"].push_back(held("LeanB", kSpine, 60, true));
  nlohmann::json kneel = held("LeanKneel", kSpine, 60, true);
  b.Channel(kneel, kLeftLowerLeg, "rotation", {0, 1}, Join(AboutX(30), AboutX(30)));
  b.doc["animations"].push_back(kneel);
  nlohmann::json nod = {{"name", "Nod"}, {"extras", {{"loop", true}}}};
  b.Channel(nod, kHead, "rotation", {0, 0.5f, 1}, Join(Join(AboutX(0), AboutX(45)), AboutX(90)));
  b.doc["animations"].push_back(nod);
  nlohmann::json walk = {
      {"name", "Walk"},
      {"extras",
       {{"loop", true}, {"events", {{{"time", 0.25}, {"name", "StepR"}}, {{"time", 0.75}, {"name", "StepL"}}}}}}};
  b.Channel(walk, kHips, "translation", {0, 1}, {0, 1, 0, 0, 1, 2});
  b.doc["animations"].push_back(walk);
  nlohmann::json turn = {{"name", "Turn"}};
  b.Channel(turn, kHips, "rotation", {0, 0.5f}, Join(EngineYaw(0), EngineYaw(90)));
  b.doc["animations"].push_back(turn);
  nlohmann::json smiling = {{"name", "Smile"}};
  b.Channel(smiling, skinNode, "weights", {0, 1}, {0, 1});
  b.doc["animations"].push_back(smiling);
  nlohmann::json sway = {{"name", "Sway"}, {"extras", {{"loop", true}}}};
  b.Channel(sway, kSpine, "rotation", {0, 1}, Join(AboutX(0), AboutX(40)));
  b.Channel(sway, kHead, "rotation", {0, 0.25f, 1}, Join(Join(AboutX(0), AboutX(10)), AboutX(90)));
  b.Channel(sway, kLeftLowerLeg, "rotation", {0, 1}, Join(AboutX(0), AboutX(30)));
  b.doc["animations"].push_back(sway);
  nlohmann::json upper = {{"name", "SwayUpper"}, {"extras", {{"loop", true}}}};
  b.Channel(upper, kSpine, "rotation", {0, 1}, Join(AboutX(0), AboutX(40)));
  b.Channel(upper, kHead, "rotation", {0, 0.25f, 1}, Join(Join(AboutX(0), AboutX(10)), AboutX(90)));
  b.doc["animations"].push_back(upper);
  return b;
}

/// The angle of a rotation about x, in degrees.
inline float AngleAboutX(const engine::Quat& q) {
  float sign = q.w < 0 ? -1.0f : 1.0f;
  return 2 * std::atan2(sign * q.x, sign * q.w) * engine::kRadToDeg;
}

}  // namespace testing_support

/// A scene with the rig in its content folder; `Body` makes an animated copy of it.
class AnimationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    engine::Resources::Clear();
    engine::AnimationSystem::Install();
    folder.Write("content/models/rig.gltf", testing_support::Rig().Text());
  }

  void WriteGraph(const std::string& path, const std::string& json) { folder.Write("content/" + path, json); }

  /// A body of the rig (no renderers) with an animator playing `graph`.
  engine::Animator* Body(const std::string& graph, const std::string& name = "Body", bool renderers = false) {
    auto model = engine::Resources::Load<engine::Model>("models/rig.gltf");
    EXPECT_TRUE(model);
    engine::Object* root =
        engine::ModelInstances::Instantiate(model, nullptr, name, renderers ? nullptr : NoRenderers());
    auto* animator = root->AddComponent<engine::Animator>();
    EXPECT_TRUE(animator->SetController(std::string_view(graph)));
    return animator;
  }

  static engine::ModelInstances::RendererFactory NoRenderers() {
    return
        [](engine::Object&, const std::shared_ptr<const engine::Model>&, int, const std::vector<engine::Object*>&) {};
  }

  static float SpineAngle(engine::Animator* animator) {
    return testing_support::AngleAboutX(animator->FindBone("Spine")->LocalRotation());
  }
  static float HeadAngle(engine::Animator* animator) {
    return testing_support::AngleAboutX(animator->FindBone("Head")->LocalRotation());
  }
};

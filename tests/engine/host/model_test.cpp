// Models as an artist exports them, named by path in templates, put into a lit scene and drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/animation/animator.hpp"
#include "engine/animation/model_instance.hpp"
#include "engine/host/host.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "tests/engine/animation/gltf_builder.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

const char* kWalker = R"({
  "rootBone": "Hips",
  "layers": [{"name": "Base", "states": [
    {"name": "Walk", "motion": "characters/clips/male_common.glb#Walk"}]}]})";

/// A card as a modelling tool writes it: a red square facing the file's +z (its front), and a green mark on the
/// file's +x half, which is the card's own left as it faces you.
std::string Card() {
  testing_support::GltfBuilder b;
  std::vector<float> positions = {-0.5f, -0.5f, 0,     0.5f,  -0.5f, 0,     0.5f,  0.5f,  0,    -0.5f, 0.5f,
                                  0,     0.2f,  -0.2f, 0.01f, 0.45f, -0.2f, 0.01f, 0.45f, 0.2f, 0.01f};
  std::vector<float> normals;
  std::vector<float> colors;
  for (int v = 0; v < 7; ++v) {
    normals.insert(normals.end(), {0, 0, 1});
    colors.insert(colors.end(), {v < 4 ? 1.0f : 0.0f, v < 4 ? 0.0f : 1.0f, 0});
  }
  std::vector<std::uint16_t> indices = {0, 1, 2, 0, 2, 3, 4, 5, 6};
  b.doc["meshes"] = {{{"name", "Card"},
                      {"primitives",
                       {{{"attributes",
                          {{"POSITION", b.Floats(positions, "VEC3", 3)},
                           {"NORMAL", b.Floats(normals, "VEC3", 3)},
                           {"COLOR_0", b.Floats(colors, "VEC3", 3)}}},
                         {"indices", b.Integers(indices, testing_support::kUnsignedShort)},
                         {"material", 0}}}}}};
  b.doc["materials"] = {{{"name", "Paper"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 1, 1, 1}}}}}};
  b.Node({{"name", "Card"}, {"mesh", 0}});
  b.doc["scenes"] = {{{"nodes", {0}}}};
  b.doc["scene"] = 0;
  return b.Text();
}

struct Coverage {
  int red = 0, green = 0, figure = 0;
  float greenX = 0;
  /// The first and last image rows that hold a figure pixel (-1 when none).
  int top = -1, bottom = -1;
  /// Summed brightness of the figure's pixels (those unlike the background and not the green ground).
  float light = 0;
};

Coverage Cover(const Image& image, const Color& background) {
  Coverage c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      Color p = image.Pixel(x, y);
      if (p.r > 0.25f && p.r > 3 * p.g && p.r > 3 * p.b) ++c.red;
      if (p.g > 0.25f && p.g > 3 * p.r && p.g > 3 * p.b) {
        ++c.green;
        c.greenX += static_cast<float>(x);
      }
      bool ground = p.g > 1.5f * p.r && p.g > 1.5f * p.b;
      if (!ground &&
          std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 0.12f) {
        ++c.figure;
        c.light += p.r + p.g + p.b;
        if (c.top < 0) c.top = y;
        c.bottom = y;
      }
    }
  if (c.green) c.greenX /= static_cast<float>(c.green);
  return c;
}

class ModelScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(Host::DefaultGeneratedDir() + "/characters/male.glb"))
      GTEST_SKIP() << "the generator's output is not built";
    folder.Write("content/models/card.gltf", Card());
    folder.Write(
        "content/templates/card.json",
        R"({"name": "Card", "components": [{"type": "MeshRenderer", "fields": {"mesh": "models/card.gltf#Card"}}]})");
    folder.Write("content/animators/walker.json", kWalker);
    folder.Write("content/templates/walker.json", R"({"name": "Walker", "components": [
      {"type": "ModelInstance", "fields": {"model": "characters/male.glb"}},
      {"type": "Animator", "fields": {"controller": "animators/walker.json"}}]})");
    host.MutableOptions().dataDir = folder / "data";
    host.MutableOptions().contentDir = folder / "content";
    host.MutableOptions().width = 320;
    host.MutableOptions().height = 320;
    ASSERT_TRUE(host.Open(HostMode::Offscreen)) << host.OpenError();
    camera = Object::Create("Camera")->AddComponent<Camera>();
    camera->fieldOfView = 40;
    camera->clearFlags = ClearFlags::SolidColor;
    sun = Object::Create("Sun")->AddComponent<Light>();
  }

  /// Looks at `target` from `from` with the sun's rays along `rays`, and draws a frame.
  Image Look(const Vec3& from, const Vec3& target, const Vec3& rays) {
    camera->GetObject().SetPosition(from);
    camera->GetObject().LookAt(target);
    sun->GetObject().SetRotation(LookRotation(rays));
    host.Step(1.0f / 60);
    return Graphics::CaptureScreen();
  }

  void Save(const Image& image, const char* file) {
    std::filesystem::path shots = std::filesystem::path(Host::ExecutableDir()) / ".." / "screenshots";
    ASSERT_TRUE(image.SavePng((shots / file).string()));
  }

  testing_support::ScratchFolder folder;
  Host host{"tarnmain", "0.1.0"};
  Camera* camera = nullptr;
  Light* sun = nullptr;
};

TEST_F(ModelScene, AModelsMeshNamedByPathShowsItsFrontWithItsLeftOnTheLeft) {
  Object* card = Templates::Instantiate("templates/card.json");
  ASSERT_TRUE(card);
  auto* renderer = card->GetComponent<MeshRenderer>();
  ASSERT_TRUE(renderer->GetMesh());
  ASSERT_EQ(renderer->MaterialCount(), 1) << "the model's own material";
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "Paper");

  // Seen from ahead (+z), the card faces you, and its own left is on your right.
  Coverage front = Cover(Look({0, 0, 2.5f}, {0, 0, 0}, {0, 0, -1}), camera->backgroundColor);
  EXPECT_GT(front.red, 4000);
  EXPECT_GT(front.green, 300);
  EXPECT_GT(front.greenX, 180);
  // From behind, it is a back face, culled.
  Coverage back = Cover(Look({0, 0, -2.5f}, {0, 0, 0}, {0, 0, -1}), camera->backgroundColor);
  EXPECT_EQ(back.red + back.green, 0);
}

TEST_F(ModelScene, TheGeneratedBodyWalksLitAndSkinnedWhereTheBonesSay) {
  auto* ground = Object::Create("Ground")->AddComponent<MeshRenderer>();
  auto plane = Mesh::Plane(30);
  for (auto& c : plane->colors) c = {0.3f, 0.6f, 0.25f, 1};
  ground->SetMesh(plane);
  ground->SetSharedMaterial(std::make_shared<Material>());
  Object* walker = Templates::Instantiate("templates/walker.json");
  ASSERT_TRUE(walker);
  auto* animator = walker->GetComponent<Animator>();
  ASSERT_TRUE(animator && animator->IsHuman());
  auto renderers = walker->GetComponentsInChildren<SkinnedMeshRenderer>();
  ASSERT_GE(renderers.size(), 4u) << "the model's parts, each with its renderer";
  SkinnedMeshRenderer* head = nullptr;
  for (auto* r : renderers)
    if (r->GetObject().Name() == "SegmentHead") head = r;
  ASSERT_TRUE(head);
  host.Step(0.3f);
  host.Step(1.0f / 30, 10);

  // Lit from the front, the figure's front is bright; lit from behind, the same view is darker.
  const Vec3 eye{0.5f, 1.3f, 3.6f}, chest{0, 1.0f, 0};
  Image lit = Look(eye, chest, {0.2f, -0.6f, -1});
  Save(lit, "male_walking_lit_front.png");
  Coverage front = Cover(lit, camera->backgroundColor);
  Coverage backLit = Cover(Look(eye, chest, {0.2f, -0.6f, 1}), camera->backgroundColor);
  EXPECT_LT(backLit.light, front.light * 0.8f) << "the normals face out";

  // The GPU's skinning puts the top of the head where the CPU's does: the scale and the bone matrices agree.
  auto points = head->DeformedPositions();
  ASSERT_FALSE(points.empty());
  float crown = 0;
  for (const auto& p : points) crown = std::max(crown, p.y);
  EXPECT_NEAR(crown, 1.8f, 0.15f) << "a man's height, in metres";
  float expectedTop = static_cast<float>(320) - camera->WorldToScreenPoint({0, crown, 0}).y;
  EXPECT_NEAR(static_cast<float>(front.top), expectedTop, 6);

  // The clip moves the body: another moment of the walk covers other pixels.
  Image side = Look({3.6f, 1.1f, 0.3f}, chest, {-0.6f, -0.6f, -0.5f});
  Save(side, "male_walking_lit_side.png");
  host.Step(0.25f);
  Image later = Look({3.6f, 1.1f, 0.3f}, chest, {-0.6f, -0.6f, -0.5f});
  int changed = 0;
  for (int y = 0; y < 320; ++y)
    for (int x = 0; x < 320; ++x) {
      Color a = side.Pixel(x, y), b = later.Pixel(x, y);
      changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 0.2f;
    }
  EXPECT_GT(changed, 400) << "the legs swung";
}

}  // namespace

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/host/host.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/light.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/quality.hpp"
#include "engine/render/render_settings.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

constexpr Color kTorso{0.15f, 0.3f, 0.9f};
constexpr Color kArm{0.9f, 0.15f, 0.1f};
constexpr Color kGround{0.35f, 0.6f, 0.25f};

/// Adds a box of one colour, skinned wholly to `bone`, to the mesh; blend shape 0 widens it along x by `widen`.
void AddBox(Mesh& mesh, Vec3 min, Vec3 max, Color color, std::uint16_t bone, float widen) {
  auto cube = Mesh::Cube(1);
  auto base = static_cast<std::uint32_t>(mesh.positions.size());
  Vec3 size = max - min, centre = (min + max) * 0.5f;
  for (std::size_t i = 0; i < cube->positions.size(); ++i) {
    Vec3 p = cube->positions[i];
    mesh.positions.push_back(centre + p * size);
    mesh.normals.push_back(cube->normals[i]);
    mesh.colors.push_back(color);
    mesh.joints.push_back({bone, 0, 0, 0});
    mesh.weights.push_back({1, 0, 0, 0});
    mesh.morphTargets[0].positionDeltas.push_back({p.x > 0 ? widen : -widen, 0, 0});
  }
  for (auto index : cube->subMeshes[0].indices) mesh.subMeshes[0].indices.push_back(base + index);
}

struct Counts {
  int torso = 0, arm = 0;
  float armY = 0;
};

Counts Count(const Image& image) {
  Counts c;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      Color p = image.Pixel(x, y);
      if (p.b > 0.35f && p.b > p.r * 2 && p.b > p.g * 1.5f) ++c.torso;
      if (p.r > 0.35f && p.r > p.g * 2.5f && p.r > p.b * 2.5f) {
        ++c.arm;
        c.armY += static_cast<float>(y);
      }
    }
  if (c.arm) c.armY /= static_cast<float>(c.arm);
  return c;
}

}  // namespace

class Figure : public ::testing::Test {
 protected:
  void SetUp() override {
    host.MutableOptions().dataDir = folder / "data";
    host.MutableOptions().contentDir = folder / "content";
    host.MutableOptions().width = 320;
    host.MutableOptions().height = 240;
    ASSERT_TRUE(host.Open(HostMode::Offscreen)) << host.OpenError();
    ASSERT_TRUE(Graphics::HasContext());

    auto* cameraObject = Object::Create("Camera");
    cameraObject->SetPosition({0, 1.2f, -4});
    cameraObject->LookAt({0, 0.9f, 0});
    camera = cameraObject->AddComponent<Camera>();
    camera->fieldOfView = 50;
    auto sky = std::make_shared<Material>("Sky");
    RenderSettings::SetSkybox(sky);

    auto* sunObject = Object::Create("Sun");
    sunObject->SetRotation(Euler(50, 30, 0));
    sun = sunObject->AddComponent<Light>();
    sun->intensity = 1.1f;

    auto* ground = Object::Create("Ground")->AddComponent<MeshRenderer>();
    auto plane = Mesh::Plane(30);
    for (auto& c : plane->colors) c = kGround;
    ground->SetMesh(plane);
    ground->SetSharedMaterial(std::make_shared<Material>());

    // The figure: a torso on the hips bone and an arm on a shoulder bone, one skinned mesh with a blend shape.
    body = Object::Create("Figure");
    auto* hips = Object::Create("Hips", body);
    shoulder = Object::Create("Shoulder", hips);
    shoulder->SetLocalPosition({0.35f, 1.45f, 0});
    auto mesh = std::make_shared<Mesh>();
    mesh->subMeshes.resize(1);
    mesh->morphTargets.push_back({"Wide", {}, {}});
    AddBox(*mesh, {-0.3f, 0.6f, -0.2f}, {0.3f, 1.5f, 0.2f}, kTorso, 0, 0.25f);
    AddBox(*mesh, {0.35f, 0.75f, -0.1f}, {0.55f, 1.45f, 0.1f}, kArm, 1, 0);
    mesh->boneNames = {"Hips", "Shoulder"};
    mesh->inverseBindMatrices = {Mat4(1), glm::inverse(TRS({0.35f, 1.45f, 0}, Quat(1, 0, 0, 0), Vec3(1)))};
    mesh->MarkChanged();
    ASSERT_EQ(mesh->Validate(), "");
    figure = Object::Create("Skin", body)->AddComponent<SkinnedMeshRenderer>();
    figure->SetMesh(mesh);
    figure->SetSharedMaterial(std::make_shared<Material>());
    ASSERT_TRUE(figure->BindToSkeleton(*body));
  }

  Image Frame() {
    host.Step(1.0f / 60);
    return Graphics::CaptureScreen();
  }

  testing_support::ScratchFolder folder;
  Host host{"tarnmain", "0.1.0"};
  Camera* camera = nullptr;
  Light* sun = nullptr;
  Object* body = nullptr;
  Object* shoulder = nullptr;
  SkinnedMeshRenderer* figure = nullptr;
};

TEST_F(Figure, AFlatFacedMeshShowsEachFaceInItsLastCornersColour) {
  Counts base = Count(Frame());
  // The torso's corners that end a triangle keep its colour; the others take the arm's. A face that takes its look
  // from its last corner shows the torso's colour alone; blended, the arm's colour runs into the torso.
  auto mesh = std::make_shared<Mesh>(*figure->GetMesh());
  const auto& indices = mesh->subMeshes[0].indices;
  std::vector<bool> last(mesh->positions.size(), false);
  for (std::size_t i = 2; i < 36; i += 3) last[indices[i]] = true;
  for (std::size_t v = 0; v < 24; ++v)
    if (!last[v]) mesh->colors[v] = kArm;
  for (bool flat : {true, false}) {
    SCOPED_TRACE(flat ? "flat faces" : "blended");
    mesh->flatFaces = flat;
    mesh->MarkChanged();
    figure->SetMesh(mesh);
    Counts shown = Count(Frame());
    if (flat) {
      EXPECT_NEAR(shown.torso, base.torso, base.torso / 50);
      EXPECT_NEAR(shown.arm, base.arm, base.arm / 10 + 5);
    } else {
      EXPECT_LT(shown.torso, base.torso * 9 / 10);
    }
  }
}

TEST_F(Figure, ALitSkinnedMorphedFigureIsDrawn) {
  Image still = Frame();
  ASSERT_EQ(still.width, 320);
  Counts base = Count(still);
  EXPECT_GT(base.torso, 800) << "the torso is drawn";
  EXPECT_GT(base.arm, 150) << "the arm is drawn";
  Color top = still.Pixel(160, 2);
  EXPECT_GT(top.b, top.r) << "the sky is behind";
  Color ground = still.Pixel(160, 230);
  EXPECT_GT(ground.g, ground.r) << "the ground is below";
  EXPECT_TRUE(figure->IsVisible());

  // The blend shape widens the torso.
  figure->SetBlendShapeWeight(0, 100);
  Counts wide = Count(Frame());
  EXPECT_GT(wide.torso, base.torso * 13 / 10);
  figure->SetBlendShapeWeight(0, 0);

  // Raising the arm (its bone turns about the forward axis) lifts its pixels.
  shoulder->SetLocalRotation(Euler(0, 0, 150));
  Counts raised = Count(Frame());
  EXPECT_LT(raised.armY, base.armY - 20) << "image rows grow downward";

  // Dissolving eats the figure away, and a rim glow tints its edges; both on the figure's own material copy.
  auto own = figure->GetMaterial();
  own->SetFloat("_Clipp", 0.5f);
  own->SetColor("_RimColor", {1, 1, 0.4f, 1});
  own->SetFloat("_RimWidth", 2);
  Image dissolved = Frame();
  std::filesystem::path shots = std::filesystem::path(Host::ExecutableDir()) / ".." / "screenshots";
  ASSERT_TRUE(dissolved.SavePng((shots / "figure_dissolving.png").string()));
  Counts dissolving = Count(dissolved);
  own->SetColor("_RimColor", {0, 0, 0, 0});
  EXPECT_LT(dissolving.torso, base.torso * 9 / 10);
  EXPECT_GT(dissolving.torso, 0);
  own->SetFloat("_Clipp", 0);
  EXPECT_EQ(Count(Frame()).torso, 0);
  own->SetFloat("_Clipp", 1);
  EXPECT_FLOAT_EQ(figure->SharedMaterials()[0]->GetFloat("_Clipp"), 1);

  // The sun lights it: without the sun the torso is darker.
  Image lit = Frame();
  ASSERT_TRUE(lit.SavePng((shots / "figure_lit_skinned_morphed.png").string()));
  auto brightness = [](const Image& image) {
    float sum = 0;
    for (int y = 80; y < 160; ++y)
      for (int x = 130; x < 190; ++x) sum += image.Pixel(x, y).b;
    return sum;
  };
  sun->intensity = 0;
  Image dark = Frame();
  EXPECT_LT(brightness(dark), brightness(lit) * 0.8f);
}

TEST_F(Figure, ADissolvingFigureCastsADissolvingShadow) {
  // Ground in the figure's shadow: green, and darker than the sunlit ground at the bottom corner.
  auto shaded = [](const Image& image) {
    float sunlit = image.Pixel(2, image.height - 2).g;
    int count = 0;
    for (int y = image.height / 2; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        Color p = image.Pixel(x, y);
        count += p.g > 1.3f * p.r && p.g > 1.3f * p.b && p.g < 0.8f * sunlit;
      }
    return count;
  };
  int whole = shaded(Frame());
  EXPECT_GT(whole, 300) << "the figure casts a shadow";
  auto own = figure->GetMaterial();
  own->SetFloat("_Clipp", 0.5f);
  int half = shaded(Frame());
  EXPECT_LT(half, whole * 9 / 10);
  EXPECT_GT(half, 0);
  own->SetFloat("_Clipp", 0);
  EXPECT_EQ(shaded(Frame()), 0) << "a figure dissolved away leaves no shadow";

  // Drawn for its shadow only, the figure leaves the camera's picture but its shadow stays, and it is still seen.
  own->SetFloat("_Clipp", 1);
  figure->SetShadowsOnly(true);
  Image hidden = Frame();
  EXPECT_EQ(Count(hidden).torso, 0);
  EXPECT_EQ(Count(hidden).arm, 0);
  EXPECT_GT(shaded(hidden), whole * 9 / 10);
  EXPECT_TRUE(figure->IsVisible());
  figure->SetShadowsOnly(false);
  EXPECT_GT(Count(Frame()).torso, 300) << "drawn again";
}

TEST_F(Figure, AFacesTintShowsItsOwnColourWhereTheVertexAlphaMarksIt) {
  // The middle of the torso, in its sunlit front.
  auto middle = [this] {
    Image image = Frame();
    Color sum{0, 0, 0, 0};
    for (int y = 115; y < 125; ++y)
      for (int x = 155; x < 165; ++x) {
        Color p = image.Pixel(x, y);
        sum = {sum.r + p.r / 100, sum.g + p.g / 100, sum.b + p.b / 100, 1};
      }
    return sum;
  };
  auto expectNear = [](const Color& a, const Color& b, const char* what) {
    EXPECT_NEAR(a.r, b.r, 0.04f) << what;
    EXPECT_NEAR(a.g, b.g, 0.04f) << what;
    EXPECT_NEAR(a.b, b.b, 0.04f) << what;
  };
  // A white torso whose corners carry `mark` in their alpha, as a face's irises, lids or lips do.
  auto marked = [this](float mark) {
    auto mesh = std::make_shared<Mesh>(*figure->GetMesh());
    for (std::size_t v = 0; v < 24; ++v) mesh->colors[v] = {1, 1, 1, mark};
    mesh->MarkChanged();
    figure->SetMesh(mesh);
  };
  auto own = figure->GetMaterial();
  // How the surface looks in a colour of its own.
  auto plainIn = [&](const Color& colour) {
    marked(1);
    own->SetMainColor(colour);
    return middle();
  };
  const Color chosen{0.9f, 0.1f, 0.05f, 1};
  const Color plain = plainIn(chosen);
  // The material's own colour is far from the chosen one, as an eye's default blue is from a red pick.
  const Color ownColour{0.2f, 0.35f, 0.55f, 1};
  const Color unmarked = plainIn(ownColour);
  ASSERT_GT(plain.r, unmarked.r + 0.2f);

  // Black eye shadow at full strength is what every record holds that never chose one: it leaves the lids as they
  // were. Within 4/255 of black it fades in, and any darker shade a player picks above that (here 4/255 and 12/255
  // of red) shows as itself.
  const Color black{0, 0, 0, 1}, nearBlack{4.0f / 255, 0, 0, 1}, dark{12.0f / 255, 3.0f / 255, 2.0f / 255, 1};
  const Color faint{2.0f / 255, 0, 0, 1};
  struct Case {
    float mark;
    const char* tint;
    Color colour;
    float shows;  ///< how much of the tint's colour replaces the surface's at full strength
  };
  for (const Case& c : {Case{0.75f, "_BColor", chosen, 1}, Case{0.5f, "_ES", chosen, 1}, Case{0.25f, "_MU", chosen, 1},
                        Case{0.75f, "_MU", chosen, 0}, Case{1.0f, "_BColor", chosen, 0}, Case{0.5f, "_ES", black, 0},
                        Case{0.5f, "_ES", faint, 0.5f}, Case{0.5f, "_ES", nearBlack, 1}, Case{0.5f, "_ES", dark, 1}}) {
    SCOPED_TRACE(std::string(c.tint) + " at " + std::to_string(c.mark) + ", red " + std::to_string(c.colour.r));
    Color tinted = c.colour == chosen ? plain : plainIn({c.colour.r, c.colour.g, c.colour.b, 1});
    own->SetMainColor(ownColour);
    marked(c.mark);
    own->SetColor(c.tint, c.colour);
    Color expected{unmarked.r + (tinted.r - unmarked.r) * c.shows, unmarked.g + (tinted.g - unmarked.g) * c.shows,
                   unmarked.b + (tinted.b - unmarked.b) * c.shows, 1};
    expectNear(middle(), expected, "at full strength");
    if (c.shows > 0) {
      own->SetColor(c.tint, {c.colour.r, c.colour.g, c.colour.b, 0});
      expectNear(middle(), unmarked, "at no strength");
    }
    own->SetColor(c.tint, {0, 0, 0, 0});
  }
}

TEST_F(Figure, ResolutionStepsFogAndParticlesTakeEffect) {
  RenderSettings::SetFogEnabled(true);
  RenderSettings::SetFogColor({1, 1, 1, 1});
  RenderSettings::SetFogDensity(0.6f);
  Counts fogged = Count(Frame());
  EXPECT_LT(fogged.torso, 50) << "thick white fog hides the figure";
  RenderSettings::SetFogEnabled(false);

  // A lower resolution step draws fewer pixels, scaled up to fill the window.
  Screen::SetResolution(80, 60, false);
  Image low = Frame();
  EXPECT_EQ(low.width, 320);
  EXPECT_EQ(camera->PixelWidth(), 80);
  Counts c = Count(low);
  EXPECT_GT(c.torso, 600) << "still fills the same part of the window";
  int blocks = 0;
  for (int x = 1; x < 320; ++x) blocks += low.Pixel(x, 120).r != low.Pixel(x - 1, 120).r;
  Screen::SetResolution(320, 240, false);

  auto* sparks = Object::Create("Sparks")->AddComponent<ParticleSystem>();
  sparks->GetObject().SetPosition({-1, 1.5f, 0});
  sparks->startColor = {1, 0.9f, 0.2f, 1};
  sparks->sizeMin = sparks->sizeMax = 0.3f;
  sparks->Emit(40);
  Frame();
  EXPECT_GT(Graphics::Stats().particles, 0);
  std::filesystem::path shots = std::filesystem::path(Host::ExecutableDir()) / ".." / "screenshots";
  EXPECT_TRUE(Graphics::SaveScreenshot((shots / "figure_particles.png").string()));
  EXPECT_GT(blocks, 0);
}

TEST_F(Figure, ParticleSystemsThatLookTheSameDrawTogether) {
  auto sparks = [](Vec3 at) {
    auto* system = Object::Create("Sparks")->AddComponent<ParticleSystem>();
    system->GetObject().SetPosition(at);
    system->startColor = {1, 0.9f, 0.2f, 1};
    system->speedMin = system->speedMax = 0;
    system->rate = 0;
    system->sizeMin = system->sizeMax = 0.4f;
    system->Emit(20);
    return system;
  };
  Image before = Frame();
  int base = Graphics::Stats().drawCalls;
  // Pixels that the sparks brighten, in the left and the right half of the window.
  auto lit = [&before](const Image& image, bool right) {
    int count = 0;
    for (int y = 0; y < image.height; ++y)
      for (int x = right ? image.width / 2 : 0; x < (right ? image.width : image.width / 2); ++x)
        count += image.Pixel(x, y).r > before.Pixel(x, y).r + 0.15f;
    return count;
  };
  sparks({-1.2f, 2.2f, 0});
  Frame();
  int oneCall = Graphics::Stats().drawCalls;
  EXPECT_EQ(oneCall, base + 1);
  sparks({1.2f, 2.2f, 0});
  Image both = Frame();
  EXPECT_EQ(Graphics::Stats().drawCalls, oneCall) << "the second system joins the first one's call";
  EXPECT_GT(lit(both, false), 20) << "both show";
  EXPECT_GT(lit(both, true), 20);
}

TEST_F(Figure, ASteadyDrawnFrameAsksTheAllocatorForNothing) {
  // Each frame the arm turns, the torso's blend shape moves (its mesh is made again and uploaded), and two spark
  // systems that look the same are drawn together (their joined mesh is refilled and uploaded); a second figure
  // shares the mesh. Once drawn, a frame refills the lists the one before kept.
  auto* other = Object::Create("Other");
  other->SetPosition({1.2f, 0, 0});
  Object::Create("Shoulder", Object::Create("Hips", other))->SetLocalPosition({0.35f, 1.45f, 0});
  auto* twin = Object::Create("Skin", other)->AddComponent<SkinnedMeshRenderer>();
  twin->SetMesh(figure->GetMesh());
  twin->SetSharedMaterial(std::make_shared<Material>());
  ASSERT_TRUE(twin->BindToSkeleton(*other));
  for (float x : {-1.2f, 1.2f}) {
    auto* sparks = Object::Create("Sparks")->AddComponent<ParticleSystem>();
    sparks->GetObject().SetPosition({x, 2.2f, 0});
    sparks->speedMin = sparks->speedMax = 0.2f;
    sparks->rate = 0;
    sparks->lifetimeMin = sparks->lifetimeMax = 100;
    sparks->Emit(20);
  }
  auto step = [&](int i) {
    shoulder->SetLocalRotation(Euler(0, 0, static_cast<float>(i % 90)));
    figure->SetBlendShapeWeight(0, static_cast<float>(i % 20) * 5);
    host.Step(1.0f / 60);
  };
  for (int i = 0; i < 10; ++i) step(i);
  int calls = Graphics::Stats().drawCalls;
  std::uint64_t before = engine_test::AllocationsSoFar();
  for (int i = 10; i < 40; ++i) step(i);
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(engine_test::AllocationsSoFar() - before, 0u);
  }
  EXPECT_EQ(Graphics::Stats().drawCalls, calls);
  EXPECT_GT(Count(Graphics::CaptureScreen()).arm, 100) << "both figures are drawn";
}

TEST_F(Figure, SkinWeightsSetHowManyBonesMoveAVertex) {
  // The arm hangs 60 % from the shoulder and 40 % from the hips; then the shoulder raises it.
  Mesh& mesh = *figure->GetMesh();
  for (std::size_t i = 0; i < mesh.joints.size(); ++i)
    if (mesh.joints[i][0] == 1) {
      mesh.joints[i] = {1, 0, 0, 0};
      mesh.weights[i] = {0.6f, 0.4f, 0, 0};
    }
  mesh.MarkChanged();
  shoulder->SetLocalRotation(Euler(0, 0, 150));
  float armY[5] = {};
  for (int bones : {1, 2, 4}) {
    Quality::SetSkinWeights(bones);
    Counts c = Count(Frame());
    EXPECT_GT(c.arm, 50) << bones;
    armY[bones] = c.armY;
  }
  Quality::SetSkinWeights(4);
  EXPECT_LT(armY[1], armY[2] - 5) << "with one bone the arm goes all the way up with the shoulder";
  EXPECT_NEAR(armY[4], armY[2], 1) << "four bones blend the same two as two do";
}

TEST_F(Figure, FiguresSharingAMeshEachShowTheirOwnPose) {
  // A second figure on a skeleton of its own, beside the first, draws the first one's mesh.
  body->SetPosition({-0.9f, 0, 0});
  auto* other = Object::Create("Other");
  other->SetPosition({0.9f, 0, 0});
  auto* otherShoulder = Object::Create("Shoulder", Object::Create("Hips", other));
  otherShoulder->SetLocalPosition({0.35f, 1.45f, 0});
  auto* twin = Object::Create("Skin", other)->AddComponent<SkinnedMeshRenderer>();
  twin->SetMesh(figure->GetMesh());
  twin->SetSharedMaterial(std::make_shared<Material>());
  ASSERT_TRUE(twin->BindToSkeleton(*other));
  // The height of the arm's pixels in each half of the picture.
  auto arms = [](const Image& image) {
    std::array<float, 2> sum{}, count{};
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x) {
        Color p = image.Pixel(x, y);
        if (p.r > 0.35f && p.r > p.g * 2.5f && p.r > p.b * 2.5f) {
          auto half = static_cast<std::size_t>(x * 2 / image.width);
          sum[half] += static_cast<float>(y);
          ++count[half];
        }
      }
    EXPECT_GT(count[0], 50);
    EXPECT_GT(count[1], 50);
    return std::array<float, 2>{sum[0] / std::max(1.0f, count[0]), sum[1] / std::max(1.0f, count[1])};
  };
  auto alike = arms(Frame());
  EXPECT_NEAR(alike[0], alike[1], 2) << "the same pose shows the same";
  otherShoulder->SetLocalRotation(Euler(0, 0, 150));
  auto apart = arms(Frame());
  EXPECT_GT(std::abs(apart[0] - apart[1]), 20) << "one arm raised, the other hanging";
  EXPECT_NEAR(std::min(apart[0], apart[1]) + std::abs(apart[0] - apart[1]), alike[0], 2) << "the hanging arm stays";
}

TEST_F(Figure, OnlyCastersWhoseShadowsMayShowDrawIntoTheShadowMap) {
  Frame();
  EXPECT_EQ(Graphics::Stats().shadowCasters, 1) << "the figure before the camera";
  body->SetPosition({0, 0, -16});
  Frame();
  EXPECT_EQ(Graphics::Stats().shadowCasters, 0) << "well behind the camera";
  body->SetPosition({0, 0, -5.5f});
  Frame();
  EXPECT_EQ(Graphics::Stats().shadowCasters, 1) << "just behind the camera, its shadow reaches before it";
}

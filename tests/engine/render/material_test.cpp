/*
 * Covers materials and textures from lookup to loading: shader defaults and set values, sharing
 * between renderers, reading from files, pixel access and comparison. Materials are held by shared
 * pointers, so a change to a shared one shows on every renderer that uses it, while a renderer's
 * own copy stays apart. The loading tests write their files into the fixture's folder first, and
 * expect a failed load to return null and fill in an error text.
 */
#include "tests/engine/render/render_fixture.hpp"

#include <functional>

#include "engine/assets/resources.hpp"
#include "engine/render/texture.hpp"

using namespace engine;

TEST_F(RenderTest, MaterialsGiveShaderDefaultsAndKeepWhatIsSet) {
  Material lit;
  // Nothing has been set yet, so these values come from the shader's defaults.
  EXPECT_FLOAT_EQ(lit.GetFloat("_Clipp"), 1);
  EXPECT_EQ(lit.GetColor("_Color"), Color::White());
  EXPECT_EQ(lit.GetColor("_RimColor"), Color(0, 0, 0, 0));
  EXPECT_TRUE(lit.HasProperty("_RimWidth"));
  EXPECT_FALSE(lit.HasProperty("_Nothing"));
  // An id stands for the same property as its name: a value set through one can be read through
  // the other, as the next lines do in both directions.
  int id = Material::PropertyId("_RimWidth");
  EXPECT_EQ(id, Material::PropertyId("_RimWidth"));
  EXPECT_EQ(Material::PropertyName(id), "_RimWidth");
  lit.SetFloat(id, 15);
  lit.SetColor("_RimColor", {1, 0.5f, 0, 1});
  EXPECT_FLOAT_EQ(lit.GetFloat("_RimWidth"), 15);
  EXPECT_EQ(lit.GetColor(Material::PropertyId("_RimColor")), Color(1, 0.5f, 0, 1));
  Material copy(lit);
  copy.SetFloat("_RimWidth", 2);
  EXPECT_FLOAT_EQ(lit.GetFloat("_RimWidth"), 15) << "a copy is independent";
  // An unknown shader is refused and the current one stays in place.
  EXPECT_FALSE(lit.SetShader("Nope"));
  EXPECT_EQ(lit.Shader(), "Lit");
}

TEST_F(RenderTest, ARendererHandsOutItsOwnCopyOnlyWhenAsked) {
  auto shared = std::make_shared<Material>();
  MeshRenderer* a = MakeCube({0, 0, 0}, "A");
  MeshRenderer* b = MakeCube({1, 0, 0}, "B");
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  EXPECT_EQ(a->SharedMaterial(), shared);
  // The first call swaps in a private copy for this renderer; later calls must return that same
  // copy, or values set on it would be lost. The other renderer keeps the shared material.
  auto own = a->GetMaterial();
  EXPECT_NE(own, shared);
  EXPECT_EQ(a->GetMaterial(), own) << "the copy is made once";
  own->SetFloat("_Clipp", 0.25f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Clipp"), 1);
  EXPECT_EQ(b->SharedMaterial(), shared);
  shared->SetFloat("_Clipp", 0.5f);
  EXPECT_FLOAT_EQ(b->SharedMaterial()->GetFloat("_Clipp"), 0.5f);
  // An index past the renderer's materials gives null.
  EXPECT_EQ(a->GetMaterial(3), nullptr);
}

TEST_F(RenderTest, MaterialFilesLoadAndBrokenOnesNameTheFileAndPlace) {
  Image red;
  red.width = red.height = 2;
  // Four pixels of four bytes make 16. The loop sets the first and last byte of each pixel, giving
  // opaque red; the rest stay 0.
  red.rgba.assign(16, 0);
  for (int i = 0; i < 4; ++i)
    red.rgba[static_cast<std::size_t>(i * 4)] = 255, red.rgba[static_cast<std::size_t>(i * 4 + 3)] = 255;
  ASSERT_TRUE(red.SavePng(folder / "content/textures/red.png"));
  folder.Write("content/materials/glow.json",
               R"({"shader": "Lit", "blend": "Additive", "cull": "Off", "queue": 3,
                   "colors": {"_Color": [0.5, 0.25, 1]}, "floats": {"_Clipp": 0.5},
                   "textures": {"_MainTex": "textures/red.png"}})");
  auto glow = Resources::Load<Material>("materials/glow.json");
  ASSERT_TRUE(glow);
  EXPECT_EQ(glow->blend, BlendMode::Additive);
  EXPECT_EQ(glow->cull, CullMode::Off);
  EXPECT_EQ(glow->queue, 3);
  // The file gives three colour components, and the missing alpha becomes 1.
  EXPECT_EQ(glow->MainColor(), Color(0.5f, 0.25f, 1, 1));
  EXPECT_FLOAT_EQ(glow->GetFloat("_Clipp"), 0.5f);
  ASSERT_TRUE(glow->MainTexture());
  EXPECT_EQ(glow->MainTexture()->GetPixel(1, 1), Color(1, 0, 0, 1));

  struct Case {
    const char* text;
    const char* place;
  };
  // Each text breaks one thing, and the error must say where: a key, a dotted path for a nested
  // value, or "(top)" when the root is not an object. An unknown key such as "colour" is an error
  // too, so a misspelling does not pass silently.
  for (Case c : {Case{R"({"shader": "Shiny"})", "shader"}, Case{R"({"blend": "Sometimes"})", "blend"},
                 Case{R"({"floats": {"_Clipp": "half"}})", "floats._Clipp"}, Case{R"({"colour": {}})", "colour"},
                 Case{R"([1, 2])", "(top)"}}) {
    folder.Write("content/materials/bad.json", c.text);
    std::string error;
    EXPECT_EQ(Material::LoadResource("materials/bad.json", error), nullptr) << c.text;
    EXPECT_NE(error.find("materials/bad.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
  }
}

TEST_F(RenderTest, TexturePixelsReadFromTheBottomAndClampBothWays) {
  Image strip;
  strip.width = 4;
  strip.height = 5;
  // 4 by 5 pixels of four bytes, all opaque white, so that only the row painted below differs.
  strip.rgba.assign(4 * 5 * 4, 255);
  for (int x = 0; x < 4; ++x)
    strip.SetPixel(x, 1, Color(x / 3.0f, 0, 0, 1));  // row 1 from the top = row 3 from the bottom
  Texture texture(strip);
  EXPECT_NEAR(texture.GetPixel(2, 3).r, 2 / 3.0f, 0.01f);
  // A tone of 1 gives the column equal to the width: it reads the last column.
  EXPECT_NEAR(texture.GetPixel(TruncToInt(4 * 1.0f), 3).r, 1, 0.01f);
  // Column -3 is read as column 0, where the ramp's red is 0; row 99 below is read as the top row,
  // which is still white.
  EXPECT_NEAR(texture.GetPixel(-3, 3).r, 0, 0.01f);
  EXPECT_EQ(texture.GetPixel(0, 99), Color::White());

  folder.Write("content/textures/broken.png", "not a picture");
  std::string error;
  EXPECT_EQ(Texture::LoadResource("textures/broken.png", error), nullptr);
  EXPECT_NE(error.find("textures/broken.png"), std::string::npos) << error;
}

TEST_F(RenderTest, MaterialsLookTheSameOnlyWhenEverythingDrawnMatches) {
  auto texture = std::make_shared<Texture>();
  auto base = [] { return Material(); };
  struct Case {
    const char* what;
    std::function<void(Material&)> change;
    bool same;
  };
  // Each case changes one thing on a fresh material. Setting _RimWidth to 3 repeats its default
  // and so changes nothing drawn, and a name is not drawn at all; the other changes must each
  // break the match.
  const std::vector<Case> cases{
      {"nothing", [](Material&) {}, true},
      {"a default set explicitly", [](Material& m) { m.SetFloat("_RimWidth", 3); }, true},
      {"another name", [](Material& m) { m.SetName("Other"); }, true},
      {"a colour",
       [](Material& m) {
         m.SetColor("_Color", {0.5f, 0.5f, 0.5f, 1});
       },
       false},
      {"a float", [](Material& m) { m.SetFloat("_Clipp", 0.5f); }, false},
      {"a texture", [&](Material& m) { m.SetMainTexture(texture); }, false},
      {"the shader", [](Material& m) { m.SetShader("Unlit"); }, false},
      {"the blend", [](Material& m) { m.blend = BlendMode::Transparent; }, false},
      {"the culling", [](Material& m) { m.cull = CullMode::Off; }, false},
      {"the queue", [](Material& m) { m.queue = 1; }, false},
  };
  for (const auto& c : cases) {
    // Both start out equal and only the second is changed. Comparing in both directions catches a
    // check that looks only at values set on one side.
    Material a = base(), b = base();
    c.change(b);
    EXPECT_EQ(a.SameLook(b), c.same) << c.what;
    EXPECT_EQ(b.SameLook(a), c.same) << c.what << ", the other way";
  }
}

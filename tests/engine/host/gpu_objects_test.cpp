/*
 * Renders one scene twice, in two hosts opened one after the other, and compares how many red,
 * green and white pixels each frame holds. The mesh, material, texture and atlas are made once,
 * before the first host opens, and are handed to both runs, while the scene objects are made anew
 * in each. Look turns each captured screen into counts, and the checks run after both hosts have
 * closed.
 */
#include <gtest/gtest.h>

#include "engine/host/host.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/graphics.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/ui_root.hpp"
#include "tests/support/scratch_folder.hpp"

using namespace engine;

namespace {

struct Seen {
  int red = 0;    // the textured quad of the world
  int green = 0;  // the sprite
  int white = 0;  // the label's letters
};

// The three colour ranges exclude one another, so a pixel adds to at most one count. Blended edge
// pixels may fall in none, which is why the checks use wide margins instead of exact areas.
Seen Look(const Image& image) {
  Seen seen;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      Color p = image.Pixel(x, y);
      if (p.r > 0.7f && p.g < 0.2f && p.b < 0.2f) ++seen.red;
      if (p.g > 0.7f && p.r < 0.2f && p.b < 0.2f) ++seen.green;
      if (p.r > 0.8f && p.g > 0.8f && p.b > 0.8f) ++seen.white;
    }
  return seen;
}

}  // namespace

// What outlives a host (a cached mesh, texture and atlas, the glyphs) is freed while its context lives and made
// again in the next host's context, which then draws the same picture.
TEST(Host, TheNextHostDrawsWhatTheFirstDrewFromObjectsThatOutliveIt) {
  testing_support::ScratchFolder folder;
  auto quad = Mesh::Cube(1);
  auto material = std::make_shared<Material>("Unlit");
  Image red{4, 4, {}};
  for (int i = 0; i < 16; ++i) red.rgba.insert(red.rgba.end(), {255, 0, 0, 255});
  material->SetTexture("_MainTex", std::make_shared<Texture>(red));
  std::string error;
  // The atlas is solid white, 8 by 8 pixels of four bytes, so the green that Look counts has to
  // come from the colour set on the sprite.
  auto atlas = SpriteAtlas::FromMemory("solid", R"({"sprites": [{"name": "Solid", "x": 0, "y": 0, "width": 8,
                                       "height": 8}]})",
                                       8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 255), error);
  ASSERT_TRUE(atlas) << error;

  std::vector<Seen> hosts;
  for (int run = 0; run < 2; ++run) {
    Host host("tarnmain", "0.1.0");
    host.MutableOptions().dataDir = folder.Path().string();
    host.MutableOptions().contentDir = folder.Path().string();
    host.MutableOptions().width = 320;
    host.MutableOptions().height = 180;
    ASSERT_TRUE(host.Open(HostMode::Offscreen)) << host.OpenError();

    Object* cameraObject = Object::Create("Camera");
    cameraObject->SetPosition({0, 0, -3});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->clearFlags = ClearFlags::SolidColor;
    camera->backgroundColor = Color(0, 0, 0, 1);
    Object* cube = Object::Create("Cube");
    auto* renderer = cube->AddComponent<MeshRenderer>();
    renderer->SetMesh(quad);
    renderer->SetSharedMaterial(material);

    Object* ui = Object::Create("UI");
    ui->AddComponent<UIRoot>();
    Object* box = Object::Create("Box", ui);
    // On the 1920-wide design screen a 320-pixel window shrinks lengths by six: the 300-unit box
    // covers about 50 by 50 pixels, 2500 in all, well above the 1000 asked for below.
    box->SetLocalPosition({700, 300, 0});
    auto* sprite = box->AddComponent<Sprite>();
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName("Solid");
    sprite->SetSize({300, 300});
    sprite->SetColor(Color(0, 1, 0, 1));
    Object* text = Object::Create("Text", ui);
    text->SetLocalPosition({-600, -350, 0});
    auto* label = text->AddComponent<Label>();
    label->SetSize({600, 200});
    label->SetFontSize(120);
    label->SetText("HELLO");

    host.Step(1.0f / 60, 2);
    // The screen is captured before Close, while the host's graphics context still exists.
    hosts.push_back(Look(Graphics::CaptureScreen()));
    host.Close();
  }
  EXPECT_GT(hosts[0].red, 1000) << "the world's textured cube";
  EXPECT_GT(hosts[0].green, 1000) << "the sprite";
  EXPECT_GT(hosts[0].white, 100) << "the letters";
  // The allowance is a fiftieth in whole numbers: 2500 pixels may differ by 50, and 149 by only 2.
  EXPECT_NEAR(hosts[1].red, hosts[0].red, hosts[0].red / 50);
  EXPECT_NEAR(hosts[1].green, hosts[0].green, hosts[0].green / 50);
  EXPECT_NEAR(hosts[1].white, hosts[0].white, hosts[0].white / 50);
}

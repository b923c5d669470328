/*
 * Draws widget trees on an offscreen OpenGL ES context and judges them by the pixels read back and
 * by the counters Widgets keeps. The hidden window is half the design screen in each direction, so
 * tests place widgets and sample colours in the same design coordinates. A typical test builds
 * objects below ui, draws through DrawAndRead, then checks PixelAt samples or LastDrawCalls and
 * LastQuads, which describe the latest Widgets::Draw. The allocation test calls Widgets::Draw
 * directly, without a read-back. Where video, window or context cannot be had, the tests skip.
 */
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

/// A GLES 3.0 context without a display (SDL's offscreen driver draws with Mesa on the CPU).
class DrawTest : public WidgetTest {
 protected:
  // Exactly half the 1920 x 1080 design screen. PixelAt divides by 2 on that assumption, so the
  // two must change together.
  static constexpr int kWidth = 960, kHeight = 540;

  // GTEST_SKIP returns from here at once, and gtest still runs TearDown afterwards. The base
  // fixture is therefore set up before the first possible skip, and window and context stay null
  // if they were not reached.
  void SetUp() override {
    WidgetTest::SetUp();
    // The last argument, 0, keeps a driver already set in the environment, so the tests can also
    // be run on another one.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
    // SDL uses these attributes when it creates the window and the context, so they are set before
    // both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window = SDL_CreateWindow("widgets", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) GTEST_SKIP() << "no window: " << SDL_GetError();
    context = SDL_GL_CreateContext(window);
    if (!context) GTEST_SKIP() << "no GLES 3.0 context: " << SDL_GetError();
    // SDL_GL_CreateContext has also made the context current on this thread, so GL calls work from
    // here on.
    Widgets::SetGraphicsContext(true);
    Widgets::SetScreenSize(kWidth, kHeight);
    Frame();
  }
  void TearDown() override {
    // What holds GL objects has to go while the context is still current, because GL can delete
    // textures and buffers only then. The context itself therefore goes last. After a skip without
    // a context the whole block is passed over.
    if (context) {
      Scenes::UnloadAll();
      Resources::Clear();
      Widgets::ReleaseGraphics();
      Widgets::SetGraphicsContext(false);
      SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    WidgetTest::TearDown();
  }

  /// Draws a frame and reads it back, rows from the top.
  std::vector<std::uint8_t> DrawAndRead() {
    glClearColor(0.1f, 0.1f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Widgets::Draw();
    std::vector<std::uint8_t> rows(kWidth * kHeight * 4);
    // GL returns rows from the bottom up, so row 0 of the result is copied from row 539. An RGBA
    // row is 960 * 4 = 3840 bytes, a multiple of GL's default pack alignment of 4, so there is no
    // padding between rows.
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<std::uint8_t> flipped(rows.size());
    for (int y = 0; y < kHeight; ++y)
      std::copy_n(&rows[(kHeight - 1 - y) * kWidth * 4], kWidth * 4, &flipped[y * kWidth * 4]);
    return flipped;
  }
  /// The colour at a design position (1920 x 1080 design pixels on this half-size window).
  static Color PixelAt(const std::vector<std::uint8_t>& image, Vec2 design) {
    // Design positions count from the centre with y up, the image from its top left with y down.
    // {-450, -250} becomes x = -225 + 480 = 255 and y = 270 + 125 = 395. Callers keep x in [-960,
    // 960) and y in (-540, 540] to stay inside the image.
    int x = static_cast<int>(design.x / 2 + kWidth / 2), y = static_cast<int>(kHeight / 2 - design.y / 2);
    const std::uint8_t* p = &image[(y * kWidth + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
  void Save(const std::vector<std::uint8_t>& image, const std::string& name) {
    std::filesystem::create_directories("screenshots");
    stbi_write_png(("screenshots/" + name).c_str(), kWidth, kHeight, 4, image.data(), kWidth * 4);
  }

  // Both are null until SetUp creates them, which is how TearDown knows how far it got.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

std::shared_ptr<SpriteAtlas> MakeAtlas() {
  // 64 x 32: a white rounded-ish frame (0..31) and a solid square (32..63), all white so tints show.
  std::vector<std::uint8_t> pixels(64 * 32 * 4, 255);
  // The outer 6 pixels stay opaque, matching the border given below, and the 20 x 20 centre gets
  // alpha 160. A sliced frame thus shows its pure tint only along its edge.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (x >= 6 && x < 26 && y >= 6 && y < 26) pixels[(y * 64 + x) * 4 + 3] = 160;
  std::string error;
  // Solid covers 33..62 of a white area that runs 32..63, which leaves a white rim of one pixel,
  // so filtering at the sprite's edge still reads white.
  auto atlas = SpriteAtlas::FromMemory("test", R"({"sprites": [
      {"name": "Frame", "x": 0, "y": 0, "width": 32, "height": 32, "border": [6, 6, 6, 6]},
      {"name": "Solid", "x": 33, "y": 1, "width": 30, "height": 30}]})",
                                       64, 32, std::move(pixels), error);
  EXPECT_TRUE(atlas) << error;
  return atlas;
}

TEST_F(DrawTest, AWindowWithTextSpritesAndClippingDrawsInFewBatches) {
  auto atlas = MakeAtlas();
  Object* windowObject = Object::Create("Window", ui);
  windowObject->AddComponent<Panel>()->SetDepth(5);
  auto* frame = windowObject->AddComponent<Sprite>();
  frame->SetAtlas(atlas);
  frame->SetSpriteName("Frame");
  frame->SetType(SpriteType::Sliced);
  frame->SetSize({1200, 800});
  frame->SetColor({0.2f, 0.3f, 0.6f, 1});

  auto title = Box<Label>("Title", windowObject, {0, 300}, {1100, 120});
  title->SetFont("title");
  title->SetFontSize(72);
  title->SetText("Tarnmain — Тарнмейн — 塔恩曼");
  title->SetEffect(TextEffect::Outline, Color::Black(), {2, 2});
  auto body = Box<Label>("Body", windowObject, {-150, 0}, {800, 300});
  body->SetFontSize(36);
  body->SetAlignment(HorizontalAlign::Left);
  body->SetText("A long line of text that wraps inside its box,\n[ffd040]golden[-] words and ∞ too.");

  auto* bar = Box<Sprite>("Health", windowObject, {0, -250}, {1000, 60});
  bar->SetAtlas(atlas);
  bar->SetSpriteName("Solid");
  bar->SetType(SpriteType::Filled);
  bar->SetFillAmount(0.5f);
  bar->SetColor({0.9f, 0.1f, 0.1f, 1});
  auto* dial = Box<Sprite>("Cooldown", windowObject, {450, 0}, {160, 160});
  dial->SetAtlas(atlas);
  dial->SetSpriteName("Solid");
  dial->SetType(SpriteType::Filled);
  dial->SetFillDirection(FillDirection::Radial360);
  // With 0.75 the samples below expect the lower left quarter filled and the upper left one empty,
  // which fits a sweep that starts at the top and runs clockwise.
  dial->SetFillAmount(0.75f);
  dial->SetColor({0.1f, 0.8f, 0.2f, 1});

  Object* listObject = Object::Create("List", windowObject);
  listObject->SetLocalPosition({-450, -100, 0});
  auto* list = listObject->AddComponent<Panel>();
  list->SetDepth(6);
  list->SetClipping(true);
  // The row is larger than this rectangle, so only x -550..-350 and y -150..-50 may show. The
  // sample at {-450, 20} lies on the row, which reaches up to 50, but above the clip.
  list->SetClipSize({200, 100});
  auto* row = Box<Sprite>("Row", listObject, {0, 0}, {300, 300});
  row->SetAtlas(atlas);
  row->SetSpriteName("Solid");
  row->SetColor({1, 1, 0, 1});

  auto image = DrawAndRead();
  Save(image, "widgets_window.png");
  EXPECT_LE(Widgets::LastDrawCalls(), 8);
  EXPECT_GT(Widgets::LastQuads(), 100);

  // Alpha is not compared. The tolerance of 0.05 is about 13 steps of an 8-bit channel, enough for
  // rounding.
  auto near = [](Color a, Color b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
  };
  // {-597, 0} falls in column 181, just inside the frame's left edge at 180, and so on the opaque
  // border.
  EXPECT_TRUE(near(PixelAt(image, {-597, 0}), {0.2f, 0.3f, 0.6f})) << "the frame's edge";
  EXPECT_TRUE(near(PixelAt(image, {-450, -250}), {0.9f, 0.1f, 0.1f})) << "the filled half of the bar";
  // Compared with another point of the window instead of a fixed colour, because the frame's
  // centre is translucent and mixes with the clear colour.
  EXPECT_TRUE(near(PixelAt(image, {300, -250}), PixelAt(image, {0, -150}))) << "the empty half shows the window";
  EXPECT_TRUE(near(PixelAt(image, {410, -40}), {0.1f, 0.8f, 0.2f})) << "three quarters of the dial";
  EXPECT_FALSE(near(PixelAt(image, {410, 40}), {0.1f, 0.8f, 0.2f})) << "the last quarter is empty";
  EXPECT_TRUE(near(PixelAt(image, {-450, -100}), {1, 1, 0})) << "inside the clip rectangle";
  EXPECT_FALSE(near(PixelAt(image, {-450, 20}), {1, 1, 0})) << "the row is cut outside it";
  EXPECT_TRUE(near(PixelAt(image, {-880, 0}), {0.1f, 0.1f, 0.1f})) << "outside the window the 3D picture stays";

  // Text: some pixels along the title's line are the text's white, and some its black outline.
  int white = 0, black = 0;
  // Two design pixels are one window pixel, so this visits 540 x 30 different pixels. The clear
  // colour of 0.1 lies above the limit of 0.05 for black, so the background is not counted as
  // outline.
  for (float x = -540; x < 540; x += 2) {
    for (float y = 270; y < 330; y += 2) {
      Color c = PixelAt(image, {x, y});
      white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
      black += c.r < 0.05f && c.g < 0.05f && c.b < 0.05f;
    }
  }
  EXPECT_GT(white, 200);
  EXPECT_GT(black, 200);

  windowObject->GetComponent<Panel>()->SetAlpha(0);
  auto hidden = DrawAndRead();
  EXPECT_TRUE(near(PixelAt(hidden, {-597, 0}), {0.1f, 0.1f, 0.1f})) << "alpha 0 hides the whole window";
}

TEST_F(DrawTest, WidgetsThatDoNotOverlapShareBatchesAndOverlapsKeepTheirOrder) {
  auto atlas = MakeAtlas();
  Object* bar = Object::Create("Bar", ui);
  bar->AddComponent<Panel>()->SetDepth(1);
  // A row of buttons: each a sprite with its label on it, drawn in that order; sprites and text alternate.
  for (int i = 0; i < 4; ++i) {
    // Centres at -600, -200, 200 and 600 with a width of 300 leave gaps of 100. No button touches
    // the next, so all sprites can be drawn before all labels without changing the picture.
    Vec2 at{-600.0f + 400.0f * static_cast<float>(i), 0};
    auto* button = Box<Sprite>("Button" + std::to_string(i), bar, at, {300, 120});
    button->SetAtlas(atlas);
    button->SetSpriteName("Solid");
    button->SetColor({0.2f, 0.2f, 0.8f, 1});
    auto* label = Box<Label>("Label" + std::to_string(i), bar, at, {280, 100});
    label->SetFontSize(48);
    label->SetText("Go");
  }
  DrawAndRead();
  EXPECT_EQ(Widgets::LastDrawCalls(), 2) << "one for the sprites, one for the text";

  // A badge over the last label, drawn after it: it may not move before the text it covers.
  auto* badge = Box<Sprite>("Badge", bar, {600, 0}, {300, 120});
  badge->SetAtlas(atlas);
  badge->SetSpriteName("Solid");
  badge->SetColor({0.9f, 0.1f, 0.1f, 1});
  auto image = DrawAndRead();
  // The badge uses the same atlas as the buttons, but joining their batch would put it beneath the
  // last label. Keeping the order costs this third call.
  EXPECT_EQ(Widgets::LastDrawCalls(), 3);
  int red = 0, white = 0;
  // These are 120 x 40 samples, 4800 in all, well inside the badge. A single white one would be
  // text showing through.
  for (float x = 480; x < 720; x += 2)
    for (float y = -40; y < 40; y += 2) {
      Color c = PixelAt(image, {x, y});
      red += c.r > 0.8f && c.g < 0.2f && c.b < 0.2f;
      white += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
    }
  EXPECT_GT(red, 1000) << "the badge covers the last button";
  EXPECT_EQ(white, 0) << "and the text under it";
}

TEST_F(DrawTest, ASteadyHudDrawsWithoutAskingTheAllocator) {
  // A HUD of two roots: sliced, filled and radial sprites whose amounts go round each second, outlined text and a
  // moving clipped list; once drawn, a frame refills what the one before kept.
  auto atlas = MakeAtlas();
  Object* hud = Object::Create("Hud", ui);
  hud->AddComponent<Panel>()->SetDepth(2);
  auto* frame = Box<Sprite>("Frame", hud, {-600, 300}, {600, 200});
  frame->SetAtlas(atlas);
  frame->SetSpriteName("Frame");
  frame->SetType(SpriteType::Sliced);
  auto* health = Box<Sprite>("Health", hud, {-600, 300}, {500, 40});
  health->SetAtlas(atlas);
  health->SetSpriteName("Solid");
  health->SetType(SpriteType::Filled);
  auto* cooldown = Box<Sprite>("Cooldown", hud, {600, -300}, {160, 160});
  cooldown->SetAtlas(atlas);
  cooldown->SetSpriteName("Solid");
  cooldown->SetType(SpriteType::Filled);
  cooldown->SetFillDirection(FillDirection::Radial360);
  auto level = Box<Label>("Level", hud, {-850, 300}, {120, 120});
  level->SetFontSize(64);
  level->SetText("12");
  level->SetEffect(TextEffect::Outline, Color::Black(), {2, 2});
  Object* listObject = Object::Create("List", hud);
  listObject->SetLocalPosition({0, -300, 0});
  auto* list = listObject->AddComponent<Panel>();
  list->SetDepth(3);
  list->SetClipping(true);
  list->SetClipSize({400, 100});
  // Rows sit 0, 40, 80 and 120 above the list's centre and the clip reaches up to 50, so the first
  // shows whole, the second is cut and the other two fall outside.
  for (int i = 0; i < 4; ++i)
    Box<Label>("Row" + std::to_string(i), listObject, {0, 40.0f * i}, {400, 40})->SetText("row");
  Object* other = Object::Create("Names");
  other->AddComponent<UIRoot>();
  auto name = Box<Label>("Name", other, {0, 200}, {600, 60});
  name->SetFontSize(40);
  name->SetText("Bandit");

  // Health runs from 0.3 to 0.79, the dial from 0 to 59/60, and the list shifts by 0 to 6 design
  // pixels. DrawAndRead is not used here because its image vectors would allocate in each step.
  auto step = [&](int i) {
    health->SetFillAmount(0.3f + 0.01f * static_cast<float>(i % 50));
    cooldown->SetFillAmount(static_cast<float>(i % 60) / 60.0f);
    listObject->SetLocalPosition({0, -300.0f + static_cast<float>(i % 7), 0});
    Frame();
    Widgets::Draw();
  };
  // The first round of the amounts fills each list to the most it holds.
  for (int i = 0; i < 60; ++i) step(i);
  int calls = Widgets::LastDrawCalls(), quads = Widgets::LastQuads();
  EXPECT_GT(quads, 20);
  // Read only after the warm-up. Steps 60 to 119 use no fill amount or list position that the
  // first 60 have not used, so an allocation from here on means that something is not kept between
  // frames.
  std::uint64_t before = engine_test::AllocationsSoFar();
  for (int i = 60; i < 120; ++i) step(i);
  // Without an active counter the difference would prove nothing, so it is checked only where
  // allocations are counted.
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(engine_test::AllocationsSoFar() - before, 0u);
  }
  EXPECT_EQ(Widgets::LastDrawCalls(), calls);
  EXPECT_GT(Widgets::LastQuads(), 20);
}

TEST_F(DrawTest, TextStaysSharpAtAnyWindowSize) {
  auto* label = Box<Label>("Label", nullptr, {0, 0}, {1800, 200});
  label->SetFontSize(80);
  label->SetText("Sharp");
  label->SetColor(Color::White());
  auto image = DrawAndRead();
  // A glyph drawn at the window's own pixels has fully covered pixels (a blurred, scaled one would not).
  int solid = 0;
  // Looks at the red byte of each RGBA pixel. The background is about 26 there, so only pixels
  // almost fully covered by the white text pass 245.
  for (std::size_t i = 0; i < image.size(); i += 4) solid += image[i] > 245;
  EXPECT_GT(solid, 300);
  auto* picture = Box<RawImage>("Video", nullptr, {600, 300}, {200, 100});
  // A picture of 4 x 2 pixels. Setting bytes 2 and 3 of each one makes it opaque blue.
  std::vector<std::uint8_t> frame(4 * 2 * 4, 0);
  for (int i = 0; i < 8; ++i) frame[i * 4 + 2] = frame[i * 4 + 3] = 255;
  picture->SetPixels(4, 2, frame);
  auto withVideo = DrawAndRead();
  EXPECT_GT(PixelAt(withVideo, {600, 300}).b, 0.95f) << "a video frame drawn from CPU pixels";
}

}  // namespace
}  // namespace engine

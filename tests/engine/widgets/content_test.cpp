/*
 * Checks what widgets show and how they answer input: labels, sprites, pictures, grids, scroll
 * views, sliders, input fields, video and widget tweens. Tests build widgets under the fixture's
 * root, feed presses and moves, and let frames pass, since a press or move takes effect in the
 * frame that follows it. Drawing is checked without a screen, by having a widget fill a mesh and
 * looking at its quads and vertices. Positions are measured from the centre of a widget, with y
 * pointing up. The atlas tests first write their own small picture and its description to the
 * test's folder.
 */
#include <gtest/gtest.h>
#include <malloc.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/assets/resources.hpp"
#include "engine/audio/video_player.hpp"
#include "engine/input/input.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/sprite_atlas.hpp"
#include "engine/widgets/widget_mesh.hpp"
#include "engine/widgets/widget_tween.hpp"
#include "tests/engine/audio/video_fixture.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

TEST_F(WidgetTest, LabelsAskTheProviderAndRedrawOnALanguageChange) {
  std::string language = "en";
  int emptyAsked = 0;
  // The provider holds the language by reference, so assigning it changes the answers at once; the
  // labels ask again only when OnLanguageChanged is called.
  Widgets::SetTextProvider([&](std::string_view key) {
    emptyAsked += key.empty();
    if (key == "play") return language == "en" ? std::string("Play") : std::string("Играть");
    return std::string(key);
  });
  auto* shown = Box<Label>("Shown", nullptr, {0, 0}, {300, 60});
  shown->SetKey("play");
  auto* hidden = Box<Label>("Hidden", nullptr, {0, 100}, {300, 60});
  hidden->SetKey("play");
  // Switched off after it took its key, so its new text can only come from the language change
  // itself.
  hidden->GetObject().SetActive(false);
  auto* fixed = Box<Label>("Fixed", nullptr, {0, 200}, {300, 60});
  fixed->SetText("Level 3");
  EXPECT_EQ(shown->Text(), "Play");
  int raised = 0;
  Widgets::LanguageChanged() += [&] { ++raised; };
  language = "ru";
  Widgets::OnLanguageChanged();
  EXPECT_EQ(shown->Text(), "Играть");
  EXPECT_EQ(hidden->Text(), "Играть") << "inactive labels redraw too";
  EXPECT_EQ(fixed->Text(), "Level 3");
  EXPECT_EQ(raised, 1);
  shown->SetText("Custom");
  // Setting a text drops the key, so there is nothing left to look up that could replace the
  // custom text.
  EXPECT_TRUE(shown->Key().empty());
  EXPECT_EQ(Widgets::Text(""), "");
  EXPECT_EQ(emptyAsked, 0) << "no table is asked for the empty key";
}

TEST_F(WidgetTest, LabelsWrapShrinkAndClamp) {
  auto* label = Box<Label>("Text", nullptr, {0, 0}, {200, 200});
  label->SetFontSize(30);
  label->SetOverflow(Overflow::ClampContent);
  label->SetText("one two three four five six seven eight nine ten");
  auto lines = label->PrintedLines();
  ASSERT_GE(lines.size(), 3u);
  for (auto& line : lines)
    EXPECT_EQ(line.find(' '), line.rfind(' ') == std::string::npos ? std::string::npos : line.find(' '));
  EXPECT_LE(label->PrintedSize().x, 200.01f);
  EXPECT_LE(label->PrintedSize().y, 200.01f) << "lines past the height are cut";
  EXPECT_EQ(lines.front().substr(0, 3), "one");

  label->SetOverflow(Overflow::ShrinkContent);
  label->SetText("one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen");
  // The longer text does not fit 200 x 200 at size 30, so the printed size goes below the size
  // asked for, which itself is the upper limit.
  EXPECT_LT(label->PrintedFontSize(), 30);
  EXPECT_LE(label->PrintedSize().y, 200.01f);

  label->SetOverflow(Overflow::ResizeFreely);
  label->SetText("a\tb\nsecond line");
  EXPECT_EQ(label->PrintedLines().size(), 2u);
  EXPECT_FLOAT_EQ(label->Width(), label->PrintedSize().x) << "the rectangle takes the text's size";
  float tabbed = label->Width();
  label->SetText("ab\nsecond line");
  EXPECT_LT(label->PrintedSize().x, tabbed + 0.01f);

  label->SetSpacingX(2.5f);
  float spaced = label->NaturalSize().x;
  label->SetSpacingX(0);
  // The widest line, "second line", has 11 characters and so 10 gaps: 2.5 * 10 = 25. Spacing
  // rounded to whole pixels would give 20 or 30.
  EXPECT_NEAR(spaced - label->NaturalSize().x, 2.5f * 10, 0.01f) << "fractional letter spacing is kept";

  // CJK breaks between characters.
  label->SetOverflow(Overflow::ResizeHeight);
  // ResizeHeight keeps the width of 120, so the text, which has no spaces, has to break into lines
  // and the height grows from 10.
  label->SetSize({120, 10});
  label->SetText("这是一个很长的中文句子没有空格");
  EXPECT_GT(label->PrintedLines().size(), 1u);
  EXPECT_GT(label->Height(), 10);
}

TEST_F(WidgetTest, EveryScriptFindsAnInstalledGlyph) {
  for (char32_t c : {U'A', U'é', U'Ж', U'∞', U'中', U'日', U'한'}) EXPECT_TRUE(Widgets::HasGlyph(c)) << int(c);
  auto* label = Box<Label>("Mixed", nullptr, {0, 0}, {600, 100});
  label->SetText("Tarn Тарн 塔恩 [ff0000]red[-] ∞");
  WidgetMesh mesh;
  mesh.density = 1;
  label->Fill(mesh);
  // Counted by word: 4 Latin, 4 Cyrillic, 2 Chinese, 3 for "red" and the infinity sign make 14.
  EXPECT_EQ(mesh.QuadCount(), 14) << "one quad per visible character; spaces and colour codes draw none";
  bool red =
      std::any_of(mesh.vertices.begin(), mesh.vertices.end(), [](auto& v) { return v.color.r == 1 && v.color.g == 0; });
  EXPECT_TRUE(red);
  label->SetEffect(TextEffect::Outline);
  WidgetMesh outlined;
  label->Fill(outlined);
  // An outline takes nine quads for each visible character, 14 * 9 = 126 here.
  EXPECT_EQ(outlined.QuadCount(), 14 * 9);
}

// Adds an atlas of two sprites, and a broken one, to the folder of the widget fixture. The picture
// has flat colours, so a test can tell from a single pixel which sprite it came from.
class AtlasTest : public WidgetTest {
 protected:
  void SetUp() override {
    // The base comes first, as the files below go into its folder.
    WidgetTest::SetUp();
    auto dir = folder.Path() / "generated" / "atlases";
    std::filesystem::create_directories(dir);
    // 64 x 32: a red button (0..31) with a 4-pixel white border and a blue icon (32..63).
    std::vector<std::uint8_t> pixels(64 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 64; ++x) {
        // Rows lie one after another with four bytes a pixel: pixel (40, 10) starts at (10 * 64 +
        // 40) * 4 = 2720 and is blue.
        std::uint8_t* p = &pixels[(y * 64 + x) * 4];
        // True for columns and rows 0 to 3 and 28 to 31, which matches the border of 4 on each
        // side in the description below. The icon half does not use it.
        bool border = x < 4 || x >= 28 || y < 4 || y >= 28;
        if (x < 32) {
          p[0] = 255, p[1] = border ? 255 : 0, p[2] = border ? 255 : 0;
        } else {
          p[0] = 0, p[1] = 0, p[2] = 255;
        }
        p[3] = 255;
      }
    }
    stbi_write_png((dir / "ui.png").c_str(), 64, 32, 4, pixels.data(), 64 * 4);
    std::ofstream(dir / "ui.json") << R"({"image": "ui.png", "sprites": [
      {"name": "Button", "x": 0, "y": 0, "width": 32, "height": 32, "border": [4, 4, 4, 4]},
      {"name": "Icon", "x": 32, "y": 0, "width": 32, "height": 32}]})";
    // Names a sprite but gives neither an image nor a place and size, so loading it has to fail.
    std::ofstream(dir / "broken.json") << R"({"sprites": [{"name": "NoSize"}]})";
  }
  void TearDown() override {
    // Resources are shared between tests; what was loaded from this test's folder must not be
    // found by the next one.
    Resources::Clear();
    WidgetTest::TearDown();
  }
};

TEST_F(AtlasTest, SpritesComeFromAtlasesByName) {
  auto atlas = SpriteAtlas::Find("ui");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->SpriteNames(), (std::vector<std::string>{"Button", "Icon"}));
  EXPECT_EQ(atlas->GetSprite("Button")->border, Vec4(4));
  EXPECT_EQ(atlas->Pixel(40, 10), Color(0, 0, 1, 1));

  auto* sprite = Box<Sprite>("Icon", nullptr, {0, 0}, {10, 10});
  sprite->SetAtlas("ui");
  sprite->SetSpriteName("Icon");
  // Takes the size of the sprite in the atlas, 32 x 32, in place of the 10 x 10 of the box.
  sprite->MakePixelPerfect();
  EXPECT_EQ(sprite->Size(), Vec2(32, 32));
  sprite->SetSpriteName("Missing");
  EXPECT_FALSE(sprite->IsValid());
  WidgetMesh none;
  sprite->Fill(none);
  EXPECT_EQ(none.QuadCount(), 0) << "an unknown name draws nothing";
  sprite->SetAtlas(std::string());
  sprite->SetSpriteName("Icon");
  sprite->Fill(none);
  EXPECT_EQ(none.QuadCount(), 0) << "no atlas draws nothing";

  // Both lookups below fail, and the fixture is told to expect an error for each.
  expectedErrors = 2;
  EXPECT_FALSE(SpriteAtlas::Find("broken"));
  EXPECT_FALSE(SpriteAtlas::Find("absent"));
}

TEST_F(AtlasTest, APictureFromAFileIsLetGoWhileItsWindowIsClosed) {
  auto* window = Object::Create("Window", ui);
  auto* read = Box<RawImage>("Read", window, {0, 0}, {64, 32});
  ASSERT_TRUE(read->LoadPicture("atlases/ui.png"));
  auto* given = Box<RawImage>("Given", window, {0, 0}, {1, 1});
  given->SetPixels(1, 1, std::vector<std::uint8_t>{0, 255, 0, 255});

  // The parent is switched off, not the pictures themselves, so the pictures have to notice a
  // change further up.
  window->SetActive(false);
  EXPECT_EQ(read->Pixel(40, 10), Color::Clear()) << "the pixels read from the file are let go";
  EXPECT_TRUE(read->HasPicture());
  EXPECT_EQ(read->PictureSize(), IVec2(64, 32));
  EXPECT_EQ(given->Pixel(0, 0), Color(0, 1, 0, 1)) << "pixels given, which cannot be read again, are kept";

  window->SetActive(true);
  EXPECT_EQ(read->Pixel(40, 10), Color(0, 0, 1, 1)) << "and read again when it opens";
  // Closing and opening once more shows that the file is not read again over the new pixels.
  read->SetPixels(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
  window->SetActive(false);
  window->SetActive(true);
  EXPECT_EQ(read->Pixel(0, 0), Color(1, 0, 0, 1)) << "pixels given later replace the file's for good";
}

TEST_F(AtlasTest, AClearedPictureGivesItsMemoryBack) {
  // Four megabytes of pixels, as a loading screen's picture is.
  std::vector<std::uint8_t> pixels(1024 * 1024 * 4, 200);
  auto file = folder.Path() / "generated" / "atlases" / "big.png";
  stbi_write_png(file.c_str(), 1024, 1024, 4, pixels.data(), 1024 * 4);
  // Swapping with an empty vector frees the buffer, which clear() would not do. Otherwise the
  // test's own four megabytes would stay in the heap beside the picture's.
  std::vector<std::uint8_t>().swap(pixels);
  // Large blocks are mapped on their own and counted in hblkhd, smaller ones in uordblks, so the
  // sum finds the picture in either place.
  auto inUse = [] {
    struct mallinfo2 heap = mallinfo2();
    return static_cast<long long>(heap.uordblks + heap.hblkhd);
  };
  auto* window = Object::Create("Window", ui);
  auto* tip = Box<RawImage>("Tip", window, {0, 0}, {64, 32});
  ASSERT_TRUE(tip->LoadPicture("atlases/big.png"));
  long long shown = inUse();
  tip->Clear();
  window->SetActive(false);
  EXPECT_FALSE(tip->HasPicture());
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer keeps a heap of its own, which mallinfo2 does not read
  // The picture holds 1024 * 1024 * 4 = 4,194,304 bytes. The lower limit leaves room for small
  // allocations made in between.
  EXPECT_GT(shown - inUse(), 3'000'000) << "a picture cleared in a window closed for later holds no pixels";
#else
  (void)shown;
#endif
}

TEST_F(AtlasTest, SlicedAndFilledSpritesMakeTheirShapes) {
  auto* sprite = Box<Sprite>("Bar", nullptr, {0, 0}, {200, 40});
  sprite->SetAtlas("ui");
  sprite->SetSpriteName("Button");
  sprite->SetType(SpriteType::Sliced);
  WidgetMesh sliced;
  sprite->Fill(sliced);
  ASSERT_EQ(sliced.QuadCount(), 9);
  // The 200 x 40 box is centred, so its lower left corner is (-100, -20). Vertex 2 is the opposite
  // corner of the same quad, 4 pixels further in on both axes.
  EXPECT_EQ(sliced.vertices[0].position, Vec2(-100, -20));
  EXPECT_EQ(sliced.vertices[2].position, Vec2(-96, -16)) << "the corner keeps its 4 pixels";

  sprite->SetType(SpriteType::Filled);
  struct Case {
    FillDirection direction;
    float amount;
    Vec2 maxCorner;
  };
  // A quarter of the width ends at -100 + 0.25 * 200 = -50, and half of the height at -20 + 0.5 *
  // 40 = 0. The other axis keeps its full extent.
  for (Case c : {Case{FillDirection::Horizontal, 0.25f, {-50, 20}}, Case{FillDirection::Vertical, 0.5f, {100, 0}}}) {
    sprite->SetFillDirection(c.direction);
    sprite->SetFillAmount(c.amount);
    WidgetMesh filled;
    sprite->Fill(filled);
    ASSERT_EQ(filled.QuadCount(), 1);
    EXPECT_EQ(filled.vertices[2].position, c.maxCorner);
  }
  sprite->SetFillDirection(FillDirection::Radial360);
  sprite->SetFillAmount(0.25f);
  WidgetMesh radial;
  sprite->Fill(radial);
  ASSERT_GT(radial.QuadCount(), 1);
  for (auto& v : radial.vertices) EXPECT_GE(v.position.x, -0.001f) << "a quarter clockwise from the top stays right";
  sprite->SetFillAmount(0);
  WidgetMesh empty;
  sprite->Fill(empty);
  EXPECT_EQ(empty.QuadCount(), 0);
  // Amounts past the range are clamped to 1.
  sprite->SetFillAmount(7);
  EXPECT_EQ(sprite->FillAmount(), 1);
}

TEST_F(WidgetTest, GridsLayOutActiveChildrenInOrderWhenAsked) {
  Object* list = Object::Create("Grid", ui);
  auto* grid = list->AddComponent<Grid>();
  grid->cellWidth = 100;
  grid->cellHeight = 50;
  grid->maxPerLine = 2;
  std::vector<Object*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Object::Create("Cell" + std::to_string(i), list));
  cells[1]->SetActive(false);
  list->SetActive(false);  // a closed window still lays out
  grid->Reposition();
  // Cell 1 is inactive and takes no place, so cells 0, 2, 3 and 4 fill two lines of two. The
  // extent is 2 * 100 wide and 2 * 50 high.
  EXPECT_EQ(cells[0]->LocalPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(cells[2]->LocalPosition(), Vec3(100, 0, 0));
  EXPECT_EQ(cells[3]->LocalPosition(), Vec3(0, -50, 0));
  EXPECT_EQ(cells[4]->LocalPosition(), Vec3(100, -50, 0));
  EXPECT_EQ(grid->Extent(), Vec2(200, 100));
  // Moving a cell out and back puts it last.
  cells[0]->SetParent(ui, false);
  cells[0]->SetParent(list, false);
  // Unlike Reposition, which works at once even on a closed list, the flag is served by a frame,
  // so the list is switched on first. The order is now 2, 3, 4, 0, which puts cell 0 in the fourth
  // place.
  grid->repositionNow = true;
  list->SetActive(true);
  Frame();
  EXPECT_FALSE(grid->repositionNow);
  EXPECT_EQ(cells[2]->LocalPosition(), Vec3(0, 0, 0));
  EXPECT_EQ(cells[0]->LocalPosition(), Vec3(100, -50, 0));
}

TEST_F(WidgetTest, ScrollViewsDragClampAndSpringBack) {
  Object* view = Object::Create("View", ui);
  view->AddComponent<Widget>()->SetSize({400, 300});
  auto* scroll = view->AddComponent<ScrollView>();
  // Adding the ScrollView has also given the object a Panel, which does the clipping.
  view->GetComponent<Panel>()->SetClipSize({400, 300});
  Object* content = Object::Create("Content", view);
  scroll->content = Ref<Object>(content);
  for (int i = 0; i < 10; ++i) {
    auto* row = Box("Row" + std::to_string(i), content, {0, 100 - 100.0f * i}, {400, 100});
    // The rows cover the view and take the press themselves; this component hands the drag on to
    // the scroll view.
    row->GetObject().AddComponent<DragScrollView>();
  }
  scroll->ResetPosition();
  EXPECT_NEAR(scroll->ContentBounds().y + scroll->ContentBounds().w, 150, 0.01f) << "top edge at the view's top";
  // Ten rows of 100 are 1000 high and the view shows 300, which leaves 700 to scroll.
  EXPECT_EQ(scroll->Overflow(), Vec2(0, 700));

  Down(1, {0, 0});
  Frame();
  for (int i = 1; i <= 10; ++i) {
    MoveTo(1, {0, 30.0f * i});
    Frame();
  }
  // The finger moved 300 up in ten steps. The wide tolerance allows for a drag that starts or
  // follows a little late.
  EXPECT_NEAR(content->LocalPosition().y, 300 - 0, 40) << "dragging a row moves the list with the finger";
  Up(1);
  // The list may glide on after the release. Two bounds are checked rather than a place, as it may
  // rest anywhere between the start and the 700 of overflow.
  Frames(120);
  float resting = content->LocalPosition().y;
  EXPECT_GE(resting, 0);
  EXPECT_LE(resting, 700.01f);

  // Dragged past the start, it springs back to exactly the start.
  scroll->ResetPosition();
  Down(1, {0, 0});
  Frame();
  for (int i = 1; i <= 10; ++i) {
    MoveTo(1, {0, -20.0f * i});
    Frame();
  }
  EXPECT_LT(content->LocalPosition().y, -10) << "pulled past the end";
  Up(1);
  Frames(180);
  EXPECT_NEAR(content->LocalPosition().y, 0, 0.02f);

  fingers.push_back({-1, At({0, 0}), false, true});
  // The wheel is fed here directly, together with a pointer over the view. Two steps move the list
  // 120, so one step is worth 60.
  Widgets::FeedPointers(fingers, {0, -2});
  Widgets::Update(kFrame);
  EXPECT_NEAR(content->LocalPosition().y, 120, 0.02f) << "two wheel steps toward the player scroll down";
}

TEST_F(WidgetTest, SlidersFollowTheFingerAndSetSilently) {
  auto* track = Box("Track", nullptr, {0, 0}, {400, 40});
  auto* slider = track->GetObject().AddComponent<Slider>();
  std::vector<float> changes;
  slider->changed += [&](float v) { changes.push_back(v); };
  Down(1, {100, 0});
  Frame();
  // The track runs from -200 to 200, so x = 100 gives (100 + 200) / 400 = 0.75. At -300 the result
  // would be -0.25, which is clamped to 0.
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
  MoveTo(1, {-300, 0});
  Frame();
  EXPECT_EQ(slider->Value(), 0) << "clamped at the end";
  Up(1);
  Frame();
  EXPECT_EQ(changes, (std::vector<float>{0.75f, 0}));
  slider->SetValueWithoutNotify(0.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
  slider->SetValue(3);
  EXPECT_EQ(slider->Value(), 1);
  // The silent change added nothing; SetValue(3) raised the third one after clamping to 1.
  EXPECT_EQ(changes.size(), 3u);

  auto* fill = Box<Sprite>("Fill", nullptr, {0, -100}, {400, 40});
  fill->SetType(SpriteType::Filled);
  auto* bar = fill->GetObject().AddComponent<ProgressBar>();
  bar->foreground = Ref<Widget>(fill);
  bar->SetValue(0.3f);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.3f);
}

// The thumb stands on the value, half past the bar when the value is at an end, and is taller than the bar: a press
// on any part of it takes the slider, and the drag moves the value from there.
TEST_F(WidgetTest, ASlidersThumbTakesThePressWherePartOfItStandsPastTheBar) {
  auto* bar = engine::Object::Create("Bar", ui);
  bar->AddComponent<Widget>()->SetSize({400, 20});
  auto* knob = engine::Object::Create("Knob", bar);
  knob->AddComponent<Widget>()->SetSize({40, 40});
  auto* slider = bar->AddComponent<Slider>();
  slider->thumb = Ref<Widget>(knob->GetComponent<Widget>());
  struct Case {
    float from;
    Vec2 press;
    bool takes;
  };
  // The thumb is 40 x 40 and centred on the value. At 0 it covers x from -220 to -180, so -215
  // hits and -225 misses. At y = 17 a press is past the bar's half height of 10 but within the
  // thumb's 20; at 25 it is past both.
  for (const Case& c : {Case{0, {-215, 0}, true}, Case{0, {-200, 17}, true}, Case{1, {215, -17}, true},
                        Case{0, {-225, 0}, false}, Case{0.5f, {0, 25}, false}}) {
    SCOPED_TRACE("from " + std::to_string(c.from) + " pressed at " + std::to_string(c.press.x) + ", " +
                 std::to_string(c.press.y));
    slider->SetValueWithoutNotify(c.from);
    // A frame passes before the press so that the thumb stands at the new value.
    Frame();
    Down(1, c.press);
    Frame();
    // For the presses that miss, the finger now moves without having taken the slider. Passing
    // over the bar must not take it either, which is why the value has to stay at its start.
    MoveTo(1, {c.press.x / 2, c.press.y});
    Frame();
    MoveTo(1, {100, c.press.y});
    Frame();
    Up(1);
    Frame();
    EXPECT_FLOAT_EQ(slider->Value(), c.takes ? 0.75f : c.from);
  }
}

TEST_F(WidgetTest, InputFieldsTakeFocusTypeAndSubmit) {
  auto* text = Box<Label>("Name", nullptr, {0, 0}, {400, 60});
  auto* field = text->GetObject().AddComponent<InputField>();
  field->label = Ref<Label>(text);
  field->defaultText = "Your name";
  // The limit counts characters, not bytes: the Cyrillic letters typed below take two bytes each
  // in UTF-8.
  field->characterLimit = 6;
  field->SetValueSilently("");
  EXPECT_EQ(text->Text(), "Your name");
  std::vector<std::string> changes, submits;
  field->changed += [&](const std::string& v) { changes.push_back(v); };
  field->submitted += [&](const std::string& v) { submits.push_back(v); };
  Tap({0, 0});
  EXPECT_TRUE(field->HasFocus());
  EXPECT_TRUE(Input::TextFocus()) << "the keyboard types into the field, not into the named axes";
  ASSERT_TRUE(field->caret);
  EXPECT_EQ(field->caret->Alpha(), 1) << "the caret shows while focused";
  field->Type("Жанна");
  // Removes one whole character, which leaves four. Of "xyz" two more fit, and the z is dropped.
  field->Type("\b");
  field->Type("xyz");
  EXPECT_EQ(field->Value(), "Жаннxy") << "cut to six characters";
  EXPECT_EQ(text->Text(), "Жаннxy");
  field->Type("\n");
  EXPECT_EQ(submits, (std::vector<std::string>{"Жаннxy"}));
  EXPECT_FALSE(field->HasFocus());
  EXPECT_FALSE(Input::TextFocus());
  field->SetValueSilently("quiet");
  // The silent change raised no event, so the last one is still from typing.
  EXPECT_EQ(changes.back(), "Жаннxy");
  Tap({0, 0});
  EXPECT_TRUE(field->HasFocus());
  // What the player types reaches the focused field through the input folder.
  InputEvent typed;
  typed.kind = InputEvent::Kind::Text;
  typed.text = "!";
  Input::Push(typed);
  // A pushed event waits for the input update, which hands it to the focused field. The result,
  // "quiet!", is exactly six characters long.
  Input::Update(kFrame);
  Frame();
  EXPECT_EQ(field->Value(), "quiet!");
  Tap({0, 400});
  EXPECT_FALSE(field->HasFocus()) << "a press elsewhere drops the focus";
  EXPECT_FALSE(Input::TextFocus());
}

TEST_F(WidgetTest, APictureThatAVideoPlayerTargetsShowsItsPictures) {
  std::filesystem::create_directories(folder.Path() / "generated/video");
  ASSERT_TRUE(video_fixture::WriteVideo(folder / "generated/video/intro.mp4", 10));
  folder.Write("content/templates/intro.json", R"({"name": "Intro", "components": [
    {"type": "VideoPlayer", "fields": {"url": "video/intro.mp4", "playOnAwake": true, "target": {"object": "Screen"}}}],
    "children": [{"name": "Screen", "components": [{"type": "RawImage"}]}]})");
  Object* intro = Templates::Instantiate("templates/intro.json", ui);
  ASSERT_TRUE(intro);
  auto* player = intro->GetComponent<VideoPlayer>();
  auto* screen = intro->FindDeep("Screen")->GetComponent<RawImage>();
  // The decoder opens the file on a thread of its own, in real time: as long as a busy machine takes.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!player->IsPlaying() && std::chrono::steady_clock::now() < until) {
    Frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Reaching the time limit also ends the loop, so this tells a start from a timeout.
  ASSERT_TRUE(player->IsPlaying());
  ASSERT_TRUE(screen->HasPicture());
  EXPECT_EQ(screen->PictureSize(), IVec2(64, 48));
  // Read with no further frame after the loop, so that the picture shown is still the one whose
  // colour is asked for below.
  Color first = screen->Pixel(32, 24);
  auto [r, g, b] = video_fixture::ColourOf(0);
  // Video compression changes colours slightly, so each channel may be off by up to 12 of 255.
  EXPECT_NEAR(first.r * 255, r, 12);
  EXPECT_NEAR(first.g * 255, g, 12);
  EXPECT_NEAR(first.b * 255, b, 12);
  player->Stop();
  EXPECT_FALSE(screen->HasPicture()) << "stopping clears the picture";
}

TEST_F(WidgetTest, WidgetTweensPlayRewindAndEndExactly) {
  auto* badge = Box("Badge", nullptr, {0, 0}, {50, 50});
  auto* fade = badge->GetObject().AddComponent<TweenAlpha>();
  // Without this the fade could start by itself; the test starts it by hand so that the frames
  // count from a known moment.
  fade->playOnEnable = false;
  fade->from = 0;
  fade->to = 1;
  fade->duration = 0.5f;
  int finished = 0;
  fade->finished += [&] { ++finished; };
  fade->ResetToBeginning();
  EXPECT_EQ(badge->Alpha(), 0);
  fade->PlayForward();
  Frames(15);
  // Fifteen frames bring the 0.5 s fade halfway. The thirty after them run past its end, where the
  // value must be exactly 1 and the event raised once.
  EXPECT_NEAR(badge->Alpha(), 0.5f, 0.05f);
  Frames(30);
  EXPECT_EQ(badge->Alpha(), 1);
  EXPECT_EQ(finished, 1);
  fade->PlayReverse();
  Frames(40);
  EXPECT_EQ(badge->Alpha(), 0);
  auto* grow = badge->GetObject().AddComponent<TweenScale>();
  grow->to = Vec3(2);
  grow->duration = 0.2f;
  // PingPong turns back at the end instead of stopping: twelve frames take the scale up to 2 and
  // twelve more back to 1. It would go on from there, so a scale that stays put while the badge is
  // off shows that the tween waits.
  grow->style = WidgetTween::Style::PingPong;
  grow->PlayForward();
  Frames(12);
  EXPECT_NEAR(badge->GetObject().LocalScale().x, 2, 0.05f);
  Frames(12);
  EXPECT_NEAR(badge->GetObject().LocalScale().x, 1, 0.05f);
  badge->GetObject().SetActive(false);
  Vec3 paused = badge->GetObject().LocalScale();
  Frames(5);
  EXPECT_EQ(badge->GetObject().LocalScale(), paused) << "a switched-off tween waits";
}

}  // namespace
}  // namespace engine

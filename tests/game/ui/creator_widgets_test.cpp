/*
 * Checks how the character creator counts name characters and how its shape slider and skin swatch
 * answer touch. Each widget test writes a small JSON template, instantiates it under the UI root
 * and subscribes to the widget's event. It then scripts presses, moves and releases, running a
 * frame after each, and compares the collected events with what that gesture should report.
 */
#include <gtest/gtest.h>

#include "engine/scene/template.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/ui/framework/frontend/blend_shape_tab.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

TEST(CharacterNameTest, ANameIsCountedInCharactersNotBytes) {
  struct Case {
    const char* name;
    int characters;
  };
  // In UTF-8 the Cyrillic name takes 6 bytes and the Chinese one 9, yet both count as 3. The
  // trailing space in the last case counts as well.
  for (auto [name, characters] :
       {Case{"", 0}, Case{"Al", 2}, Case{"Ann", 3}, Case{"Жан", 3}, Case{"李小龍", 3}, Case{"Al ", 3}}) {
    EXPECT_EQ(CharacterCreationWindow::CharacterCount(name), characters) << name;
    // The minimum is exclusive: 2 characters fail this comparison and 3 pass it.
    EXPECT_EQ(CharacterCreationWindow::CharacterCount(name) > CharacterCreationWindow::kMinNameLength, characters >= 3);
  }
}

class CreatorWidgetsTest : public UiTest {
 protected:
  /// A shape slider 400 design pixels wide at the screen's centre, reporting to `reports`.
  BlendShapeSlider* ShapeSlider() {
    folder.Write("content/templates/ui/shape.json", R"({"name": "Shape",
      "components": [{"type": "Sprite", "fields": {"width": 400, "height": 40}},
                     {"type": "BlendShapeSlider", "fields": {"value": 0.5}}, {"type": "DragScrollView"}]})");
    auto* slider =
        engine::Templates::Instantiate("templates/ui/shape.json", &ui->GetObject())->GetComponent<BlendShapeSlider>();
    slider->Init(7, "Nose", nullptr);
    slider->OnChange.Add(engine::Action<int, float>([this](int id, float value) { reports.emplace_back(id, value); }));
    return slider;
  }
  std::vector<std::pair<int, float>> reports;
};

TEST_F(CreatorWidgetsTest, AShapeSliderReportsOnReleaseAndBeforeEachDragStep) {
  auto* slider = ShapeSlider();
  // The slider spans -200 to 200, so x = 100 is 300 of 400 pixels from its left end, which is
  // reported as about 75.
  Down({100, 0});
  Frame();
  EXPECT_TRUE(reports.empty()) << "pressing and holding reports nothing";
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f) << "the value does not jump on a press";
  Up();
  Frame();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.back().first, 7);
  EXPECT_NEAR(reports.back().second, 75, 0.5f) << "a release reports the value where the finger left";

  reports.clear();
  Down({100, 0});
  Frame();
  // This position is worth about 97.5, so a first report near 75 can only be the value from before
  // the step.
  MoveTo({190, 0});
  Frame();
  ASSERT_FALSE(reports.empty());
  EXPECT_NEAR(reports.front().second, 75, 0.5f) << "a drag step reports the value before the step";
  // Checked while the finger is still down, in the middle of the drag.
  EXPECT_FALSE(slider->dragScroll->Enabled()) << "dragging a slider does not scroll its list";
  Up();
  Frame();

  struct Case {
    float x, reported;
  };
  // Both targets lie 100 pixels past an end of the slider, so the value has to be clamped.
  for (auto [x, reported] : {Case{-300, 1}, Case{300, 100}}) {
    reports.clear();
    Down({0, 0});
    Frame();
    MoveTo({x, 0});
    Frame();
    Up();
    Frame();
    ASSERT_FALSE(reports.empty());
    // The last report comes from the release; a drag step's own report still holds the earlier
    // value.
    EXPECT_EQ(reports.back().second, reported) << "pushed fully to one end; shape values stay within 1 to 100";
  }
}

TEST_F(CreatorWidgetsTest, ASkinSwatchSetsItsToneOnATapButNotWhenScrolledOver) {
  folder.Write("content/templates/ui/swatch.json", R"({"name": "Swatch",
    "components": [{"type": "Sprite", "fields": {"width": 100, "height": 60}},
                   {"type": "ColorButton", "fields": {"fillValue": 0.25}}]})");
  auto* swatch =
      engine::Templates::Instantiate("templates/ui/swatch.json", &ui->GetObject())->GetComponent<ColorButton>();
  std::vector<float> tones;
  swatch->selectedColor.Add(engine::Action<float>([&](float tone) { tones.push_back(tone); }));
  Tap({0, 0});
  EXPECT_EQ(tones, std::vector<float>{0.25f});
  Down({0, 0});
  Frame();
  MoveTo({0, 20});
  Frame();
  Up();
  Frame();
  // The list is not cleared after the tap, so a count of one means the drag added nothing.
  EXPECT_EQ(tones.size(), 1u) << "a drag step longer than about 3 pixels makes it a scroll";
}

}  // namespace

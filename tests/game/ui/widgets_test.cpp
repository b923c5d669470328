/*
 * Tests the small widgets one at a time: buttons, tab rows, plus and minus pairs, item slots and
 * the colour picker. Each test writes a JSON template, instantiates it under the UI object and
 * then acts on the component, either with simulated touches or by calling its methods and events.
 * Touches take effect when a frame is run, so a press, a move and a release each need a frame of
 * their own. Results are read from the widget's public parts or from callbacks that record into
 * local variables.
 */
#include <gtest/gtest.h>

#include "engine/scene/template.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"
#include "game/ui/framework/frontend/preset_button.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/plus_minus_buttons.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

// Adds a factory for a single button at the centre, where Tap({0, 0}) hits it.
class ButtonsTest : public UiTest {
 protected:
  /// A button of that class, 200 x 100 design pixels at the screen's centre, with a caption.
  template <class T>
  T* Make(const std::string& type) {
    // The type string serves as both file name and component type, so it has to name the class
    // given as T; otherwise GetComponent finds no T and the result is null.
    folder.Write("content/templates/ui/" + type + ".json",
                 R"({"name": "B", "components": [{"type": "Sprite", "fields": {"width": 200, "height": 100}},
                     {"type": ")" +
                     type + R"("}],
                     "children": [{"name": "Label", "components": [{"type": "Label"}]}]})");
    auto* object = engine::Templates::Instantiate("templates/ui/" + type + ".json", &ui->GetObject());
    return object ? object->GetComponent<T>() : nullptr;
  }
};

TEST_F(ButtonsTest, ATextButtonFiresOnlyWhenReleasedOverItselfAndBarelyMoved) {
  auto* button = Make<SimpleTextButton>("SimpleTextButton");
  ASSERT_TRUE(button);
  int fired = 0;
  // The handler counts into a local by reference, so the same button can serve all the cases below
  // once the counter is reset.
  button->Pressed.Add(engine::Action<int>([&](int) { ++fired; }));
  Tap({0, 0});
  EXPECT_EQ(fired, 1);

  // Dragged along with its list: 0.1 world units still fires, 0.3 does not.
  struct Case {
    float worldUnits;
    int fires;
  };
  // The screen's 1080 design pixels span 2 world units, which makes 540 pixels a unit. The cases
  // therefore move by 54 and 162 pixels.
  float designPerUnit = 1080 / 2.0f;
  for (auto [units, fires] : {Case{0.1f, 1}, Case{0.3f, 0}}) {
    fired = 0;
    Down({0, 0});
    Frame();
    // The button travels with the finger, so the finger is still over it at the release. That
    // leaves the distance moved as the one thing that can stop the press.
    button->GetObject().SetLocalPosition({units * designPerUnit, 0, 0});
    MoveTo({units * designPerUnit, 0});
    Frame();
    Up();
    Frame();
    EXPECT_EQ(fired, fires) << units << " world units";
    // Back to the centre, or the next case's touch at {0, 0} could miss the button.
    button->GetObject().SetLocalPosition({0, 0, 0});
  }

  fired = 0;
  Down({0, 0});
  Frame();
  // The button reaches 100 pixels sideways and 50 up or down from the centre and stays put this
  // time, so this point lies well outside it.
  MoveTo({600, 300});
  Frame();
  Up();
  Frame();
  EXPECT_EQ(fired, 0) << "a finger slid off the button never fires it";
}

TEST_F(ButtonsTest, ChoiceGroupsColourTheChosenButtonAndLockIt) {
  auto* button = Make<SimpleTextButton>("SimpleTextButton");
  ASSERT_TRUE(button);
  // Locking does two things at once: the label takes the active colour and the collider goes off,
  // which keeps further touches from reaching the chosen button. Unlocking has to undo both.
  button->CantPress(true);
  EXPECT_EQ(button->uILabel->GetColor(), button->activedColor);
  EXPECT_FALSE(button->buttonCollider->Enabled());
  button->CantPress(false);
  EXPECT_EQ(button->uILabel->GetColor(), button->deActivedColor);
  EXPECT_TRUE(button->buttonCollider->Enabled());
  button->Hightlight(1);
  EXPECT_EQ(button->sprite->SpriteName(), "ButtonActived");
}

TEST_F(ButtonsTest, ALobbyRowCountsSmallDragStepsAsATap) {
  auto* row = Make<SimpleLobbyButton>("SimpleLobbyButton");
  ASSERT_TRUE(row);
  std::vector<std::string> selected;
  // A row hands its callBackObject to the listeners as a string, unlike the int of the text
  // button.
  row->callBackObject = "guid-1";
  row->Pressed.Add(engine::Action<std::string>([&](std::string guid) { selected.push_back(guid); }));
  struct Case {
    float step;
    int steps;
    std::size_t taps;
  };
  // Six steps of 5 add up to 30 pixels and still count as a tap, while a single step of 10 does
  // not. The size of a step between frames decides, not the total distance. Both paths end within
  // the button's half width of 100 pixels, so sliding off plays no part.
  for (auto [step, steps, taps] : {Case{5, 6, 1}, Case{10, 1, 0}}) {
    selected.clear();
    Down({0, 0});
    Frame();
    for (int i = 1; i <= steps; ++i) {
      // One frame for each step is essential: moving by the whole sum in one frame would be a
      // single large step.
      MoveTo({step * i, 0});
      Frame();
    }
    Up();
    Frame();
    EXPECT_EQ(selected.size(), taps) << steps << " steps of " << step << " pixels";
  }
}

TEST_F(ButtonsTest, APresetTileForgivesALargeStepFollowedByASmallOne) {
  auto* tile = Make<PresetButton>("PresetButton");
  ASSERT_TRUE(tile);
  int taps = 0;
  tile->Pressed.Add(engine::Action<int>([&](int) { ++taps; }));
  Down({0, 0});
  Frame();
  MoveTo({30, 0});
  Frame();
  // The step of 30 pixels has cleared the flag. The next step is 3 pixels and the release after it
  // counts as a tap, so an earlier large step is not held against the finger.
  EXPECT_FALSE(tile->nondragable);
  MoveTo({33, 0});
  Frame();
  Up();
  Frame();
  EXPECT_EQ(taps, 1);
}

TEST_F(ButtonsTest, TheDualTextRowOnlyCallsBackWhenAskedTo) {
  auto* row = Make<SimpleDualTextButton>("SimpleDualTextButton");
  ASSERT_TRUE(row);
  int fired = 0;
  // The listener is added before the first tap, so a count of 0 shows that the row held the call
  // back and not that nobody was listening. The flag has to be off by default for this.
  row->Pressed.Add(engine::Action<int>([&](int) { ++fired; }));
  Tap({0, 0});
  EXPECT_EQ(fired, 0);
  row->WantPressCallback = true;
  Tap({0, 0});
  EXPECT_EQ(fired, 1);
}

TEST_F(UiTest, ATabRowShowsOnePageAndLocksItsButton) {
  // Object paths are given from the template's root, also for the nested row: its button is
  // "P2/Inner/B", not "B". Page 2 refers to the inner row through its contextButtonsSwitcher
  // field, and the other two pages have none.
  folder.Write("content/templates/ui/tabs.json", R"({"name": "Tabs",
    "components": [{"type": "ContextButtonsSwitcher", "fields": {
      "simpleTextButtons": [{"object": "B0", "component": "SimpleTextButton"},
                            {"object": "B1", "component": "SimpleTextButton"},
                            {"object": "B2", "component": "SimpleTextButton"}],
      "contextTabs": [{"object": "P0", "component": "ContextTab"}, {"object": "P1", "component": "ContextTab"},
                      {"object": "P2", "component": "ContextTab"}]}}],
    "children": [
      {"name": "B0", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]},
      {"name": "B1", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]},
      {"name": "B2", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]},
      {"name": "P0", "components": [{"type": "Widget"}, {"type": "ContextTab"}]},
      {"name": "P1", "components": [{"type": "Widget"}, {"type": "ContextTab"}]},
      {"name": "P2", "components": [{"type": "Widget"}, {"type": "ContextTab", "fields": {
        "contextButtonsSwitcher": {"object": "P2/Inner", "component": "ContextButtonsSwitcher"}}}],
       "children": [{"name": "Inner", "components": [{"type": "ContextButtonsSwitcher", "fields": {
         "simpleTextButtons": [{"object": "P2/Inner/B", "component": "SimpleTextButton"}],
         "contextTabs": [{"object": "P2/Inner/Q", "component": "ContextTab"}]}}],
         "children": [{"name": "B", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]},
                      {"name": "Q", "components": [{"type": "Widget"}, {"type": "ContextTab"}]}]}]}]})");
  auto* object = engine::Templates::Instantiate("templates/ui/tabs.json", &ui->GetObject());
  ASSERT_TRUE(object);
  auto* row = object->GetComponent<ContextButtonsSwitcher>();
  auto* inner = object->Find("P2/Inner")->GetComponent<ContextButtonsSwitcher>();
  // No window owns these rows, so the test prepares them itself, the switcher first and then its
  // tabs, before a tab is activated.
  for (auto* switcher : {row, inner}) {
    switcher->Init();
    for (auto& tab : switcher->contextTabs) tab->Init();
  }
  row->ActivateTab(2);
  // Fifty frames of 1/60 s are about 0.83 s. By then the alphas must have settled, since they are
  // compared with exactly 1 and 0.
  Frames(50);
  for (int i = 0; i < 3; ++i) {
    bool shown = i == 2;
    EXPECT_EQ(row->contextTabs[i]->thisWidget->Alpha(), shown ? 1 : 0) << "page " << i;
    EXPECT_EQ(row->simpleTextButtons[i]->buttonCollider->Enabled(), !shown) << "button " << i;
  }
  EXPECT_TRUE(inner->contextTabs[0]->Active) << "a page opens the first tab of the row inside it";
  // No frame runs after this press, so the old page must be hidden, and the tab inside it switched
  // off, within the call itself.
  row->simpleTextButtons[0]->Pressed.Raise(0);
  EXPECT_FALSE(inner->contextTabs[0]->Active);
  EXPECT_EQ(row->contextTabs[2]->thisWidget->Alpha(), 0);
}

TEST_F(UiTest, PlusAndMinusCountThePointsAddedHere) {
  folder.Write("content/templates/ui/pm.json", R"({"name": "PM",
    "components": [{"type": "PlusMinusButtons", "fields": {
      "plusButton": {"object": "Plus", "component": "SimpleSpriteButton"},
      "minusButton": {"object": "Minus", "component": "SimpleSpriteButton"}}}],
    "children": [{"name": "Plus", "components": [{"type": "Sprite"}, {"type": "SimpleSpriteButton"}]},
                 {"name": "Minus", "components": [{"type": "Sprite"}, {"type": "SimpleSpriteButton"}]}]})");
  auto* pair =
      engine::Templates::Instantiate("templates/ui/pm.json", &ui->GetObject())->GetComponent<PlusMinusButtons>();
  std::vector<std::pair<int, int>> changes;
  pair->Changed = engine::Action<int, int>([&](int stat, int step) { changes.emplace_back(stat, step); });
  pair->Initialize();
  // The 3 given here is the stat that comes back in each report; the 0 passed to Add and Remove
  // does not show up there.
  pair->Prepare(3);
  pair->Remove(0);
  EXPECT_TRUE(changes.empty()) << "nothing to take back";
  pair->Add(0);
  pair->Add(0);
  pair->Remove(0);
  // Two points added and one taken back leave one, so the minus button is still there. The next
  // Remove brings the count to zero and hides it.
  EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{3, 1}, {3, 1}, {3, -1}}));
  EXPECT_TRUE(pair->minusButton->GetObject().ActiveSelf());
  pair->Remove(0);
  EXPECT_FALSE(pair->minusButton->GetObject().ActiveSelf()) << "the minus button goes with the last point";
}

TEST_F(UiTest, ItemSlotsShowCountsOfStacksAndEnchantLevels) {
  folder.Write("content/templates/ui/slot.json", R"({"name": "Slot",
    "components": [{"type": "Sprite"}, {"type": "MetaItemSlot", "fields": {
      "countOfItem": {"object": "Count"}, "stateOfItem": {"object": "State"}}}],
    "children": [{"name": "Count", "components": [{"type": "Label"}]},
                 {"name": "State", "components": [{"type": "Label"}]}]})");
  auto* slot = engine::Templates::Instantiate("templates/ui/slot.json", &ui->GetObject())->GetComponent<MetaItemSlot>();
  // Item 101 may stack and 102 is a weapon without that flag, which is what separates the two
  // count texts for the same count of 5.
  Define(101, MetaItemArchType::Etc, ItemSlotType::NoItemSlot).StackableInInventory = true;
  Define(102, MetaItemArchType::Weapon, ItemSlotType::Weapon);
  struct Case {
    std::uint32_t id;
    int count, state;
    std::string countText, stateText;
  };
  // A count of 1 and a state of 0 show as empty text. All cases use the same slot, so the last one
  // also proves that the "5" left by the case before it is cleared.
  for (auto& c : {Case{101, 1, 0, "", ""}, Case{101, 5, 0, "5", ""}, Case{102, 5, 3, "", "+3"}}) {
    auto item = std::make_shared<ItemContainer>(c.id);
    item->Count = c.count;
    item->State = c.state;
    slot->UploadItemContainer(item);
    EXPECT_EQ(slot->countOfItem->Text(), c.countText) << c.id << " x" << c.count;
    EXPECT_EQ(slot->stateOfItem->Text(), c.stateText);
    EXPECT_EQ(slot->Name, std::to_string(c.id)) << "the name is the text of the id";
  }
}

TEST_F(UiTest, TheColourPickerKeepsItsFieldsWithinRangeAndIgnoresWhatIsNoNumber) {
  folder.Write("content/templates/ui/rgb.json", R"({"name": "RGB",
    "components": [{"type": "ColorRGBSlidersWidget", "fields": {
      "sliderRGB": [{"object": "R", "component": "Slider"}, {"object": "G", "component": "Slider"},
                    {"object": "B", "component": "Slider"}],
      "inputRGB": [{"object": "RI", "component": "InputField"}, {"object": "GI", "component": "InputField"},
                   {"object": "BI", "component": "InputField"}],
      "previewColor": {"object": "Preview", "component": "Sprite"}}}],
    "children": [{"name": "R", "components": [{"type": "Sprite"}, {"type": "Slider"}]},
                 {"name": "G", "components": [{"type": "Sprite"}, {"type": "Slider"}]},
                 {"name": "B", "components": [{"type": "Sprite"}, {"type": "Slider"}]},
                 {"name": "RI", "components": [{"type": "InputField"}]},
                 {"name": "GI", "components": [{"type": "InputField"}]},
                 {"name": "BI", "components": [{"type": "InputField"}]},
                 {"name": "Preview", "components": [{"type": "Sprite"}]}]})");
  auto* picker =
      engine::Templates::Instantiate("templates/ui/rgb.json", &ui->GetObject())->GetComponent<ColorRGBSlidersWidget>();
  std::vector<engine::Color> reported;
  // Half of 255 is 127.5 and the field shows 127, so the fraction is cut off and not rounded. The
  // alpha of 0.3 is given to show below that reports carry 1 instead.
  picker->Init(engine::Action<engine::Color>([&](engine::Color c) { reported.push_back(c); }), {0.5f, 0.2f, 0, 0.3f});
  EXPECT_EQ(picker->inputRGB[0]->Value(), "127");
  EXPECT_TRUE(reported.empty()) << "showing a colour reports nothing";

  // 300 is cut to 255 and the field's text is rewritten. Exactly one report may follow, so putting
  // the corrected text back must not report a second time.
  picker->inputRGB[0]->SetValue("300");
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(picker->inputRGB[0]->Value(), "255");
  EXPECT_EQ(reported.back().r, 1.0f);
  EXPECT_EQ(reported.back().a, 1.0f) << "the picker never reports an alpha";

  // "12x" begins with digits but still counts as no number, so the whole text has to parse. The
  // green value of 0.2 comes from Init. The check reads the latest report, so it holds whether or
  // not the bad text causes a new one.
  for (const char* text : {"", "abc", "12x"}) {
    picker->inputRGB[1]->SetValue(text);
    EXPECT_EQ(picker->inputRGB[1]->Value(), text) << "a field that holds no number is left as typed";
    EXPECT_NEAR(reported.back().g, 0.2f, 1e-6f) << "and its channel keeps its value";
  }
  // The slider feeds the field by the same rule: 0.5 becomes 127.
  picker->sliderRGB[2]->SetValue(0.5f);
  EXPECT_EQ(picker->inputRGB[2]->Value(), "127");
}

}  // namespace

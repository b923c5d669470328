/*
 * Feeds simulated fingers to the widget system and steps frames, then checks which components were
 * called, where widgets were placed and what a template built. Touch tests put a recorder or a
 * Button on an object that has a box; a Down, MoveTo or Up is followed by a Frame before its
 * effect is checked. The two layout tests use ApplyAnchor on single widgets as the reference for
 * the pass in Widgets::Update. Positions are design pixels from the centre, except those pushed
 * straight into fingers, which are screen pixels from the bottom left.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/operations.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/sprite.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

// A target for operations called by name. It keeps the number of calls and the last argument, so a
// test can tell both that the operation ran and what it was handed.
class ClickCounter : public Component {
 public:
  int clicks = 0;
  std::string last;
  void Count(std::string argument) {
    ++clicks;
    last = std::move(argument);
  }
};
// These registrations let text refer to the class: the popup template lists "ClickCounter" as a
// component type, and button bindings call "ClickCounter.Count".
TARNMAIN_COMPONENT(ClickCounter);
TARNMAIN_OPERATION(ClickCounter, Count);

TEST_F(WidgetTest, TheDesignScreenFitsEveryShapeAndIsTwoUnitsHigh) {
  struct Case {
    int width, height;
    Vec2 design;
  };
  // The design screen is at least 1920 x 1080 and grows in one direction for other shapes. 2400 x
  // 1080 is wider than 16:9, so the height stays 1080 and the width becomes 2400. 800 x 600 is
  // narrower, so the width stays 1920 and the height becomes 1920 * 600 / 800 = 1440.
  for (Case c : {Case{1920, 1080, {1920, 1080}}, Case{1280, 720, {1920, 1080}}, Case{2400, 1080, {2400, 1080}},
                 Case{1440, 1080, {1920, 1440}}, Case{800, 600, {1920, 1440}}}) {
    Widgets::SetScreenSize(c.width, c.height);
    auto* corner = Box("Corner", nullptr, {0, 0}, {100, 50});
    corner->SetPivot(Pivot::TopRight);
    corner->SetAnchor(AnchorSide::TopRight, {-10, -20});
    Frame();
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(root->ScreenSizeInDesignPixels(), c.design);
    // The root's scale turns design pixels into world units: 2 / 1080 on a 16:9 screen, 2 / 1440
    // on a 4:3 one.
    EXPECT_FLOAT_EQ(ui->LocalScale().y, 2.0f / c.design.y);
    Vec3 top = root->ScreenToWorld({0, static_cast<float>(c.height)});
    Vec3 bottom = root->ScreenToWorld({0, 0});
    EXPECT_NEAR(top.y - bottom.y, 2.0f, 1e-5f) << "the screen is 2 world units high";
    // The anchored corner sits 10 and 20 design pixels in from the top-right corner of the window.
    Vec2 screenCorner = root->WorldToScreen(corner->GetObject().Position());
    // Screen pixels per design pixel. At 800 x 600 this is 600 / 1440, about 0.417, so the corner
    // is expected near x = 800 - 4.17 and y = 600 - 8.33.
    float density = static_cast<float>(c.height) / c.design.y;
    EXPECT_NEAR(screenCorner.x, static_cast<float>(c.width) - 10 * density, 0.01f);
    EXPECT_NEAR(screenCorner.y, static_cast<float>(c.height) - 20 * density, 0.01f);
    // Each size gets a corner of its own. The old one is destroyed and a frame run before the
    // screen changes again.
    Object::Destroy(&corner->GetObject());
    Frame();
  }
}

TEST_F(WidgetTest, TheTopmostPressableBoxTakesTheTouch) {
  auto* panelObject = Object::Create("Popup", ui);
  auto* popup = panelObject->AddComponent<Panel>();
  popup->SetDepth(10);
  // Across, Low spans -200..200, High -100..100 and Sibling -50..150. So x = -80 is over Low and
  // High, 60 is over all three, and {180, 180} is over Low alone.
  auto* low = Box("Low", nullptr, {0, 0}, {400, 400}, 50)->GetObject().AddComponent<CallRecorder>();
  auto* high = Box("High", panelObject, {0, 0}, {200, 200}, 0)->GetObject().AddComponent<CallRecorder>();
  auto* sibling = Box("Sibling", panelObject, {50, 0}, {200, 200}, 1)->GetObject().AddComponent<CallRecorder>();

  Tap({-80, 0});
  EXPECT_EQ(high->Count("click"), 1) << "a higher panel beats a higher widget depth in a lower panel";
  Tap({60, 0});
  EXPECT_EQ(sibling->Count("click"), 1) << "within a panel the widget depth decides";
  Tap({180, 180});
  EXPECT_EQ(low->Count("click"), 1);

  popup->SetAlpha(0);
  Tap({-80, 0});
  EXPECT_EQ(low->Count("click"), 2) << "alpha 0 takes no presses";
  popup->SetAlpha(1);
  // The popup takes presses again at this point, so only the switched-off box can explain why the
  // next touch falls through to Low.
  high->GetObject().GetComponent<HitBox>()->SetEnabled(false);
  Tap({-80, 0});
  EXPECT_EQ(low->Count("click"), 3) << "a switched-off box lets the touch through";
  EXPECT_EQ(high->Count("click"), 1);
  sibling->GetObject().GetComponent<Widget>()->SetAlpha(0.5f);
  panelObject->GetComponent<Panel>()->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(sibling->GetObject().GetComponent<Widget>()->FinalAlpha(), 0.25f) << "alpha multiplies down";
}

TEST_F(WidgetTest, AmongBoxesOfOneDepthTheLaterInTheTreeTakesTheTouch) {
  // All three boxes have depth 3, which leaves the decision to their order in the tree. Across,
  // Parent covers -150..150, Child -50..50 and Later 0..300, so at x = 25 all three overlap.
  auto* parentBox = Box("Parent", nullptr, {0, 0}, {300, 300}, 3);
  auto* parent = parentBox->GetObject().AddComponent<CallRecorder>();
  auto* child = Box("Child", &parentBox->GetObject(), {0, 0}, {100, 100}, 3)->GetObject().AddComponent<CallRecorder>();
  auto* later = Box("Later", nullptr, {150, 0}, {300, 300}, 3)->GetObject().AddComponent<CallRecorder>();
  struct Case {
    Vec2 at;
    CallRecorder* takes;
    const char* why;
  } cases[] = {
      {{-100, 0}, parent, "alone"},
      {{-25, 0}, child, "a child comes after its parent"},
      {{25, 0}, later, "a later sibling comes after the whole of an earlier one"},
      {{120, 0}, later, "a later sibling comes after its earlier sibling"},
  };
  for (auto& c : cases) {
    // Later takes two of the four taps, so each case compares with the count just before its own
    // tap.
    int before = c.takes->Count("click");
    Tap(c.at);
    EXPECT_EQ(c.takes->Count("click"), before + 1) << c.why;
  }
  // Four taps gave four clicks in total, so no tap also clicked a box underneath the one that took
  // it.
  EXPECT_EQ(parent->Count("click") + child->Count("click") + later->Count("click"), 4);
}

TEST_F(WidgetTest, ClippingCutsPresses) {
  auto* listObject = Object::Create("List", ui);
  auto* list = listObject->AddComponent<Panel>();
  list->SetClipping(true);
  list->SetClipSize({300, 300});
  // The row covers y 100..300 and the clip -150..150, which leaves only the strip 100..150 open to
  // presses. The first tap at 200 is on the row but cut off; the second at 120 is inside both.
  auto* row = Box("Row", listObject, {0, 200}, {300, 200})->GetObject().AddComponent<CallRecorder>();
  Tap({0, 200});
  EXPECT_EQ(row->Count("press"), 0) << "the part outside the clip rectangle takes nothing";
  Tap({0, 120});
  EXPECT_EQ(row->Count("press"), 1);
}

TEST_F(WidgetTest, APressCapturesThePointerAndItsRecordStaysLive) {
  auto* stick = Box("Stick", nullptr, {-600, -300}, {300, 300})->GetObject().AddComponent<CallRecorder>();
  Down(3, {-600, -300});
  Frame();
  // This record is kept for the rest of the test, past the release. The assertion stops the test
  // if it is null, because the lines below read through it.
  auto pointer = Widgets::CurrentPointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->pressed.Get(), &stick->GetObject());
  EXPECT_TRUE(Widgets::IsPressed(stick->GetObject()));
  MoveTo(3, {200, 100});  // far outside the widget
  Frame();
  EXPECT_EQ(pointer->position, At({200, 100})) << "the kept record follows the finger";
  // Counted from where the finger went down: from {-600, -300} to {200, 100} is 800 to the right
  // and 400 up.
  EXPECT_EQ(pointer->totalDelta, Vec2(800, 400));
  // hovered follows the finger and is empty out here, yet the stick still gets its drag calls.
  // Capture depends on where the press began, not on what lies under the finger now.
  EXPECT_EQ(pointer->hovered.Get(), nullptr);
  EXPECT_TRUE(pointer->dragging);
  EXPECT_GE(stick->Count("drag"), 1);
  Up(3);
  Frame();
  EXPECT_FALSE(pointer->down);
  // The end of the drag comes as the very last call, after the release.
  EXPECT_EQ(stick->calls.back(), "dragend");
  EXPECT_EQ(stick->Count("release"), 1) << "the release reaches the pressed widget wherever it happens";
  EXPECT_EQ(stick->Count("click"), 0);
}

TEST_F(WidgetTest, FingersAreIndependentAndTheOriginIsBottomLeft) {
  auto* left = Box("Left", nullptr, {-500, 0}, {200, 200})->GetObject().AddComponent<CallRecorder>();
  auto* right = Box("Right", nullptr, {500, 0}, {200, 200})->GetObject().AddComponent<CallRecorder>();
  // Given in pixels of a 1920 x 1080 screen whose centre is {960, 540}, so 960 - 500 = 460 reaches
  // the left box.
  fingers.push_back({1, {460, 540}, true, false});   // (-500, 0) from the centre
  fingers.push_back({2, {1460, 540}, true, false});  // (500, 0)
  Frame();
  EXPECT_EQ(left->Count("press"), 1);
  EXPECT_EQ(right->Count("press"), 1);
  EXPECT_EQ(Widgets::Pointers().size(), 2u);
  // The second finger is lifted first, to show that its release leaves the first finger's press
  // standing.
  Up(2);
  Frame();
  EXPECT_EQ(right->Count("click"), 1);
  EXPECT_EQ(left->Count("release"), 0);
  Up(1);
  Frame();
  EXPECT_EQ(left->Count("click"), 1);
  // The box's centre is 540 - 490 = 50 pixels above the bottom edge. If y were counted from the
  // top, a finger at 50 would land at the other end of the screen and miss it.
  auto* bottom = Box("Bottom", nullptr, {0, -490}, {100, 100})->GetObject().AddComponent<CallRecorder>();
  fingers.push_back({4, {960, 50}, true, false});
  Frame();
  EXPECT_EQ(bottom->Count("press"), 1) << "y = 50 is near the bottom of the screen";
}

TEST_F(WidgetTest, TheEventCameraStartsDisabled) {
  Object* other = Object::Create("Other");
  auto* otherRoot = other->AddComponent<UIRoot>();
  EXPECT_FALSE(otherRoot->EventsEnabled());
  // With the main root switched off and the new one off from the start, no root takes events. The
  // box must then get no call of any kind, which is why the whole list is checked and not only its
  // clicks.
  ui->GetComponent<UIRoot>()->SetEventsEnabled(false);
  auto* box = Box("Box", nullptr, {0, 0}, {200, 200})->GetObject().AddComponent<CallRecorder>();
  Tap({0, 0});
  EXPECT_TRUE(box->calls.empty());
  root->SetEventsEnabled(true);
  Tap({0, 0});
  EXPECT_EQ(box->Count("click"), 1);
}

TEST_F(WidgetTest, ButtonsRunTheirOperationsByNameAndRaiseTheirEvents) {
  Object* window = Object::Create("Window", ui);
  auto* counter = window->AddComponent<ClickCounter>();
  auto* sprite = Box<Sprite>("Play", window, {0, 0}, {200, 80});
  auto* button = sprite->GetObject().AddComponent<Button>();
  // A binding names its work as text, the component type, a dot and the operation, to be run on
  // the target. The target here is the window, which carries the ClickCounter, and not the
  // button's own object.
  OperationBinding binding;
  binding.target = Ref<Object>(window);
  binding.operation = "ClickCounter.Count";
  binding.argument = "2";
  button->onClick.push_back(binding);
  int clicked = 0, held = 0, doubled = 0, released = 0;
  // The handlers capture the local counters by reference, so these show directly how often each
  // event was raised.
  button->clicked += [&] { ++clicked; };
  button->held += [&] { ++held; };
  button->doubleClicked += [&] { ++doubled; };
  button->released += [&] { ++released; };

  Down(1, {0, 0});
  Frame();
  EXPECT_EQ(sprite->GetColor(), button->pressedColor) << "pressed tint";
  Up(1);
  Frame();
  EXPECT_EQ(counter->clicks, 1);
  EXPECT_EQ(counter->last, "2");
  EXPECT_EQ(clicked, 1);
  Tap({0, 0});
  EXPECT_EQ(doubled, 1) << "two clicks in a short time";

  Down(1, {0, 0});
  Frames(40);  // two thirds of a second
  // held is raised once for a press, although the finger stays down through many frames.
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(button->IsHeld());
  // The button is 80 high and reaches up to y = 40, so the finger leaves it well before it is
  // lifted.
  MoveTo(1, {0, 300});
  Frame();
  Up(1);
  Frame();
  // Three presses have ended by now: the first click, the second of the double click and the long
  // one. released counts them all, clicked only the two that ended on the button.
  EXPECT_EQ(released, 3);
  EXPECT_EQ(clicked, 2) << "a release away from the button is no click";

  button->SetIsEnabled(false);
  Tap({0, 0});
  EXPECT_EQ(clicked, 2);
  EXPECT_EQ(sprite->GetColor(), button->disabledColor);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(WidgetTest, WindowsAreAuthoredAsTemplates) {
  // Translates a single key and returns any other unchanged, so "OK" in the caption can only have
  // come through this provider.
  Widgets::SetTextProvider([](std::string_view key) { return key == "ok" ? std::string("OK") : std::string(key); });
  // Written below content/, while Instantiate takes the path relative to that folder. The caption
  // is given a key but no text, and the button no hit box, so both have to be supplied when the
  // template is built.
  folder.Write("content/templates/ui/popup.json", R"({
    "name": "Popup",
    "components": [{"type": "Panel", "fields": {"depth": 20}}, {"type": "ClickCounter"}],
    "children": [
      {"name": "Ok", "position": [0, -100, 0],
       "components": [
         {"type": "Sprite", "fields": {"width": 240, "height": 80, "depth": 2, "color": [0.2, 0.6, 0.2, 1]}},
         {"type": "Button", "fields": {"onClick": [
           {"target": {"object": ""}, "operation": "ClickCounter.Count", "argument": "ok"}]}}],
       "children": [{"name": "Caption", "components": [
         {"type": "Label", "fields": {"key": "ok", "fontSize": 40, "width": 200, "height": 60}}]}]}]})");
  Object* popup = Templates::Instantiate("templates/ui/popup.json", ui);
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->GetComponent<Panel>()->Depth(), 20);
  EXPECT_EQ(popup->Find("Ok/Caption")->GetComponent<Label>()->Text(), "OK");
  EXPECT_EQ(popup->Find("Ok")->GetComponent<Sprite>()->Size(), Vec2(240, 80));
  EXPECT_TRUE(popup->Find("Ok")->GetComponent<HitBox>()) << "a button makes its own hit box";
  // The Ok sprite is 240 x 80 around this point, so the tap also shows that the hit box the button
  // made for itself can be pressed.
  Tap({0, -100});
  EXPECT_EQ(popup->GetComponent<ClickCounter>()->clicks, 1) << "the binding's target is the template's root";
  EXPECT_EQ(popup->GetComponent<ClickCounter>()->last, "ok");
}

/// A root inside `parent` at `at`, fitted to a design screen of `design` pixels.
UIRoot* InnerRoot(Object* parent, const char* name, Vec3 at, Vec2 design) {
  auto* object = Object::Create(name, parent);
  object->SetLocalPosition(at);
  auto* root = object->AddComponent<UIRoot>();
  root->designWidth = design.x;
  root->designHeight = design.y;
  return root;
}

TEST_F(WidgetTest, TheLayoutPassAnchorsEachWidgetToItsNearestRootAsAWidgetAloneDoes) {
  // A root inside the main one, fitted to another design screen and placed elsewhere, with anchored widgets on
  // its own object, below it, and below a second inner root that is destroyed but not yet freed.
  auto* innerRoot = InnerRoot(ui, "Inner", {300, -200, 0}, {1280, 720});
  Object* inner = &innerRoot->GetObject();
  auto* goneRoot = InnerRoot(inner, "Gone", {0, 0, 0}, {640, 360});
  Object* gone = &goneRoot->GetObject();
  struct Case {
    const char* name;
    Object* parent;
    AnchorSide side;
  };
  // Widgets are created in this order, so cases[i] names widgets[i] in the checks below.
  const Case cases[] = {
      {"under the main root", ui, AnchorSide::TopRight},
      {"on the inner root's own object", inner, AnchorSide::BottomLeft},
      {"under the inner root", Object::Create("Row", inner), AnchorSide::Left},
      {"under a destroyed root: the inner one", gone, AnchorSide::Top},
      {"stretched under the inner root", inner, AnchorSide::Stretch},
  };
  std::vector<Widget*> widgets;
  for (const auto& c : cases) {
    auto* widget = Object::Create(c.name, c.parent)->AddComponent<Widget>();
    widget->SetAnchor(c.side, {15, -25});
    widget->SetStretchInsets({10, 20, 30, 40});
    widgets.push_back(widget);
  }
  auto* own = inner->AddComponent<Widget>();
  own->SetAnchor(AnchorSide::Right);
  // Set after the anchor, so the last check of the test starts from a known position.
  own->GetObject().SetLocalPosition({300, -200, 0});
  // Destroys only the root component; the object Gone stays in the tree with its child.
  // Widgets::Update is then called directly, with no frame between, so layout meets a root that is
  // destroyed but not freed and has to pass on to Inner for that child.
  Object::Destroy(goneRoot);
  // The design width grows from 1920 to 2400, so positions worked out for the old shape no longer
  // hold.
  Widgets::SetScreenSize(2400, 1080);
  // A marker that no anchor here produces. A widget the layout pass missed would still carry it
  // and fail the EXPECT_NE below.
  for (auto* widget : widgets) widget->GetObject().SetLocalPosition({1, 2, 3});
  Widgets::Update(kFrame);
  for (std::size_t i = 0; i < widgets.size(); ++i) {
    Vec3 laidOut = widgets[i]->GetObject().LocalPosition();
    Vec2 size = widgets[i]->Size();
    // Works out this one widget by itself. On a widget the pass has just placed it must change
    // nothing, and the comparison is exact, so a change to either calculation has to be made in
    // both.
    widgets[i]->ApplyAnchor();
    EXPECT_EQ(widgets[i]->GetObject().LocalPosition(), laidOut) << cases[i].name;
    EXPECT_EQ(widgets[i]->Size(), size) << cases[i].name;
    EXPECT_NE(laidOut, Vec3(1, 2, 3)) << cases[i].name;
  }
  EXPECT_EQ(inner->LocalPosition(), Vec3(300, -200, 0)) << "a root's own object is not anchored to itself";
}

TEST_F(WidgetTest, TheLayoutKeptBetweenFramesDoesWhatAWalkOfTheWholeTreeDoes) {
  auto* panel = Object::Create("Panel", ui);
  panel->SetLocalPosition({100, 50, 0});
  auto* innerRoot = InnerRoot(ui, "Inner", {300, -200, 0}, {1280, 720});
  Object* inner = &innerRoot->GetObject();
  auto* closed = Object::Create("Closed", ui);
  // The widget anchored below this object has to be left where it is until a later step opens the
  // window.
  closed->SetActive(false);
  std::vector<Widget*> anchored;
  auto anchor = [&](Object* parent, AnchorSide side) {
    auto* widget = Object::Create("Anchored", parent)->AddComponent<Widget>();
    widget->SetAnchor(side, {15, -25});
    anchored.push_back(widget);
  };
  anchor(panel, AnchorSide::TopLeft);
  anchor(inner, AnchorSide::Bottom);
  anchor(closed, AnchorSide::Right);
  anchor(panel, AnchorSide::Left);
  auto* plain = Object::Create("Plain", panel)->AddComponent<Widget>();
  auto* list = Object::Create("List", panel);
  std::vector<Object*> cells;
  for (int i = 0; i < 3; ++i) cells.push_back(Object::Create("Cell", list));
  // Null until one of the steps adds the component, so the loop tests the pointer before it reads
  // the flag.
  Grid* grid = nullptr;
  // A window made in a tree of its own, brought into the HUD's later.
  auto* apart = Object::Create("Apart");
  // Kept out of anchored for now: its tree has no root to anchor it to until a step brings it
  // below the panel.
  auto* apartWidget = Object::Create("Anchored", apart)->AddComponent<Widget>();
  apartWidget->SetAnchor(AnchorSide::BottomRight, {-30, 40});

  // Each step changes something that could make layout data kept from earlier frames wrong. The
  // changes add up and their order matters: later steps use the grid, the opened window and the
  // anchored list as earlier ones left them.
  const std::pair<const char*, std::function<void()>> steps[] = {
      {"nothing changed", [] {}},
      {"an object of another tree switched off and on",
       [&] {
         apart->SetActive(false);
         apart->SetActive(true);
       }},
      {"a window of another tree brought in",
       [&] {
         apart->SetParent(panel, false);
         anchored.push_back(apartWidget);
       }},
      {"the screen changed its shape", [] { Widgets::SetScreenSize(2400, 1080); }},
      {"a parent moved",
       [&] {
         panel->SetLocalPosition({-80, 30, 0});
       }},
      {"a closed window opened", [&] { closed->SetActive(true); }},
      {"a plain widget anchored",
       [&] {
         plain->SetAnchor(AnchorSide::Center, {5, 5});
         anchored.push_back(plain);
       }},
      {"an anchored widget added to an object in the tree",
       [&] {
         // From this step on the panel's own position comes from an anchor too, while other
         // anchored widgets sit below it.
         auto* widget = panel->AddComponent<Widget>();
         widget->SetAnchor(AnchorSide::TopRight, {-200, -100});
         anchored.push_back(widget);
       }},
      {"an anchored widget moved under the inner root", [&] { anchored[0]->GetObject().SetParent(inner, false); }},
      {"the inner root destroyed", [&] { Object::Destroy(innerRoot); }},
      {"the inner root freed", [] {}},
      {"a disabled grid added, asking to lay out",
       [&] {
         // The component is disabled, but a request through repositionNow still has to be carried
         // out.
         grid = list->AddComponent<Grid>();
         grid->SetEnabled(false);
         grid->cellWidth = 70;
         grid->repositionNow = true;
       }},
      {"the grid asked again with a cell closed",
       [&] {
         cells[0]->SetActive(false);
         grid->repositionNow = true;
       }},
      {"the grid asked again after a change of order",
       [&] {
         cells[2]->SetSiblingIndex(0);
         grid->repositionNow = true;
       }},
      {"the window closed again", [&] { closed->SetActive(false); }},
  };
  const Vec3 away{1, 2, 3};
  for (const auto& [name, change] : steps) {
    change();
    // Moves each anchored widget to the marker position, so a correct place left over from the
    // last step cannot hide that the update skipped it.
    for (auto* widget : anchored) widget->GetObject().SetLocalPosition(away);
    std::vector<Vec3> placedBefore;
    for (auto* cell : cells) placedBefore.push_back(cell->LocalPosition());
    // Read before the update, which clears the flag once it has laid out the grid.
    bool asked = grid && grid->repositionNow;
    Widgets::Update(kFrame);
    for (auto* widget : anchored) {
      Vec3 laidOut = widget->GetObject().LocalPosition();
      // Widgets of an inactive window must still be at the marker, and ApplyAnchor is not run on
      // them, since it would move them.
      if (!widget->GetObject().ActiveInHierarchy()) {
        EXPECT_EQ(laidOut, away) << name << ": a closed window's widgets wait";
        continue;
      }
      widget->ApplyAnchor();
      EXPECT_EQ(widget->GetObject().LocalPosition(), laidOut) << name;
      EXPECT_NE(laidOut, away) << name;
    }
    if (asked) {
      EXPECT_FALSE(grid->repositionNow) << name;
      std::vector<Vec3> placed;
      for (auto* cell : cells) placed.push_back(cell->LocalPosition());
      // A direct Reposition must leave the cells where the update put them. The comparison with
      // placedBefore then shows that the update moved at least one cell, so an update that did
      // nothing would not pass.
      grid->Reposition();
      for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->LocalPosition(), placed[i]) << name;
      EXPECT_NE(placed, placedBefore) << name;
    }
    // Runs a whole frame before the next change, which also frees what this step destroyed. That
    // is why the step named "the inner root freed" does nothing itself: the root was pending in
    // the step before and is gone in this one.
    RunFrames(1, kFrame);
  }
}

}  // namespace
}  // namespace engine

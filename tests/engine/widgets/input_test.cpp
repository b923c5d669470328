#include <gtest/gtest.h>

#include "engine/scene/operations.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/button.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/sprite.hpp"
#include "tests/engine/widgets/widget_fixture.hpp"

namespace engine {
namespace {

class ClickCounter : public Component {
 public:
  int clicks = 0;
  std::string last;
  void Count(std::string argument) {
    ++clicks;
    last = std::move(argument);
  }
};
TARNMAIN_COMPONENT(ClickCounter);
TARNMAIN_OPERATION(ClickCounter, Count);

TEST_F(WidgetTest, TheDesignScreenFitsEveryShapeAndIsTwoUnitsHigh) {
  struct Case {
    int width, height;
    Vec2 design;
  };
  for (Case c : {Case{1920, 1080, {1920, 1080}}, Case{1280, 720, {1920, 1080}}, Case{2400, 1080, {2400, 1080}},
                 Case{1440, 1080, {1920, 1440}}, Case{800, 600, {1920, 1440}}}) {
    Widgets::SetScreenSize(c.width, c.height);
    auto* corner = Box("Corner", nullptr, {0, 0}, {100, 50});
    corner->SetPivot(Pivot::TopRight);
    corner->SetAnchor(AnchorSide::TopRight, {-10, -20});
    Frame();
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    EXPECT_EQ(root->ScreenSizeInDesignPixels(), c.design);
    EXPECT_FLOAT_EQ(ui->LocalScale().y, 2.0f / c.design.y);
    Vec3 top = root->ScreenToWorld({0, static_cast<float>(c.height)});
    Vec3 bottom = root->ScreenToWorld({0, 0});
    EXPECT_NEAR(top.y - bottom.y, 2.0f, 1e-5f) << "the screen is 2 world units high";
    // The anchored corner sits 10 and 20 design pixels in from the top-right corner of the window.
    Vec2 screenCorner = root->WorldToScreen(corner->GetObject().Position());
    float density = static_cast<float>(c.height) / c.design.y;
    EXPECT_NEAR(screenCorner.x, static_cast<float>(c.width) - 10 * density, 0.01f);
    EXPECT_NEAR(screenCorner.y, static_cast<float>(c.height) - 20 * density, 0.01f);
    Object::Destroy(&corner->GetObject());
    Frame();
  }
}

TEST_F(WidgetTest, TheTopmostPressableBoxTakesTheTouch) {
  auto* panelObject = Object::Create("Popup", ui);
  auto* popup = panelObject->AddComponent<Panel>();
  popup->SetDepth(10);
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
  high->GetObject().GetComponent<HitBox>()->SetEnabled(false);
  Tap({-80, 0});
  EXPECT_EQ(low->Count("click"), 3) << "a switched-off box lets the touch through";
  EXPECT_EQ(high->Count("click"), 1);
  sibling->GetObject().GetComponent<Widget>()->SetAlpha(0.5f);
  panelObject->GetComponent<Panel>()->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(sibling->GetObject().GetComponent<Widget>()->FinalAlpha(), 0.25f) << "alpha multiplies down";
}

TEST_F(WidgetTest, AmongBoxesOfOneDepthTheLaterInTheTreeTakesTheTouch) {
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
    int before = c.takes->Count("click");
    Tap(c.at);
    EXPECT_EQ(c.takes->Count("click"), before + 1) << c.why;
  }
  EXPECT_EQ(parent->Count("click") + child->Count("click") + later->Count("click"), 4);
}

TEST_F(WidgetTest, ClippingCutsPresses) {
  auto* listObject = Object::Create("List", ui);
  auto* list = listObject->AddComponent<Panel>();
  list->SetClipping(true);
  list->SetClipSize({300, 300});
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
  auto pointer = Widgets::CurrentPointer();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(pointer->pressed.Get(), &stick->GetObject());
  EXPECT_TRUE(Widgets::IsPressed(stick->GetObject()));
  MoveTo(3, {200, 100});  // far outside the widget
  Frame();
  EXPECT_EQ(pointer->position, At({200, 100})) << "the kept record follows the finger";
  EXPECT_EQ(pointer->totalDelta, Vec2(800, 400));
  EXPECT_EQ(pointer->hovered.Get(), nullptr);
  EXPECT_TRUE(pointer->dragging);
  EXPECT_GE(stick->Count("drag"), 1);
  Up(3);
  Frame();
  EXPECT_FALSE(pointer->down);
  EXPECT_EQ(stick->calls.back(), "dragend");
  EXPECT_EQ(stick->Count("release"), 1) << "the release reaches the pressed widget wherever it happens";
  EXPECT_EQ(stick->Count("click"), 0);
}

TEST_F(WidgetTest, FingersAreIndependentAndTheOriginIsBottomLeft) {
  auto* left = Box("Left", nullptr, {-500, 0}, {200, 200})->GetObject().AddComponent<CallRecorder>();
  auto* right = Box("Right", nullptr, {500, 0}, {200, 200})->GetObject().AddComponent<CallRecorder>();
  fingers.push_back({1, {460, 540}, true, false});   // (-500, 0) from the centre
  fingers.push_back({2, {1460, 540}, true, false});  // (500, 0)
  Frame();
  EXPECT_EQ(left->Count("press"), 1);
  EXPECT_EQ(right->Count("press"), 1);
  EXPECT_EQ(Widgets::Pointers().size(), 2u);
  Up(2);
  Frame();
  EXPECT_EQ(right->Count("click"), 1);
  EXPECT_EQ(left->Count("release"), 0);
  Up(1);
  Frame();
  EXPECT_EQ(left->Count("click"), 1);
  auto* bottom = Box("Bottom", nullptr, {0, -490}, {100, 100})->GetObject().AddComponent<CallRecorder>();
  fingers.push_back({4, {960, 50}, true, false});
  Frame();
  EXPECT_EQ(bottom->Count("press"), 1) << "y = 50 is near the bottom of the screen";
}

TEST_F(WidgetTest, TheEventCameraStartsDisabled) {
  Object* other = Object::Create("Other");
  auto* otherRoot = other->AddComponent<UIRoot>();
  EXPECT_FALSE(otherRoot->EventsEnabled());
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
  OperationBinding binding;
  binding.target = Ref<Object>(window);
  binding.operation = "ClickCounter.Count";
  binding.argument = "2";
  button->onClick.push_back(binding);
  int clicked = 0, held = 0, doubled = 0, released = 0;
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
  EXPECT_EQ(held, 1);
  EXPECT_TRUE(button->IsHeld());
  MoveTo(1, {0, 300});
  Frame();
  Up(1);
  Frame();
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
  Widgets::SetTextProvider([](std::string_view key) { return key == "ok" ? std::string("OK") : std::string(key); });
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
  Tap({0, -100});
  EXPECT_EQ(popup->GetComponent<ClickCounter>()->clicks, 1) << "the binding's target is the template's root";
  EXPECT_EQ(popup->GetComponent<ClickCounter>()->last, "ok");
}

}  // namespace
}  // namespace engine

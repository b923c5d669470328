#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

/// A UI root on a 1920 x 1080 screen with its events on, and fingers the test moves frame by frame.
class WidgetTest : public SceneTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    SceneTest::SetUp();
    engine::Widgets::SetScreenSize(1920, 1080);
    engine::Widgets::SetTextProvider(nullptr);
    engine::Widgets::FeedPointers({});
    ui = engine::Object::Create("UI");
    root = ui->AddComponent<engine::UIRoot>();
    root->SetEventsEnabled(true);
    Frame();
  }
  void TearDown() override {
    fingers.clear();
    engine::Widgets::FeedPointers({});
    engine::Widgets::Update(kFrame);
    engine::Tweens::KillAll();
    SceneTest::TearDown();
  }

  /// One frame of the toolkit and the tweens (the scene's frame calls too).
  void Frame(float seconds = kFrame) {
    engine::Widgets::FeedPointers(fingers);
    engine::Widgets::Update(seconds);
    engine::Tweens::Update(seconds, seconds);
    RunFrames(1, seconds);
  }
  void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }

  /// A pressable widget of `size` design pixels at `position` (relative to the screen's centre).
  template <class W = engine::Widget>
  W* Box(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size, int depth = 0) {
    auto* object = engine::Object::Create(name, parent ? parent : ui);
    object->SetLocalPosition({position.x, position.y, 0});
    auto* widget = object->AddComponent<W>();
    widget->SetSize(size);
    widget->SetDepth(depth);
    object->AddComponent<engine::HitBox>();
    return widget;
  }

  /// The screen point of a design position on a 1920 x 1080 screen.
  static engine::Vec2 At(engine::Vec2 design) { return design + engine::Vec2(960, 540); }

  void Down(int id, engine::Vec2 design, bool mouse = false) {
    Up(id);
    fingers.push_back({id, At(design), true, mouse});
  }
  void MoveTo(int id, engine::Vec2 design) {
    for (auto& f : fingers)
      if (f.id == id) f.position = At(design);
  }
  void Up(int id) {
    std::erase_if(fingers, [id](const engine::PointerSample& f) { return f.id == id; });
  }
  /// Press and release at a point, a frame each.
  void Tap(engine::Vec2 design) {
    Down(1, design);
    Frame();
    Up(1);
    Frame();
  }

  engine::Object* ui = nullptr;
  engine::UIRoot* root = nullptr;
  std::vector<engine::PointerSample> fingers;
};

/// Records the pointer calls its object gets.
class CallRecorder : public engine::Component, public engine::PointerHandler {
 public:
  std::vector<std::string> calls;
  void OnPress(bool pressed) override { calls.push_back(pressed ? "press" : "release"); }
  void OnClick() override { calls.push_back("click"); }
  void OnDoubleClick() override { calls.push_back("double"); }
  void OnDragStart() override { calls.push_back("dragstart"); }
  void OnDrag(const engine::Vec2&) override { calls.push_back("drag"); }
  void OnDragEnd() override { calls.push_back("dragend"); }
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
};

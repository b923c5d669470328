#pragma once
#include <string>
#include <vector>

#include "engine/scene/object.hpp"
#include "engine/tween/tween.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/texts/localization_storage.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "tests/game/support/game_fixture.hpp"

/// The window manager on a UI root of a 1920 x 1080 screen, with a window list of the test's own templates and
/// fingers the test moves frame by frame. Texts are their keys unless the test gives the table some.
class UiTest : public GameTest {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    GameTest::SetUp();
    // The tweens advance in the frame's own tween step, as in the game: a test that installed them before must
    // not make them run twice a frame here.
    engine::Tweens::Install();
    engine::Widgets::SetScreenSize(1920, 1080);
    engine::Widgets::FeedPointers({});
    engine::Widgets::SetTextProvider([](std::string_view key) { return AppHelper::Localization()->Text(key); });
    ui = UISingleton::Current();
    root = ui->GetObject().AddComponent<engine::UIRoot>();
    root->SetEventsEnabled(true);
    UISingleton::uiCollector = std::make_shared<UICollector>();
    UISingleton::uiCollector->windows.resize(kWindowCount);
  }

  void TearDown() override {
    fingers.clear();
    engine::Widgets::FeedPointers({});
    engine::Widgets::Update(kFrame);
    engine::Tweens::KillAll();
    UISingleton::uiCollector = nullptr;
    engine::Widgets::SetTextProvider(nullptr);
    GameTest::TearDown();
  }

  /// Writes a window template and puts it at the window's place in the list.
  void Window(UIWindowEnum id, const std::string& json) {
    std::string path = "templates/ui/test_" + std::to_string(static_cast<int>(id)) + ".json";
    folder.Write("content/" + path, json);
    UISingleton::uiCollector->windows[static_cast<int>(id)] = path;
  }

  /// Texts for keys, in the default language.
  void Texts(const std::vector<std::pair<std::string, std::string>>& texts) {
    auto& table = *app->localization;
    table.languages.resize(1);
    for (auto& [key, text] : texts) {
      table.keys.push_back(key);
      table.languages[0].Value.push_back(text);
    }
    table.GenerateLib(0);
  }

  /// One frame of the widgets, then of the scene with its tweens.
  void Frame(float seconds = kFrame) {
    engine::Widgets::FeedPointers(fingers);
    engine::Widgets::Update(seconds);
    RunFrames(1, seconds);
  }
  void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) Frame(seconds);
  }
  void RunFrames(int count, float seconds) {
    for (int i = 0; i < count; ++i) engine::SceneLoop::RunFrame(seconds);
  }

  /// The screen point of a design position (from the screen's centre).
  static engine::Vec2 At(engine::Vec2 design) { return design + engine::Vec2(960, 540); }
  void Down(engine::Vec2 design) { fingers = {{1, At(design), true, false}}; }
  void MoveTo(engine::Vec2 design) { fingers.front().position = At(design); }
  void Up() { fingers.clear(); }
  void Tap(engine::Vec2 design) {
    Down(design);
    Frame();
    Up();
    Frame();
  }

  UISingleton* ui = nullptr;
  engine::UIRoot* root = nullptr;
  std::vector<engine::PointerSample> fingers;
};

/*
 * Drives a settings window built from a JSON template and checks that choices made in it reach
 * PlayerEntity::LocalConfig, the engine's frame rate and the stored record. The fixture registers
 * the template, shows the window and keeps its graphics page; the tests then raise button events
 * or call window methods directly, without simulated touches. The window and the tests meet in the
 * static LocalConfig record, which the tests read back after each action.
 */
#include <gtest/gtest.h>

#include "engine/render/quality.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace {

// Builds a JSON array of references: Buttons("C", 2) names Page/C0 and Page/C1. The names must
// match the nodes that ButtonNodes makes for the same group and count.
std::string Buttons(const char* group, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::string(i ? ", " : "") + R"({"object": "Page/)" + group + std::to_string(i) +
            R"(", "component": "SimpleTextButton"})";
  return "[" + text + "]";
}

// Each node starts with a comma, so the text has to follow an existing child; the template's
// "Spare" node is there for that.
std::string ButtonNodes(const char* group, int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::string(", ") + R"({"name": ")" + group + std::to_string(i) +
            R"(", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]})";
  return text;
}

class SettingsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Window(UIWindowEnum::SettingsWindow,
           std::string(R"({"name": "Settings", "components": [{"type": "SettingsWindow", "fields": {"WindowEnum": 22,
             "contextTabs": [{"object": "Page"}],
             "firstTabsFromTree": [{"object": "Tabs", "component": "ContextButtonsSwitcher"}],
             "contextSwitchers": [{"object": "Tabs", "component": "ContextButtonsSwitcher"}]}}],
           "children": [
             {"name": "Tabs", "components": [{"type": "ContextButtonsSwitcher", "fields": {
               "simpleTextButtons": [{"object": "Tabs/T", "component": "SimpleTextButton"}],
               "contextTabs": [{"object": "Page"}]}}],
              "children": [{"name": "T", "components": [{"type": "Sprite"}, {"type": "SimpleTextButton"}]}]},
             {"name": "Page", "components": [{"type": "Widget"}, {"type": "QualityLevelTab", "fields": {
               "qualityFPSButtons": )") +
               Buttons("F", 4) + R"(, "cameraRender": )" + Buttons("C", 2) + R"(, "screenResolutionButtons": )" +
               Buttons("R", 4) + R"(}}], "children": [{"name": "Spare"})" + ButtonNodes("F", 4) + ButtonNodes("C", 2) +
               ButtonNodes("R", 4) + "]}]}");
    settings = ui->ShowPopUp<SettingsWindow>();
    ASSERT_TRUE(settings);
    // The list holds a more general tab type, so the cast also proves that "Page" resolved to the
    // quality tab.
    page = dynamic_cast<QualityLevelTab*>(settings->contextTabs[0].Get());
    ASSERT_TRUE(page);
  }
  /// The index of the marked button of a group, or -1.
  static int Marked(const std::vector<engine::Ref<SimpleTextButton>>& group) {
    // A marked button is one whose collider is off. If several were off, the highest index would
    // be returned.
    int marked = -1;
    for (std::size_t i = 0; i < group.size(); ++i)
      if (!group[i]->buttonCollider->Enabled()) marked = static_cast<int>(i);
    return marked;
  }
  SettingsWindow* settings = nullptr;
  QualityLevelTab* page = nullptr;
};

TEST_F(SettingsTest, TheGraphicsPageMarksWhatIsSetAndStoresWhatIsChosen) {
  page->qualityFPSButtons[2]->Pressed.Raise(page->qualityFPSButtons[2]->callBackObject);
  EXPECT_EQ(PlayerEntity::LocalConfig->CountMaxFps, 45);
  EXPECT_EQ(engine::Quality::TargetFrameRate(), 45);
  EXPECT_EQ(Marked(page->qualityFPSButtons), 2);
  // The rate changes behind the page's back while the record still says 45. Were the marks taken
  // from the record, button 2 would stay marked.
  engine::Quality::SetTargetFrameRate(50);
  page->SetEnable(true);
  EXPECT_EQ(Marked(page->qualityFPSButtons), -1) << "a rate the page does not offer marks none";

  struct Case {
    int button, stored;
  };
  // Button and stored value run opposite ways. Trying both means at least one press has to change
  // the record, whatever it held before.
  for (auto [button, stored] : {Case{1, 0}, Case{0, 1}}) {
    page->cameraRender[button]->Pressed.Raise(page->cameraRender[button]->callBackObject);
    EXPECT_EQ(PlayerEntity::LocalConfig->CameraRender, stored) << "camera button " << button;
    EXPECT_EQ(Marked(page->cameraRender), button);
  }
  page->screenResolutionButtons[3]->Pressed.Raise(3);
  EXPECT_EQ(PlayerEntity::LocalConfig->Resolution, 3);
  EXPECT_EQ(Marked(page->screenResolutionButtons), 3);
}

TEST_F(SettingsTest, VolumesGoToTheirFieldsAndAnUnknownTypeToNone) {
  auto& config = *PlayerEntity::LocalConfig;
  // Equal starting values make a write to the wrong field show up in the checks below.
  config.sfxVolume = config.musicVolume = config.ambientVolume = config.interfaceVolume = 1;
  settings->ChangeVolume(1, 0.3f);
  settings->ChangeVolume(3, 0.6f);
  settings->ChangeVolume(7, 0.1f);
  EXPECT_EQ(config.musicVolume, 0.3f);
  EXPECT_EQ(config.interfaceVolume, 0.6f);
  EXPECT_EQ(config.sfxVolume, 1);
  EXPECT_EQ(config.ambientVolume, 1);
}

TEST_F(SettingsTest, EachOpeningShowsTheFirstPageAndEachClosingSavesTheSettings) {
  settings->Close();
  // The page is switched off by hand so that ShowFirstTab has to turn it on again.
  page->SetEnable(false);
  settings->ShowFirstTab();
  EXPECT_TRUE(page->Active);
  PlayerEntity::LocalConfig->TimeTextSpeed = 0.7f;
  settings->Close();
  // This value exists in memory alone. Getting 0.7 back after the load proves that it came from
  // what Close stored.
  PlayerEntity::LocalConfig->TimeTextSpeed = 0.2f;
  PlayerEntity::LoadPlayerLocalConfigs();
  EXPECT_EQ(PlayerEntity::LocalConfig->TimeTextSpeed, 0.7f) << "closing stored the record";
}

}  // namespace

/*
 * Checks bindings that come from the content folder: read by Input::Install, loaded by path, and
 * examined by the content checker. Each test writes the file it needs into the scratch folder, or
 * leaves it out.
 */
#include "engine/assets/content_checks.hpp"
#include "tests/engine/input/input_fixture.hpp"

using namespace engine;

namespace {

class InputInstallTest : public InputTest {};

}  // namespace

TEST_F(InputInstallTest, TheLoopRefreshesInputWithTheBindingsOfTheContent) {
  folder.Write("content/input/bindings.json",
               R"({"axes": [{"name": "Go", "positive": "w", "sensitivity": 1000, "gravity": 1000}]})");
  Input::Install();
  InputScript script;
  // Events before the first At fall on frame 0. The single frame run first sees the press, and the
  // next two, frames 1 and 2, reach the release.
  script.KeyDown(KeyCode::W).At(2).KeyUp(KeyCode::W);
  Input::Play(script);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::GetAxis("Go"), 1);
  RunFrames(2);
  EXPECT_EQ(Input::GetAxis("Go"), 0);
  EXPECT_FALSE(Input::ScriptRunning());
}

TEST_F(InputInstallTest, MissingBindingsAreAnErrorNamingTheFile) {
  expectedErrors = 1;
  EXPECT_FALSE(Input::LoadBindings("input/absent.json"));
}

TEST_F(InputInstallTest, TheContentCheckerReadsTheBindings) {
  // Runs the one rule on a new report, so findings do not carry over between calls.
  auto check = [] {
    json::Report report;
    for (auto& rule : ContentChecks::All())
      if (rule.name == "InputBindings") rule.check(report);
    return report.Text();
  };
  EXPECT_NE(check().find("input/bindings.json: the input bindings are missing"), std::string::npos) << check();
  folder.Write("content/input/bindings.json", R"({"buttons": [{"button": 3, "keys": ["space bar"]}]})");
  EXPECT_NE(check().find("buttons[0].keys[0]"), std::string::npos) << check();
  folder.Write("content/input/bindings.json", R"({"buttons": [{"button": 3, "keys": ["space"]}]})");
  EXPECT_EQ(check(), "");
}

// The content checker on small content folders: what goes wrong while a template is built fails the check.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/template.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tools/content/content_checker.hpp"

namespace {

struct Checked {
  bool ok = false;
  std::string text;
};

/// Checks the folder's content with the shipped input bindings, which a rule always asks for.
Checked Check(const testing_support::ScratchFolder& folder) {
  std::filesystem::create_directories(folder.Path() / "content/input");
  std::filesystem::copy_file(std::string(TARNMAIN_CONTENT_DIR) + "/input/bindings.json",
                             folder / "content/input/bindings.json");
  engine::Templates::ClearCache();
  engine::json::Report report;
  content_tool::CheckFolder(folder / "content", folder / "generated", report);
  return {report.Ok(), report.Text()};
}

TEST(ContentChecker, AnErrorLoggedWhileATemplateIsBuiltFailsTheCheckAndNamesTheFile) {
  testing_support::ScratchFolder folder;
  folder.Write(
      "content/templates/statue.json",
      R"({"name": "Statue", "components": [{"type": "ModelInstance", "fields": {"model": "world/statue.glb"}}]})");
  auto checked = Check(folder);
  EXPECT_FALSE(checked.ok);
  EXPECT_NE(checked.text.find("templates/statue.json"), std::string::npos) << checked.text;
  EXPECT_NE(checked.text.find("world/statue.glb"), std::string::npos) << checked.text;
}

TEST(ContentChecker, AKeyGivenTwiceInOneObjectFailsTheCheck) {
  testing_support::ScratchFolder folder;
  // The parser keeps the second "children" and loses the first child without a word.
  folder.Write("content/templates/brazier.json",
               R"({"name": "Brazier", "children": [{"name": "Fire"}], "layer": 0, "children": [{"name": "Bowl"}]})");
  // The same key in two objects, or in an object and the one inside it, is sound.
  folder.Write("content/templates/pair.json",
               R"({"name": "Pair", "children": [{"name": "One", "children": [{"name": "Two"}]}]})");
  auto checked = Check(folder);
  EXPECT_FALSE(checked.ok);
  EXPECT_NE(checked.text.find("templates/brazier.json"), std::string::npos) << checked.text;
  EXPECT_NE(checked.text.find("\"children\" twice"), std::string::npos) << checked.text;
  EXPECT_EQ(checked.text.find("templates/pair.json"), std::string::npos) << checked.text;
}

TEST(ContentChecker, SoundTemplatesPass) {
  testing_support::ScratchFolder folder;
  folder.Write("content/templates/empty.json", R"({"name": "Empty", "children": [{"name": "Child"}]})");
  auto checked = Check(folder);
  EXPECT_TRUE(checked.ok) << checked.text;
}

}  // namespace

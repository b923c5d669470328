// The authored stacking of windows that can be open at once: a window drawn over another also takes its touches
// first, so a lesson that lies over the windows another lesson points into hides and blocks what the player must tap.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

/// The depth of the panel at the root of a window's template under content/templates.
int RootDepth(const std::string& path) {
  std::ifstream file(std::string(TARNMAIN_CONTENT_DIR) + "/templates/" + path);
  EXPECT_TRUE(file) << path;
  if (!file) return -1;
  auto root = nlohmann::json::parse(file);
  for (const auto& component : root["components"])
    if (component.value("type", "") == "Panel") return component["fields"].value("depth", 0);
  ADD_FAILURE() << path << " has no panel at its root";
  return -1;
}

TEST(WindowDepths, TheFightLessonLiesUnderWhatTheItemLessonShowsAndOverTheHud) {
  const int fight = RootDepth("ui/hud/fight_tutorial_pop_up.json");
  // A foe that challenges a new hero beside the first loot opens the fight lesson while the item lesson walks the
  // player through the loot preview and the inventory.
  for (const char* above :
       {"ui/items/tutorial_pop_up.json", "ui/items/pop_up_loot_preview.json", "ui/items/inventory_pop_up.json"})
    EXPECT_LT(fight, RootDepth(above)) << above;
  EXPECT_GT(fight, RootDepth("ui/hud/game_play_window.json")) << "the lesson covers the controls it explains";
}

}  // namespace

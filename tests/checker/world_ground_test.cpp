// The ground rule on a small world: a point over the baked ground passes; one beside it or high above it is named.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/template.hpp"
#include "tests/support/scratch_folder.hpp"
#include "tools/content/content_checker.hpp"

namespace {

// Builds small worlds of box colliders in a scratch folder, has CheckFolder judge the positions
// that the data files name, and searches the report for each of them. Points that must pass stand
// beside points that must fail, so a rule that named everything would fail the tests too. Each
// test clears the shared template cache first, so nothing built for another folder carries over.
TEST(ContentCheckerGround, NamesEachWorldPointWithoutGroundAndNavigationMeshUnderIt) {
  testing_support::ScratchFolder folder;
  // The ground is 1 thick and centred at -0.5, so its top is at height 0, and it reaches from -10
  // to 10 in x and z. The step comes in only through a template inside a child object, 30 away in
  // z.
  folder.Write("content/scenes/Plot.json", R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Ledge", "children": [{"name": "Step", "position": [0, 0, 30], "template": "templates/step.json"}]}]})");
  // Height 2 around a centre of 1 puts the top of the step at 2.
  folder.Write("content/templates/step.json", R"({"name": "Step", "components": [
    {"type": "BoxCollider", "fields": {"size": [8, 2, 8], "center": [0, 1, 0]}}]})");
  // Key 1 is 1.2 over the ground and key 4 is 1.2 over the step (3.2 - 2), so both pass. Key 2 is
  // at x = 50, far past the edge at 10, and key 3 hangs 7 above the ground. Smith at z = 14 stands
  // in the gap between the ground, which ends at 10, and the step, which begins at 26.
  folder.Write("content/data/worlds.json", R"({"TeleportPointData": [
    {"world": 0, "key": 1, "position": [1, 1.2, 1]},
    {"world": 0, "key": 2, "position": [50, 1.2, 0]},
    {"world": 0, "key": 3, "position": [-2, 7, 2]},
    {"world": 0, "key": 4, "position": [0, 3.2, 30]}],
    "worldBuilds": [{"MasterScene": "Plot", "pointsForPlayerJoin": [[3, 1, -3]],
      "entityEntry": [{"guid": "Smith", "position": [0, 0, 14]}]}]})");
  engine::Templates::ClearCache();
  engine::json::Report report;
  content_tool::CheckFolder(folder / "content", folder / "generated", report);
  const std::string text = report.Text();
  auto named = [&](const std::string& place) {
    for (auto& problem : report.Problems()) {
      const std::string line = problem.Text();
      // The wording is matched as well as the place, so a problem of another kind at the same
      // place does not count.
      if (line.find(place + ": ") != std::string::npos &&
          line.find("no ground with navigation mesh under it") != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_FALSE(named("TeleportPointData[0]")) << text;
  EXPECT_TRUE(named("TeleportPointData[1]")) << "beside the ground\n" << text;
  EXPECT_TRUE(named("TeleportPointData[2]")) << "high above it\n" << text;
  EXPECT_FALSE(named("TeleportPointData[3]")) << "on the step a template brings\n" << text;
  EXPECT_FALSE(named("worldBuilds[0].pointsForPlayerJoin[0]")) << text;
  EXPECT_TRUE(named("worldBuilds[0].entityEntry[0] (Smith)")) << text;
}

// The rise spans heights -0.2 to 4 (centre 1.9, size 4.2) and the bridge 3.5 to 4.5. A point at
// 0.1 is thus inside the first but in the open under the second, which shows that having something
// overhead is not enough to count as buried.
TEST(ContentCheckerGround, NamesALayoutsSpawnOrPatrolPointBuriedInARise) {
  testing_support::ScratchFolder folder;
  // The rise is a closed box standing on the ground: the bake finds open floor inside it, where no one can stand.
  folder.Write("content/scenes/Plot.json", R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Rise", "position": [5, 0, 5], "components": [
      {"type": "BoxCollider", "fields": {"size": [6, 4.2, 6], "center": [0, 1.9, 0]}}]},
    {"name": "Bridge", "position": [-5, 0, -5], "components": [
      {"type": "BoxCollider", "fields": {"size": [6, 1, 6], "center": [0, 4, 0]}}]}]})");
  folder.Write("content/data/worlds.json", R"({"TeleportPointData": [],
    "worldBuilds": [{"MasterScene": "Plot", "trackEntities": true, "sceneBuildEntities": 0}]})");
  // The first wolf is inside the rise, the second 0.1 above its top, the third below the bridge.
  // Patrols are listed by wolf, so PatrolPoints[1] is the second wolf's route: its first point is
  // on top, its second, at 0.1, inside.
  folder.Write("content/data/npc_layouts.json", R"({"NPCBdata": [{"NPCKey": ["Wolf", "Wolf", "Wolf"],
    "npcPosition": [{"_P": [5, 0.1, 5]}, {"_P": [5, 4.1, 5]}, {"_P": [-5, 0.1, -5]}],
    "PatrolPoints": [{"PatrolPoints": []}, {"PatrolPoints": [[5, 4.1, 6], [6, 0.1, 6]]}, {"PatrolPoints": []}]}]})");
  engine::Templates::ClearCache();
  engine::json::Report report;
  content_tool::CheckFolder(folder / "content", folder / "generated", report);
  const std::string text = report.Text();
  auto buried = [&](const std::string& place) {
    for (auto& problem : report.Problems()) {
      const std::string line = problem.Text();
      if (line.find("data/npc_layouts.json") != std::string::npos && line.find(place + ": ") != std::string::npos &&
          line.find("lies under the ground") != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_TRUE(buried("NPCBdata[0].npcPosition[0]")) << "inside the rise\n" << text;
  EXPECT_FALSE(buried("NPCBdata[0].npcPosition[1]")) << "on top of it\n" << text;
  EXPECT_FALSE(buried("NPCBdata[0].npcPosition[2]")) << "under a bridge\n" << text;
  EXPECT_FALSE(buried("NPCBdata[0].PatrolPoints[1][0]")) << text;
  EXPECT_TRUE(buried("NPCBdata[0].PatrolPoints[1][1]")) << "a patrol through the rise\n" << text;
}

TEST(ContentCheckerGround, NamesEachChestThatFloatsOverTheGroundOrSinksIntoIt) {
  testing_support::ScratchFolder folder;
  folder.Write("content/scenes/Plot.json", R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
    {"name": "Step", "position": [0, 0, 30], "components": [
      {"type": "BoxCollider", "fields": {"size": [8, 2, 8], "center": [0, 1, 0]}}]}]})");
  folder.Write("content/data/worlds.json", R"({"TeleportPointData": [],
    "worldBuilds": [{"MasterScene": "Plot", "trackBoxes": true, "sceneBuildBoxes": 0}]})");
  // A chest's position is compared with the surface below it: bc1 at 0 and bc3 at 2 match the tops
  // of the ground and the step, bc2 is 1.3 too high and bc4 is 1 too low.
  folder.Write("content/data/boxes.json", R"({"worldOfBoxes": [{"intBoxContainers": [
    {"Type": 0, "sKey": "bc1", "position": [2, 0, 2]},
    {"Type": 0, "sKey": "bc2", "position": [2, 1.3, -2]},
    {"Type": 1, "sKey": "bc3", "position": [0, 2, 30]},
    {"Type": 1, "sKey": "bc4", "position": [-3, -1, 3]}]}]})");
  engine::Templates::ClearCache();
  engine::json::Report report;
  content_tool::CheckFolder(folder / "content", folder / "generated", report);
  const std::string text = report.Text();
  auto named = [&](const std::string& key) {
    for (auto& problem : report.Problems()) {
      const std::string line = problem.Text();
      // Chests are found by their key in brackets, whatever their index, and any problem reported
      // for that chest counts.
      if (line.find("data/boxes.json") != std::string::npos && line.find("(" + key + "): ") != std::string::npos)
        return true;
    }
    return false;
  };
  EXPECT_FALSE(named("bc1")) << "on the ground\n" << text;
  EXPECT_TRUE(named("bc2")) << "over it\n" << text;
  EXPECT_FALSE(named("bc3")) << "on the step\n" << text;
  EXPECT_TRUE(named("bc4")) << "sunk into it\n" << text;
}

}  // namespace

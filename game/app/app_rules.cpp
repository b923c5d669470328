// What the start-up, the scene loader and the world flow rely on in the authored content.
#include <fmt/core.h>

#include <string>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/assets/json_nodes.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/world/worlds_data.hpp"

namespace {

using engine::json::Report;

// Adds a finding and returns, so one run can list several missing files.
void NeedFile(Report& report, const std::string& file, const std::string& place, const std::string& path) {
  if (!engine::Content::Exists(path)) report.Add(file, place, fmt::format("{} is missing", path));
}

void CheckWorlds(Report& report) {
  const char* file = "data/worlds.json";
  if (!engine::Content::Exists(file)) return;
  std::string error;
  auto text = engine::Content::Read(file, &error);
  WorldsData worlds;
  // A file that cannot be read as a `WorldsData` ends the check here; the reader was given the
  // same report for its findings.
  if (!text || !engine::json::Read(worlds, *text, file, report)) return;
  if (worlds.sharedScenePool.size() < 3) return;  // the catalog rules name this
  for (std::size_t i = 0; i < worlds.sharedScenePool.size(); ++i)
    NeedFile(report, file, fmt::format("sharedScenePool[{}]", i), "scenes/" + worlds.sharedScenePool[i] + ".json");
  for (std::size_t w = 0; w < worlds.worldBuilds.size(); ++w) {
    const WorldBuild& world = worlds.worldBuilds[w];
    std::string place = fmt::format("worldBuilds[{}]", w);
    NeedFile(report, file, place + ".MasterScene", "scenes/" + world.MasterScene + ".json");
    if (world.sceneConfigRenderSettings.empty()) report.Add(file, place, "a world needs its render settings");
    for (std::size_t l = 0; l < world.sceneConfigRenderSettings.size(); ++l) {
      const std::string& sky = world.sceneConfigRenderSettings[l].skybox;
      // An empty skybox name is allowed and needs no file.
      if (sky.empty()) continue;
      // A name without a slash is a material: "Dusk" is looked up as materials/Dusk.json. A name
      // with a slash, such as "sky/Dusk.png", is taken as a content path unchanged.
      NeedFile(report, file, fmt::format("{}.sceneConfigRenderSettings[{}].skybox", place, l),
               sky.find('/') == std::string::npos ? "materials/" + sky + ".json" : sky);
    }
  }
}

void CheckLoader(Report& report) {
  const char* file = "scenes/LoaderMain.json";
  if (!engine::Content::Exists(file)) return;
  std::string error;
  auto text = engine::Content::Read(file, &error);
  if (!text) return;
  // Parsing with exceptions off yields a discarded value for malformed text, which is not an
  // object, so the next line leaves quietly.
  auto root = engine::json::Node::parse(*text, nullptr, false);
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) return;  // the scene check says
  for (const auto& object : root["objects"]) {
    if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
    for (const auto& component : object["components"]) {
      if (!component.is_object() || component.value("type", std::string()) != "AppHelper") continue;
      // Null stands for a component without the field, which is reported like a list of the wrong
      // length.
      const auto* references = component.contains("fields") && component["fields"].contains("storageReferences")
                                   ? &component["fields"]["storageReferences"]
                                   : nullptr;
      // Stricter than `AppHelper::Start`, which refuses only a list that is too short: here 20
      // references are a finding as well.
      if (!references || !references->is_array() ||
          references->size() != static_cast<std::size_t>(AppHelper::kAssetCount)) {
        report.Add(file, "AppHelper.storageReferences",
                   fmt::format("the start-up loads {} data assets in their order", AppHelper::kAssetCount));
        continue;
      }
      // Entries that are not strings are passed over, as they give no path to look up.
      for (std::size_t i = 0; i < references->size(); ++i)
        if ((*references)[i].is_string())
          NeedFile(report, file, fmt::format("AppHelper.storageReferences[{}]", i),
                   "data/" + (*references)[i].get<std::string>() + ".json");
    }
  }
}

// The two checks are independent: an early return from the first does not keep the second from
// running.
void Check(Report& report) {
  CheckWorlds(report);
  CheckLoader(report);
}

}  // namespace

TARNMAIN_CONTENT_CHECK(StartUpAndWorlds, Check);

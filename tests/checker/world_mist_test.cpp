// The mist, smoke and storms of the authored templates: a wide puff blends over what lies behind it. The default
// particle material adds its colour to the picture, which suits sparks and flames; puffs a metre or more across,
// dozens of them at once around the player, would add up to a white-out instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kContent = TARNMAIN_CONTENT_DIR;

json LoadJson(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return json::parse(stream, nullptr, false);
}

/// Calls `visit` with every particle system's fields in a template, and the name of the object that holds it.
void ParticleSystems(const json& node, const std::string& holder,
                     const std::function<void(const std::string&, const json&)>& visit) {
  if (node.is_array()) {
    for (auto& each : node) ParticleSystems(each, holder, visit);
    return;
  }
  if (!node.is_object()) return;
  std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : holder;
  if (node.contains("type") && node["type"] == "ParticleSystem" && node.contains("fields"))
    visit(holder, node["fields"]);
  for (auto& each : node) ParticleSystems(each, name, visit);
}

TEST(WorldMist, EveryWidePuffBlendsOverTheViewInsteadOfBrighteningIt) {
  int wide = 0;
  for (auto& entry : fs::recursive_directory_iterator(kContent / "templates")) {
    if (entry.path().extension() != ".json") continue;
    json root = LoadJson(entry.path());
    ASSERT_FALSE(root.is_discarded()) << entry.path();
    ParticleSystems(root, "", [&](const std::string& holder, const json& fields) {
      float size = std::max(fields.value("sizeMin", 0.0f), fields.value("sizeMax", 0.0f));
      if (size < 1) return;
      ++wide;
      std::string where = entry.path().lexically_relative(kContent).string() + " " + holder;
      const json materials = fields.value("materials", json::array());
      ASSERT_FALSE(materials.empty()) << where << ": wide puffs drawn with the adding default material";
      for (auto& path : materials) {
        json material = LoadJson(kContent / path.get<std::string>());
        ASSERT_FALSE(material.is_discarded()) << where << ": " << path;
        EXPECT_EQ(material.value("blend", std::string()), "Transparent") << where << ": " << path << " does not blend";
      }
    });
  }
  EXPECT_GT(wide, 0) << "no wide puffs under " << kContent / "templates";
}

}  // namespace

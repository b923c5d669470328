// The triangle budget of a figure: a humanoid body in each outfit (a helmet may hide the hair or the whole head),
// with the heaviest hair where it shows, the heaviest head special and the heaviest weapon with a shield, and every
// creature, within what the CPU rasteriser can draw a crowd of. The figures are summed from the generated files, the
// outfits' rules (what each piece hides) from the recipes.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <tiny_gltf.h>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

/// The heaviest choice of everything at once (the chain set with a beard, the bow and a shield); a figure as most are
/// dressed (one outfit, a hair or a helmet, a sword) takes 1,440 to 1,680.
constexpr int kFigureBudget = 2090;
/// A creature is one mesh; the wyvern, a boss, is held to it as well.
constexpr int kCreatureBudget = 1500;

std::filesystem::path Generated() { return TARNMAIN_GENERATED_DIR; }
std::filesystem::path Recipes() { return std::filesystem::path(TARNMAIN_CONTENT_DIR) / "art"; }

/// Triangles of each mesh of a model, by mesh name.
std::map<std::string, int> Triangles(const std::filesystem::path& path) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  EXPECT_TRUE(loader.LoadBinaryFromFile(&model, &err, &warn, path.string())) << path << ": " << err;
  std::map<std::string, int> out;
  for (auto& mesh : model.meshes)
    for (auto& primitive : mesh.primitives)
      out[mesh.name] += static_cast<int>(model.accessors[primitive.indices].count / 3);
  return out;
}

int Total(const std::filesystem::path& path) {
  int sum = 0;
  for (auto& [name, count] : Triangles(path)) sum += count;
  return sum;
}

/// The heaviest model in a folder whose file name ends with `suffix`, `besides` left out.
std::pair<std::string, int> Heaviest(const std::string& folder, const std::string& suffix,
                                     const std::string& besides = "") {
  std::pair<std::string, int> best{"", 0};
  for (auto& entry : std::filesystem::directory_iterator(Generated() / folder)) {
    std::string name = entry.path().filename().string();
    if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    if (name == besides) continue;
    int count = Total(entry.path());
    if (count > best.second) best = {name, count};
  }
  return best;
}

json Pieces() {
  json pieces = json::object();
  for (const char* file : {"wear/armour.json", "wear/garments.json"}) {
    std::ifstream in(Recipes() / file);
    pieces.update(json::parse(in).at("pieces"));
  }
  return pieces;
}

struct Outfit {
  const char* name;
  std::vector<std::string> pieces;
};

TEST(FigureBudget, EveryDressedFigureAndCreatureStaysWithinItsTriangles) {
  const std::vector<Outfit> outfits = {
      {"bare", {}},
      {"garments", {"tunic", "trousers"}},
      {"leather", {"leather_armor", "leather_legs", "leather_gloves", "leather_hood", "cloak"}},
      {"chain", {"chain_armor", "chain_legs", "chain_gloves", "chain_helmet", "cloak"}},
      {"plate", {"plate_armor", "plate_legs", "plate_gloves", "plate_helmet", "cloak"}},
      {"dark", {"dark_armor", "dark_legs", "dark_gloves", "dark_helmet", "dark_cloak"}},
      {"robe", {"robe_armor", "trousers", "mage_hood"}},
      {"bones", {"bone_ribs", "bone_legs", "bone_hands", "skull"}},
  };
  json pieces = Pieces();
  auto weapon = Heaviest("weapons", ".glb", "shield.glb");
  int shield = Total(Generated() / "weapons" / "shield.glb");
  for (const char* body : {"male", "female"}) {
    auto segments = Triangles(Generated() / "characters" / (std::string(body) + ".glb"));
    ASSERT_GE(segments.size(), 6u) << body;
    auto hair = Heaviest("hair", std::string("_") + body + ".glb");
    auto special = Heaviest("specials", std::string("_") + body + ".glb");
    for (const Outfit& outfit : outfits) {
      SCOPED_TRACE(std::string(body) + " in " + outfit.name);
      std::set<std::string> hidden;
      bool hairShows = true;
      int count = 0;
      std::string parts;
      for (const std::string& piece : outfit.pieces) {
        ASSERT_TRUE(pieces.contains(piece)) << piece;
        for (auto& segment : pieces[piece].value("hides", json::array())) hidden.insert(segment.get<std::string>());
        hairShows = hairShows && !pieces[piece].value("hidesHair", false);
        if (pieces[piece].value("hidesHead", false)) hidden.insert("SegmentHead");
        int own = Total(Generated() / "wear" / (piece + "_" + body + ".glb"));
        count += own;
        parts += " " + piece + " " + std::to_string(own);
      }
      for (auto& [segment, own] : segments)
        if (!hidden.count(segment)) {
          count += own;
          parts += " " + segment + " " + std::to_string(own);
        }
      if (hairShows) {
        count += hair.second;
        parts += " " + hair.first + " " + std::to_string(hair.second);
      }
      count += special.second + weapon.second + shield;
      parts += " " + special.first + " " + std::to_string(special.second) + " " + weapon.first + " " +
               std::to_string(weapon.second) + " shield " + std::to_string(shield);
      EXPECT_LE(count, kFigureBudget) << parts;
    }
  }
  int creatures = 0;
  for (auto& entry : std::filesystem::directory_iterator(Generated() / "creatures")) {
    std::string name = entry.path().filename().string();
    if (name.find("_clips") != std::string::npos) continue;
    ++creatures;
    EXPECT_LE(Total(entry.path()), kCreatureBudget) << name;
  }
  EXPECT_GE(creatures, 2) << "the wolf and the wyvern";
}

}  // namespace

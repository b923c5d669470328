// Every model the generator wrote must load as strict glTF, and the humanoid bodies must carry what the game
// binds to by name.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include "tests/tools/gltf_check.hpp"

namespace {

std::filesystem::path Generated() { return TARNMAIN_GENERATED_DIR; }

tinygltf::Model LoadOrFail(const std::filesystem::path& path) {
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  bool ok = loader.LoadBinaryFromFile(&model, &err, &warn, path.string());
  EXPECT_TRUE(ok) << path << ": " << err;
  return model;
}

int NodeIndex(const tinygltf::Model& m, const std::string& name) {
  for (size_t i = 0; i < m.nodes.size(); ++i)
    if (m.nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

std::string ParentName(const tinygltf::Model& m, int node) {
  for (auto& n : m.nodes)
    for (int c : n.children)
      if (c == node) return n.name;
  return "";
}

TEST(GeneratedModels, EveryModelIsStrictGltf) {
  int models = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(Generated())) {
    if (entry.path().extension() != ".glb") continue;
    ++models;
    tinygltf::Model model = LoadOrFail(entry.path());
    for (auto& problem : CheckGltf(model)) ADD_FAILURE() << entry.path().filename() << ": " << problem;
  }
  EXPECT_GT(models, 0) << "no models under " << Generated();
}

TEST(GeneratedModels, HumanoidBodiesCarrySkeletonAnchorsSegmentsAndFace) {
  const std::map<std::string, std::string> parents = {{"Spine", "Hips"},
                                                      {"Chest", "Spine"},
                                                      {"UpperChest", "Chest"},
                                                      {"Neck", "UpperChest"},
                                                      {"Head", "Neck"},
                                                      {"LeftShoulder", "UpperChest"},
                                                      {"LeftUpperArm", "LeftShoulder"},
                                                      {"LeftLowerArm", "LeftUpperArm"},
                                                      {"LeftHand", "LeftLowerArm"},
                                                      {"RightShoulder", "UpperChest"},
                                                      {"RightUpperArm", "RightShoulder"},
                                                      {"RightLowerArm", "RightUpperArm"},
                                                      {"RightHand", "RightLowerArm"},
                                                      {"LeftUpperLeg", "Hips"},
                                                      {"LeftLowerLeg", "LeftUpperLeg"},
                                                      {"LeftFoot", "LeftLowerLeg"},
                                                      {"LeftToes", "LeftFoot"},
                                                      {"RightUpperLeg", "Hips"},
                                                      {"RightLowerLeg", "RightUpperLeg"},
                                                      {"RightFoot", "RightLowerLeg"},
                                                      {"RightToes", "RightFoot"},
                                                      {"RightHandAnchor", "RightHand"},
                                                      {"LeftHandAnchor", "LeftHand"},
                                                      {"SpineAnchor", "Chest"},
                                                      {"HeadAnchor", "Head"}};
  for (const char* body : {"male", "female"}) {
    SCOPED_TRACE(body);
    tinygltf::Model m = LoadOrFail(Generated() / "characters" / (std::string(body) + ".glb"));
    ASSERT_GE(NodeIndex(m, "Hips"), 0);
    for (auto& [child, parent] : parents) {
      int node = NodeIndex(m, child);
      ASSERT_GE(node, 0) << child;
      EXPECT_EQ(ParentName(m, node), parent) << child;
    }
    ASSERT_EQ(m.skins.size(), 1u);
    EXPECT_EQ(m.skins[0].joints.size(), 22u);
    size_t triangles = 0;
    for (const char* segment :
         {"SegmentHead", "SegmentTorso", "SegmentArms", "SegmentHands", "SegmentLegs", "SegmentFeet"}) {
      int node = NodeIndex(m, segment);
      ASSERT_GE(node, 0) << segment;
      EXPECT_EQ(m.nodes[node].skin, 0) << segment;
      for (auto& p : m.meshes[m.nodes[node].mesh].primitives) triangles += m.accessors[p.indices].count / 3;
    }
    EXPECT_GT(triangles, 1200u);
    EXPECT_LT(triangles, 2000u);
    const tinygltf::Mesh& head = m.meshes[m.nodes[NodeIndex(m, "SegmentHead")].mesh];
    ASSERT_TRUE(head.extras.Has("targetNames"));
    std::set<std::string> names;
    for (size_t i = 0; i < head.extras.Get("targetNames").ArrayLen(); ++i)
      names.insert(head.extras.Get("targetNames").Get(static_cast<int>(i)).Get<std::string>());
    for (const char* morph : {"Blink", "Smile", "MouthOpen", "NoseWidth", "JawWidth", "EyeSize"})
      EXPECT_TRUE(names.count(morph)) << morph;
    ASSERT_EQ(head.primitives.size(), 2u) << "skin and eyes";
    EXPECT_EQ(m.materials[head.primitives[0].material].name, "Skin");
    EXPECT_EQ(m.materials[head.primitives[1].material].name, "Eyes");
  }
}

}  // namespace

namespace {

const float* Floats(const tinygltf::Model& m, int accessor) {
  const auto& acc = m.accessors[accessor];
  const auto& view = m.bufferViews[acc.bufferView];
  return reinterpret_cast<const float*>(m.buffers[view.buffer].data.data() + view.byteOffset + acc.byteOffset);
}

// The lit shader recolours the irises, the lids and the lips with the creator's picks where the vertex colours'
// alpha marks them: 0.75 the irises (in the eye material, whose pupils stay unmarked), 0.5 the lids and 0.25 the lips
// (in the skin), and no other mark anywhere on the head.
TEST(GeneratedModels, TheHeadsMarkItsIrisesLidsAndLipsForTheirTints) {
  for (const char* body : {"male", "female"}) {
    SCOPED_TRACE(body);
    tinygltf::Model m = LoadOrFail(Generated() / "characters" / (std::string(body) + ".glb"));
    int node = NodeIndex(m, "SegmentHead");
    ASSERT_GE(node, 0);
    // By material, the alphas its corners carry, and on which sides of the face (-1 its right, +1 its left) each is.
    std::map<std::string, std::map<float, std::set<int>>> marks;
    for (auto& p : m.meshes[m.nodes[node].mesh].primitives) {
      const auto& colours = m.accessors[p.attributes.at("COLOR_0")];
      ASSERT_EQ(colours.type, TINYGLTF_TYPE_VEC4);
      const float* colour = Floats(m, p.attributes.at("COLOR_0"));
      const float* at = Floats(m, p.attributes.at("POSITION"));
      auto& found = marks[m.materials[p.material].name];
      for (size_t v = 0; v < colours.count; ++v)
        found[colour[v * 4 + 3]].insert(at[v * 3] < -0.005f ? -1 : (at[v * 3] > 0.005f ? 1 : 0));
    }
    auto alphas = [](const std::map<float, std::set<int>>& found) {
      std::set<float> seen;
      for (auto& [alpha, sides] : found) seen.insert(alpha);
      return seen;
    };
    EXPECT_EQ(alphas(marks["Eyes"]), (std::set<float>{0.75f, 1.0f})) << "irises marked, pupils not";
    EXPECT_TRUE(marks["Eyes"][0.75f].count(-1) && marks["Eyes"][0.75f].count(1)) << "both irises";
    EXPECT_EQ(alphas(marks["Skin"]), (std::set<float>{0.25f, 0.5f, 1.0f}))
        << "lids and lips marked, the rest of the skin not";
    EXPECT_TRUE(marks["Skin"][0.5f].count(-1) && marks["Skin"][0.5f].count(1)) << "both lids";
    EXPECT_TRUE(marks["Skin"][0.25f].count(-1) && marks["Skin"][0.25f].count(1)) << "the lips across the mouth";
  }
}

// The creator's nose-width slider must show in its close-up: at full the shape pushes each side of the nose outward
// by more than a tenth of the nose's width, and moves nothing toward the middle. At a twenty-fifth it showed no
// change a player could see.
TEST(GeneratedModels, TheNoseWidthShapeWidensTheNoseVisibly) {
  for (const char* body : {"male", "female"}) {
    SCOPED_TRACE(body);
    tinygltf::Model m = LoadOrFail(Generated() / "characters" / (std::string(body) + ".glb"));
    const tinygltf::Mesh& head = m.meshes[m.nodes[NodeIndex(m, "SegmentHead")].mesh];
    int target = -1;
    for (size_t i = 0; i < head.extras.Get("targetNames").ArrayLen(); ++i)
      if (head.extras.Get("targetNames").Get(static_cast<int>(i)).Get<std::string>() == "NoseWidth")
        target = static_cast<int>(i);
    ASSERT_GE(target, 0);
    const tinygltf::Primitive& skin = head.primitives[0];
    const float* at = Floats(m, skin.attributes.at("POSITION"));
    const float* by = Floats(m, skin.targets.at(target).at("POSITION"));
    float nose = 0, outward[2] = {0, 0}, inward = 0;
    for (size_t v = 0; v < m.accessors[skin.attributes.at("POSITION")].count; ++v) {
      float x = at[v * 3], dx = by[v * 3];
      if (dx == 0) continue;
      nose = std::max(nose, 2 * std::abs(x));
      float out = x > 0 ? dx : -dx;
      outward[x > 0] = std::max(outward[x > 0], out);
      inward = std::max(inward, -out);
    }
    ASSERT_GT(nose, 0.0f) << "the shape moves the nose";
    EXPECT_GT(outward[0], nose * 0.1f) << "its right side";
    EXPECT_GT(outward[1], nose * 0.1f) << "its left side";
    EXPECT_EQ(inward, 0.0f);
  }
}

// A piece worn over a shaped part of the face must carry the face's shape of it and move as the skin under it does,
// or the creator's slider shows nothing under it: a beard widens with JawWidth as far as the jaw does (and nothing
// of it moves inward) and its tip hangs lower with ChinLength, a bob widens with the jaw too, and war paint on the
// brows rises with BrowHeight.
TEST(GeneratedModels, PiecesOverTheFaceFollowItsShapes) {
  // Of one shape of one mesh: the largest move of a corner outward from the middle, and inward; the largest rise and
  // drop of a corner; the drop of the lowest corner.
  struct Moves {
    float outward = 0, inward = 0, rises = 0, drops = 0, lowestDrops = 0;
  };
  auto moves = [](const std::string& file, const std::string& node, const std::string& shape) {
    Moves found;
    tinygltf::Model m = LoadOrFail(Generated() / file);
    int at = NodeIndex(m, node);
    EXPECT_GE(at, 0) << node;
    if (at < 0) return found;
    const tinygltf::Mesh& mesh = m.meshes[m.nodes[at].mesh];
    int target = -1;
    for (size_t i = 0; mesh.extras.Has("targetNames") && i < mesh.extras.Get("targetNames").ArrayLen(); ++i)
      if (mesh.extras.Get("targetNames").Get(static_cast<int>(i)).Get<std::string>() == shape)
        target = static_cast<int>(i);
    EXPECT_GE(target, 0) << file << " has no " << shape;
    if (target < 0) return found;
    float lowest = 1e9f;
    for (auto& p : mesh.primitives) {
      const float* position = Floats(m, p.attributes.at("POSITION"));
      const float* by = Floats(m, p.targets.at(target).at("POSITION"));
      for (size_t v = 0; v < m.accessors[p.attributes.at("POSITION")].count; ++v) {
        float x = position[v * 3], out = x > 0 ? by[v * 3] : -by[v * 3];
        if (std::abs(x) > 0.01f) {
          found.outward = std::max(found.outward, out);
          found.inward = std::max(found.inward, -out);
        }
        found.rises = std::max(found.rises, by[v * 3 + 1]);
        found.drops = std::max(found.drops, -by[v * 3 + 1]);
        if (position[v * 3 + 1] < lowest) {
          lowest = position[v * 3 + 1];
          found.lowestDrops = -by[v * 3 + 1];
        }
      }
    }
    return found;
  };
  enum class Way { Widens, TipDrops, Rises };
  struct Case {
    const char* body;
    const char* file;
    const char* node;
    const char* shape;
    Way way;
  };
  const Case cases[] = {
      {"male", "specials/beard_male.glb", "beard", "JawWidth", Way::Widens},
      {"male", "specials/beard_male.glb", "beard", "ChinLength", Way::TipDrops},
      {"female", "hair/hair_bob_female.glb", "hair_bob", "JawWidth", Way::Widens},
      {"male", "specials/war_paint_male.glb", "war_paint", "BrowHeight", Way::Rises},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.shape);
    Moves face = moves(std::string("characters/") + c.body + ".glb", "SegmentHead", c.shape);
    Moves piece = moves(c.file, c.node, c.shape);
    switch (c.way) {
      case Way::Widens:
        ASSERT_GT(face.outward, 0.004f) << "the face widens";
        EXPECT_GT(piece.outward, face.outward * 0.75f) << "the piece widens with it";
        EXPECT_LT(piece.inward, 0.0005f) << "nothing of the piece moves inward";
        break;
      case Way::TipDrops:
        ASSERT_GT(face.drops, 0.005f) << "the face lengthens";
        EXPECT_GT(piece.lowestDrops, face.drops * 0.6f) << "the piece's tip hangs lower";
        break;
      case Way::Rises:
        ASSERT_GT(face.rises, 0.003f) << "the face rises";
        EXPECT_GT(piece.rises, face.rises * 0.75f) << "the piece rises with it";
        break;
    }
  }
}

// The barrow's dead wear a skull over a hidden head: its jaw must open with the face's MouthOpen, the front of the
// jaw dropping while the brain case stays where it is.
TEST(GeneratedModels, TheSkullsJawOpensWithTheFacesMouthOpen) {
  for (const char* body : {"male", "female"}) {
    tinygltf::Model m = LoadOrFail(Generated() / "wear" / (std::string("skull_") + body + ".glb"));
    int node = NodeIndex(m, "skull");
    ASSERT_GE(node, 0) << body;
    const tinygltf::Mesh& mesh = m.meshes[m.nodes[node].mesh];
    ASSERT_TRUE(mesh.extras.Has("targetNames")) << body;
    int target = -1;
    for (size_t i = 0; i < mesh.extras.Get("targetNames").ArrayLen(); ++i)
      if (mesh.extras.Get("targetNames").Get(static_cast<int>(i)).Get<std::string>() == "MouthOpen")
        target = static_cast<int>(i);
    ASSERT_GE(target, 0) << body << ": no MouthOpen";
    float drop = 0, crownMoves = 0, lowest = 1e9f, highest = -1e9f;
    for (auto& p : mesh.primitives) {
      const auto& positions = m.accessors[p.attributes.at("POSITION")];
      lowest = std::min(lowest, static_cast<float>(positions.minValues[1]));
      highest = std::max(highest, static_cast<float>(positions.maxValues[1]));
    }
    for (auto& p : mesh.primitives) {
      const float* at = Floats(m, p.attributes.at("POSITION"));
      const float* by = Floats(m, p.targets.at(target).at("POSITION"));
      size_t count = m.accessors[p.attributes.at("POSITION")].count;
      for (size_t v = 0; v < count; ++v) {
        float dy = by[v * 3 + 1], length = std::hypot(by[v * 3], by[v * 3 + 1], by[v * 3 + 2]);
        drop = std::max(drop, -dy);
        // The upper half of the piece is the brain case (the neck below the jaw belongs to it too).
        if (at[v * 3 + 1] > (lowest + highest) / 2) crownMoves = std::max(crownMoves, length);
      }
    }
    EXPECT_GT(drop, 0.02f) << body << ": the jaw drops";
    EXPECT_EQ(crownMoves, 0.0f) << body << ": the brain case stays";
  }
}

// A fog wall's sheets must thin to nothing at their borders, so that no edge of them shows in strong light, and
// still be there at their heart.
TEST(GeneratedModels, TheFogWallsSheetsFadeToNothingAtTheirBorders) {
  tinygltf::Model m = LoadOrFail(Generated() / "world" / "fog_wall.glb");
  int node = NodeIndex(m, "fog_wall");
  ASSERT_GE(node, 0);
  float heart = 0, border = 0;
  int borderCorners = 0;
  for (auto& p : m.meshes[m.nodes[node].mesh].primitives) {
    const auto& positions = m.accessors[p.attributes.at("POSITION")];
    const float* at = Floats(m, p.attributes.at("POSITION"));
    const float* colour = Floats(m, p.attributes.at("COLOR_0"));
    for (size_t v = 0; v < positions.count; ++v) {
      float alpha = colour[v * 4 + 3];
      heart = std::max(heart, alpha);
      // The widest sheet's outline: its leftmost and rightmost columns, its top and bottom rows.
      bool outline = false;
      for (int axis : {0, 1})
        outline = outline || at[v * 3 + axis] == static_cast<float>(positions.minValues[axis]) ||
                  at[v * 3 + axis] == static_cast<float>(positions.maxValues[axis]);
      if (!outline) continue;
      ++borderCorners;
      border = std::max(border, alpha);
    }
  }
  EXPECT_GT(borderCorners, 0);
  EXPECT_EQ(border, 0.0f) << "the outline of the fog is seen";
  EXPECT_GT(heart, 0.9f) << "the fog's heart is there";
}

}  // namespace

namespace {

// Each face blend shape moves its own part of the face the way it is named: its corners stay within their band of
// the head's height (0 the bottom of the neck, 1 the crown) and away from the middle by at least `fromMiddle`, and
// the corner it moves most goes up or down (or out to the side) by at least `least` metres.
TEST(GeneratedModels, EachFaceBlendShapeMovesItsOwnPartOfTheFace) {
  struct Case {
    const char* morph;
    float low, high, fromMiddle, least;
    int way;  ///< +1 the most moved corner rises, -1 it drops, 0 it moves out to the side
  };
  const Case cases[] = {
      {"MouthOpen", 0.25f, 0.5f, 0.0f, 0.005f, -1},  {"ChinLength", 0.25f, 0.42f, 0.0f, 0.004f, -1},
      {"Smile", 0.4f, 0.5f, 0.015f, 0.002f, +1},     {"Frown", 0.4f, 0.76f, 0.0f, 0.002f, -1},
      {"Blink", 0.6f, 0.72f, 0.015f, 0.006f, -1},    {"BrowRaise", 0.62f, 0.78f, 0.0f, 0.002f, +1},
      {"BrowAngry", 0.62f, 0.78f, 0.0f, 0.002f, -1}, {"EarPoint", 0.55f, 0.72f, 0.06f, 0.02f, +1},
      {"JawWidth", 0.25f, 0.45f, 0.03f, 0.004f, 0},
  };
  for (const char* body : {"male", "female"}) {
    tinygltf::Model m = LoadOrFail(Generated() / "characters" / (std::string(body) + ".glb"));
    int node = NodeIndex(m, "SegmentHead");
    ASSERT_GE(node, 0) << body;
    const tinygltf::Mesh& head = m.meshes[m.nodes[node].mesh];
    ASSERT_TRUE(head.extras.Has("targetNames")) << body;
    float bottom = 1e9f, top = -1e9f;
    for (auto& p : head.primitives) {
      const auto& positions = m.accessors[p.attributes.at("POSITION")];
      bottom = std::min(bottom, static_cast<float>(positions.minValues[1]));
      top = std::max(top, static_cast<float>(positions.maxValues[1]));
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(body) + " " + c.morph);
      int target = -1;
      for (size_t i = 0; i < head.extras.Get("targetNames").ArrayLen(); ++i)
        if (head.extras.Get("targetNames").Get(static_cast<int>(i)).Get<std::string>() == c.morph)
          target = static_cast<int>(i);
      ASSERT_GE(target, 0);
      float most = 0, mostWay = 0;
      int outside = 0;
      for (auto& p : head.primitives) {
        const float* at = Floats(m, p.attributes.at("POSITION"));
        const float* by = Floats(m, p.targets.at(target).at("POSITION"));
        for (size_t v = 0; v < m.accessors[p.attributes.at("POSITION")].count; ++v) {
          float length = std::hypot(by[v * 3], by[v * 3 + 1], by[v * 3 + 2]);
          if (length < 0.0002f) continue;
          float h = (at[v * 3 + 1] - bottom) / (top - bottom);
          if (h < c.low || h > c.high || std::abs(at[v * 3]) < c.fromMiddle) ++outside;
          if (length <= most) continue;
          most = length;
          mostWay = c.way ? by[v * 3 + 1] * static_cast<float>(c.way) : std::copysign(by[v * 3], at[v * 3]);
        }
      }
      EXPECT_EQ(outside, 0) << "corners moved outside their part of the face";
      EXPECT_GE(mostWay, c.least) << "the most moved corner goes the named way";
    }
  }
}

}  // namespace

namespace {

/// The box about every position of a model's primitives.
std::pair<std::array<double, 3>, std::array<double, 3>> Bounds(const tinygltf::Model& m) {
  std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
  for (auto& mesh : m.meshes)
    for (auto& p : mesh.primitives) {
      const auto& positions = m.accessors[p.attributes.at("POSITION")];
      for (int a = 0; a < 3; ++a) {
        low[a] = std::min(low[a], positions.minValues[a]);
        high[a] = std::max(high[a], positions.maxValues[a]);
      }
    }
  return {low, high};
}

// Worn pieces, hairs and head specials sit on the figure they are made for: none reaches further than a hand's
// breadth or two beyond the bare body (a helmet's crest, horns), so no part of one floats off in the air.
TEST(GeneratedModels, EveryWornPieceStaysOnItsFigure) {
  constexpr double kReach = 0.2;
  for (const char* body : {"male", "female"}) {
    auto [low, high] = Bounds(LoadOrFail(Generated() / "characters" / (std::string(body) + ".glb")));
    int pieces = 0;
    for (const char* folder : {"wear", "hair", "specials"})
      for (auto& entry : std::filesystem::directory_iterator(Generated() / folder)) {
        std::string name = entry.path().filename().string(), suffix = std::string("_") + body + ".glb";
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
          continue;
        ++pieces;
        auto [pieceLow, pieceHigh] = Bounds(LoadOrFail(entry.path()));
        for (int a = 0; a < 3; ++a) {
          EXPECT_GE(pieceLow[a], low[a] - kReach) << name << " axis " << a;
          EXPECT_LE(pieceHigh[a], high[a] + kReach) << name << " axis " << a;
        }
      }
    EXPECT_GT(pieces, 20) << body;
  }
}

}  // namespace

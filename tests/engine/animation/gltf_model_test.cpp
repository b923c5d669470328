/*
 * Checks how glTF bytes become an engine Model: mirrored across x out of a right-handed file, or
 * refused with a message when broken. TwoBoneArm builds one small, complete document through
 * GltfBuilder; several tests change a few entries of its JSON, write it out as text or binary and
 * compare the Model with numbers worked out by hand. The plain tests pass bytes to
 * Model::FromBytes through Read. Those on the GltfFiles fixture write into a scratch folder and go
 * through Model::LoadResource, because they need neighbouring files to be found by path.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/assets/content.hpp"
#include "engine/assets/model.hpp"
#include "tests/engine/animation/gltf_builder.hpp"
#include "tests/support/scratch_folder.hpp"

using engine::Mat4;
using engine::Model;
using engine::Quat;
using engine::Vec3;
using testing_support::GltfBuilder;

namespace {

// Two bones in a chain and a skinned strip along them, as a modelling tool writes them (right-handed): a root bone
// at (0.5, 0, 0.25), the tip one unit above it turned 30 degrees about y, and a strip of two quads whose lower half
// follows the root and upper half the tip. One clip moves the root and bends the tip.
GltfBuilder TwoBoneArm(int indexType = testing_support::kUnsignedShort) {
  GltfBuilder b;
  // Half of the 30 degrees, since a quaternion holds the sine and cosine of half its angle.
  float s = std::sin(15 * 3.14159265f / 180), c = std::cos(15 * 3.14159265f / 180);
  // Nodes are numbered in the order of these calls: Armature 0, Root 1, Tip 2, Strip 3. Children,
  // joints and channels refer to them by number, so a node put in earlier would shift those
  // references.
  b.Node({{"name", "Armature"}, {"children", {1, 3}}});
  b.Node({{"name", "Root"}, {"translation", {0.5, 0, 0.25}}, {"children", {2}}});
  b.Node({{"name", "Tip"}, {"translation", {0, 1, 0}}, {"rotation", {0, s, 0, c}}});
  b.Node({{"name", "Strip"}, {"mesh", 0}, {"skin", 0}});
  b.doc["scenes"] = {{{"nodes", {0}}}};
  b.doc["scene"] = 0;
  std::vector<float> positions = {0.4f, 0, 0.25f, 0.6f, 0, 0.25f, 0.4f, 1, 0.25f,
                                  0.6f, 1, 0.25f, 0.4f, 2, 0.25f, 0.6f, 2, 0.25f};
  std::vector<float> normals(18, 0);
  for (int v = 0; v < 6; ++v) normals[v * 3 + 2] = 1;
  std::vector<float> colors = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0, 1};
  // Four joint numbers a vertex, counted within the skin's joint list and not among the nodes: 0
  // is Root, 1 is Tip. The middle row, vertices 2 and 3, names both.
  std::vector<std::uint8_t> joints = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // Unnormalised on purpose: the importer makes them sum to 1.
  std::vector<float> weights = {2, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  std::vector<std::uint32_t> quads = {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5};
  int indices = -1;
  // The same twelve numbers, narrowed to the width asked for. They are the first data added and so
  // become accessor 0, which the test of broken files relies on.
  if (indexType == testing_support::kUnsignedByte)
    indices = b.Integers(std::vector<std::uint8_t>(quads.begin(), quads.end()), indexType);
  else if (indexType == testing_support::kUnsignedShort)
    indices = b.Integers(std::vector<std::uint16_t>(quads.begin(), quads.end()), indexType);
  else
    indices = b.Integers(quads, indexType);
  std::vector<float> morph(18, 0);
  morph[4 * 3 + 0] = 0.3f;  // the top left corner moves along +x in the file
  nlohmann::json primitive = {{"attributes",
                               {{"POSITION", b.Floats(positions, "VEC3", 3)},
                                {"NORMAL", b.Floats(normals, "VEC3", 3)},
                                {"COLOR_0", b.Floats(colors, "VEC3", 3)},
                                {"JOINTS_0", b.Integers(joints, testing_support::kUnsignedByte, "VEC4", 4)},
                                {"WEIGHTS_0", b.Floats(weights, "VEC4", 4)}}},
                              {"indices", indices},
                              {"material", 0},
                              {"targets", {{{"POSITION", b.Floats(morph, "VEC3", 3)}}}}};
  b.doc["meshes"] = {
      {{"name", "Strip"}, {"primitives", {primitive}}, {"weights", {0.25}}, {"extras", {{"targetNames", {"Smile"}}}}}};
  b.doc["materials"] = {{{"name", "Skin"},
                         {"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1, 1}}}},
                         {"alphaMode", "MASK"},
                         {"doubleSided", true}}};
  // Inverse binds: the root's bind pose is its translation; the tip's adds its offset and turn.
  Mat4 root = glm::translate(Mat4(1), Vec3(0.5f, 0, 0.25f));
  // glm's quaternion constructor takes w first, whereas glTF writes x, y, z, w; the turn is the
  // one node Tip has.
  Mat4 tip = root * glm::translate(Mat4(1), Vec3(0, 1, 0)) * glm::mat4_cast(Quat(c, 0, s, 0));
  std::vector<float> ibm;
  // Both glm and glTF store matrices column by column, so i / 4 is the column and i % 4 the row: i
  // = 13 gives m[3][1], the y of the translation.
  for (const Mat4& m : {glm::inverse(root), glm::inverse(tip)})
    for (int i = 0; i < 16; ++i) ibm.push_back(m[i / 4][i % 4]);
  b.doc["skins"] = {{{"joints", {1, 2}}, {"inverseBindMatrices", b.Floats(ibm, "MAT4", 16)}, {"skeleton", 1}}};
  nlohmann::json animation = {{"name", "Reach"}};
  b.Channel(animation, 1, "translation", {0, 1}, {0.5f, 0, 0.25f, 1.5f, 0, 2});
  // Four floats a key: no turn at 0, 30 degrees about z at 0.5, none again at 1.
  b.Channel(animation, 2, "rotation", {0, 0.5f, 1}, {0, 0, 0, 1, 0, 0, s, c, 0, 0, 0, 1}, "STEP");
  animation["extras"] = {{"loop", true},
                         {"events", {{{"time", 0.5}, {"name", "Mid"}, {"number", 2}, {"text", "half"}}}}};
  b.doc["animations"] = {animation};
  return b;
}

std::shared_ptr<Model> Read(const std::string& bytes, std::string& error, const std::string& path = "models/arm.gltf") {
  return Model::FromBytes(path, bytes, error);
}

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void ExpectIdentity(const Mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], c == r ? 1 : 0, 1e-5f) << c << "," << r;
}

TEST(GltfModel, ReadsTheTreeMeshSkinAndClipMirroredIntoTheEnginesSpace) {
  std::string error;
  auto model = Read(TwoBoneArm().Text(), error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->nodes.size(), 4u);
  EXPECT_EQ(model->roots, std::vector<int>{0});
  const auto& root = model->nodes[model->NodeIndex("Root")];
  const auto& tip = model->nodes[model->NodeIndex("Tip")];
  EXPECT_EQ(root.parent, 0);
  EXPECT_EQ(tip.parent, model->NodeIndex("Root"));
  // Mirrored across x: the right-handed +x is the engine's -x; a turn about y turns the other way.
  ExpectNear(root.translation, Vec3(-0.5f, 0, 0.25f));
  float s = std::sin(15 * engine::kDegToRad), c = std::cos(15 * engine::kDegToRad);
  // Mirroring across x negates the y and z of a quaternion and keeps x and w, so 30 degrees about
  // y becomes -30.
  EXPECT_NEAR(tip.rotation.y, -s, 1e-6f);
  EXPECT_NEAR(tip.rotation.w, c, 1e-6f);

  const auto& primitive = model->meshes.at(0).primitives.at(0);
  ExpectNear(primitive.positions[1], Vec3(-0.6f, 0, 0.25f));
  // Winding: the file's front faces are the engine's, whose (c - a) x (b - a) points along the face's normal.
  ASSERT_EQ(primitive.indices.size(), 12u);
  // The mirror itself turns the triangles over, so the indices keep the file's order. For triangle
  // 0, a = (-0.4, 0), b = (-0.6, 0) and d = (-0.4, 1) in x and y: (0, 1, 0) x (-0.2, 0, 0) = (0,
  // 0, 0.2), along the normal.
  for (std::size_t t = 0; t < primitive.indices.size(); t += 3) {
    Vec3 a = primitive.positions[primitive.indices[t]], b = primitive.positions[primitive.indices[t + 1]],
         d = primitive.positions[primitive.indices[t + 2]];
    EXPECT_GT(glm::dot(glm::cross(d - a, b - a), primitive.normals[primitive.indices[t]]), 0) << t;
  }
  EXPECT_EQ(primitive.colors[0], engine::Color(1, 0, 0, 1));
  EXPECT_EQ(primitive.joints[2], glm::u16vec4(0, 1, 0, 0));
  EXPECT_NEAR(primitive.weights[1].x, 1.0f, 1e-6f);
  // Vertex 2 was written with weights 1 and 1, which sum to 2 and come out as 0.5 each.
  EXPECT_NEAR(primitive.weights[2].x + primitive.weights[2].y, 1.0f, 1e-6f);
  EXPECT_NEAR(primitive.weights[2].x, 0.5f, 1e-6f);
  ASSERT_EQ(primitive.targets.size(), 1u);
  // Morph offsets are mirrored like positions, or the corner would move the wrong way.
  ExpectNear(primitive.targets[0].positions[4], Vec3(-0.3f, 0, 0));
  EXPECT_EQ(model->meshes[0].targetNames, std::vector<std::string>{"Smile"});
  EXPECT_EQ(model->meshes[0].TargetIndex("Smile"), 0);
  EXPECT_FLOAT_EQ(model->meshes[0].weights[0], 0.25f);

  const auto& material = model->materials.at(primitive.material);
  EXPECT_EQ(material.baseColor, engine::Color(0.5f, 0.25f, 1, 1));
  EXPECT_EQ(material.alphaMode, Model::AlphaMode::Mask);
  EXPECT_TRUE(material.doubleSided);

  // The inverse bind matrices, mirrored like the nodes, still undo each joint's bind pose.
  const auto& skin = model->skins.at(0);
  ASSERT_EQ(skin.joints.size(), 2u);
  // This gives the identity only if nodes and matrices are mirrored alike: Root stands at (-0.5,
  // 0, 0.25), so its inverse has to move by (0.5, 0, -0.25).
  for (std::size_t j = 0; j < skin.joints.size(); ++j)
    ExpectIdentity(model->NodeToModel(skin.joints[j]) * skin.inverseBindMatrices[j]);

  const auto& clip = model->animations.at(0);
  EXPECT_EQ(clip.name, "Reach");
  EXPECT_TRUE(clip.loop);
  EXPECT_FLOAT_EQ(clip.length, 1.0f);
  ASSERT_EQ(clip.events.size(), 1u);
  EXPECT_EQ(clip.events[0].name, "Mid");
  EXPECT_FLOAT_EQ(clip.events[0].number, 2);
  EXPECT_EQ(clip.events[0].text, "half");
  ASSERT_EQ(clip.channels.size(), 2u);
  EXPECT_FLOAT_EQ(clip.channels[0].values[3], -1.5f);  // the second key's x, mirrored
  EXPECT_FLOAT_EQ(clip.channels[0].values[5], 2.0f);
  EXPECT_EQ(clip.channels[1].interpolation, Model::Interpolation::Step);
  EXPECT_NEAR(clip.channels[1].values[6], -s, 1e-6f);  // a turn about z turns the other way
}

TEST(GltfModel, ReadsEveryIndexSizeAndTheBinaryContainer) {
  for (int type : {testing_support::kUnsignedByte, testing_support::kUnsignedShort, testing_support::kUnsignedInt}) {
    GltfBuilder b = TwoBoneArm(type);
    for (const std::string& bytes : {b.Text(), b.Glb()}) {
      std::string error;
      // The binary container starts with the letters glTF and the JSON text with a brace, so the
      // first byte tells which name fits.
      auto model = Read(bytes, error, bytes[0] == 'g' ? "models/arm.glb" : "models/arm.gltf");
      ASSERT_TRUE(model) << type << ": " << error;
      EXPECT_EQ(model->meshes[0].primitives[0].indices,
                (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}))
          << type;
    }
  }
}

TEST(GltfModel, ReadsInterleavedStreamsStripsAndFans) {
  GltfBuilder b;
  // Position and normal interleaved in one view, 24 bytes a vertex.
  std::vector<float> interleaved = {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 0, 0, 1};
  int view = b.View(interleaved.data(), interleaved.size() * 4, 24);
  // Both accessors read the same view with its stride of 24 and differ in where they start: the
  // normal lies 12 bytes, three floats, after the position.
  int position = b.Accessor(view, testing_support::kFloat, 4, "VEC3", 0);
  int normal = b.Accessor(view, testing_support::kFloat, 4, "VEC3", 12);
  // In glTF mode 5 is a triangle strip, 6 a triangle fan and 1 separate lines. The lines come
  // last, so leaving them out does not renumber the others.
  b.doc["meshes"] = {{{"primitives",
                       {{{"attributes", {{"POSITION", position}, {"NORMAL", normal}}}, {"mode", 5}},
                        {{"attributes", {{"POSITION", position}}}, {"mode", 6}},
                        {{"attributes", {{"POSITION", position}}}, {"mode", 1}}}}}};
  b.Node({{"mesh", 0}});
  std::string error;
  auto model = Read(b.Text(), error);
  ASSERT_TRUE(model) << error;
  const auto& parts = model->meshes[0].primitives;
  ASSERT_EQ(parts.size(), 2u) << "lines are left out";
  ExpectNear(parts[0].positions[3], Vec3(-1, 1, 0));
  ExpectNear(parts[0].normals[2], Vec3(0, 0, 1));
  // A strip of four makes two triangles (the second turned to keep the strip's sense), a fan of four two.
  EXPECT_EQ(parts[0].indices, (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(parts[1].indices, (std::vector<std::uint32_t>{1, 2, 0, 2, 3, 0}));
  EXPECT_EQ(model->nodes[0].name, "node0");
}

TEST(GltfModel, SamplesCubicKeysAndSparseMorphs) {
  GltfBuilder b = TwoBoneArm();
  // A sparse morph target: only vertex 5 moves.
  std::vector<std::uint16_t> which = {5};
  std::vector<float> delta = {0.5f, 0, 0};
  int indexView = b.View(which.data(), 2);
  int valueView = b.View(delta.data(), 12);
  // View -1 leaves the accessor without base data, so its six vectors start as zero and the sparse
  // entry alone differs.
  int sparse = b.Accessor(-1, testing_support::kFloat, 6, "VEC3");
  b.doc["accessors"][sparse]["sparse"] = {
      {"count", 1},
      {"indices", {{"bufferView", indexView}, {"componentType", testing_support::kUnsignedShort}}},
      {"values", {{"bufferView", valueView}}}};
  // Replaces the dense target in which vertex 4 moved, hence the zero expected for vertex 4 below.
  b.doc["meshes"][0]["primitives"][0]["targets"][0]["POSITION"] = sparse;
  nlohmann::json cubic = {{"name", "Curve"}};
  // A cubic key holds an in-tangent, a value and an out-tangent, so two keys of three floats take
  // 2 x 3 x 3 = 18. Key 0 has its value's x, 1, at index 3 and its out-tangent's, 2, at index 6;
  // key 1 has its value's x, 3, at index 12.
  b.Channel(cubic, 1, "translation", {0, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}, "CUBICSPLINE");
  b.doc["animations"].push_back(cubic);
  std::string error;
  auto model = Read(b.Text(), error);
  ASSERT_TRUE(model) << error;
  const auto& target = model->meshes[0].primitives[0].targets[0];
  ExpectNear(target.positions[5], Vec3(-0.5f, 0, 0));
  ExpectNear(target.positions[4], Vec3(0));
  const auto& channel = model->animations[model->AnimationIndex("Curve")].channels[0];
  EXPECT_EQ(channel.interpolation, Model::Interpolation::CubicSpline);
  ASSERT_EQ(channel.values.size(), 18u);
  EXPECT_FLOAT_EQ(channel.values[3], -1.0f);
  EXPECT_FLOAT_EQ(channel.values[6], -2.0f) << "tangents are mirrored too";
  EXPECT_FLOAT_EQ(channel.values[12], -3.0f);
}

TEST(GltfModel, DecomposesNodeMatrices) {
  GltfBuilder b;
  // A matrix that scales by 2, turns 90 degrees about z and moves to (1, 2, 3).
  b.Node({{"name", "M"}, {"matrix", {0, 2, 0, 0, -2, 0, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}});
  std::string error;
  auto model = Read(b.Text(), error);
  ASSERT_TRUE(model) << error;
  // Read column by column, the matrix takes the x axis to (0, 2, 0) and has (1, 2, 3) as its last
  // column.
  const auto& node = model->nodes[0];
  ExpectNear(node.translation, Vec3(-1, 2, 3));
  ExpectNear(node.scale, Vec3(2));
  // In the mirror a turn about z by 90 degrees is one by -90.
  Vec3 x = engine::Rotate(node.rotation, Vec3(1, 0, 0));
  // A turned axis is compared rather than the quaternion, since q and -q are the same turn.
  ExpectNear(x, Vec3(0, -1, 0));
}

// A picture two pixels wide, both red, as PNG.
const char* kRedPng =
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAADklEQVR4nGP4z8DwH4QBEfcD/ePF9e8AAAAASUVORK5CYII=";

class GltfFiles : public ::testing::Test {
 protected:
  // The folders are set through a static call and not on a Model, so they must point into the
  // scratch folder before a test loads anything.
  void SetUp() override { engine::Content::SetFolders(folder / "content", folder / "generated"); }
  testing_support::ScratchFolder folder;
};

TEST_F(GltfFiles, ReadsExternalBuffersThroughTheContentFolders) {
  GltfBuilder b = TwoBoneArm();
  // The buffer's name is percent-encoded in the JSON but plain on disk, and it is looked up beside
  // the model, in models/.
  folder.Write("content/models/arm.gltf", b.Text("arm%20data.bin"));
  folder.Write("content/models/arm data.bin", b.bin);
  std::string error;
  auto model = Model::LoadResource("models/arm.gltf", error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->path, "models/arm.gltf");
  EXPECT_EQ(model->meshes[0].primitives[0].positions.size(), 6u);
}

TEST_F(GltfFiles, DecodesEmbeddedAndExternalPicturesAndKeepsTheirPaths) {
  GltfBuilder b = TwoBoneArm();
  b.doc["images"] = {{{"uri", std::string("data:image/png;base64,") + kRedPng}}, {{"uri", "skin.png"}}};
  b.doc["textures"] = {{{"source", 0}}, {{"source", 1}}};
  // A material names a texture and the texture names a picture; the Model's material holds the
  // picture's number directly.
  b.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 1}};
  b.doc["materials"][0]["normalTexture"] = {{"index", 0}};
  folder.Write("content/models/arm.gltf", b.Text());
  folder.Write("content/models/skin.png", *engine::text::FromBase64(kRedPng));
  std::string error;
  auto model = Model::LoadResource("models/arm.gltf", error);
  ASSERT_TRUE(model) << error;
  ASSERT_EQ(model->images.size(), 2u);
  EXPECT_EQ(model->images[0].path, "");
  EXPECT_EQ(model->images[1].path, "models/skin.png");
  for (const auto& image : model->images) {
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 1);
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{255, 0, 0, 255, 255, 0, 0, 255}));
  }
  EXPECT_EQ(model->materials[0].baseColorImage, 1);
  EXPECT_EQ(model->materials[0].normalImage, 0);
  // A picture that is not there leaves the model whole, with an empty picture.
  b.doc["images"][1]["uri"] = "gone.png";
  folder.Write("content/models/arm.gltf", b.Text());
  model = Model::LoadResource("models/arm.gltf", error);
  ASSERT_TRUE(model) << error;
  EXPECT_EQ(model->images[1].width, 0);
  EXPECT_TRUE(model->images[1].pixels.empty());
}

TEST_F(GltfFiles, RefusesBrokenFilesWithAnErrorNamingThem) {
  GltfBuilder good = TwoBoneArm();
  // A complete buffer above the content folder, just where ../../ leads from content/models.
  // Because the file exists, its case tests the refusal of the place and not of a missing file.
  folder.Write("secret.bin", good.bin);
  // Each variant is a copy of the good builder with one thing spoiled, so a refusal can be put
  // down to it. Here index 9 goes past vertices 0 to 5.
  auto outOfRange = good;
  outOfRange.doc["meshes"][0]["primitives"][0]["indices"] =
      outOfRange.Integers(std::vector<std::uint16_t>{0, 1, 9}, testing_support::kUnsignedShort);
  auto pastEnd = good;
  // Accessor 0 is the index list of twelve; 600 two-byte entries would need 1200 bytes.
  pastEnd.doc["accessors"][0]["count"] = 600;
  auto cycle = good;
  // Tip already hangs under Root, so naming Root as its child closes the loop 1, 2, 1.
  cycle.doc["nodes"][2]["children"] = {1};
  auto badJoint = good;
  // Two joints still match the two matrices in number; 17 is wrong because the file has four
  // nodes.
  badJoint.doc["skins"][0]["joints"] = {1, 17};
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"not glTF", "{\"hello\": 1}"},
      {"not JSON", "glTF but broken"},
      {"an index past the last vertex", outOfRange.Text()},
      {"an accessor past its buffer", pastEnd.Text()},
      {"a cycle of nodes", cycle.Text()},
      {"a joint that does not exist", badJoint.Text()},
      {"a buffer outside the content folders", good.Text("../../secret.bin")},
      {"a missing buffer", good.Text("missing.bin")},
  };
  for (const auto& c : cases) {
    folder.Write("content/models/broken.gltf", c.bytes);
    // A fresh string for each case, so a message left from the one before cannot pass the check.
    std::string error;
    EXPECT_FALSE(Model::LoadResource("models/broken.gltf", error)) << c.what;
    EXPECT_NE(error.find("models/broken.gltf"), std::string::npos) << c.what << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(Model::LoadResource("models/none.gltf", error));
  EXPECT_NE(error.find("models/none.gltf"), std::string::npos) << error;
}

}  // namespace

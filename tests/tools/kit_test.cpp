// The kit's building blocks: closed, outward-facing shapes, bone weights, leg reach, clip mirrors, a written
// document that a strict reader accepts, and pictures that read back as drawn.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/texture.hpp"
#include "tests/tools/gltf_check.hpp"
#include "tools/generator/kit/gltf_writer.hpp"
#include "tools/generator/kit/image.hpp"
#include "tools/generator/kit/scene_model.hpp"
#include "tools/generator/kit/shapes.hpp"
#include "tools/generator/kit/skeleton.hpp"

namespace art {
namespace {

/// Every edge of a closed surface is used once in each direction; each face looks away from the centre.
void ExpectClosedAndOutward(const Mesh& mesh, glm::vec3 inside) {
  // Edges are keyed by vertex number, not position, so corners that merely coincide do not close a
  // surface. Triangle 0, 1, 2 adds 0-1, 1-2 and 2-0, and the neighbour across the first of these
  // must supply 1-0. A count of two means that a neighbour is wound the wrong way or that too many
  // faces meet at that edge.
  std::map<std::pair<int, int>, int> edges;
  for (auto& t : mesh.triangles)
    for (int k = 0; k < 3; ++k) edges[{t.v[k], t.v[(k + 1) % 3]}]++;
  for (auto& [edge, count] : edges) {
    EXPECT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second << " repeats";
    EXPECT_EQ(edges.count({edge.second, edge.first}), 1u) << "edge " << edge.first << "-" << edge.second << " is open";
  }
  // This needs a point that lies behind the plane of each face, so every shape has to bring a
  // suitable one of its own.
  for (auto& t : mesh.triangles) EXPECT_GT(glm::dot(mesh.Normal(t), mesh.Centre(t) - inside), 0.0f);
}

TEST(Shapes, LatheLoftBoxAndSphereAreClosedAndFaceOutward) {
  // One flat colour will do, because nothing here looks at colour.
  LoftPaint grey = [](int, int) { return glm::vec4(0.5f); };
  struct Case {
    const char* name;
    std::function<void(Mesh&)> make;
    glm::vec3 inside;
  };
  // Each case pairs a builder with a point well inside its shape. For the box from (-1, -1, -1) to
  // (1, 2, 3) that is the middle, (0, 0.5, 1).
  std::vector<Case> cases = {
      {"lathe",
       [&](Mesh& m) {
         Lathe(m, {{0.3f, 0}, {0.5f, 0.5f}, {0.2f, 1}}, 9, LoftCaps{true, true}, grey);
       },
       {0, 0.5f, 0}},
      {"box", [&](Mesh& m) { Box(m, glm::vec3(-1), glm::vec3(1, 2, 3), glm::vec4(1)); }, {0, 0.5f, 1}},
      {"sphere", [&](Mesh& m) { Icosphere(m, glm::vec3(1, 2, 3), 0.5f, 2, glm::vec4(1)); }, {1, 2, 3}},
      {"prism",
       [&](Mesh& m) {
         Extrude(m, {{0, 0}, {1, 0}, {1.2f, 1}, {0.5f, 1.5f}, {-0.2f, 1}}, 0, 0.3f, 0.1f, glm::vec4(1), glm::vec4(1));
       },
       {0.5f, 0.6f, 0.15f}},
      {"section loft",
       [&](Mesh& m) {
         std::vector<Ring> rings;
         for (float y : {0.0f, 0.4f, 1.0f})
           rings.push_back(Section({0, y, 0}, {-1, 0, 0}, {0, 0, 1}, 0.3f, 0.2f, 0.1f, 2.5f, 10));
         Loft(m, rings, LoftCaps{true, true, 0.05f, 0.05f}, grey);
       },
       {0, 0.5f, 0.02f}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh mesh;
    c.make(mesh);
    ExpectClosedAndOutward(mesh, c.inside);
  }
}

// A straight left leg whose thigh, 0.95 to 0.52, and shin, 0.52 to 0.09, are both 0.43 long. Bones
// are numbered in the order they are added, and the tests below rely on it: 0 is the hips, 1 the
// thigh, 2 the shin and 3 the foot. Adding, removing or reordering bones means changing those
// numbers too.
Skeleton Leg() {
  Skeleton s;
  s.Add("Hips", "", {0, 1, 0}, {0, 1.1f, 0});
  s.Add("LeftUpperLeg", "Hips", {0.1f, 0.95f, 0}, {0.1f, 0.52f, 0});
  s.Add("LeftLowerLeg", "LeftUpperLeg", {0.1f, 0.52f, 0}, {0.1f, 0.09f, 0});
  s.Add("LeftFoot", "LeftLowerLeg", {0.1f, 0.09f, 0}, {0.1f, 0.02f, 0.12f});
  return s;
}

TEST(Weights, FollowTheNearestBoneAndSplitEvenlyAtAJoint) {
  Skeleton s = Leg();
  std::vector<int> chain = {1, 2, 3};
  // The points stand beside the middle of the thigh, beside the shin and level with the knee at
  // 0.52. The first two are over 0.2 away from the knee and must belong wholly to one bone, while
  // the last must be split in half.
  struct Case {
    glm::vec3 p;
    int bone;
    float weight;
  } cases[] = {{{0.15f, 0.75f, 0}, 1, 1.0f}, {{0.15f, 0.3f, 0}, 2, 1.0f}, {{0.15f, 0.52f, 0}, 1, 0.5f}};
  for (auto& c : cases) {
    Influence w = ChainWeights(s, chain, c.p, 0.05f);
    float sum = w.weights[0] + w.weights[1] + w.weights[2] + w.weights[3];
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    float found = 0;
    // Adds up the slots that name the bone, so the test does not depend on which of the four slots
    // it was put in.
    for (int k = 0; k < 4; ++k)
      if (w.bones[k] == c.bone) found += w.weights[k];
    EXPECT_NEAR(found, c.weight, 1e-3f) << c.p.y;
  }
}

TEST(Clips, LegsReachTheirAnkleTargets) {
  Skeleton s = Leg();
  Clip clip;
  clip.duration = 1;
  // The hips sink and move forward while the foot lifts and swings ahead, so the knee has to bend
  // by a changing amount. At the end the ankle target is (0.12, 0.19, 0.25).
  for (float t : {0.0f, 1.0f}) {
    PoseKey k;
    k.time = t;
    k.feet = true;
    k.hips = glm::vec3(0, -0.08f * t, 0.05f * t);
    k.leftFoot = glm::vec3(0.12f, 0.09f + 0.1f * t, 0.25f * t);
    clip.keys.push_back(k);
  }
  // The middle time falls between the keys and so tests the blend as well: the target there is
  // (0.12, 0.14, 0.125).
  for (float t : {0.0f, 0.5f, 1.0f}) {
    SampledPose pose = SamplePose(s, clip, t);
    // Matrix 3 belongs to the foot, and its last column is where that bone starts, which is the
    // ankle.
    glm::vec3 ankle = glm::vec3(PoseMatrices(s, pose)[3][3]);
    glm::vec3 target = glm::mix(clip.keys[0].leftFoot, clip.keys[1].leftFoot, t);
    // At time 0 the target lies about 0.8602 from the top of the thigh, slightly beyond the leg's
    // full 0.86, so an exact hit is impossible and the tolerance has to cover the gap.
    EXPECT_LT(glm::length(ankle - target), 0.002f) << "at " << t;
  }
}

TEST(Clips, MirrorSwapsSidesAndEvents) {
  Clip clip;
  clip.name = "strafe_left";
  PoseKey k;
  k.angles["LeftUpperArm"] = {10, 20, 30};
  k.angles["Spine"] = {5, 6, 7};
  k.hips = {0.1f, 0, 0};
  clip.keys.push_back(k);
  clip.events.push_back({0.2f, "StepL"});
  Clip m = MirrorClip(clip, "strafe_right");
  // Looked up with count because the square brackets would insert the missing bone.
  EXPECT_EQ(m.keys[0].angles.count("LeftUpperArm"), 0u);
  // A bone with a side hands its angles unchanged to its partner. A bone in the middle has no
  // partner, so its turns about y and z change sign while the one about x stays: (5, 6, 7) becomes
  // (5, -6, -7).
  EXPECT_EQ(m.keys[0].angles["RightUpperArm"], glm::vec3(10, 20, 30));
  EXPECT_EQ(m.keys[0].angles["Spine"], glm::vec3(5, -6, -7));
  EXPECT_FLOAT_EQ(m.keys[0].hips.x, -0.1f);
  EXPECT_EQ(m.events[0].name, "StepR");
}

TEST(Writer, ASkinnedMorphingAnimatedDocumentReadsBackStrict) {
  GltfDocument doc;
  doc.AddMaterial(GltfMaterial{"Grey"});
  Skeleton s = Leg();
  std::vector<int> nodes;
  // Fills nodes with the document's node number for each bone, in bone order. AddClips needs the
  // list to aim its channels, and the last check below uses it to find the shin.
  int skin = s.AddToDocument(doc, -1, "LegSkin", &nodes);
  Mesh mesh;
  Box(mesh, {0, 0.1f, -0.05f}, {0.2f, 0.9f, 0.05f}, glm::vec4(0.5f));
  // Weights are worked out from the finished positions, one set per vertex, and must sum to 1 for
  // CheckGltf to accept them.
  for (int v = 0; v < mesh.VertexCount(); ++v)
    mesh.influences[v] = ChainWeights(s, {1, 2, 3}, mesh.positions[v], 0.05f);
  // Moving a single vertex is enough to give the mesh a blend shape, which brings the target
  // counts, bounds and names under the check.
  mesh.MorphNamed("Bulge").offsets[0] = glm::vec3(0.01f, 0, 0);
  doc.meshes.push_back({"LegMesh", mesh});
  GltfNode node;
  node.name = "LegMesh";
  node.mesh = 0;
  node.skin = skin;
  doc.AddNode(node);
  Clip clip;
  clip.name = "kick";
  clip.duration = 0.5f;
  clip.loop = true;
  // The first key keeps its default time and pose, so the clip starts at rest and has the thigh
  // turned by 60 degrees halfway through its 0.5 duration.
  PoseKey a, b;
  b.time = 0.25f;
  b.angles["LeftUpperLeg"] = {-60, 0, 0};
  clip.keys = {a, b};
  AddClips(doc, s, nodes, {clip}, 30);

  std::vector<uint8_t> glb = doc.ToGlb();
  tinygltf::TinyGLTF loader;
  tinygltf::Model model;
  std::string err, warn;
  // An assertion, because nothing after it means anything if the model was not loaded.
  ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &err, &warn, glb.data(), static_cast<unsigned>(glb.size()))) << err;
  // The message after the arrows is evaluated only on failure, so front is not called on an empty
  // list.
  EXPECT_TRUE(CheckGltf(model).empty()) << CheckGltf(model).front();
  ASSERT_EQ(model.animations.size(), 1u);
  EXPECT_EQ(model.animations[0].name, "kick");
  EXPECT_TRUE(model.animations[0].extras.Get("loop").Get<bool>());
  EXPECT_EQ(model.meshes[0].extras.Get("targetNames").Get(0).Get<std::string>(), "Bulge");
  EXPECT_EQ(model.nodes[nodes[2]].name, "LeftLowerLeg");
}

TEST(SceneModel, ReadFromAFileOrFromMemoryFindsItsNodesAndPlacesEachUnderItsParent) {
  GltfDocument doc;
  GltfNode root{"Root"};
  root.translation = {1, 0, 0};
  // AddNode returns the root's number, which becomes the arm's parent. The root's translation is
  // therefore set before this line.
  GltfNode arm{"Arm", doc.AddNode(root)};
  arm.translation = {0, 2, 0};
  doc.AddNode(arm);
  std::vector<uint8_t> glb = doc.ToGlb();
  std::string file = ::testing::TempDir() + "scene_model_test.glb";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the same file.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(glb.data()), std::streamsize(glb.size()));
  for (const SceneModel& model : {SceneModel::FromGlb(glb, "arm"), SceneModel::Load(file)}) {
    EXPECT_EQ(model.NodeNames(), (std::vector<std::string>{"Root", "Arm"}));
    // The arm's own (0, 2, 0) on top of its parent's (1, 0, 0) gives (1, 2, 0). A result of (0, 2,
    // 0) would mean that the parent was ignored.
    EXPECT_EQ(glm::vec3(model.NodeWorld({}, "Arm")[3]), glm::vec3(1, 2, 0));
    EXPECT_EQ(model.NodeWorld({}, "Leg"), glm::mat4(1.0f)) << "a node it does not have";
  }
  std::filesystem::remove(file);
}

/// The floats (or, for indices, the integers) of an accessor, tightly packed as the kit writes them.
std::vector<float> Read(const tinygltf::Model& model, int accessor) {
  const auto& a = model.accessors[accessor];
  const auto& view = model.bufferViews[a.bufferView];
  const unsigned char* data = model.buffers[view.buffer].data.data() + view.byteOffset + a.byteOffset;
  int components = tinygltf::GetNumComponentsInType(a.type);
  // One flat list: 24 positions of 3 components give 72 floats, so corner n starts at n * 3.
  // Anything that is not a float is taken as a 16-bit integer, which limits this helper to
  // accessors of those two kinds.
  std::vector<float> out(a.count * components);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT
                 ? reinterpret_cast<const float*>(data)[i]
                 : static_cast<float>(reinterpret_cast<const uint16_t*>(data)[i]);
  return out;
}

TEST(Writer, FacesShareCornersAndKeepTheirLook) {
  // A box and a ball of faces in many colours, written rigid, rigid and marked (as weapons are) and skinned: rigid,
  // every corner of a face carries its look and faces share only where they look the same; marked or skinned, each
  // face's last corner carries it and the others are shared by all the faces around a vertex.
  Mesh ball;
  Box(ball, glm::vec3(1), glm::vec3(2), glm::vec4(0.5f, 0.4f, 0.3f, 1));
  // Remembers where the box's triangles end, so that the loop below recolours just the ball and
  // the corner count can treat the two apart.
  size_t box = ball.triangles.size();
  Icosphere(ball, glm::vec3(0), 0.5f, 1, glm::vec4(1));
  // Red steps through five values and green through three at half the pace, so triangle 13 gets
  // red 3 / 4 and green 0. The pattern repeats after 30 triangles. These quarters and halves are
  // exact in a float, which lets the colours be compared for equality later.
  for (size_t t = box; t < ball.triangles.size(); ++t)
    ball.triangles[t].colour = glm::vec4(float(t % 5) / 4, float(t / 2 % 3) / 2, 0.5f, 1);
  struct Case {
    const char* name;
    bool skinned, marked;
  };
  for (const Case& c :
       {Case{"rigid", false, false}, Case{"rigid and marked", false, true}, Case{"skinned", true, false}}) {
    SCOPED_TRACE(c.name);
    const bool skinned = c.skinned, shared = c.skinned || c.marked;
    GltfDocument doc;
    doc.AddMaterial(GltfMaterial{"Grey"});
    doc.meshes.push_back({"Ball", ball, c.marked});
    GltfNode node;
    node.name = "Ball";
    node.mesh = 0;
    // One joint is enough to make the mesh skinned. Its node is added first because the skin
    // refers to it by number.
    if (skinned) {
      int root = doc.AddNode(GltfNode{"Root"});
      doc.skins.push_back({"Skin", {root}, root});
      node.skin = 0;
    }
    doc.AddNode(node);
    std::vector<uint8_t> glb = doc.ToGlb();
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromMemory(&model, &err, &warn, glb.data(), static_cast<unsigned>(glb.size())));
    EXPECT_TRUE(CheckGltf(model).empty()) << CheckGltf(model).front();
    const auto& primitive = model.meshes[0].primitives[0];
    auto positions = Read(model, primitive.attributes.at("POSITION"));
    auto normals = Read(model, primitive.attributes.at("NORMAL"));
    auto colours = Read(model, primitive.attributes.at("COLOR_0"));
    auto indices = Read(model, primitive.indices);
    ASSERT_EQ(indices.size(), ball.triangles.size() * 3);
    EXPECT_EQ(primitive.extras.Has("flatFaces"), shared);
    size_t corners = positions.size() / 3;
    // Shared corners may number at most 1.2 per triangle, so 100 triangles may use 120 where
    // separate ones would take 300. Unshared, the box needs six sides of four corners, 24, and
    // each ball triangle needs three of its own because no neighbour looks the same.
    if (shared)
      EXPECT_LE(corners, ball.triangles.size() * 6 / 5);
    else
      EXPECT_EQ(corners, 24 + (ball.triangles.size() - box) * 3) << "the box's flat sides take four corners each";
    // The index arrives as a float because Read returns floats. For lists of width 3 the fourth
    // component is filled with 0.
    auto at = [](const std::vector<float>& list, float index, int width) {
      const float* p = &list[static_cast<size_t>(index) * width];
      return glm::vec4(p[0], p[1], p[2], width == 4 ? p[3] : 0.0f);
    };
    for (size_t t = 0; t < ball.triangles.size(); ++t) {
      glm::vec3 p[3];
      for (int k = 0; k < 3; ++k) p[k] = glm::vec3(at(positions, indices[t * 3 + k], 3));
      // The cross product follows the written corner order. Choosing which corner comes last may
      // rotate a triangle, which keeps this direction, but swapping two corners would reverse it.
      // Triangles must also keep their place in the list, as t is used for both the written and
      // the source one.
      glm::vec3 face = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
      EXPECT_GT(glm::dot(face, ball.Normal(ball.triangles[t])), 0.999f) << "triangle " << t << " keeps its winding";
      // With sharing only corner 2 is sure to carry this face's normal and colour, so the first
      // two are left out.
      for (int k = shared ? 2 : 0; k < 3; ++k) {
        float corner = indices[t * 3 + k];
        EXPECT_GT(glm::dot(glm::vec3(at(normals, corner, 3)), face), 0.999f) << "triangle " << t;
        EXPECT_EQ(at(colours, corner, 4), ball.triangles[t].colour) << "triangle " << t;
      }
    }
  }
}

/// A picture with a different colour in nearly every pixel, alpha included.
Image Patterned(int width, int height) {
  Image picture(width, height);
  // The remainders are taken as integers and then scaled to 0..1: pixel (8, 6) gets 1/6, 1/4, 1
  // and 0.4. The whole top row has alpha 0, so a reader or writer that drops the colour of
  // transparent pixels is caught.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.At(x, y) = {x % 7 / 6.0f, y % 5 / 4.0f, (x + y) % 3 / 2.0f, (x * y) % 11 / 10.0f};
  return picture;
}

// Keeps each byte, zeros included, because the game's decoders are handed the file as a string.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Pictures, ReadBackAsDrawnByAnyReaderAndByCopyingInTheGame) {
  // Sizes whose pixels fill less than one stored block, and several with a part-filled last one.
  for (auto [width, height] : {std::pair{1, 1}, {3, 2}, {200, 120}, {257, 300}}) {
    Image picture = Patterned(width, height);
    std::vector<uint8_t> png = picture.ToPng();
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for four channels whatever the file holds, so the size of the copy below is
    // right.
    stbi_uc* read = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr) << width << "x" << height << ": " << stbi_failure_reason();
    std::vector<uint8_t> pixels(read, read + static_cast<size_t>(w) * h * 4);
    stbi_image_free(read);
    EXPECT_EQ(std::pair(w, h), std::pair(width, height));
    EXPECT_EQ(pixels, picture.ToSrgbBytes()) << width << "x" << height;

    // The same file goes through the game's copying reader, which must agree with the general one
    // byte for byte.
    engine::Image copied;
    ASSERT_TRUE(engine::Image::DecodeStored(Text(png), copied)) << width << "x" << height;
    EXPECT_EQ(std::pair(copied.width, copied.height), std::pair(width, height));
    EXPECT_EQ(copied.rgba, pixels) << width << "x" << height;
  }
}

TEST(Pictures, TheGameReadsOtherPicturesTheUsualWayAndRefusesBrokenOnes) {
  Image picture = Patterned(40, 30);
  std::vector<uint8_t> bytes = picture.ToSrgbBytes();
  std::string compressed;
  // It captures nothing, so it converts to the plain function pointer that stb expects. The string
  // travels in through context and grows with each call.
  auto sink = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<char*>(data), size);
  };
  ASSERT_TRUE(stbi_write_png_to_func(sink, &compressed, 40, 30, 4, bytes.data(), 40 * 4));
  std::string plain = Text(picture.ToPng());
  // The first row's filter byte made "sub": each byte of that row then adds the one a pixel before it.
  std::string filtered = plain;
  // Counts to byte 48: the 8-byte signature, the 25-byte header chunk, 8 bytes of length and type
  // for the data chunk, 2 of zlib header and 5 of stored block header. This holds only while the
  // kit puts the pixel data straight after the header.
  filtered[8 + 25 + 8 + 2 + 5] = 1;
  std::vector<uint8_t> unfiltered = bytes;
  // Starts at 4 because the first pixel has nothing to its left, and runs upwards so that each
  // step adds a value already restored. Sums wrap at 256, so 200 + 100 gives 44. Just the first
  // row of 160 bytes changes.
  for (size_t i = 4; i < 40 * 4; ++i) unfiltered[i] = static_cast<uint8_t>(unfiltered[i] + unfiltered[i - 4]);

  struct Case {
    const char* what;
    std::string png;
    bool copied, read;
    std::vector<uint8_t> pixels;
  };
  // Neither compressed data nor a filtered row can be copied straight out, so DecodeStored must
  // decline both while Decode still reads them. The cut files must be refused by both. Twenty
  // bytes end inside the header chunk, which runs from byte 8 to byte 32.
  for (const auto& c : std::vector<Case>{
           {"compressed", compressed, false, true, bytes},
           {"a filtered row", filtered, false, true, unfiltered},
           {"cut inside the pixels", plain.substr(0, plain.size() / 2), false, false, {}},
           {"cut inside the header", plain.substr(0, 20), false, false, {}},
       }) {
    engine::Image image;
    std::string error;
    // Both calls share one image, so Decode has to replace whatever the declined copy may have
    // left in it.
    EXPECT_EQ(engine::Image::DecodeStored(c.png, image), c.copied) << c.what;
    EXPECT_EQ(engine::Image::Decode(c.png, image, error), c.read) << c.what;
    if (c.read) {
      EXPECT_EQ(image.rgba, c.pixels) << c.what;
    }
  }
}

}  // namespace
}  // namespace art

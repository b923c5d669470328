/*
 * Turns a document of nodes, meshes, materials, skins and animations into one binary glTF file.
 * ToGlb walks these lists and builds the JSON, while a single BufferBuilder collects the binary
 * data and hands back accessor indices for the JSON to name. Each mesh is split by material, and
 * WritePrimitive passes its faces through Corners, which decides where faces can share a vertex.
 * The JSON text is made last, because the accessor list and the buffer length grow until then.
 * Save sends the bytes through WriteFile, which also serves the WAV output.
 */
#include "tools/generator/kit/gltf_writer.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace art {

using nlohmann::json;

namespace {

constexpr int kFloat = 5126, kUnsignedShort = 5123, kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962, kElementBuffer = 34963;

/// Gathers the binary chunk and the accessor list while a document is written.
class BufferBuilder {
 public:
  std::vector<uint8_t> bytes;
  json views = json::array();
  json accessors = json::array();

  // Appends the data as a new buffer view and returns its index. The padding first brings the
  // start to a multiple of 4, as float data needs: after 6 bytes the next view starts at 8. A
  // target of 0 stands for data that is neither vertices nor indices, and the field is left out.
  int View(const void* data, size_t size, int target) {
    while (bytes.size() % 4) bytes.push_back(0);
    size_t offset = bytes.size();
    bytes.resize(offset + size);
    if (size) std::memcpy(bytes.data() + offset, data, size);
    json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}};
    if (target) view["target"] = target;
    views.push_back(view);
    return static_cast<int>(views.size()) - 1;
  }

  /// Float accessor of `components` per element, with min and max.
  int Floats(const std::vector<float>& data, int components, const char* type, int target) {
    int view = View(data.data(), data.size() * sizeof(float), target);
    size_t count = data.size() / static_cast<size_t>(components);
    json low = json::array(), high = json::array();
    for (int c = 0; c < components; ++c) {
      float lo = 0, hi = 0;
      for (size_t i = 0; i < count; ++i) {
        float v = data[i * components + c];
        // The first element sets both bounds; starting from 0 would give wrong bounds for data
        // wholly above or below zero. Empty data reports 0 for both.
        if (i == 0 || v < lo) lo = v;
        if (i == 0 || v > hi) hi = v;
      }
      low.push_back(lo);
      high.push_back(hi);
    }
    accessors.push_back({{"bufferView", view},
                         {"componentType", kFloat},
                         {"count", count},
                         {"type", type},
                         {"min", low},
                         {"max", high}});
    return static_cast<int>(accessors.size()) - 1;
  }

  int Joints(const std::vector<uint16_t>& data) {
    int view = View(data.data(), data.size() * sizeof(uint16_t), kArrayBuffer);
    accessors.push_back(
        {{"bufferView", view}, {"componentType", kUnsignedShort}, {"count", data.size() / 4}, {"type", "VEC4"}});
    return static_cast<int>(accessors.size()) - 1;
  }

  int Indices(const std::vector<uint32_t>& indices, uint32_t vertices) {
    int view;
    int type;
    if (vertices <= 65536) {
      std::vector<uint16_t> data(indices.begin(), indices.end());
      view = View(data.data(), data.size() * sizeof(uint16_t), kElementBuffer);
      type = kUnsignedShort;
    } else {
      view = View(indices.data(), indices.size() * sizeof(uint32_t), kElementBuffer);
      type = kUnsignedInt;
    }
    uint32_t high = 0;
    for (uint32_t i : indices) high = std::max(high, i);
    // The lower bound needs no search, because the first face added uses corner 0.
    accessors.push_back({{"bufferView", view},
                         {"componentType", type},
                         {"count", indices.size()},
                         {"type", "SCALAR"},
                         {"min", {0}},
                         {"max", {high}}});
    return static_cast<int>(accessors.size()) - 1;
  }
};

void Push(std::vector<float>& out, glm::vec3 v) { out.insert(out.end(), {v.x, v.y, v.z}); }
void Push(std::vector<float>& out, glm::vec4 v) { out.insert(out.end(), {v.x, v.y, v.z, v.w}); }

glm::vec3 FaceNormal(glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // A face with no area has no direction of its own; it gets straight up, as dividing by a length
  // of 0 would put NaN in the file.
  return len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
}

/// What a face shows: its colour, tint and normal, and how the normal changes under each blend shape.
struct FaceLook {
  glm::vec4 colour;
  Tint tint;
  glm::vec3 normal;
  // Differences from `normal`, one for each blend shape, not normals themselves.
  std::vector<glm::vec3> morphNormals;

  /// Faces that look the same at a vertex may share its corner: the same colour and tint, and normals (also under
  /// every blend shape) that differ by less than half a degree, which no one sees.
  bool Same(const FaceLook& o) const {
    if (colour != o.colour || tint != o.tint || glm::dot(normal, o.normal) < 0.99996f) return false;
    // Both looks need the same number of blend shapes; WritePrimitive sizes them from one mesh.
    for (size_t m = 0; m < morphNormals.size(); ++m)
      if (glm::length(morphNormals[m] - o.morphNormals[m]) > 0.01f) return false;
    return true;
  }
};

/// A corner written to the file: a vertex of the mesh and the look it carries.
struct Corner {
  int vertex;
  FaceLook look;
  bool carries;  ///< some face takes its look from this corner
};

/// The corners of one primitive. Welded, every corner of a face carries the face's look, and faces share a corner
/// only where they look the same there: a flat quad takes four corners instead of six. With `lastCarries`, only a
/// face's last corner carries its look (the engine draws such a mesh with the look of each face's last corner, as
/// flat shading does): every corner is then shared by all the faces around its vertex that do not take their look
/// from it, and a closed mesh needs about one corner per face instead of three.
class Corners {
 public:
  Corners(size_t vertices, bool lastCarries) : of_(vertices), lastCarries_(lastCarries) {}

  std::vector<Corner> corners;
  std::vector<uint32_t> indices;

  void AddFace(const std::array<int, 3>& v, const FaceLook& look) {
    if (!lastCarries_) {
      for (int k = 0; k < 3; ++k) indices.push_back(Carrying(v[k], look));
      return;
    }
    // The corner that carries the look: one that already carries the same look, else one that carries none yet,
    // else a new one.
    int carrier = -1;
    uint32_t corner = 0;
    for (int k = 0; k < 3 && carrier < 0; ++k)
      for (uint32_t c : of_[v[k]])
        if (corners[c].carries && corners[c].look.Same(look)) {
          carrier = k;
          corner = c;
          break;
        }
    for (int k = 0; k < 3 && carrier < 0; ++k)
      for (uint32_t c : of_[v[k]])
        if (!corners[c].carries) {
          carrier = k;
          corner = c;
          // No face takes its look from this corner so far, so the look can be overwritten; faces
          // that already use the corner only need its vertex.
          corners[c].look = look;
          corners[c].carries = true;
          break;
        }
    if (carrier < 0) {
      // Choosing 2 leaves the face in its given order, with the new corner last.
      carrier = 2;
      corner = New(v[2], look, true);
    }
    // Turning the face keeps its winding and puts the carrier last.
    for (int step = 1; step <= 3; ++step) {
      // With carrier 0 the order becomes v1, v2, v0; with carrier 1 it is v2, v0, v1.
      int k = (carrier + step) % 3;
      // The other two corners only supply what belongs to the vertex, such as its position, so any
      // corner of it will do. A vertex without one gets a corner that carries nothing yet, which a
      // later face can claim.
      indices.push_back(k == carrier ? corner : (of_[v[k]].empty() ? New(v[k], look, false) : of_[v[k]].front()));
    }
  }

 private:
  uint32_t New(int vertex, const FaceLook& look, bool carries) {
    corners.push_back({vertex, look, carries});
    auto index = static_cast<uint32_t>(corners.size() - 1);
    of_[vertex].push_back(index);
    return index;
  }
  uint32_t Carrying(int vertex, const FaceLook& look) {
    // The comparison is with the look of the face that made the corner, which stays fixed here, so
    // small differences do not add up across a rounded surface.
    for (uint32_t c : of_[vertex])
      if (corners[c].look.Same(look)) return c;
    return New(vertex, look, true);
  }

  // For each mesh vertex, the corners made from it; New keeps this in step with `corners`.
  std::vector<std::vector<uint32_t>> of_;
  bool lastCarries_;
};

json WritePrimitive(BufferBuilder& buffer, const Mesh& mesh, int material, bool skinned, bool flatFaces) {
  // Skinned figures (and what is marked, such as weapons) are drawn many times a frame and take the shared layout;
  // other rigid props keep every corner's look, so that whatever combines or draws them reads the same face at all
  // three corners.
  Corners built(mesh.positions.size(), flatFaces);
  FaceLook look;
  look.morphNormals.resize(mesh.morphs.size());
  for (const Triangle& t : mesh.triangles) {
    if (t.material != material) continue;
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = mesh.positions[t.v[k]];
    look.colour = t.colour;
    look.tint = t.tint;
    look.normal = FaceNormal(p[0], p[1], p[2]);
    for (size_t m = 0; m < mesh.morphs.size(); ++m) {
      const auto& off = mesh.morphs[m].offsets;
      glm::vec3 q[3];
      for (int k = 0; k < 3; ++k) q[k] = p[k] + off[t.v[k]];
      // glTF adds a target's values to the base mesh, so the change is stored: a normal that turns
      // from (0,1,0) to (1,0,0) gives (1,-1,0).
      look.morphNormals[m] = FaceNormal(q[0], q[1], q[2]) - look.normal;
    }
    built.AddFace(t.v, look);
  }
  std::vector<float> positions, normals, colours, tints, weights;
  std::vector<uint16_t> joints;
  std::vector<std::vector<float>> morphPositions(mesh.morphs.size()), morphNormals(mesh.morphs.size());
  // The lists below grow by one entry per corner in the same order, since one index picks from all
  // of them.
  for (const Corner& c : built.corners) {
    Push(positions, mesh.positions[c.vertex]);
    Push(normals, c.look.normal);
    glm::vec4 colour = c.look.colour;
    // Vertices past the end of `opacity` keep the face's alpha, so a mesh without opacity values
    // may leave the list empty.
    if (static_cast<size_t>(c.vertex) < mesh.opacity.size()) colour.a *= mesh.opacity[static_cast<size_t>(c.vertex)];
    if (mesh.tinted) colour.a *= TintMark(c.look.tint);
    Push(colours, colour);
    if (mesh.tinted) Push(tints, c.look.tint);
    if (skinned) {
      const Influence& inf = mesh.influences[c.vertex];
      for (int j = 0; j < 4; ++j) {
        // A slot without weight gets joint 0, so a bone number left in an unused slot, even a
        // negative one, does not reach the file.
        joints.push_back(static_cast<uint16_t>(inf.weights[j] > 0 ? inf.bones[j] : 0));
        weights.push_back(inf.weights[j]);
      }
    }
    for (size_t m = 0; m < mesh.morphs.size(); ++m) {
      Push(morphPositions[m], mesh.morphs[m].offsets[c.vertex]);
      Push(morphNormals[m], c.look.morphNormals[m]);
    }
  }
  const std::vector<uint32_t>& indices = built.indices;
  json attributes;
  attributes["POSITION"] = buffer.Floats(positions, 3, "VEC3", kArrayBuffer);
  attributes["NORMAL"] = buffer.Floats(normals, 3, "VEC3", kArrayBuffer);
  attributes["COLOR_0"] = buffer.Floats(colours, 4, "VEC4", kArrayBuffer);
  // The leading underscore is how glTF marks an attribute outside the standard set.
  if (mesh.tinted) attributes["_TINT"] = buffer.Floats(tints, 4, "VEC4", kArrayBuffer);
  if (skinned) {
    attributes["JOINTS_0"] = buffer.Joints(joints);
    attributes["WEIGHTS_0"] = buffer.Floats(weights, 4, "VEC4", kArrayBuffer);
  }
  json primitive = {{"attributes", attributes},
                    {"indices", buffer.Indices(indices, static_cast<uint32_t>(positions.size() / 3))},
                    {"material", material},
                    {"mode", 4}};
  // Without this mark a reader could not know that the first two corners of a face may hold
  // another face's look.
  if (flatFaces) primitive["extras"] = {{"flatFaces", true}};
  if (!mesh.morphs.empty()) {
    json targets = json::array();
    for (size_t m = 0; m < mesh.morphs.size(); ++m)
      targets.push_back({{"POSITION", buffer.Floats(morphPositions[m], 3, "VEC3", kArrayBuffer)},
                         {"NORMAL", buffer.Floats(morphNormals[m], 3, "VEC3", kArrayBuffer)}});
    primitive["targets"] = targets;
  }
  return primitive;
}

json ToArray(glm::vec3 v) { return {v.x, v.y, v.z}; }

}  // namespace

int GltfDocument::AddNode(GltfNode node) {
  nodes.push_back(std::move(node));
  return static_cast<int>(nodes.size()) - 1;
}

int GltfDocument::FindNode(const std::string& name) const {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i].name == name) return static_cast<int>(i);
  return -1;
}

int GltfDocument::AddMaterial(GltfMaterial material) {
  materials.push_back(std::move(material));
  return static_cast<int>(materials.size()) - 1;
}

// Walks from the node up to its root and puts each parent's matrix on the left, so a node's own
// scale acts first, then its rotation, then its translation. A parent of -1 ends the walk; a loop
// among parents would never end.
glm::mat4 GltfDocument::WorldMatrix(int node) const {
  glm::mat4 m(1.0f);
  for (int n = node; n >= 0; n = nodes[n].parent) {
    const GltfNode& g = nodes[n];
    glm::mat4 local = glm::translate(glm::mat4(1.0f), g.translation) * glm::mat4_cast(g.rotation) *
                      glm::scale(glm::mat4(1.0f), g.scale);
    m = local * m;
  }
  return m;
}

std::vector<uint8_t> GltfDocument::ToGlb() const {
  BufferBuilder buffer;
  json doc;
  doc["asset"] = {{"version", "2.0"}, {"generator", generator}};

  json jsonMaterials = json::array();
  for (auto& m : materials) {
    json pbr = {{"baseColorFactor", {m.baseColour.r, m.baseColour.g, m.baseColour.b, m.baseColour.a}},
                {"metallicFactor", m.metallic},
                {"roughnessFactor", m.roughness}};
    json jm = {{"name", m.name}, {"pbrMetallicRoughness", pbr}};
    if (m.emissive != glm::vec3(0)) jm["emissiveFactor"] = ToArray(m.emissive);
    if (m.doubleSided) jm["doubleSided"] = true;
    if (m.blend) jm["alphaMode"] = "BLEND";
    if (!m.extraColours.empty()) {
      json extras;
      for (auto& [key, c] : m.extraColours) extras[key] = {c.r, c.g, c.b, c.a};
      jm["extras"] = extras;
    }
    jsonMaterials.push_back(jm);
  }
  if (!jsonMaterials.empty()) doc["materials"] = jsonMaterials;

  // Skinning is decided per mesh: if any node pairs the mesh with a skin, its primitives get
  // joints and weights for every node that uses it, and the mesh needs an influence for each
  // vertex in use.
  std::set<int> skinnedMeshes;
  for (auto& n : nodes)
    if (n.mesh >= 0 && n.skin >= 0) skinnedMeshes.insert(n.mesh);

  json jsonMeshes = json::array();
  for (size_t i = 0; i < meshes.size(); ++i) {
    const Mesh& mesh = meshes[i].mesh;
    // A primitive has one material, so the mesh is split by material; the ordered set gives the
    // same order in each run.
    std::set<int> used;
    for (auto& t : mesh.triangles) used.insert(t.material);
    json primitives = json::array();
    const bool skinned = skinnedMeshes.count(static_cast<int>(i)) > 0;
    for (int material : used)
      primitives.push_back(WritePrimitive(buffer, mesh, material, skinned, skinned || meshes[i].flatFaces));
    json jm = {{"name", meshes[i].name}, {"primitives", primitives}};
    if (!mesh.morphs.empty()) {
      json names = json::array();
      for (auto& m : mesh.morphs) names.push_back(m.name);
      jm["weights"] = std::vector<float>(mesh.morphs.size(), 0.0f);
      jm["extras"] = {{"targetNames", names}};
    }
    jsonMeshes.push_back(jm);
  }
  if (!jsonMeshes.empty()) doc["meshes"] = jsonMeshes;

  json jsonNodes = json::array();
  // Nodes store their parent while glTF lists children, so the links are turned round here.
  // Indices stay as AddNode gave them, so skins and channels can name nodes without translation.
  std::vector<std::vector<int>> children(nodes.size());
  json roots = json::array();
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].parent >= 0)
      children[nodes[i].parent].push_back(static_cast<int>(i));
    else
      roots.push_back(i);
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const GltfNode& n = nodes[i];
    json jn = {{"name", n.name}};
    if (n.translation != glm::vec3(0)) jn["translation"] = ToArray(n.translation);
    // glm's constructor takes w first, so this compares with the identity; glTF wants x, y, z, w.
    if (n.rotation != glm::quat(1, 0, 0, 0)) jn["rotation"] = {n.rotation.x, n.rotation.y, n.rotation.z, n.rotation.w};
    if (n.scale != glm::vec3(1)) jn["scale"] = ToArray(n.scale);
    if (n.mesh >= 0) jn["mesh"] = n.mesh;
    if (n.skin >= 0) jn["skin"] = n.skin;
    if (!children[i].empty()) jn["children"] = children[i];
    jsonNodes.push_back(jn);
  }
  doc["nodes"] = jsonNodes;
  doc["scenes"] = json::array({{{"nodes", roots}}});
  doc["scene"] = 0;

  json jsonSkins = json::array();
  for (auto& s : skins) {
    std::vector<float> ibm;
    for (int joint : s.joints) {
      // The inverse bind matrix takes a vertex from model space into the joint's space, so the
      // nodes must stand in the bind pose when the document is written. An unturned, unscaled
      // joint 1.5 above the origin gets a shift of -1.5.
      glm::mat4 inv = glm::inverse(WorldMatrix(joint));
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) ibm.push_back(inv[c][r]);
    }
    int accessor = buffer.Floats(ibm, 16, "MAT4", 0);
    json js = {{"name", s.name}, {"joints", s.joints}, {"inverseBindMatrices", accessor}};
    if (s.skeleton >= 0) js["skeleton"] = s.skeleton;
    jsonSkins.push_back(js);
  }
  if (!jsonSkins.empty()) doc["skins"] = jsonSkins;

  json jsonAnimations = json::array();
  // Channels with exactly equal key times share one accessor, also across animations, so the times
  // are stored once.
  std::map<std::vector<float>, int> timeAccessors;
  for (auto& a : animations) {
    json samplers = json::array(), channels = json::array();
    for (auto& c : a.channels) {
      auto found = timeAccessors.find(c.times);
      int input;
      if (found != timeAccessors.end()) {
        input = found->second;
      } else {
        input = buffer.Floats(c.times, 1, "SCALAR", 0);
        timeAccessors[c.times] = input;
      }
      std::vector<float> out;
      const char* type = "VEC3";
      const char* path = "translation";
      switch (c.path) {
        case ChannelPath::Translation:
          for (auto& v : c.values) Push(out, glm::vec3(v));
          break;
        case ChannelPath::Scale:
          for (auto& v : c.values) Push(out, glm::vec3(v));
          path = "scale";
          break;
        case ChannelPath::Rotation:
          for (auto& v : c.values) Push(out, v);
          type = "VEC4";
          path = "rotation";
          break;
        case ChannelPath::Weights:
          // Weights must lie flat, all shapes of the first key, then all of the second: 3 keys and
          // 2 shapes make 6 scalars.
          out = c.weights;
          type = "SCALAR";
          path = "weights";
          break;
      }
      int output =
          buffer.Floats(out, c.path == ChannelPath::Weights ? 1 : (c.path == ChannelPath::Rotation ? 4 : 3), type, 0);
      samplers.push_back({{"input", input}, {"output", output}, {"interpolation", c.step ? "STEP" : "LINEAR"}});
      channels.push_back({{"sampler", samplers.size() - 1}, {"target", {{"node", c.node}, {"path", path}}}});
    }
    // Looping and events have no field in core glTF, so they travel in extras.
    json extras = {{"loop", a.loop}};
    if (!a.events.empty()) {
      json events = json::array();
      for (auto& [time, name] : a.events) events.push_back({{"time", time}, {"name", name}});
      extras["events"] = events;
    }
    jsonAnimations.push_back({{"name", a.name}, {"samplers", samplers}, {"channels", channels}, {"extras", extras}});
  }
  if (!jsonAnimations.empty()) doc["animations"] = jsonAnimations;

  if (!buffer.accessors.empty()) doc["accessors"] = buffer.accessors;
  if (!buffer.views.empty()) doc["bufferViews"] = buffer.views;
  while (buffer.bytes.size() % 4) buffer.bytes.push_back(0);
  // A first buffer without a uri means the binary chunk of the same file. The padding above comes
  // first, so this length matches the chunk's.
  if (!buffer.bytes.empty()) doc["buffers"] = json::array({{{"byteLength", buffer.bytes.size()}}});

  std::string text = doc.dump();
  while (text.size() % 4) text.push_back(' ');
  std::vector<uint8_t> glb;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) glb.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // The file header takes 12 bytes and each chunk header 8: 1000 bytes of text and 200 of data
  // give 12 + 8 + 1000 + 8 + 200 = 1228. Both lengths include the padding.
  uint32_t total = 12 + 8 + static_cast<uint32_t>(text.size()) +
                   (buffer.bytes.empty() ? 0 : 8 + static_cast<uint32_t>(buffer.bytes.size()));
  put32(0x46546C67);
  put32(2);
  put32(total);
  put32(static_cast<uint32_t>(text.size()));
  put32(0x4E4F534A);
  glb.insert(glb.end(), text.begin(), text.end());
  if (!buffer.bytes.empty()) {
    put32(static_cast<uint32_t>(buffer.bytes.size()));
    put32(0x004E4942);
    glb.insert(glb.end(), buffer.bytes.begin(), buffer.bytes.end());
  }
  return glb;
}

void GltfDocument::Save(const std::string& path) const { WriteFile(path, ToGlb()); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  // Write beside and rename, so a reader never sees half a file.
  std::string temporary = path + ".part";
  {
    // The inner scope closes the stream before the rename below, so the data is no longer held in
    // its buffer when the file takes its final name.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Throwing here skips the rename, so an earlier file at `path` stays as it was.
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  // The temporary file lies in the same folder, so the rename stays within one file system and
  // replaces an older file of that name.
  std::filesystem::rename(temporary, p);
}

}  // namespace art

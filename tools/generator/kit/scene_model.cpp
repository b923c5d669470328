/*
 * Turns a loaded glTF model into posed world-space triangles. Load and FromGlb fill a tinygltf
 * model, index its nodes and then share it as read-only data, so copies of a SceneModel refer to
 * the same model. NodeWorld and Triangles both go through PoseModel, which starts from the nodes'
 * own transforms, lays morph and clip values over them and multiplies down from the root. Collect
 * then morphs, skins and colours the vertices with that pose and calls itself for attachments. No
 * pose is kept between calls.
 */
#include "tools/generator/kit/scene_model.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace art {

// IndexNodes must run after the model is read and before the Impl is shared as const, because
// posing relies on its lookups.
struct SceneModel::Impl {
  tinygltf::Model model;
  std::map<std::string, int> nodesByName;
  std::vector<int> parents;

  /// Fills the lookups of the nodes read: by name, and each node's parent (-1 for a root).
  void IndexNodes() {
    // Of several nodes with the same name the last one wins, as in the name search of PoseModel.
    for (size_t i = 0; i < model.nodes.size(); ++i) nodesByName[model.nodes[i].name] = static_cast<int>(i);
    parents.assign(model.nodes.size(), -1);
    for (size_t i = 0; i < model.nodes.size(); ++i)
      for (int c : model.nodes[i].children) parents[c] = static_cast<int>(i);
  }
};

namespace {

/// Reads element `i` of an accessor as up to four floats; normalised integers are scaled to [0, 1].
glm::vec4 ReadElement(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i) {
  const tinygltf::BufferView& view = m.bufferViews[a.bufferView];
  const tinygltf::Buffer& buffer = m.buffers[view.buffer];
  int components = tinygltf::GetNumComponentsInType(a.type);
  int size = tinygltf::GetComponentSizeInBytes(a.componentType);
  size_t stride = view.byteStride ? view.byteStride : static_cast<size_t>(components * size);
  const unsigned char* p = buffer.data.data() + view.byteOffset + a.byteOffset + stride * i;
  // Parts that the accessor lacks keep these values: an RGB colour comes back with alpha 1.
  glm::vec4 out(0, 0, 0, 1);
  for (int c = 0; c < components && c < 4; ++c) {
    const unsigned char* q = p + c * size;
    float v = 0;
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&v, q, 4); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *q / (a.normalized ? 255.0f : 1.0f); break;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, q, 2);
        v = s / (a.normalized ? 65535.0f : 1.0f);
        break;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t s;
        std::memcpy(&s, q, 4);
        v = static_cast<float>(s);
        break;
      }
      default: break;
    }
    out[c] = v;
  }
  return out;
}

uint32_t ReadIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, size_t i) {
  // The index passes through a float, which holds whole numbers exactly up to 16,777,216.
  return static_cast<uint32_t>(ReadElement(m, a, i).x);
}

struct Trs {
  glm::vec3 t{0};
  glm::quat r{1, 0, 0, 0};
  glm::vec3 s{1};
  bool matrix = false;
  glm::mat4 m{1.0f};
  glm::mat4 Matrix() const {
    // A node uses either a full matrix or the three parts. The product of the parts scales first,
    // then rotates, then moves.
    if (matrix) return m;
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
  }
};

Trs NodeTrs(const tinygltf::Node& n) {
  Trs x;
  if (n.matrix.size() == 16) {
    x.matrix = true;
    for (int i = 0; i < 16; ++i) glm::value_ptr(x.m)[i] = static_cast<float>(n.matrix[i]);
    return x;
  }
  if (n.translation.size() == 3) x.t = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
  // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
  if (n.rotation.size() == 4)
    x.r = glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
  if (n.scale.size() == 3) x.s = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
  return x;
}

const tinygltf::Animation* FindAnimation(const tinygltf::Model& m, const std::string& name) {
  for (auto& a : m.animations)
    if (a.name == name) return &a;
  return nullptr;
}

/// Samples one channel; writes the node's TRS or the morph weights.
void ApplyChannel(const tinygltf::Model& src, const tinygltf::Animation& anim, const tinygltf::AnimationChannel& ch,
                  float time, Trs& trs, std::vector<float>* weights) {
  const tinygltf::AnimationSampler& s = anim.samplers[ch.sampler];
  const tinygltf::Accessor& in = src.accessors[s.input];
  const tinygltf::Accessor& out = src.accessors[s.output];
  size_t n = in.count;
  if (n == 0) return;
  // Finds the last key at or before the time. With keys at 0, 1 and 3 and a time of 1.5, i is 1, j
  // is 2 and f is 0.25. Before the first key the clamp gives 0, and from the last key on j equals
  // i, so the end values hold.
  size_t i = 0;
  while (i + 1 < n && ReadElement(src, in, i + 1).x <= time) ++i;
  size_t j = std::min(i + 1, n - 1);
  float t0 = ReadElement(src, in, i).x, t1 = ReadElement(src, in, j).x;
  float f = (j != i && t1 > t0) ? std::clamp((time - t0) / (t1 - t0), 0.0f, 1.0f) : 0.0f;
  if (s.interpolation == "STEP") f = 0;
  if (ch.target_path == "weights") {
    if (!weights || weights->empty()) return;
    size_t k = weights->size();
    // The output lists k weights per key, one key after another: with k = 3, weight 1 of key 2 is
    // element 7.
    for (size_t w = 0; w < k; ++w)
      (*weights)[w] = glm::mix(ReadElement(src, out, i * k + w).x, ReadElement(src, out, j * k + w).x, f);
    return;
  }
  glm::vec4 a = ReadElement(src, out, i), b = ReadElement(src, out, j);
  if (ch.target_path == "translation") trs.t = glm::mix(glm::vec3(a), glm::vec3(b), f);
  if (ch.target_path == "scale") trs.s = glm::mix(glm::vec3(a), glm::vec3(b), f);
  if (ch.target_path == "rotation") {
    glm::quat qa(a.w, a.x, a.y, a.z), qb(b.w, b.x, b.y, b.z);
    trs.r = glm::normalize(glm::slerp(qa, qb, f));
  }
  // From here on the parts count: with the flag still set, Matrix() would return the node's fixed
  // matrix and the sample would have no effect. Weight channels return earlier and leave a fixed
  // matrix in force.
  trs.matrix = false;
}

glm::vec4 FactorOf(const tinygltf::Material& mat) {
  auto& f = mat.pbrMetallicRoughness.baseColorFactor;
  return f.size() == 4 ? glm::vec4(f[0], f[1], f[2], f[3]) : glm::vec4(1);
}

glm::vec4 ExtraColour(const tinygltf::Material& mat, const char* key, glm::vec4 fallback) {
  if (!mat.extras.IsObject() || !mat.extras.Has(key)) return fallback;
  const tinygltf::Value& v = mat.extras.Get(key);
  if (!v.IsArray() || v.ArrayLen() != 4) return fallback;
  glm::vec4 c;
  for (int i = 0; i < 4; ++i) c[i] = static_cast<float>(v.Get(i).GetNumberAsDouble());
  return c;
}

}  // namespace

SceneModel SceneModel::Load(const std::string& path) {
  auto impl = std::make_shared<Impl>();
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  // The length is tested first because size() - 4 would wrap round on a shorter path. Whatever
  // does not end in .glb is read as text glTF.
  bool ok = path.size() > 4 && path.substr(path.size() - 4) == ".glb"
                ? loader.LoadBinaryFromFile(&impl->model, &err, &warn, path)
                : loader.LoadASCIIFromFile(&impl->model, &err, &warn, path);
  if (!ok) throw std::runtime_error("cannot read " + path + ": " + err);
  impl->IndexNodes();
  SceneModel s;
  s.impl_ = impl;
  return s;
}

SceneModel SceneModel::FromGlb(const std::vector<uint8_t>& bytes, const std::string& name) {
  auto impl = std::make_shared<Impl>();
  tinygltf::TinyGLTF loader;
  std::string err, warn;
  if (!loader.LoadBinaryFromMemory(&impl->model, &err, &warn, bytes.data(), static_cast<unsigned>(bytes.size())))
    throw std::runtime_error("cannot read " + name + ": " + err);
  impl->IndexNodes();
  SceneModel s;
  s.impl_ = impl;
  return s;
}

std::vector<std::string> SceneModel::ClipNames() const {
  std::vector<std::string> names;
  for (auto& a : impl_->model.animations) names.push_back(a.name);
  return names;
}

float SceneModel::ClipDuration(const std::string& clip) const {
  const tinygltf::Animation* a = FindAnimation(impl_->model, clip);
  if (!a) return 0;
  float longest = 0;
  // Uses the maximum stored with the key times instead of reading the keys. The longest sampler
  // sets the length: samplers ending at 1.2 and 2.0 give 2.0.
  for (auto& s : a->samplers) {
    const tinygltf::Accessor& in = impl_->model.accessors[s.input];
    if (!in.maxValues.empty()) longest = std::max(longest, static_cast<float>(in.maxValues[0]));
  }
  return longest;
}

std::vector<std::string> SceneModel::NodeNames() const {
  std::vector<std::string> names;
  for (auto& n : impl_->model.nodes) names.push_back(n.name);
  return names;
}

namespace {

// `world` has one entry per node but `meshWeights` one per mesh, so nodes that share a mesh also
// share its weights.
struct Posed {
  std::vector<glm::mat4> world;
  std::vector<std::vector<float>> meshWeights;
};

// Weights are layered in a fixed order, later ones replacing earlier ones: the file's mesh
// weights, then o.morphs, then the clip. A weight channel in the clip therefore overrides a morph
// set by the caller. An unknown clip name leaves the model unanimated.
Posed PoseModel(const tinygltf::Model& m, const std::vector<int>& parents, const PoseOptions& o,
                const tinygltf::Model* clipSource, const glm::mat4& root) {
  std::vector<Trs> local;
  for (auto& n : m.nodes) local.push_back(NodeTrs(n));
  Posed posed;
  for (auto& mesh : m.meshes) {
    std::vector<float> w(mesh.primitives.empty() ? 0 : mesh.primitives[0].targets.size(), 0.0f);
    for (size_t i = 0; i < w.size() && i < mesh.weights.size(); ++i) w[i] = static_cast<float>(mesh.weights[i]);
    if (mesh.extras.IsObject() && mesh.extras.Has("targetNames")) {
      const tinygltf::Value& names = mesh.extras.Get("targetNames");
      for (size_t i = 0; i < w.size() && i < names.ArrayLen(); ++i) {
        auto found = o.morphs.find(names.Get(static_cast<int>(i)).Get<std::string>());
        if (found != o.morphs.end()) w[i] = found->second;
      }
    }
    posed.meshWeights.push_back(w);
  }
  if (clipSource && !o.clip.empty()) {
    if (const tinygltf::Animation* anim = FindAnimation(*clipSource, o.clip)) {
      for (auto& ch : anim->channels) {
        if (ch.target_node < 0) continue;
        // Node indices can differ between the two files, so the channel's node is looked up again
        // by name in `m`. Channels for nodes that `m` lacks are skipped.
        const std::string& name = clipSource->nodes[ch.target_node].name;
        int target = -1;
        for (size_t i = 0; i < m.nodes.size(); ++i)
          if (m.nodes[i].name == name) target = static_cast<int>(i);
        if (target < 0) continue;
        std::vector<float>* weights = m.nodes[target].mesh >= 0 ? &posed.meshWeights[m.nodes[target].mesh] : nullptr;
        ApplyChannel(*clipSource, *anim, ch, o.time, local[target], weights);
      }
    }
  }
  posed.world.resize(m.nodes.size());
  // Climbs from parent to parent, so a child may be stored before its parent. The climb ends at a
  // node without a parent, where `root` is applied outermost; the hierarchy must be free of
  // cycles.
  std::function<glm::mat4(int)> worldOf = [&](int i) -> glm::mat4 {
    glm::mat4 parent = parents[i] < 0 ? root : worldOf(parents[i]);
    return parent * local[i].Matrix();
  };
  for (size_t i = 0; i < m.nodes.size(); ++i) posed.world[i] = worldOf(static_cast<int>(i));
  return posed;
}

}  // namespace

glm::mat4 SceneModel::NodeWorld(const PoseOptions& options, const std::string& node) const {
  const tinygltf::Model* clips = options.clips ? &options.clips->impl_->model : &impl_->model;
  Posed posed = PoseModel(impl_->model, impl_->parents, options, clips, options.root);
  auto it = impl_->nodesByName.find(node);
  return it == impl_->nodesByName.end() ? glm::mat4(1.0f) : posed.world[it->second];
}

std::vector<RenderTriangle> SceneModel::Triangles(const PoseOptions& options) const {
  std::vector<RenderTriangle> out;
  Collect(options, options.root, out);
  return out;
}

// `root` takes the place of o.root, which is not read here; that lets an attachment be placed
// under a node of its host. Triangles are appended, so host and attachments end up in one list.
void SceneModel::Collect(const PoseOptions& o, const glm::mat4& root, std::vector<RenderTriangle>& out) const {
  const tinygltf::Model& m = impl_->model;
  const tinygltf::Model* clips = o.clips ? &o.clips->impl_->model : &m;
  Posed posed = PoseModel(m, impl_->parents, o, clips, root);
  for (size_t ni = 0; ni < m.nodes.size(); ++ni) {
    const tinygltf::Node& node = m.nodes[ni];
    if (node.mesh < 0) continue;
    // Hides just this node's own mesh; its children are still drawn.
    if (std::find(o.hidden.begin(), o.hidden.end(), node.name) != o.hidden.end()) continue;
    const tinygltf::Mesh& mesh = m.meshes[node.mesh];
    const std::vector<float>& weights = posed.meshWeights[node.mesh];
    std::vector<glm::mat4> joints;
    if (node.skin >= 0) {
      const tinygltf::Skin& skin = m.skins[node.skin];
      for (size_t j = 0; j < skin.joints.size(); ++j) {
        glm::mat4 ibm(1.0f);
        if (skin.inverseBindMatrices >= 0) {
          const tinygltf::Accessor& a = m.accessors[skin.inverseBindMatrices];
          const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
          // 64 bytes are the 16 floats of one matrix, read as tightly packed. A skin without this
          // accessor keeps the identity.
          std::memcpy(glm::value_ptr(ibm), m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset + 64 * j, 64);
        }
        joints.push_back(posed.world[skin.joints[j]] * ibm);
      }
    }
    for (const tinygltf::Primitive& prim : mesh.primitives) {
      if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
      auto attr = [&](const char* name) -> const tinygltf::Accessor* {
        auto it = prim.attributes.find(name);
        return it == prim.attributes.end() ? nullptr : &m.accessors[it->second];
      };
      const tinygltf::Accessor* pos = attr("POSITION");
      if (!pos) continue;
      const tinygltf::Accessor* col = attr("COLOR_0");
      const tinygltf::Accessor* tint = attr("_TINT");
      const tinygltf::Accessor* jnt = attr("JOINTS_0");
      const tinygltf::Accessor* wgt = attr("WEIGHTS_0");
      glm::vec4 factor(1), eyeShadow(0), lips(0);
      float emission = 0;
      bool doubleSided = false;
      if (prim.material >= 0) {
        const tinygltf::Material& mat = m.materials[prim.material];
        factor = FactorOf(mat);
        auto over = o.materialColours.find(mat.name);
        if (over != o.materialColours.end()) factor = over->second;
        eyeShadow = ExtraColour(mat, "eyeShadow", eyeShadow);
        lips = ExtraColour(mat, "lips", lips);
        // The strongest channel stands for the emission: (0.2, 0.6, 0.1) gives 0.6, which is
        // raised to 1 further down because it is above 0.5. Values up to 0.5 stay as they are.
        if (mat.emissiveFactor.size() == 3)
          emission =
              static_cast<float>(std::max({mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]}));
        doubleSided = mat.doubleSided;
      }
      std::vector<glm::vec3> world(pos->count);
      std::vector<glm::vec3> colours(pos->count, glm::vec3(1));
      for (size_t v = 0; v < pos->count; ++v) {
        glm::vec3 p = glm::vec3(ReadElement(m, *pos, v));
        // Morph offsets are given in the mesh's own space, so they are added before the skin or
        // node transform.
        for (size_t t = 0; t < prim.targets.size() && t < weights.size(); ++t) {
          if (weights[t] == 0) continue;
          auto it = prim.targets[t].find("POSITION");
          if (it != prim.targets[t].end()) p += weights[t] * glm::vec3(ReadElement(m, m.accessors[it->second], v));
        }
        if (node.skin >= 0 && jnt && wgt) {
          glm::vec4 j = ReadElement(m, *jnt, v), w = ReadElement(m, *wgt, v);
          // Blends up to four joint matrices. The node's own transform is left out, since the
          // joint matrices already lead to world space. The weights must add up to 1: a total of
          // 0.5 would pull the vertex half way to the origin.
          glm::mat4 skinM(0.0f);
          for (int k = 0; k < 4; ++k)
            if (w[k] > 0) skinM += w[k] * joints[static_cast<size_t>(j[k])];
          world[v] = glm::vec3(skinM * glm::vec4(p, 1));
        } else {
          world[v] = glm::vec3(posed.world[ni] * glm::vec4(p, 1));
        }
        glm::vec3 c = col ? glm::vec3(ReadElement(m, *col, v)) : glm::vec3(1);
        if (tint) {
          glm::vec4 k = ReadElement(m, *tint, v);
          // k.x sets how much of the material factor applies: 0 leaves the vertex colour alone, 1
          // multiplies by the full factor.
          c *= glm::mix(glm::vec3(1), glm::vec3(factor), k.x);
          // The doubling makes 0.5 the neutral eye shadow, as c * 0.5 * 2 is c. Alpha scales the
          // strength, so the default of all zeros changes nothing.
          c = glm::mix(c, glm::vec3(eyeShadow) * c * 2.0f, k.y * eyeShadow.a);
          // Lips replace the colour instead of multiplying it, and come last so that they cover
          // the other two.
          c = glm::mix(c, glm::vec3(lips), k.z * lips.a);
        } else {
          c *= glm::vec3(factor);
        }
        colours[v] = c;
      }
      size_t count = prim.indices >= 0 ? m.accessors[prim.indices].count : pos->count;
      const bool lastCarries = prim.extras.IsObject() && prim.extras.Has("flatFaces");
      // Entries left over at the end are ignored: 7 indices give two triangles.
      for (size_t i = 0; i + 2 < count; i += 3) {
        RenderTriangle t;
        uint32_t idx[3];
        for (int k = 0; k < 3; ++k)
          idx[k] = prim.indices >= 0 ? ReadIndex(m, m.accessors[prim.indices], i + k) : static_cast<uint32_t>(i + k);
        for (int k = 0; k < 3; ++k) t.p[k] = world[idx[k]];
        // A face of a mesh whose faces share corners shows its last corner's colour.
        t.colour = lastCarries ? colours[idx[2]] : (colours[idx[0]] + colours[idx[1]] + colours[idx[2]]) / 3.0f;
        t.emission = emission > 0.5f ? 1.0f : emission;
        t.doubleSided = doubleSided;
        out.push_back(t);
      }
    }
  }
  for (const Attachment& a : o.attachments) {
    if (!a.model) continue;
    auto it = impl_->nodesByName.find(a.node);
    glm::mat4 at = it == impl_->nodesByName.end() ? root : posed.world[it->second];
    // With default options the attached model is drawn unanimated and without attachments of its
    // own, so the recursion stops after one level.
    PoseOptions inner;
    a.model->Collect(inner, at * a.local, out);
  }
}

void TriangleBounds(const std::vector<RenderTriangle>& triangles, glm::vec3& low, glm::vec3& high) {
  // The reversed start values make the first point set both ends. An empty list would leave them
  // standing, hence the reset to zero below.
  low = glm::vec3(1e30f);
  high = glm::vec3(-1e30f);
  for (auto& t : triangles)
    for (auto& p : t.p) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
  if (triangles.empty()) low = high = glm::vec3(0);
}

}  // namespace art

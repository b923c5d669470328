/*
 * Walks a parsed glTF model and collects its problems as text instead of stopping at the first.
 * Run settles the node tree before anything else, because the skin checks need each node's rest
 * matrix in world space, and then takes meshes, skinned nodes, skins and clips in turn. Accessor
 * data is fetched by Read, which tests nothing itself, so AccessorInRange is the gate that has to
 * come before it. A failed check adds a line to the shared list, and the caller then decides
 * whether to go on, skip the item or give up on it.
 */
#include "tests/tools/gltf_check.hpp"

#include <cmath>
#include <cstring>
#include <functional>

#include <fmt/core.h>
#include <tiny_gltf.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace {

// Borrows the model by reference, so the model has to outlive the checker. The problems stay in
// the order the checks ran.
struct Checker {
  const tinygltf::Model& m;
  std::vector<std::string> problems;

  // Appends a line and returns normally, so a caller that cannot carry on must return, continue or
  // break by itself. The format string is matched against its arguments at compile time.
  template <typename... Args>
  void Fail(fmt::format_string<Args...> f, Args&&... args) {
    problems.push_back(fmt::format(f, std::forward<Args>(args)...));
  }

  // Follows the chain from accessor to buffer view to buffer and stops at the first broken link,
  // because the next lookup would index with it. glTF permits an accessor without a buffer view,
  // but it counts as a problem here since there would be no bytes to read.
  bool AccessorInRange(int index, const std::string& where) {
    if (index < 0 || index >= static_cast<int>(m.accessors.size())) {
      Fail("{}: accessor {} does not exist", where, index);
      return false;
    }
    const tinygltf::Accessor& a = m.accessors[index];
    if (a.bufferView < 0 || a.bufferView >= static_cast<int>(m.bufferViews.size())) {
      Fail("{}: accessor {} has no buffer view", where, index);
      return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    if (v.buffer < 0 || v.buffer >= static_cast<int>(m.buffers.size())) {
      Fail("{}: buffer view {} has no buffer", where, a.bufferView);
      return false;
    }
    size_t element = static_cast<size_t>(tinygltf::GetNumComponentsInType(a.type)) *
                     static_cast<size_t>(tinygltf::GetComponentSizeInBytes(a.componentType));
    // A stride of zero means the elements are packed with no gap, so the step is the element's own
    // size.
    size_t stride = v.byteStride ? v.byteStride : element;
    // The last element needs its own size, not a whole stride: 3 elements of 12 bytes at stride 16
    // end at 16 * 2 + 12 = 44, not 48. An empty accessor is handled apart because count - 1 would
    // wrap round.
    size_t end = a.byteOffset + (a.count ? stride * (a.count - 1) + element : 0);
    if (end > v.byteLength) Fail("{}: accessor {} runs past its buffer view", where, index);
    if (v.byteOffset + v.byteLength > m.buffers[v.buffer].data.size())
      Fail("{}: buffer view {} runs past its buffer", where, a.bufferView);
    return end <= v.byteLength && v.byteOffset + v.byteLength <= m.buffers[v.buffer].data.size();
  }

  // Gives component c of element i as a float. Integers come back as stored, so a joint number of
  // 7 reads as 7.0. Accessor, element and component must already be known to be in range.
  float Read(const tinygltf::Accessor& a, size_t i, int c) {
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    int components = tinygltf::GetNumComponentsInType(a.type);
    int size = tinygltf::GetComponentSizeInBytes(a.componentType);
    size_t stride = v.byteStride ? v.byteStride : static_cast<size_t>(components * size);
    const unsigned char* p = m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset + stride * i + c * size;
    switch (a.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float f;
        // Copied byte by byte because the address need not be aligned for a float.
        std::memcpy(&f, p, 4);
        return f;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t s;
        std::memcpy(&s, p, 4);
        return static_cast<float>(s);
      }
      // Other component types give NaN, which CheckBounds reports as not finite when the accessor
      // declares bounds.
      default: return NAN;
    }
  }

  /// The declared min and max must be the true bounds of the data.
  void CheckBounds(int index, const std::string& where) {
    const tinygltf::Accessor& a = m.accessors[index];
    int components = tinygltf::GetNumComponentsInType(a.type);
    // Having neither bound is accepted here. Callers that need bounds, such as those for positions
    // and key times, test for them on their own. Having just one of the two fails the size test
    // below.
    if (a.minValues.empty() && a.maxValues.empty()) return;
    if (static_cast<int>(a.minValues.size()) != components || static_cast<int>(a.maxValues.size()) != components) {
      Fail("{}: accessor {} has bounds of the wrong size", where, index);
      return;
    }
    for (int c = 0; c < components; ++c) {
      // Starting from the infinities lets the first value replace both. A NaN is reported but
      // leaves lo and hi alone, since comparisons with it are false.
      float lo = INFINITY, hi = -INFINITY;
      for (size_t i = 0; i < a.count; ++i) {
        float v = Read(a, i, c);
        if (!std::isfinite(v)) Fail("{}: accessor {} holds a value that is not finite", where, index);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
      // With no elements lo and hi are still infinite, so the comparison is skipped. The small
      // tolerance absorbs rounding between the declared doubles and the stored floats.
      if (a.count && (std::abs(lo - a.minValues[c]) > 1e-5 || std::abs(hi - a.maxValues[c]) > 1e-5))
        Fail("{}: accessor {} declares bounds [{}, {}] but holds [{}, {}]", where, index, a.minValues[c],
             a.maxValues[c], lo, hi);
    }
  }

  // A full matrix wins over separate parts. Without one, a missing translation, rotation or scale
  // falls back to the value that changes nothing.
  glm::mat4 Local(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
      glm::mat4 out;
      // glTF and glm both store matrices column by column, so the numbers copy across in order.
      for (int i = 0; i < 16; ++i) glm::value_ptr(out)[i] = static_cast<float>(n.matrix[i]);
      return out;
    }
    glm::vec3 t(0), s(1);
    glm::quat r(1, 0, 0, 0);
    if (n.translation.size() == 3) t = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
    // glTF stores x, y, z, w while this constructor takes w first, hence element 3 leads.
    if (n.rotation.size() == 4)
      r = glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
    if (n.scale.size() == 3) s = glm::vec3(n.scale[0], n.scale[1], n.scale[2]);
    // Read from the right: scale, then rotate, then translate, the order glTF lays down.
    return glm::translate(glm::mat4(1.0f), t) * glm::mat4_cast(r) * glm::scale(glm::mat4(1.0f), s);
  }

  void Run() {
    if (m.asset.version != "2.0") Fail("asset version is {}, not 2.0", m.asset.version);
    if (m.scenes.empty()) Fail("no scene");
    int nodes = static_cast<int>(m.nodes.size());
    // A parent of -1 marks a root. When two nodes claim the same child the first claim stands and
    // the second is reported, so worldOf has one path upwards from each node.
    std::vector<int> parent(nodes, -1);
    for (int i = 0; i < nodes; ++i)
      for (int c : m.nodes[i].children) {
        if (c < 0 || c >= nodes)
          Fail("node {} has child {} that does not exist", i, c);
        else if (parent[c] >= 0)
          Fail("node {} has two parents", c);
        else
          parent[c] = i;
      }
    // The range tests come first so that parent is not indexed with a bad number.
    for (auto& scene : m.scenes)
      for (int n : scene.nodes)
        if (n < 0 || n >= nodes || parent[n] >= 0) Fail("scene root {} is not a root node", n);
    std::vector<glm::mat4> world(nodes);
    // Multiplies local matrices from the root down to the node. It is a std::function because the
    // lambda has to call itself by name.
    std::function<glm::mat4(int)> worldOf = [&](int i) -> glm::mat4 {
      return parent[i] < 0 ? Local(m.nodes[i]) : worldOf(parent[i]) * Local(m.nodes[i]);
    };
    for (int i = 0; i < nodes; ++i) world[i] = worldOf(i);

    for (size_t mi = 0; mi < m.meshes.size(); ++mi) CheckMesh(static_cast<int>(mi));
    for (int i = 0; i < nodes; ++i) {
      const tinygltf::Node& n = m.nodes[i];
      // Only the upper end is tested, because a negative number means that the node has no mesh or
      // no skin.
      if (n.mesh >= static_cast<int>(m.meshes.size()))
        Fail("node {} names mesh {} that does not exist", n.name, n.mesh);
      if (n.skin >= static_cast<int>(m.skins.size())) Fail("node {} names skin {} that does not exist", n.name, n.skin);
      // The weights belong to the mesh and the joint list to the skin, so the two can be compared
      // only at a node that names both.
      if (n.skin >= 0 && n.mesh >= 0) CheckSkinnedMesh(n);
    }
    for (size_t s = 0; s < m.skins.size(); ++s) CheckSkin(m.skins[s], world);
    for (auto& a : m.animations) CheckAnimation(a);
  }

  void CheckMesh(int index) {
    const tinygltf::Mesh& mesh = m.meshes[index];
    std::string where = "mesh " + mesh.name;
    // The first primitive sets the number of blend shapes that the others must match, since one
    // list of weights drives the whole mesh.
    size_t targets = mesh.primitives.empty() ? 0 : mesh.primitives[0].targets.size();
    for (auto& p : mesh.primitives) {
      // A mode of -1 is tinygltf's value for one that was not set, and glTF's default is
      // triangles.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) Fail("{}: a primitive is not made of triangles", where);
      auto pos = p.attributes.find("POSITION");
      if (pos == p.attributes.end()) {
        Fail("{}: a primitive has no positions", where);
        continue;
      }
      if (!AccessorInRange(pos->second, where)) continue;
      const tinygltf::Accessor& pa = m.accessors[pos->second];
      if (pa.minValues.size() != 3 || pa.maxValues.size() != 3) Fail("{}: positions lack bounds", where);
      // The position count is the yardstick for the other attributes, the indices and the blend
      // shapes. That is why a primitive without usable positions is skipped above.
      size_t count = pa.count;
      for (auto& [name, acc] : p.attributes) {
        if (!AccessorInRange(acc, where + " " + name)) continue;
        if (m.accessors[acc].count != count) Fail("{}: attribute {} has a different count", where, name);
        CheckBounds(acc, where + " " + name);
      }
      if (p.material >= static_cast<int>(m.materials.size())) Fail("{}: material {} does not exist", where, p.material);
      if (p.indices >= 0 && AccessorInRange(p.indices, where + " indices")) {
        const tinygltf::Accessor& ia = m.accessors[p.indices];
        if (ia.count % 3) Fail("{}: index count is not a multiple of 3", where);
        // With 24 vertices the highest valid index is 23. The loop stops at the first bad one so
        // that a single fault does not fill the list.
        for (size_t i = 0; i < ia.count; ++i)
          if (Read(ia, i, 0) >= static_cast<float>(count)) {
            Fail("{}: index {} points past the vertices", where, i);
            break;
          }
      } else if (p.indices < 0 && count % 3) {
        // Without indices each run of three vertices is a triangle. The test for a negative index
        // accessor keeps a primitive whose indices were refused from being judged by this rule.
        Fail("{}: vertex count is not a multiple of 3", where);
      }
      if (p.targets.size() != targets) Fail("{}: primitives have different numbers of blend shapes", where);
      for (auto& t : p.targets)
        for (auto& [name, acc] : t) {
          if (!AccessorInRange(acc, where + " blend shape " + name)) continue;
          if (m.accessors[acc].count != count) Fail("{}: a blend shape has a different vertex count", where);
          if (name == "POSITION" && m.accessors[acc].minValues.size() != 3)
            Fail("{}: blend shape positions lack bounds", where);
          CheckBounds(acc, where + " blend shape " + name);
        }
    }
    if (!mesh.weights.empty() && mesh.weights.size() != targets) Fail("{}: weights do not match blend shapes", where);
    // Names for blend shapes are a convention kept in the extras, so leaving them out is no
    // problem, but a list that is present has to have one entry for each shape.
    if (targets && mesh.extras.Has("targetNames") && mesh.extras.Get("targetNames").ArrayLen() != targets)
      Fail("{}: blend shape names do not match blend shapes", where);
  }

  void CheckSkinnedMesh(const tinygltf::Node& n) {
    const tinygltf::Skin& skin = m.skins[n.skin];
    for (auto& p : m.meshes[n.mesh].primitives) {
      auto j = p.attributes.find("JOINTS_0");
      auto w = p.attributes.find("WEIGHTS_0");
      if (j == p.attributes.end() || w == p.attributes.end()) {
        Fail("node {}: a skinned primitive lacks joints or weights", n.name);
        continue;
      }
      const tinygltf::Accessor& ja = m.accessors[j->second];
      const tinygltf::Accessor& wa = m.accessors[w->second];
      for (size_t i = 0; i < ja.count; ++i) {
        float sum = 0;
        for (int c = 0; c < 4; ++c) {
          float weight = Read(wa, i, c);
          if (weight < 0) Fail("node {}: negative weight at vertex {}", n.name, i);
          // A joint number beside a zero weight moves nothing and may hold anything. The first bad
          // joint or bad sum ends the check for this node, while a negative weight is noted and
          // the loop goes on.
          if (weight > 0 && Read(ja, i, c) >= static_cast<float>(skin.joints.size())) {
            Fail("node {}: vertex {} names joint {} of {}", n.name, i, Read(ja, i, c), skin.joints.size());
            return;
          }
          sum += weight;
        }
        if (std::abs(sum - 1.0f) > 2e-3f) {
          Fail("node {}: weights of vertex {} sum to {}", n.name, i, sum);
          return;
        }
      }
    }
  }

  // Tests that a vertex bound to a joint stays put at rest: the joint's world matrix times its
  // inverse bind matrix must give the identity. The world list is indexed by node, so the joint
  // numbers are verified first.
  void CheckSkin(const tinygltf::Skin& skin, const std::vector<glm::mat4>& world) {
    std::string where = "skin " + skin.name;
    for (int j : skin.joints)
      if (j < 0 || j >= static_cast<int>(m.nodes.size())) {
        Fail("{}: joint {} does not exist", where, j);
        return;
      }
    // glTF takes absent matrices as identities, and there is then nothing stored to compare.
    if (skin.inverseBindMatrices < 0) return;
    if (!AccessorInRange(skin.inverseBindMatrices, where)) return;
    const tinygltf::Accessor& a = m.accessors[skin.inverseBindMatrices];
    if (a.type != TINYGLTF_TYPE_MAT4 || a.count != skin.joints.size()) {
      Fail("{}: inverse bind matrices do not match the joints", where);
      return;
    }
    for (size_t j = 0; j < skin.joints.size(); ++j) {
      glm::mat4 ibm;
      for (int k = 0; k < 16; ++k) glm::value_ptr(ibm)[k] = Read(a, j, k);
      // A joint resting at (0.1, 0.52, 0) without rotation or scale needs a matrix that shifts by
      // (-0.1, -0.52, 0). The product is indexed column first below.
      glm::mat4 product = world[skin.joints[j]] * ibm;
      for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
          if (std::abs(product[c][r] - (c == r ? 1.0f : 0.0f)) > 1e-4f) {
            Fail("{}: inverse bind matrix of {} does not undo its bind pose", where, m.nodes[skin.joints[j]].name);
            return;
          }
    }
  }

  void CheckAnimation(const tinygltf::Animation& a) {
    std::string where = "clip " + a.name;
    if (a.channels.empty()) Fail("{}: no channels", where);
    for (auto& ch : a.channels) {
      if (ch.sampler < 0 || ch.sampler >= static_cast<int>(a.samplers.size())) {
        Fail("{}: a channel has no sampler", where);
        continue;
      }
      if (ch.target_node < 0 || ch.target_node >= static_cast<int>(m.nodes.size())) {
        Fail("{}: a channel targets no node", where);
        continue;
      }
      const tinygltf::AnimationSampler& s = a.samplers[ch.sampler];
      if (!AccessorInRange(s.input, where) || !AccessorInRange(s.output, where)) continue;
      const tinygltf::Accessor& in = m.accessors[s.input];
      const tinygltf::Accessor& out = m.accessors[s.output];
      if (in.minValues.size() != 1 || in.maxValues.size() != 1) Fail("{}: key times lack bounds", where);
      CheckBounds(s.input, where + " times");
      // Equal neighbours fail too: times 0, 0.25, 0.25 are refused, since no blend can be worked
      // out over a span of zero length.
      for (size_t i = 1; i < in.count; ++i)
        if (Read(in, i, 0) <= Read(in, i - 1, 0)) {
          Fail("{}: key times do not rise", where);
          break;
        }
      // A weights channel holds one value per blend shape at each key: 10 keys and 30 values give
      // 3 per key, while 31 values also give 3 and then fail because 10 * 3 is not 31. The inner
      // max avoids dividing by zero when there are no keys. Other paths take one value per key.
      size_t perKey = ch.target_path == "weights" ? std::max<size_t>(1, out.count / std::max<size_t>(1, in.count)) : 1;
      if (out.count != in.count * perKey) Fail("{}: {} keys but {} values", where, in.count, out.count);
      if (ch.target_path == "rotation") {
        for (size_t i = 0; i < out.count; ++i) {
          float len = 0;
          for (int c = 0; c < 4; ++c) len += Read(out, i, c) * Read(out, i, c);
          if (std::abs(std::sqrt(len) - 1.0f) > 1e-3f) {
            Fail("{}: rotation {} of {} is not a unit quaternion", where, i, m.nodes[ch.target_node].name);
            break;
          }
        }
      }
    }
  }
};

}  // namespace

// An empty list means that none of the checks failed. The model is used only during the call.
std::vector<std::string> CheckGltf(const tinygltf::Model& model) {
  Checker c{model, {}};
  c.Run();
  return c.problems;
}

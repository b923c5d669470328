/*
 * Builds and edits a mesh held in parallel arrays. A vertex index selects the same vertex in the
 * positions, the influences and each morph's offsets, so whatever adds vertices must grow them all
 * together; opacity alone may be shorter. Triangles refer to vertices by index, and normals are
 * worked out from the positions on request, so moving vertices leaves nothing stale.
 */
#include "tools/generator/kit/mesh.hpp"

#include <algorithm>

namespace art {

Influence Influence::FromPairs(std::vector<std::pair<int, float>> pairs) {
  // Merge duplicates first, so that a bone named twice counts once.
  std::vector<std::pair<int, float>> merged;
  for (auto& [bone, weight] : pairs) {
    if (weight <= 0) continue;
    auto it = std::find_if(merged.begin(), merged.end(), [bone = bone](auto& p) { return p.first == bone; });
    if (it == merged.end())
      merged.emplace_back(bone, weight);
    else
      it->second += weight;
  }
  // The stable sort lets equal weights keep the order in which they were given, so the cut to four
  // is repeatable.
  std::stable_sort(merged.begin(), merged.end(), [](auto& a, auto& b) { return a.second > b.second; });
  if (merged.size() > 4) merged.resize(4);
  Influence result{{0, 0, 0, 0}, {0, 0, 0, 0}};
  float total = 0;
  // Summed after the cut, so the kept weights still add up to 1: weights 4, 3, 2, 1, 1 become 0.4,
  // 0.3, 0.2, 0.1.
  for (auto& p : merged) total += p.second;
  // With no positive weight left, the vertex follows bone 0 entirely.
  if (total <= 0) return Rigid(0);
  for (size_t i = 0; i < merged.size(); ++i) {
    result.bones[i] = merged[i].first;
    result.weights[i] = merged[i].second / total;
  }
  return result;
}

int Mesh::AddVertex(glm::vec3 p) {
  positions.push_back(p);
  influences.push_back(Influence::Rigid(0));
  // Every morph needs an offset for the new vertex; opacity needs no entry, as a missing one means
  // opaque.
  for (auto& m : morphs) m.offsets.emplace_back(0.0f);
  return static_cast<int>(positions.size()) - 1;
}

// The first match wins, in the order iris, lips, eye shadow. The x part is not looked at, so a
// triangle with only the main colour gets 1.
float TintMark(const Tint& tint) {
  if (tint.w > 0) return 0.75f;
  if (tint.z > 0) return 0.25f;
  if (tint.y > 0) return 0.5f;
  return 1.0f;
}

void Mesh::AddTriangle(int a, int b, int c, glm::vec4 colour, int material, Tint tint) {
  triangles.push_back(Triangle{{a, b, c}, colour, tint, material});
}

void Mesh::AddQuad(int a, int b, int c, int d, glm::vec4 colour, int material, Tint tint) {
  AddTriangle(a, b, c, colour, material, tint);
  AddTriangle(a, c, d, colour, material, tint);
  // Marks the triangle just pushed, so this must directly follow the second AddTriangle.
  triangles.back().quadSecond = true;
}

// The reference points into the `morphs` vector, so adding another morph may invalidate it.
Morph& Mesh::MorphNamed(const std::string& name) {
  for (auto& m : morphs)
    if (m.name == name) return m;
  morphs.push_back(Morph{name, std::vector<glm::vec3>(positions.size(), glm::vec3(0))});
  return morphs.back();
}

void Mesh::Append(const Mesh& other) {
  int base = VertexCount();
  // Done before the positions grow and only if either mesh has opacity. Both parts are padded with
  // 1: three vertices without entries plus two with the single entry 0.5 give 1, 1, 1, 0.5, 1.
  if (!opacity.empty() || !other.opacity.empty()) {
    opacity.resize(static_cast<size_t>(base), 1.0f);
    opacity.insert(opacity.end(), other.opacity.begin(), other.opacity.end());
    opacity.resize(static_cast<size_t>(base + other.VertexCount()), 1.0f);
  }
  positions.insert(positions.end(), other.positions.begin(), other.positions.end());
  influences.insert(influences.end(), other.influences.begin(), other.influences.end());
  // Must come after the positions have grown: MorphNamed sizes a new morph by them, and the copy
  // below needs room from `base` on. Morphs the other mesh lacks stay zero for its vertices.
  for (auto& m : morphs) m.offsets.resize(positions.size(), glm::vec3(0));
  for (auto& om : other.morphs) {
    Morph& m = MorphNamed(om.name);
    std::copy(om.offsets.begin(), om.offsets.end(), m.offsets.begin() + base);
  }
  // Copies each triangle and shifts its corners past the existing vertices. Material and bone
  // numbers are carried over as they are, so both meshes must mean the same lists by them.
  for (Triangle t : other.triangles) {
    for (int& i : t.v) i += base;
    triangles.push_back(t);
  }
  tinted = tinted || other.tinted;
}

void Mesh::Transform(const glm::mat4& m, int first, int last) {
  if (last < 0) last = VertexCount();
  // Morph offsets are differences between positions, so they take the rotation and scale but not
  // the translation.
  glm::mat3 linear(m);
  for (int i = first; i < last; ++i) {
    positions[i] = glm::vec3(m * glm::vec4(positions[i], 1.0f));
    for (auto& morph : morphs) morph.offsets[i] = linear * morph.offsets[i];
  }
}

void Mesh::SetRigid(int bone, int first, int last) {
  if (last < 0) last = VertexCount();
  for (int i = first; i < last; ++i) influences[i] = Influence::Rigid(bone);
}

void Mesh::MirrorX() {
  for (auto& p : positions) p.x = -p.x;
  for (auto& m : morphs)
    for (auto& o : m.offsets) o.x = -o.x;
  // Mirroring reverses the winding, and swapping two corners turns the faces outward again. Bone
  // influences are not changed.
  for (auto& t : triangles) std::swap(t.v[1], t.v[2]);
}

glm::vec3 Mesh::Normal(const Triangle& t) const {
  glm::vec3 n = glm::cross(positions[t.v[1]] - positions[t.v[0]], positions[t.v[2]] - positions[t.v[0]]);
  float len = glm::length(n);
  // A triangle with practically no area has no direction, so it gets straight up instead of a
  // division by zero.
  return len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
}

glm::vec3 Mesh::Centre(const Triangle& t) const {
  return (positions[t.v[0]] + positions[t.v[1]] + positions[t.v[2]]) / 3.0f;
}

void Mesh::Bounds(glm::vec3& low, glm::vec3& high) const {
  // Starting inside out lets the first vertex set both corners. A mesh without vertices keeps low
  // above high.
  low = glm::vec3(1e30f);
  high = glm::vec3(-1e30f);
  for (auto& p : positions) {
    low = glm::min(low, p);
    high = glm::max(high, p);
  }
}

}  // namespace art

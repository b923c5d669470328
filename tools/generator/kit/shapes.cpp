/*
 * Builds meshes from short descriptions by adding vertices and faces to a Mesh that the caller
 * passes in. Loft is the core: it joins a row of rings into a skin, and Lathe and Extrude make
 * their rings and hand them to it. Extrude closes its ends with Triangulate, which works on a flat
 * outline alone. Loft, Lathe and Icosphere return vertex indices, so a caller can go on shaping
 * the new part, for instance with Displace.
 */
#include "tools/generator/kit/shapes.hpp"

#include <cmath>
#include <map>

#include "tools/generator/kit/math.hpp"

namespace art {

// Each ring needs as many points as rings[0], since point s of one ring is joined to point s of
// the next. Entry [r][s] of the result is the vertex of point s in ring r. A single ring adds its
// vertices but no faces.
std::vector<std::vector<int>> Loft(Mesh& mesh, const std::vector<Ring>& rings, const LoftCaps& caps,
                                   const LoftPaint& paint, int material) {
  std::vector<std::vector<int>> ids;
  for (auto& ring : rings) {
    std::vector<int> row;
    for (auto& p : ring) row.push_back(mesh.AddVertex(p));
    ids.push_back(std::move(row));
  }
  if (rings.size() < 2) return ids;
  int n = static_cast<int>(rings[0].size());
  for (size_t r = 0; r + 1 < rings.size(); ++r) {
    for (int s = 0; s < n; ++s) {
      int s1 = (s + 1) % n;
      mesh.AddQuad(ids[r][s], ids[r][s1], ids[r + 1][s1], ids[r + 1][s], paint(static_cast<int>(r), s), material);
    }
  }
  auto centreOf = [](const Ring& ring) {
    glm::vec3 c(0);
    for (auto& p : ring) c += p;
    return c / static_cast<float>(ring.size());
  };
  if (caps.start) {
    // The axis points out of the body, so a positive bulge domes the cap and 0 leaves it flat. The
    // first two ring centres must differ, or there is no direction to normalise.
    glm::vec3 axis = glm::normalize(centreOf(rings[0]) - centreOf(rings[1]));
    int centre = mesh.AddVertex(centreOf(rings[0]) + axis * caps.startBulge);
    // `paint` gets ring -1 here and the last ring's index at the other end, neither of which
    // occurs on the sides. The two fans run in opposite directions so that both caps face outward.
    for (int s = 0; s < n; ++s) mesh.AddTriangle(centre, ids[0][(s + 1) % n], ids[0][s], paint(-1, s), material);
  }
  if (caps.end) {
    size_t last = rings.size() - 1;
    glm::vec3 axis = glm::normalize(centreOf(rings[last]) - centreOf(rings[last - 1]));
    int centre = mesh.AddVertex(centreOf(rings[last]) + axis * caps.endBulge);
    for (int s = 0; s < n; ++s)
      mesh.AddTriangle(centre, ids[last][s], ids[last][(s + 1) % n], paint(static_cast<int>(last), s), material);
  }
  return ids;
}

Ring Section(glm::vec3 centre, glm::vec3 right, glm::vec3 forward, float halfWidth, float front, float back,
             float exponent, int count) {
  Ring ring;
  // Exponent 2 gives power 1, an ellipse; higher exponents square it off. With 4 the power is 0.5,
  // so at 45 degrees 0.707 becomes 0.841.
  float power = 2.0f / exponent;
  for (int i = 0; i < count; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
    float c = std::cos(a), s = std::sin(a);
    // pow of a negative base with a fractional power is NaN, so the size is raised alone and the
    // sign put back.
    float x = std::copysign(std::pow(std::abs(c), power), c) * halfWidth;
    float z = std::copysign(std::pow(std::abs(s), power), s) * (s >= 0 ? front : back);
    ring.push_back(centre + right * x + forward * z);
  }
  return ring;
}

std::vector<std::vector<int>> Lathe(Mesh& mesh, const std::vector<glm::vec2>& profile, int segments,
                                    const LoftCaps& caps, const LoftPaint& paint, int material) {
  // Each profile point becomes a circle of radius x at height y. A profile listed from low y to
  // high y gives faces that look outward.
  std::vector<Ring> rings;
  // Rings must run counter-clockwise seen from +y: right = +x, forward = -z.
  for (auto& p : profile)
    rings.push_back(
        Section(glm::vec3(0, p.y, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, -1), p.x, p.x, p.x, 2.0f, segments));
  return Loft(mesh, rings, caps, paint, material);
}

void Box(Mesh& mesh, glm::vec3 low, glm::vec3 high, glm::vec4 colour, int material) {
  // Bit 0 of the index picks x, bit 1 y and bit 2 z: corner 5 has high x, low y and high z. The
  // quads below depend on this numbering.
  glm::vec3 c[8];
  for (int i = 0; i < 8; ++i)
    c[i] = glm::vec3((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
  int v[8];
  for (int i = 0; i < 8; ++i) v[i] = mesh.AddVertex(c[i]);
  mesh.AddQuad(v[0], v[4], v[6], v[2], Shade(colour, -0.03f), material);  // -x
  mesh.AddQuad(v[1], v[3], v[7], v[5], Shade(colour, -0.01f), material);  // +x
  mesh.AddQuad(v[0], v[1], v[5], v[4], Shade(colour, -0.05f), material);  // -y
  mesh.AddQuad(v[2], v[6], v[7], v[3], Shade(colour, 0.03f), material);   // +y
  mesh.AddQuad(v[0], v[2], v[3], v[1], Shade(colour, -0.02f), material);  // -z
  mesh.AddQuad(v[4], v[5], v[7], v[6], colour, material);                 // +z
}

void Extrude(Mesh& mesh, const std::vector<glm::vec2>& outline, float z0, float z1, float bevel, glm::vec4 side,
             glm::vec4 face, int material) {
  int n = static_cast<int>(outline.size());
  glm::vec2 centre(0);
  for (auto& p : outline) centre += p;
  centre /= static_cast<float>(n);
  // Signed area decides the winding, so the outline may be given either way round.
  float area = 0;
  for (int i = 0; i < n; ++i) {
    glm::vec2 a = outline[i], b = outline[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<glm::vec2> pts = outline;
  // From here on the points run counter-clockwise, which both the loft and Triangulate count on.
  if (area < 0) std::reverse(pts.begin(), pts.end());
  // The bevel is a fraction, not a length: 0.1 moves a corner 10 units from the centre to 9.
  auto inset = [&](glm::vec2 p) { return bevel > 0 ? centre + (p - centre) * (1.0f - bevel) : p; };
  float zb0 = z0 + (bevel > 0 ? (z1 - z0) * 0.25f : 0), zb1 = z1 - (bevel > 0 ? (z1 - z0) * 0.25f : 0);
  std::vector<Ring> rings;
  if (bevel > 0) {
    Ring r0, r1, r2, r3;
    for (auto& p : pts) {
      r0.emplace_back(inset(p), z0);
      r1.emplace_back(p, zb0);
      r2.emplace_back(p, zb1);
      r3.emplace_back(inset(p), z1);
    }
    rings = {r0, r1, r2, r3};
  } else {
    Ring r0, r1;
    for (auto& p : pts) {
      r0.emplace_back(p, z0);
      r1.emplace_back(p, z1);
    }
    rings = {r0, r1};
  }
  // Seen from +z the outline runs counter-clockwise, so the loft's quads face outward.
  auto ids = Loft(
      mesh, rings, LoftCaps{}, [&](int r, int) { return r == 1 || bevel <= 0 ? side : Shade(side, 0.04f); }, material);
  auto& first = ids.front();
  auto& last = ids.back();
  std::vector<glm::vec2> capOutline;
  for (auto& p : pts) capOutline.push_back(bevel > 0 ? inset(p) : p);
  // The cap outline and the rings both follow `pts`, so the triangle indices also pick ring
  // vertices. The z0 face swaps two corners to look the other way.
  for (auto& tri : Triangulate(capOutline)) {
    mesh.AddTriangle(first[tri[0]], first[tri[2]], first[tri[1]], Shade(face, -0.04f), material);
    mesh.AddTriangle(last[tri[0]], last[tri[1]], last[tri[2]], face, material);
  }
}

// Needs a counter-clockwise outline, because corners are cut at left turns. A square 0, 1, 2, 3
// gives (3, 0, 1) and then (1, 2, 3); a full run on n corners gives n - 2 triangles.
std::vector<std::array<int, 3>> Triangulate(const std::vector<glm::vec2>& outline) {
  // Ear clipping: cut off convex corners that hold no other corner until three remain.
  std::vector<std::array<int, 3>> out;
  std::vector<int> left;
  for (int i = 0; i < static_cast<int>(outline.size()); ++i) left.push_back(i);
  auto cross = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  };
  auto inside = [&](glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return cross(a, b, p) > 1e-9f && cross(b, c, p) > 1e-9f && cross(c, a, p) > 1e-9f;
  };
  int guard = 0;
  while (left.size() > 3 && guard++ < 10000) {
    bool cut = false;
    for (size_t i = 0; i < left.size(); ++i) {
      int ia = left[(i + left.size() - 1) % left.size()], ib = left[i], ic = left[(i + 1) % left.size()];
      glm::vec2 a = outline[ia], b = outline[ib], c = outline[ic];
      if (cross(a, b, c) <= 1e-9f) continue;
      bool empty = true;
      for (int j : left)
        if (j != ia && j != ib && j != ic && inside(outline[j], a, b, c)) empty = false;
      if (!empty) continue;
      out.push_back({ia, ib, ic});
      left.erase(left.begin() + static_cast<long>(i));
      cut = true;
      break;
    }
    // Without a cut the list would stay the same for good, so the loop stops and the triangles
    // found so far are returned.
    if (!cut) break;
  }
  if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
  return out;
}

// Each level splits every face of an icosahedron into four: 20 faces and 12 corners become 80 and
// 42 at level 1. The result is the index of the first new vertex, which Displace can take as its
// start.
int Icosphere(Mesh& mesh, glm::vec3 centre, float radius, int level, glm::vec4 colour, int material) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  std::vector<std::array<int, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                       {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                       {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                       {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  for (int l = 0; l < level; ++l) {
    // The key is ordered, so the two faces along an edge find the same midpoint. Without the map
    // they would each add their own and no longer share vertices.
    std::map<std::pair<int, int>, int> mid;
    auto midpoint = [&](int a, int b) {
      auto key = std::minmax(a, b);
      auto it = mid.find(key);
      if (it != mid.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      int id = static_cast<int>(v.size()) - 1;
      mid[key] = id;
      return id;
    };
    std::vector<std::array<int, 3>> next;
    for (auto& tri : f) {
      int a = midpoint(tri[0], tri[1]), b = midpoint(tri[1], tri[2]), c = midpoint(tri[2], tri[0]);
      next.push_back({tri[0], a, c});
      next.push_back({tri[1], b, a});
      next.push_back({tri[2], c, b});
      next.push_back({a, b, c});
    }
    f = std::move(next);
  }
  int first = mesh.VertexCount();
  for (auto& p : v) mesh.AddVertex(centre + p * radius);
  for (auto& tri : f) mesh.AddTriangle(first + tri[0], first + tri[1], first + tri[2], colour, material);
  return first;
}

void Displace(Mesh& mesh, int first, int last, const std::function<glm::vec3(glm::vec3)>& offset) {
  // `last` is one past the end, and a negative value means up to the newest vertex.
  if (last < 0) last = mesh.VertexCount();
  for (int i = first; i < last; ++i) mesh.positions[i] += offset(mesh.positions[i]);
}

glm::mat3 FrameAlong(glm::vec3 along, glm::vec3 preferredForward) {
  glm::vec3 y = glm::normalize(along);
  // Takes away the part of the wished forward that lies along y, so that z is at right angles to
  // it and x = y cross z completes a right-handed frame.
  glm::vec3 f = preferredForward - y * glm::dot(preferredForward, y);
  if (glm::length(f) < 1e-4f) {
    f = glm::vec3(1, 0, 0) - y * y.x;
  }
  glm::vec3 z = glm::normalize(f);
  glm::vec3 x = glm::cross(y, z);
  return glm::mat3(x, y, z);
}

glm::vec4 Shade(glm::vec4 colour, float amount) {
  // The amount is relative: 0.03 is 3 % brighter. The clamp holds bright colours at 1, and alpha
  // passes through unchanged.
  glm::vec3 c = glm::clamp(glm::vec3(colour) * (1.0f + amount), 0.0f, 1.0f);
  return glm::vec4(c, colour.a);
}

}  // namespace art

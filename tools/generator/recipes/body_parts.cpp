/*
 * Shapes and colours figure meshes before they are skinned. ChainRings turns a line of joints into
 * cross-sections for a loft, bumps give offsets for single points, and paint rules then colour
 * finished triangles by position. The functions keep no state, and the painting ones work from a
 * first triangle to the end of the mesh, so a caller can treat just the part it has added.
 */
#include "tools/generator/recipes/body_parts.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tools/generator/kit/math.hpp"

namespace art {

// Scales space so the ellipsoid becomes a unit sphere, then weights by the distance in it. The
// push is full at the centre and zero at the rim. The grow part is zero at both, since it also
// scales with the distance from the centre. No component of the radius may be 0.
static glm::vec3 SingleBump(const Bump& bump, glm::vec3 centre, glm::vec3 offset, glm::vec3 p) {
  glm::vec3 q = (p - centre) / bump.radius;
  float rho = glm::length(q);
  if (rho >= 1) return glm::vec3(0);
  float k = 1.0f - Smoothstep(0.0f, 1.0f, rho);
  return offset * k + (p - centre) * (bump.grow * k);
}

// The two sides are added, so a point reached by both gets both pushes. On x = 0 the x parts
// cancel and the y and z parts double.
glm::vec3 BumpOffset(const Bump& bump, glm::vec3 p) {
  glm::vec3 d = SingleBump(bump, bump.centre, bump.offset, p);
  if (bump.mirror) {
    glm::vec3 c = bump.centre, o = bump.offset;
    c.x = -c.x;
    o.x = -o.x;
    d += SingleBump(bump, c, o, p);
  }
  return d;
}

// Every bump is measured from the same unmoved point, so one bump does not shift a point into or
// out of the next.
glm::vec3 BumpsOffset(const std::vector<Bump>& bumps, glm::vec3 p) {
  glm::vec3 d(0);
  for (auto& b : bumps) d += BumpOffset(b, p);
  return d;
}

bool PaintRuleContains(const PaintRule& rule, glm::vec3 p) {
  auto inside = [&](glm::vec3 q) {
    if (rule.box)
      return glm::all(glm::greaterThanEqual(q, rule.centre)) && glm::all(glm::lessThanEqual(q, rule.radius));
    glm::vec3 d = (q - rule.centre) / rule.radius;
    return glm::dot(d, d) <= 1.0f;
  };
  if (inside(p)) return true;
  return rule.mirror && inside(glm::vec3(-p.x, p.y, p.z));
}

// The second half of a quad has to come right after the first, because the partner is looked up at
// t - 1 or t + 1.
void ApplyPaint(Mesh& mesh, int firstTriangle, const std::vector<PaintRule>& rules) {
  for (size_t t = static_cast<size_t>(firstTriangle); t < mesh.triangles.size(); ++t) {
    Triangle& tri = mesh.triangles[t];
    // Both halves of a quad are judged by the quad's centre, so painted edges follow the rings.
    glm::vec3 c = mesh.Centre(tri);
    if (tri.quadSecond && t > 0)
      c = (c + mesh.Centre(mesh.triangles[t - 1])) * 0.5f;
    else if (t + 1 < mesh.triangles.size() && mesh.triangles[t + 1].quadSecond)
      c = (c + mesh.Centre(mesh.triangles[t + 1])) * 0.5f;
    for (const PaintRule& r : rules) {
      if (!PaintRuleContains(r, c)) continue;
      if (!r.keepColour) tri.colour = r.colour;
      // The tint is set even when the rule names none, so a later rule that only gives a colour
      // puts an earlier skin tint back to zero.
      tri.tint = r.tint;
    }
  }
}

// The noise is taken at the facet's centre, so the result depends on position and seed and not on
// the triangle's index.
void VaryFacets(Mesh& mesh, int firstTriangle, float amount, uint32_t seed) {
  for (size_t t = static_cast<size_t>(firstTriangle); t < mesh.triangles.size(); ++t) {
    Triangle& tri = mesh.triangles[t];
    glm::vec3 c = mesh.Centre(tri);
    float n = Noise3(c * 61.0f, seed);
    tri.colour = Shade(tri.colour, n * amount);
  }
}

// Expects at least two chain points, with neighbours apart from each other, and a `forward` that
// is not parallel to a segment, else a normalised vector has no direction.
std::vector<Ring> ChainRings(const std::vector<glm::vec3>& chain, const std::vector<LimbRing>& rings, int segments,
                             glm::vec3 forward) {
  std::vector<float> lengths;
  float total = 0;
  for (size_t i = 0; i + 1 < chain.size(); ++i) {
    lengths.push_back(glm::length(chain[i + 1] - chain[i]));
    total += lengths.back();
  }
  std::vector<Ring> out;
  for (const LimbRing& r : rings) {
    // Find the segment that holds distance s; beyond the ends the first or last segment is extended.
    float s = r.s;
    size_t seg = 0;
    float local = s;
    // With segments of 0.3 and 0.25, s = 0.4 lands 0.1 into the second. s = 0.6 stays in the
    // second at 0.3, which is 0.05 past its end, and a negative s lies before the first joint.
    while (seg + 1 < lengths.size() && local > lengths[seg]) {
      local -= lengths[seg];
      ++seg;
    }
    glm::vec3 a = chain[seg], b = chain[seg + 1];
    glm::vec3 dir = glm::normalize(b - a);
    // The centre is placed before the direction is blended, so a leaning ring still sits on the
    // chain.
    glm::vec3 centre = a + dir * local;
    // Near a joint the ring leans halfway between the two segments, so that rings do not cross at bends.
    if (seg + 1 < lengths.size() && lengths[seg] - local < 0.02f) {
      dir = glm::normalize(dir + glm::normalize(chain[seg + 2] - chain[seg + 1]));
    } else if (seg > 0 && local < 0.02f) {
      dir = glm::normalize(dir + glm::normalize(chain[seg] - chain[seg - 1]));
    }
    // Removes the part of `forward` that runs along the limb, leaving the ring's front square to
    // its direction.
    glm::vec3 f = forward - dir * glm::dot(forward, dir);
    f = glm::normalize(f);
    glm::vec3 right = glm::cross(f, dir);
    out.push_back(Section(centre + r.shift, right, f, r.w, r.f, r.b, r.e, segments));
  }
  (void)total;
  return out;
}

// Swapping two corners turns the normal round. A triangle edge-on to `facing` keeps the order it
// came in.
void AddTriangleFacing(Mesh& mesh, int a, int b, int c, glm::vec3 facing, glm::vec4 colour, int material, Tint tint) {
  glm::vec3 n = glm::cross(mesh.positions[b] - mesh.positions[a], mesh.positions[c] - mesh.positions[a]);
  if (glm::dot(n, facing) < 0) std::swap(b, c);
  mesh.AddTriangle(a, b, c, colour, material, tint);
}

// The quad is cut along a to c, so the corners must follow the outline, in either direction.
void AddQuadFacing(Mesh& mesh, int a, int b, int c, int d, glm::vec3 facing, glm::vec4 colour, int material,
                   Tint tint) {
  AddTriangleFacing(mesh, a, b, c, facing, colour, material, tint);
  AddTriangleFacing(mesh, a, c, d, facing, colour, material, tint);
}

float SurfaceZ(const Mesh& mesh, int firstTriangle, int lastTriangle, float x, float y, float fallback) {
  float best = -1e30f;
  for (int t = firstTriangle; t < lastTriangle; ++t) {
    const Triangle& tri = mesh.triangles[t];
    glm::vec3 a = mesh.positions[tri.v[0]], b = mesh.positions[tri.v[1]], c = mesh.positions[tri.v[2]];
    // Barycentric coordinates of (x, y) in the triangle's projection onto the xy plane.
    float det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    // A triangle seen edge-on covers no area in the projection and would divide by nearly zero.
    if (std::abs(det) < 1e-12f) continue;
    float l0 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / det;
    float l1 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / det;
    float l2 = 1 - l0 - l1;
    // The small tolerance keeps a point on a shared edge from falling between two triangles.
    if (l0 < -1e-5f || l1 < -1e-5f || l2 < -1e-5f) continue;
    best = std::max(best, l0 * a.z + l1 * b.z + l2 * c.z);
  }
  return best > -1e29f ? best : fallback;
}

// An explicit `tint` wins over `skin`. Named colours come from the palette, and an unknown name
// throws.
std::vector<PaintRule> ReadPaint(Context& c, const nlohmann::json& list) {
  std::vector<PaintRule> out;
  for (auto& j : list) {
    PaintRule r;
    if (j.contains("box")) {
      r.box = true;
      r.centre = V3(j["box"][0]);
      r.radius = V3(j["box"][1]);
    } else {
      r.centre = V3(j.at("c"));
      r.radius = V3(j.at("r"));
    }
    if (j.contains("colour"))
      r.colour = c.ColourOf(j["colour"]);
    else
      r.keepColour = true;
    if (j.contains("tint")) {
      auto& t = j["tint"];
      r.tint = Tint(t[0], t[1], t[2], t[3]);
    } else if (j.value("skin", false)) {
      r.tint = kSkinTint;
    }
    r.mirror = j.value("mirror", false);
    out.push_back(r);
  }
  return out;
}

}  // namespace art

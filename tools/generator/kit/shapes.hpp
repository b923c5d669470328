#pragma once
// The kit's shape makers. Each adds to a mesh and returns the indices it made, so that a recipe can paint, weight
// or bend the new part afterwards.

#include <functional>
#include <vector>

#include "tools/generator/kit/mesh.hpp"

namespace art {

using Ring = std::vector<glm::vec3>;
/// Picks the colour of the quad between ring `ring` and ring + 1 at segment `segment`.
using LoftPaint = std::function<glm::vec4(int ring, int segment)>;

struct LoftCaps {
  bool start = false;    ///< close the first ring with a fan
  bool end = false;      ///< close the last ring with a fan
  float startBulge = 0;  ///< the fan's centre moves this far outward along the loft, making a dome
  float endBulge = 0;
};

/// Joins rings of equal size with quads. Rings run counter-clockwise seen from the end the loft heads to, so the
/// quads face outward. Returns the vertex indices, ring by ring.
std::vector<std::vector<int>> Loft(Mesh& mesh, const std::vector<Ring>& rings, const LoftCaps& caps,
                                   const LoftPaint& paint, int material = 0);

/// A cross-section: `count` points of a superellipse around `centre` in the plane of `right` and `forward`.
/// `front` and `back` are the half-depths ahead of and behind the centre; `exponent` 2 gives an ellipse,
/// larger values a squarer shape. The first point lies at +right; points advance toward +forward.
Ring Section(glm::vec3 centre, glm::vec3 right, glm::vec3 forward, float halfWidth, float front, float back,
             float exponent, int count);

/// A surface of revolution about +y: `profile` holds (radius, height) pairs from bottom to top.
std::vector<std::vector<int>> Lathe(Mesh& mesh, const std::vector<glm::vec2>& profile, int segments,
                                    const LoftCaps& caps, const LoftPaint& paint, int material = 0);

/// An axis-aligned box, one colour per face.
void Box(Mesh& mesh, glm::vec3 low, glm::vec3 high, glm::vec4 colour, int material = 0);

/// A prism: a convex or star-shaped outline in the xy plane pushed along z from `z0` to `z1`, with optional
/// bevel of its front and back faces by `bevel` (inset of the face).
void Extrude(Mesh& mesh, const std::vector<glm::vec2>& outline, float z0, float z1, float bevel, glm::vec4 side,
             glm::vec4 face, int material = 0);

/// Triangles (counter-clockwise) covering a simple polygon given counter-clockwise; convex or not.
std::vector<std::array<int, 3>> Triangulate(const std::vector<glm::vec2>& outline);

/// A sphere made by subdividing an icosahedron `level` times; returns the first vertex index.
int Icosphere(Mesh& mesh, glm::vec3 centre, float radius, int level, glm::vec4 colour, int material = 0);

/// Moves every vertex of [first, last) by `offset(position)`.
void Displace(Mesh& mesh, int first, int last, const std::function<glm::vec3(glm::vec3)>& offset);

/// A frame whose y axis runs along `along` (normalised); x and z are chosen to be stable.
glm::mat3 FrameAlong(glm::vec3 along, glm::vec3 preferredForward = glm::vec3(0, 0, 1));

/// Shades a colour by a small amount, for the facet-to-facet variation of the look.
glm::vec4 Shade(glm::vec4 colour, float amount);

}  // namespace art

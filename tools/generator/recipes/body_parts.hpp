#pragma once
// Sculpting helpers shared by the figure recipes: soft bumps, paint rules, rings along bone chains, and decals
// laid onto a surface.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/generator/kit/mesh.hpp"
#include "tools/generator/kit/shapes.hpp"
#include "tools/generator/recipes/recipe.hpp"

namespace art {

/// A soft ellipsoidal push: points within `radius` of `centre` move by up to `offset` (or grow away from the
/// centre by `grow` times their distance), fading to nothing at the edge.
struct Bump {
  glm::vec3 centre{0}, radius{1}, offset{0};
  float grow = 0;
  bool mirror = false;  ///< also applied at -x, with the x offset mirrored
};

glm::vec3 BumpOffset(const Bump& bump, glm::vec3 p);
glm::vec3 BumpsOffset(const std::vector<Bump>& bumps, glm::vec3 p);

/// Colours the triangles whose centres fall inside an ellipsoid or a box.
struct PaintRule {
  bool box = false;
  glm::vec3 centre{0}, radius{1};  ///< ellipsoid, or the box's low and high corners
  glm::vec4 colour{1};
  Tint tint{0};
  bool keepColour = false;  ///< change only the tint
  bool mirror = false;
};

/// The tint that marks skin, which the lit shader shades in the figure's skin tone.
const Tint kSkinTint{1, 0, 0, 0};

/// Paint rules as a recipe writes them: an ellipsoid (`c`, `r`) or a box (`box`: low and high corners), with a
/// `colour` from the palette (or none, to change only the tint), a `tint` or `skin`, and `mirror`.
std::vector<PaintRule> ReadPaint(Context& c, const nlohmann::json& list);

bool PaintRuleContains(const PaintRule& rule, glm::vec3 p);
/// Applies the rules in order to triangles [first, end); the last matching rule wins.
void ApplyPaint(Mesh& mesh, int firstTriangle, const std::vector<PaintRule>& rules);

/// Slight per-facet variation of brightness, stable for a given position.
void VaryFacets(Mesh& mesh, int firstTriangle, float amount, uint32_t seed);

/// One cross-section of a limb: at distance `s` along the chain, half-width `w`, half-depths `f` (front) and `b`.
struct LimbRing {
  float s = 0, w = 0.05f, f = 0.05f, b = 0.05f, e = 2.0f;
  glm::vec3 shift{0};  ///< moves the ring off the chain
};

/// Rings along a polyline of joints; `forward` is the limb's front. Rings run so that the loft faces outward.
std::vector<Ring> ChainRings(const std::vector<glm::vec3>& chain, const std::vector<LimbRing>& rings, int segments,
                             glm::vec3 forward);

/// Adds a quad whose normal points along `facing`, whatever order the corners come in.
void AddQuadFacing(Mesh& mesh, int a, int b, int c, int d, glm::vec3 facing, glm::vec4 colour, int material = 0,
                   Tint tint = {});
void AddTriangleFacing(Mesh& mesh, int a, int b, int c, glm::vec3 facing, glm::vec4 colour, int material = 0,
                       Tint tint = {});

/// The largest z at which a ray along z through (x, y) meets triangles [first, last) of the mesh, or `fallback`.
float SurfaceZ(const Mesh& mesh, int firstTriangle, int lastTriangle, float x, float y, float fallback);

}  // namespace art

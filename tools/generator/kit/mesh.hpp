#pragma once
// The kit's editable mesh: shared vertices with bone influences and morph offsets, and triangles that each carry
// one flat colour. The writer gives each face its own corners where its neighbours look different there (another
// colour, another normal), so the look stays faceted.

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace art {

/// Up to four bones that move a vertex; indices are joint indices of the skin, weights sum to 1.
struct Influence {
  std::array<int, 4> bones{0, 0, 0, 0};
  std::array<float, 4> weights{1, 0, 0, 0};

  static Influence Rigid(int bone) { return Influence{{bone, 0, 0, 0}, {1, 0, 0, 0}}; }
  /// Keeps the four largest of the given pairs and normalises them.
  static Influence FromPairs(std::vector<std::pair<int, float>> pairs);
};

/// What the engine's material multiplies into a triangle: x the material's main colour (skin tone), y eye shadow,
/// z lip colour, w iris colour. A triangle with all zeros keeps its own colour.
using Tint = glm::vec4;

/// The mark a tinted mesh writes in its vertex colours' alpha, by which the engine's lit shader recolours parts of a
/// face with its material's tints: 0.75 the irises, 0.5 the eye shadow's lids, 0.25 the lips, 1 (no tint) elsewhere.
float TintMark(const Tint& tint);

struct Triangle {
  std::array<int, 3> v{0, 0, 0};
  glm::vec4 colour{1, 1, 1, 1};  ///< linear RGBA
  Tint tint{0, 0, 0, 0};
  int material = 0;         ///< index into the document's materials
  bool quadSecond = false;  ///< the second half of a quad; paint treats the pair as one
};

/// Offsets of every vertex for one blend shape.
struct Morph {
  std::string name;
  std::vector<glm::vec3> offsets;
};

class Mesh {
 public:
  std::vector<glm::vec3> positions;
  std::vector<Influence> influences;  ///< one per vertex; read only when the mesh is skinned
  std::vector<Triangle> triangles;
  std::vector<Morph> morphs;
  /// How opaque each vertex is (the alpha its corners are written with, times the face colour's); vertices past the
  /// end are opaque. Only unlit and particle materials read it: a lit face's alpha names its tint region.
  std::vector<float> opacity;
  bool tinted = false;  ///< write the tint attribute

  int AddVertex(glm::vec3 p);
  int VertexCount() const { return static_cast<int>(positions.size()); }
  void AddTriangle(int a, int b, int c, glm::vec4 colour, int material = 0, Tint tint = {});
  /// Two triangles a-b-c and a-c-d, counter-clockwise seen from the front.
  void AddQuad(int a, int b, int c, int d, glm::vec4 colour, int material = 0, Tint tint = {});

  /// Adds a morph with zero offsets if it is missing and returns it.
  Morph& MorphNamed(const std::string& name);
  /// Adds the other mesh's vertices and triangles; morphs are matched by name.
  void Append(const Mesh& other);

  /// Moves vertices [first, last) by a transform.
  void Transform(const glm::mat4& m, int first = 0, int last = -1);
  /// Gives vertices [first, last) one bone.
  void SetRigid(int bone, int first = 0, int last = -1);
  /// Mirrors the mesh across x = 0, keeping the triangles facing outward.
  void MirrorX();
  /// Face normal of a triangle in the bind shape.
  glm::vec3 Normal(const Triangle& t) const;
  glm::vec3 Centre(const Triangle& t) const;
  /// Bounding box of the vertices.
  void Bounds(glm::vec3& low, glm::vec3& high) const;
};

/// Stable ordering helpers for materials and names.
inline glm::vec4 Rgba(glm::vec3 c, float a = 1.0f) { return glm::vec4(c, a); }

}  // namespace art

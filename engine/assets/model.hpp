#pragma once
#include <glm/gtc/type_precision.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"

namespace engine {

/// A model read from a glTF 2.0 file (.gltf with embedded or external buffers, or .glb), kept on the CPU: its node
/// tree, meshes, materials, pictures, skins and animation clips. Loaded once per path with
/// `Resources::Load<Model>("models/hero.gltf")`; the drawing and animation folders build on it.
///
/// Handedness. glTF is right-handed with +y up and a figure's front toward +z (its left toward +x); the engine is
/// left-handed (+x right, +y up, +z forward). The importer mirrors everything once, across the yz plane, so that
/// nothing downstream converts again and a figure that faces +z in the file faces +z (forward) here, with its right
/// hand toward +x: the x of every position, normal, tangent, translation and morph delta is negated; a rotation
/// (x, y, z, w) becomes (x, -y, -z, w); a matrix M becomes S·M·S with S = diag(-1, 1, 1); a tangent's handedness
/// (w) is negated. The mirror changes the axes, not the figure, so triangles keep their corners' order: a face that
/// turns counter-clockwise toward a viewer outside it in the file (glTF's front) still does here, which is the
/// engine's front too; in numbers, (c - a) x (b - a) of its corners a, b, c now points out of it. Scales and
/// blend-shape weights are unchanged.
struct Model {
  /// One node of the tree. Transforms are local to the parent; a node given as a matrix is decomposed into these.
  struct Node {
    /// The file's name, or "node<index>" when it has none. Bones and clips are bound by it.
    std::string name;
    int parent = -1;
    std::vector<int> children;
    Vec3 translation{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
    /// Index into `meshes`, or -1.
    int mesh = -1;
    /// Index into `skins`, or -1: the mesh is deformed by that skin.
    int skin = -1;
    /// Morph weights of this node's mesh, when the node sets its own; otherwise the mesh's.
    std::vector<float> weights;
  };

  /// The difference a blend shape makes to each vertex of a primitive (zero where the file gives none).
  struct MorphTarget {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
  };

  /// One drawable part of a mesh: triangles with one material. Every attribute list is either empty or has one
  /// entry per vertex. Triangle strips and fans are turned into lists; points and lines are kept out.
  struct Primitive {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    /// xyz the tangent, w the handedness of the bitangent (+1 or -1).
    std::vector<Vec4> tangents;
    /// COLOR_0, linear, alpha 1 where the file gives RGB only.
    std::vector<Color> colors;
    /// TEXCOORD_0 and TEXCOORD_1, with (0, 0) the top left of the picture as in glTF.
    std::vector<Vec2> uvs;
    std::vector<Vec2> uvs2;
    /// JOINTS_0: indices into the skin's joint list; WEIGHTS_0: their weights, normalised to sum 1.
    std::vector<glm::u16vec4> joints;
    std::vector<Vec4> weights;
    /// Three per triangle, counter-clockwise seen from the front in the engine's space. Always present: a
    /// primitive without indices gets 0, 1, 2, ...
    std::vector<std::uint32_t> indices;
    /// Index into `materials`, or -1 for the default material.
    int material = -1;
    /// One per blend shape of the mesh, in the mesh's order.
    std::vector<MorphTarget> targets;
    /// The primitive's extras say "flatFaces": each face shows the colour and normal of its last corner, so that
    /// faces share corners and stay flat.
    bool flatFaces = false;
  };

  struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
    /// Default blend-shape weights, one per target.
    std::vector<float> weights;
    /// Blend-shape names from the mesh's extras ("targetNames"); "shape<index>" where none is given.
    std::vector<std::string> targetNames;
    /// Index of the blend shape of that name, or -1.
    int TargetIndex(std::string_view targetName) const;
  };

  enum class AlphaMode { Opaque, Mask, Blend };

  struct Material {
    std::string name;
    /// baseColorFactor, linear.
    Color baseColor = Color::White();
    /// Index into `images` of the base colour picture, or -1.
    int baseColorImage = -1;
    /// Index into `images` of the normal map, or -1.
    int normalImage = -1;
    float metallic = 1;
    float roughness = 1;
    Color emissive = Color::Black();
    AlphaMode alphaMode = AlphaMode::Opaque;
    /// Below this alpha a masked material is not drawn.
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
  };

  /// A picture a material uses, decoded to 8-bit RGBA rows, top row first (embedded or external alike). A
  /// picture that cannot be found has no pixels and a width of 0.
  struct Image {
    /// The content path of an external picture ("models/hero_skin.png"); empty for one embedded in the file.
    std::string path;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
  };

  struct Skin {
    std::string name;
    /// The bones, as node indices; a primitive's JOINTS_0 index into this list.
    std::vector<int> joints;
    /// One per joint: from the model's space to the joint's bind pose (identity when the file gives none).
    std::vector<Mat4> inverseBindMatrices;
    /// The common root of the joints the file names, or -1.
    int skeleton = -1;
  };

  enum class Interpolation { Step, Linear, CubicSpline };
  enum class Path { Translation, Rotation, Scale, Weights };

  /// One animated property of one node. For Linear and Step keys `values` holds one value per key; for CubicSpline
  /// it holds three per key, in the file's order (in-tangent, value, out-tangent), tangents per second. A value is
  /// 3 floats (translation, scale), 4 (rotation x, y, z, w) or one per blend shape (weights).
  struct Channel {
    int node = -1;
    Path path = Path::Translation;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<float> times;
    std::vector<float> values;
  };

  /// A named moment on a clip, from the animation's extras: {"events": [{"time": 0.4, "name": "StepR",
  /// "number": 0, "text": ""}]}.
  struct ClipEvent {
    float time = 0;
    std::string name;
    float number = 0;
    std::string text;
  };

  struct Animation {
    /// The file's name, or "clip<index>".
    std::string name;
    std::vector<Channel> channels;
    std::vector<ClipEvent> events;
    /// From the animation's extras ("loop": true); false otherwise.
    bool loop = false;
    /// The last key time over all channels, in seconds.
    float length = 0;
  };

  /// The content path it was read from.
  std::string path;
  std::vector<Node> nodes;
  /// The nodes of the file's default scene that have no parent, in the file's order.
  std::vector<int> roots;
  std::vector<Mesh> meshes;
  std::vector<Material> materials;
  std::vector<Image> images;
  std::vector<Skin> skins;
  std::vector<Animation> animations;

  /// Index of the first node / animation of that name, or -1.
  int NodeIndex(std::string_view nodeName) const;
  int AnimationIndex(std::string_view animationName) const;
  /// The node's transform relative to the model's root, from the nodes' own TRS.
  Mat4 NodeToModel(int node) const;

  /// Reads a model from a content path (.gltf or .glb); null with `error` naming the file and what is wrong. A
  /// file that names an external buffer or picture outside the content folders is refused.
  static std::shared_ptr<Model> LoadResource(const std::string& path, std::string& error);
  /// Reads a model from bytes in memory; external files are looked for beside `path` in the content folders.
  static std::shared_ptr<Model> FromBytes(const std::string& path, std::string_view bytes, std::string& error);
};

}  // namespace engine

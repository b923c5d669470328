#pragma once
// A glTF 2.0 document as the kit builds it, and its writer. Meshes are split per material into primitives with
// flat normals; skins get their inverse bind matrices from the node tree; clips are sampled channels.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/generator/kit/mesh.hpp"

namespace art {

struct GltfMaterial {
  std::string name;
  glm::vec4 baseColour{1, 1, 1, 1};  ///< linear; multiplies the vertex colours
  glm::vec3 emissive{0, 0, 0};
  float metallic = 0.0f;
  float roughness = 0.9f;
  bool doubleSided = false;
  bool blend = false;  ///< alpha blending instead of opaque
  /// Further colours written to the material's extras (linear RGBA), such as the default lip colour.
  std::vector<std::pair<std::string, glm::vec4>> extraColours;
};

struct GltfNode {
  std::string name;
  int parent = -1;
  glm::vec3 translation{0, 0, 0};
  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 scale{1, 1, 1};
  int mesh = -1;
  int skin = -1;
};

struct GltfMesh {
  std::string name;
  Mesh mesh;
  /// Written in the shared layout, each face taking its look from its last corner (marked "flatFaces"), as skinned
  /// meshes always are: for rigid models drawn many times a frame that are never combined, such as weapons.
  bool flatFaces = false;
};

struct GltfSkin {
  std::string name;
  std::vector<int> joints;  ///< node indices; a mesh's bone index i means joints[i]
  int skeleton = -1;        ///< root node of the skeleton
};

enum class ChannelPath { Translation, Rotation, Scale, Weights };

struct GltfChannel {
  int node = -1;
  ChannelPath path = ChannelPath::Rotation;
  std::vector<float> times;
  std::vector<glm::vec4> values;  ///< xyz for translation and scale, xyzw for rotation
  std::vector<float> weights;     ///< for morph weights: times.size() x the mesh's morph count
  bool step = false;
};

struct GltfAnimation {
  std::string name;
  std::vector<GltfChannel> channels;
  bool loop = false;  ///< written to the animation's extras as "loop"
  /// Timed events written to the extras as "events": [{"time": seconds, "name": text}].
  std::vector<std::pair<float, std::string>> events;
};

class GltfDocument {
 public:
  std::vector<GltfMaterial> materials;
  std::vector<GltfNode> nodes;
  std::vector<GltfMesh> meshes;
  std::vector<GltfSkin> skins;
  std::vector<GltfAnimation> animations;
  std::string generator = "tarnmain-generate";

  int AddNode(GltfNode node);
  int FindNode(const std::string& name) const;
  int AddMaterial(GltfMaterial material);
  /// World transform of a node in the bind pose.
  glm::mat4 WorldMatrix(int node) const;

  /// The binary form (.glb).
  std::vector<uint8_t> ToGlb() const;
  /// Writes the .glb, creating the folder; throws on failure.
  void Save(const std::string& path) const;
};

/// Writes bytes to a file, creating its folder; throws std::runtime_error on failure.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace art

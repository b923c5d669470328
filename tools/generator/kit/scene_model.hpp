#pragma once
// A glTF file read back for drawing: poses it at a clip time (from its own clips or another file's, matched by
// node name), applies blend shapes and skins, and hands out world-space triangles for the renderer.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/generator/kit/raster.hpp"

namespace art {

class SceneModel;

struct Attachment {
  const SceneModel* model = nullptr;
  std::string node;       ///< node of the host that carries it
  glm::mat4 local{1.0f};  ///< placement under that node
};

struct PoseOptions {
  const SceneModel* clips = nullptr;  ///< where to find the clip; the model itself when empty
  std::string clip;                   ///< no clip: the bind pose
  float time = 0;
  std::map<std::string, float> morphs;  ///< blend shape weights by name (0 to 1)
  glm::mat4 root{1.0f};                 ///< placement of the whole model
  std::vector<Attachment> attachments;
  std::vector<std::string> hidden;  ///< mesh nodes not to draw
  /// Material colour overrides by material name (for the skin tone and the like).
  std::map<std::string, glm::vec4> materialColours;
};

class SceneModel {
 public:
  /// Reads a .glb or .gltf; throws std::runtime_error with the reason when it cannot.
  static SceneModel Load(const std::string& path);
  /// Reads a .glb held in memory.
  static SceneModel FromGlb(const std::vector<uint8_t>& bytes, const std::string& name);

  std::vector<std::string> ClipNames() const;
  /// Length of a clip in seconds; 0 when there is no such clip.
  float ClipDuration(const std::string& clip) const;
  std::vector<std::string> NodeNames() const;

  /// World-space triangles of the posed model (and its attachments).
  std::vector<RenderTriangle> Triangles(const PoseOptions& options) const;
  /// World transform of a node in the posed model, or identity when it is missing.
  glm::mat4 NodeWorld(const PoseOptions& options, const std::string& node) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
  void Collect(const PoseOptions& options, const glm::mat4& root, std::vector<RenderTriangle>& out) const;
};

/// Bounding box of triangles.
void TriangleBounds(const std::vector<RenderTriangle>& triangles, glm::vec3& low, glm::vec3& high);

}  // namespace art

#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/renderer.hpp"

namespace engine {

class Mesh;

/// Draws a mesh at its object's pose, each sub-mesh with the material of the same index (the last material serves
/// the sub-meshes beyond the list).
class MeshRenderer : public Renderer {
  // What the box reads every frame, kept together right after the renderer's own fields: the mesh, and the last box
  // worked out with what it came from (the object's pose version and the mesh's own box). Most renderers stand
  // still (the dressing of a world), and their boxes are asked for every frame.
  std::shared_ptr<Mesh> mesh_;
  mutable std::uint64_t boxPose_ = 0;
  mutable Bounds box_;
  mutable Bounds boxFrom_;

 public:
  /// Content path of the mesh (authored): "models/rock.glb" or "models/rock.glb#Rock"; read at creation. Without
  /// authored materials the renderer draws with the model's own.
  std::string meshPath;
  /// Never moves: combined with the other static renderers that share its material by `StaticBatching`.
  bool isStatic = false;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  Bounds WorldBounds() const override;
  void Submit(DrawList& list, const Mat4& world) override;

  /// Set by static batching: the mesh is drawn as part of a combined batch, not by this renderer.
  bool IsBatched() const { return batched_; }
  void SetBatched(bool batched) { batched_ = batched; }

 private:
  bool batched_ = false;
};

}  // namespace engine

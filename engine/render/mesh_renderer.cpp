/*
 * Hands a mesh's sub-meshes to the draw list with their materials, and keeps the last world box so
 * that an object standing still costs two comparisons rather than a transform.
 */
#include "engine/render/mesh_renderer.hpp"

#include "engine/render/draw_list.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/scene/object.hpp"

namespace engine {

TARNMAIN_COMPONENT(MeshRenderer);

void MeshRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v("mesh", meshPath);
  v("isStatic", isStatic);
}

void MeshRenderer::OnCreate() {
  Renderer::OnCreate();
  LoadAuthoredMesh(meshPath, [this](std::shared_ptr<Mesh> mesh) { SetMesh(std::move(mesh)); });
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh_) return {};
  const Object& object = GetObject();
  const Bounds& local = mesh_->LocalBounds();
  // The pose version read after the pose is worked out: it grows with every later move of the object or a parent.
  if (boxPose_ == object.PoseVersion() && boxFrom_.min == local.min && boxFrom_.max == local.max) return box_;
  box_ = local.Transformed(object.LocalToWorld());
  boxFrom_ = local;
  boxPose_ = object.PoseVersion();
  return box_;
}

void MeshRenderer::Submit(DrawList& list, const Mat4& world) {
  if (!mesh_ || batched_ || MaterialCount() == 0) return;
  int subs = static_cast<int>(mesh_->subMeshes.size());
  for (int s = 0; s < subs; ++s) {
    // With three sub-meshes and two materials, the materials used are 0, 1 and 1. The early return
    // above keeps this index from reaching -1.
    const auto& material = SharedMaterials()[static_cast<std::size_t>(std::min(s, MaterialCount() - 1))];
    list.Add(*mesh_, material.get(), s, world, *this);
  }
}

}  // namespace engine

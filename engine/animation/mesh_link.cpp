/*
 * Carries the animation code's requests to the renderers on an object or under it, so that the
 * callers need not include the render headers. It holds no state: each call looks the renderers up
 * again, and one that finds none does nothing or returns a neutral answer.
 */
#include "engine/animation/mesh_link.hpp"

#include "engine/render/mesh.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/model_meshes.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "engine/scene/object.hpp"

namespace engine {

void MeshLink::BindPieces(Object& root, const std::function<Object*(const std::string&)>& find) {
  for (auto* renderer : root.GetComponentsInChildren<SkinnedMeshRenderer>(true)) {
    const auto& mesh = renderer->GetMesh();
    if (!mesh) continue;
    // Joint i follows `boneNames[i]`, so the list needs one slot per name before any is set.
    renderer->bones.resize(mesh->boneNames.size());
    for (std::size_t i = 0; i < mesh->boneNames.size(); ++i)
      if (Object* bone = find(mesh->boneNames[i])) renderer->bones.Set(i, bone);
  }
}

int MeshLink::BlendShapeCount(Object& object) {
  auto* renderer = object.GetComponent<SkinnedMeshRenderer>();
  return renderer ? renderer->BlendShapeCount() : 0;
}

// `fractions` must hold `count` values; entry i goes to shape i.
void MeshLink::SetBlendShapes(Object& object, const float* fractions, int count) {
  auto* renderer = object.GetComponent<SkinnedMeshRenderer>();
  if (!renderer) return;
  for (int i = 0; i < count; ++i) renderer->SetBlendShapeFraction(i, fractions[i]);
}

bool MeshLink::AnyVisible(const Object& root) {
  bool any = false, seen = false;
  root.EachComponentInChildren<Renderer>(
      [&](const Renderer* renderer) {
        any = true;
        seen = seen || renderer->IsVisible();
      },
      true);
  // With three renderers, one visible is enough for true and none gives false. With no renderer at
  // all the answer is true, so an object without a mesh is not taken for one out of view.
  return seen || !any;
}

void MeshLink::MarkStatic(Object& root) {
  for (auto* renderer : root.GetComponentsInChildren<MeshRenderer>(true)) renderer->isStatic = true;
}

void MeshLink::AttachRenderer(Object& object, const std::shared_ptr<const Model>& model, int node,
                              const std::vector<Object*>& nodes) {
  ModelMeshes::AddRenderer(object, model, node, nodes);
}

}  // namespace engine

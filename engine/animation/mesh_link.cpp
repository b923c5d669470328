#include "engine/animation/mesh_link.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"

namespace engine {

// The drawing folder's meshes are joined here once its renderers are built.

void MeshLink::BindPieces(Object&) { Unbuilt("MeshLink::BindPieces"); }

int MeshLink::BlendShapeCount(Object&) {
  Unbuilt("MeshLink::BlendShapeCount");
  return 0;
}

void MeshLink::SetBlendShapes(Object&, const float*, int) { Unbuilt("MeshLink::SetBlendShapes"); }

bool MeshLink::AnyVisible(const Object&) { return true; }

void MeshLink::AttachRenderer(Object&, const std::shared_ptr<const Model>&, int, const std::vector<Object*>&) {
  Unbuilt("MeshLink::AttachRenderer");
}

}  // namespace engine

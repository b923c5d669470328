#pragma once
#include <memory>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/render/bounds.hpp"

namespace engine {

class Material;
class Mesh;
class MeshRenderer;
class Object;

/// One combined mesh of static geometry; renderer internal.
struct StaticBatch {
  struct Part {
    Ref<MeshRenderer> renderer;
    int subMesh = 0;
    bool castShadows = false;
    bool receiveShadows = true;
  };
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  Bounds bounds;
  int layer = 0;
  bool castShadows = false;
  bool receiveShadows = true;
  Ref<Object> root;
  std::vector<Part> parts;

  /// The live batches, pruned of what is gone.
  static std::vector<StaticBatch>& All();
};

}  // namespace engine

#pragma once
#include <memory>

namespace engine {

struct Model;
class Material;
class Mesh;

/// The drawing side of models read by the importer: their meshes and materials as the renderer's, made once per
/// model and kept while the model lives. `Install` makes `Mesh` paths and `ModelInstance` nodes use them.
class ModelMeshes {
 public:
  /// Mesh `mesh` of the model with every primitive as a sub-mesh, in the engine's conventions (uv v from the
  /// bottom); with `skin` >= 0 it carries that skin's bone names and inverse bind matrices.
  static std::shared_ptr<Mesh> MeshOf(const std::shared_ptr<const Model>& model, int mesh, int skin = -1);
  /// Material `material` of the model as a "Lit" material (-1 for the default one).
  static std::shared_ptr<Material> MaterialOf(const std::shared_ptr<const Model>& model, int material);
  /// Installs the mesh importer and the model node renderer factory.
  static void Install();
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Model;
class Material;
class Mesh;
class Object;

/// The drawing side of models read by the importer: their meshes and materials as the renderer's, made once per
/// model and kept while the model lives. The model's linear colours (vertex colours, base and emissive colours)
/// become the sRGB values the renderer shades with, as every authored colour is; pictures are sRGB already.
class ModelMeshes {
 public:
  /// Mesh `mesh` of the model with every primitive as a sub-mesh, in the engine's conventions (uv v from the
  /// bottom); with `skin` >= 0 it carries that skin's bone names and inverse bind matrices.
  static std::shared_ptr<Mesh> MeshOf(const std::shared_ptr<const Model>& model, int mesh, int skin = -1);
  /// Material `material` of the model as a "Lit" material (-1 for the default one).
  static std::shared_ptr<Material> MaterialOf(const std::shared_ptr<const Model>& model, int material);
  /// Gives the object made for node `node` of a model its renderer: a `MeshRenderer`, or a `SkinnedMeshRenderer`
  /// bound to the node objects of its skin's joints (`nodes`, by node index) when the node is skinned or has blend
  /// shapes; nothing for a node without a mesh. Fits `ModelInstances::RendererFactory`.
  static void AddRenderer(Object& object, const std::shared_ptr<const Model>& model, int node,
                          const std::vector<Object*>& nodes);
  /// The mesh of that name (the first for an empty name) as a copy of its own, for `Mesh::SetImporter`.
  static std::shared_ptr<Mesh> ImportMesh(const std::shared_ptr<const Model>& model, std::string_view meshName,
                                          std::string& error);
  /// The materials of a model's mesh named by path as `Mesh::LoadResource` takes it ("models/knight.glb#Body"),
  /// one per sub-mesh: what a renderer that names the mesh but no materials of its own draws with. Empty when the
  /// path names no mesh of a glTF model.
  static std::vector<std::shared_ptr<Material>> MaterialsForPath(const std::string& meshPath);
};

}  // namespace engine

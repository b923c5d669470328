#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.hpp"

namespace engine {

struct Model;
class Object;

/// Puts a model into the scene: one object per node, named after the node, with the node's local translation,
/// rotation and scale, under one root object that carries a `ModelInstance`.
class ModelInstances {
 public:
  /// Gives a node object made from a model its drawing component (a mesh or skinned mesh renderer) when the node has
  /// a mesh; `nodes` holds the object of every node of the model, by node index, so that skins can find their bones.
  using RendererFactory = std::function<void(Object& object, const std::shared_ptr<const Model>& model, int node,
                                             const std::vector<Object*>& nodes)>;

  /// The factory used when none is given: the drawing folder's `ModelMeshes::AddRenderer` (a `MeshRenderer`, or a
  /// `SkinnedMeshRenderer` bound to the node objects of its joints). An empty factory gives no renderers.
  static void SetRendererFactory(RendererFactory factory);
  static const RendererFactory& GetRendererFactory();

  /// A new root object named `name` (the model's file name when empty) under `parent`, holding the model's nodes.
  static Object* Instantiate(const std::shared_ptr<const Model>& model, Object* parent = nullptr, std::string name = "",
                             const RendererFactory& factory = nullptr);
  /// Builds the model's nodes under an existing object; returns the node objects by node index.
  static std::vector<Object*> Build(const std::shared_ptr<const Model>& model, Object& root,
                                    const RendererFactory& factory = nullptr);
};

/// Marks the root of a model put into the scene, and lets a template name a model: {"type": "ModelInstance",
/// "fields": {"model": "models/hair_01.gltf"}} builds the model's nodes under the object when it is created
/// (`"isStatic": true` for a model that never moves).
/// An animator's skeleton is its own object's model, or else the first model found under it; the trees of other
/// models under it are pieces (hair, wear), whose own copies of bones never stand in for the body's.
class ModelInstance final : public Component {
 public:
  /// Content path of the model.
  std::string model;
  /// Never moves (the dressing of a world): the model's mesh renderers are static, and static batching combines
  /// them with the others that look the same.
  bool isStatic = false;

  const std::shared_ptr<const Model>& GetModel() const { return loaded_; }
  /// The node objects, by node index (empty until built).
  const std::vector<Object*>& Nodes() const { return nodes_; }

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

 private:
  friend class ModelInstances;
  std::shared_ptr<const Model> loaded_;
  std::vector<Object*> nodes_;
};

}  // namespace engine

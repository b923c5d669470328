#pragma once
// What the animation folder asks of the drawing folder's meshes; not for use outside engine/animation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
struct Model;

struct MeshLink {
  /// Points the joints of every skinned mesh under `root` (inactive ones too) at the bones `find` gives for their
  /// names; a joint whose name it does not know keeps its bone.
  static void BindPieces(Object& root, const std::function<Object*(const std::string&)>& find);
  /// The number of blend shapes of the mesh on `object` (0 when it has none).
  static int BlendShapeCount(Object& object);
  /// Sets blend-shape weights given as fractions (1 the full shape).
  static void SetBlendShapes(Object& object, const float* fractions, int count);
  /// True when a renderer under `root` was seen at the last visibility pass, or when there is none to ask.
  static bool AnyVisible(const Object& root);
  /// Marks every mesh renderer under `root` as never moving, for static batching.
  static void MarkStatic(Object& root);
  /// Gives a node made from a model its mesh renderer, as `ModelInstances::RendererFactory`.
  static void AttachRenderer(Object& object, const std::shared_ptr<const Model>& model, int node,
                             const std::vector<Object*>& nodes);
};

}  // namespace engine

#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

/// What the animation folder needs of a mesh it drives, implemented by the drawing folder's mesh renderers (as a
/// second base beside `Component`): the bones a skinned mesh follows, so that a piece (wear, hair) parented under a
/// body follows the body's skeleton, its blend shapes, which clips weight, and whether it is seen, for culling.
class SkinTarget {
 public:
  virtual ~SkinTarget() = default;
  /// The names of the bones the mesh is skinned to, in the order of its joints (empty for an unskinned mesh).
  virtual std::vector<std::string> SkinBoneNames() const = 0;
  /// Points the joints at these bones, in the same order; a null entry keeps the bone the joint has.
  virtual void SetSkinBones(const std::vector<Object*>& bones) = 0;
  virtual int BlendShapeCount() const = 0;
  /// Sets a blend shape's weight as a clip gives it: a fraction, 1 the full shape.
  virtual void SetBlendShapeFraction(int index, float weight) = 0;
  /// True when the mesh was inside a camera's view at the last drawing (or the last visibility test).
  virtual bool IsSeen() const = 0;
};

/// Points every skinned mesh under `piece` at the bones of the same names under `skeletonRoot` (itself included),
/// leaving joints whose name the skeleton lacks as they are. Returns the number of joints bound.
int BindToSkeleton(Object& piece, Object& skeletonRoot);

}  // namespace engine

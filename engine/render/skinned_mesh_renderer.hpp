#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

class Mesh;
class Object;
struct BoneKey;

/// The bone objects of a skinned renderer, in the mesh's joint order: a list of handles that is written only
/// through its own calls, so that the renderer may keep what it found of the bones while the list stays as it is.
class BoneList {
 public:
  BoneList() = default;
  BoneList(const BoneList& other) : refs_(other.refs_) {}
  BoneList& operator=(const BoneList& other);

  std::size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  const Ref<Object>& operator[](std::size_t index) const { return refs_[index]; }
  auto begin() const { return refs_.begin(); }
  auto end() const { return refs_.end(); }

  /// Points slot `index` at `bone` (null empties it).
  void Set(std::size_t index, Object* bone);
  void emplace_back(Object* bone);
  void resize(std::size_t count);
  void assign(std::size_t count, const Ref<Object>& bone);
  void clear();

 private:
  friend class SkinnedMeshRenderer;
  /// The list to write in place, for the fields' reading: what was kept of the bones is dropped first.
  std::vector<Ref<Object>>& Edit();

  std::vector<Ref<Object>> refs_;
  /// What the boxes found of these bones, shared with the renderers whose lists hold the same handles; dropped at
  /// every change of the list.
  mutable std::shared_ptr<BoneKey> key_;
};

/// Draws a mesh deformed by blend shapes and bones. The skeleton is a tree of ordinary objects that the animation
/// folder poses; this renderer only reads each bone's world matrix at draw time, so a pose set during a physics step
/// is seen at once (and smoothed between steps). Vertex i of bone slot j moves with
/// `bones[j].LocalToWorld() * inverseBind[j]`, where the inverse bind matrices are the mesh's unless set here. The
/// drawing honours the quality setting of bones per vertex (1, 2 or 4).
///
/// Blend-shape weights run 0..100 (100 adds the whole delta), one per morph target of the mesh, in its order.
class SkinnedMeshRenderer : public Renderer {
  // What the box reads every frame, kept together right after the renderer's own fields, with the bones and the
  // root bone below.
  std::shared_ptr<Mesh> mesh_;
  std::vector<Mat4> inverseBind_;

 public:
  SkinnedMeshRenderer();

  /// Bone objects in the mesh's joint order (authored, references inside the template's copy).
  BoneList bones;
  /// The bone the renderer's box follows; the renderer's own object when null.
  Ref<Object> rootBone;
  /// Content path of the mesh (authored): "models/hero.glb#Body"; read at creation. Without authored materials the
  /// renderer draws with the model's own; the bones are authored, or bound with `BindToSkeleton`.
  std::string meshPath;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

  const std::shared_ptr<Mesh>& GetMesh() const { return mesh_; }
  /// Sets the mesh; the blend-shape weights are kept for the shapes the new mesh has, others reset to 0.
  void SetMesh(std::shared_ptr<Mesh> mesh);

  /// Finds each of the mesh's bone names under `skeletonRoot` (the root included) and binds to it; bones not found
  /// keep their slot empty (they stay at the bind pose). True when every bone was found. Hair and wear use it to
  /// follow a body's skeleton after they are parented to it, and again after each rebinding.
  bool BindToSkeleton(const Object& skeletonRoot);
  /// Overrides the mesh's inverse bind matrices (one per bone slot); empty to use the mesh's again.
  void SetInverseBindMatrices(std::vector<Mat4> matrices);

  int BlendShapeCount() const;
  /// 0 for an index out of range.
  float GetBlendShapeWeight(int index) const;
  /// Ignored for an index out of range; not clamped (the art may overshoot).
  void SetBlendShapeWeight(int index, float weight);
  /// -1 when the mesh has no shape of that name.
  int BlendShapeIndex(std::string_view name) const;
  const std::vector<float>& BlendShapeWeights() const { return weights_; }

  /// The matrices the vertex shader will use this frame, one per bone slot (bones world x inverse bind, relative to
  /// nothing: the vertices land in world space). Exposed for tests and for CPU skinning.
  std::vector<Mat4> BoneMatrices() const;
  /// The positions after blend shapes and skinning, in world space, computed on the CPU (for tests and pick tests).
  std::vector<Vec3> DeformedPositions() const;

  Bounds WorldBounds() const override;
  void Submit(DrawList& list, const Mat4& world) override;

  /// While one lives, renderers that follow the same bones in the same order (the parts of one figure, asked one
  /// after another) share the look at those bones for their boxes, as long as nothing moved in between, and a list
  /// of bones keeps the bones it found alive from one to the next while nothing was destroyed; the boxes are the
  /// same as without it. The frame's visibility pass opens one: nothing may be freed while it lives, and nothing
  /// freed that was not destroyed first. Main thread only; one at a time.
  class SharedBones {
   public:
    SharedBones();
    ~SharedBones();
    SharedBones(const SharedBones&) = delete;
    SharedBones& operator=(const SharedBones&) = delete;
  };

  // What the animation folder drives.
  /// The names of the bones the mesh is skinned to, in joint order (empty without a mesh).
  std::vector<std::string> SkinBoneNames() const;
  /// Points the joints at these bones, in the same order; a null entry keeps the joint's bone.
  void SetSkinBones(const std::vector<Object*>& bones);
  /// A clip's weight: 1 is the whole shape (100 here).
  void SetBlendShapeFraction(int index, float weight);

 private:
  /// Writes the vertex matrices into `matrices`, which keeps its room.
  void Matrices(bool smoothed, std::vector<Mat4>& matrices) const;
  const Mesh& Morphed();

  std::vector<float> weights_;
  std::shared_ptr<Mesh> morphed_;
  std::vector<float> morphedWeights_;
  std::uint64_t morphedVersion_ = 0;
  std::shared_ptr<Mesh> cpuSkinned_;
};

}  // namespace engine

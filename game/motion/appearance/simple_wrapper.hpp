#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class Animator;
class AudioSource;
class Material;
class SkinnedMeshRenderer;
}  // namespace engine

/// The root of an animated character model: its animator, its main skinned mesh, the body's own copies of its
/// materials, a pool of per-body copies for the body segments, an audio source, and whose body it is.
class SimpleWrapper : public SubjectEntity {
 public:
  std::string OwnerGUID;
  std::int32_t Team = 0;
  engine::Ref<engine::Animator> Animator;
  /// The main mesh; on humanoid bodies the head with the face.
  engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;
  /// The body gets its own copies of the shared materials when it is made.
  bool uniqueMaterial = false;
  /// Content paths of the shared materials by index; empty takes the main mesh's own materials.
  std::vector<std::string> ShareMats;
  /// Per-body copies handed to body segments, one slot per shared material.
  std::vector<std::shared_ptr<engine::Material>> matPool;
  engine::Ref<engine::AudioSource> wrapperASoruce;

  virtual void Init();
  void Enable() override;
  void Disable() override;
  /// The per-body copy of a shared material for a body segment, made on first use with the current skin colour.
  std::shared_ptr<engine::Material> ExtractMat(int index);
  void RemoveUnUsed(int index);
  engine::AudioSource* GetWrapperSource() const;
  /// Parents `settedObject` under `parent` with a zero local pose and unit scale.
  static void SetObjectInParent(engine::Object* parent, engine::Object* settedObject);
  /// Binds the animator to the pieces put under the body since the last rebinding.
  void Rebind();

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;

 protected:
  std::vector<std::shared_ptr<engine::Material>> sharedMaterials_;
};

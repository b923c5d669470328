#pragma once
// The pieces the appearance component puts on a humanoid body: hair, bare body segments and worn pieces.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class Material;
class Renderer;
class SkinnedMeshRenderer;
}  // namespace engine

/// A hair mesh with its own material copy.
class CharacterHairObject : public SubjectEntity {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;

  void Enable() override;
  void Disable() override;
  void SetColor(const engine::Color& color);
  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
};

/// A bare part of the body that the worn pieces leave uncovered; it wears the body's own copy of a material.
class SegmentBody : public SubjectEntity {
 public:
  /// The body material index the segment wears.
  std::int32_t BodyMatShareIndex = 0;
  engine::Ref<engine::SkinnedMeshRenderer> skinnedMeshRenderer;

  void Enable() override;
  void Disable() override;
  void SetMaterial(std::shared_ptr<engine::Material> newMat);
  void Fields(engine::FieldVisitor& v) override;
};

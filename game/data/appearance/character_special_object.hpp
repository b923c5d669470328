#pragma once
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/data/pool/subject_entity.hpp"

/// A special head piece of a character's look (a beard, a scar, a circlet), taken from the pool. Each piece draws
/// with a material of its own, so a colour set on one never changes another.
class CharacterSpecialObject : public SubjectEntity {
 public:
  engine::Ref<engine::SkinnedMeshRenderer> meshRenderer;

  /// Makes the renderer's material the piece's own.
  void OnCreate() override;
  /// Shows the piece whole ("_Clipp" 1), then activates it.
  void Enable() override;
  /// Tints the piece ("_Color").
  void SetColor(const engine::Color& color);

  void Fields(engine::FieldVisitor& v) override;
};

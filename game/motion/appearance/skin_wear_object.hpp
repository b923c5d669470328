#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/pool/subject_entity.hpp"

namespace engine {
class Renderer;
}

/// A worn piece (armour, legs, helmet, gloves, cloak or shield) with its enchant glow and its two shield places.
class SkinWearObject : public SubjectEntity {
 public:
  /// The rim width written for an enchant level of 0.
  static constexpr float kPlainRimWidth = 15;

  /// The wear slot the piece fills: `Armor` 0, `Legs` 1, `Helmet` 2, `Gloves` 3, `Cloak` 4, `Shield` 5.
  std::int32_t slotIndex = -1;
  /// How many materials, from the first, take the enchant glow.
  std::int32_t countChannels = 0;
  float wantedEnchantMatRimWith = 2;
  /// Body segments the piece leaves bare, and those it covers.
  std::vector<std::int32_t> WantedSegmentsOfBody;
  std::vector<std::int32_t> ShadowingSegmentsfBody;
  engine::Ref<engine::Renderer> SkinRenderer;
  /// A helmet that hides the head as well as the hair.
  bool AddCustomMark = false;
  /// A helmet that hides the hair.
  bool CustomMark = false;
  engine::Vec3 eulerAngleCustomObject{0};
  engine::Vec3 positionCustomObject{0};
  engine::Vec3 OnHandeulerAngleCustomObject{0};
  engine::Vec3 OnHandpositionCustomObject{0};
  /// The footstep article of a legs piece.
  std::string customSfxArticle;
  std::string ShieldSoundKey;
  engine::Vec3 wantedScale{1};
  /// The piece never glows.
  bool NeSvetitsya = false;

  void Enable() override;
  void Disable() override;
  void SetEnchantValue(int state, const engine::Color& color);
  void SetWidthForEachChannel(float val);
  void SetColorForEachChannel(const engine::Color& color);
  void SetShieldOnArm(engine::Object* newRoot);
  void SetShieldOnSpine(engine::Object* newRoot);

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
};

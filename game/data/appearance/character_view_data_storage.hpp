#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/fields.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"

/// Per gender, the piece shown in each empty wear slot 0 to 10.
class DefaultWearSets {
 public:
  /// Pool id per wear slot; -1 = nothing.
  std::vector<std::int32_t> defaultItemIds;
  void Fields(engine::FieldVisitor& v) { v("defaultItemIds", defaultItemIds); }
};

/// A body part that wear can hide, with a pool id per gender.
class BodySegmentInfo {
 public:
  std::vector<std::int32_t> segmentMF = {0, 0};
  void Fields(engine::FieldVisitor& v) { v("segmentMF", segmentMF); }
};

/// A blend shape offered by the creation window, with its start value.
class BlendShape {
 public:
  std::string name = "Shape with out name";
  float value = 0;
  void Fields(engine::FieldVisitor& v) {
    v("name", name);
    v("value", value);
  }
};

/// A costume of a class preview in the creation window.
class PreviewSetContainer {
 public:
  /// Item ids dressed.
  std::vector<std::uint32_t> set;
  /// Weapon ids put in the hands.
  std::vector<std::uint32_t> handids;
  void Fields(engine::FieldVisitor& v) {
    v("set", set);
    v("handids", handids);
  }
};

/// The character view data: bodies, default wear, body segments, presets, the skin strip, glow gradients and the
/// status effects shown over characters. Pooled objects are named by their pool ids.
class CharacterViewDataStorage {
 public:
  /// Pool id of the loot pile shown where loot drops.
  std::int32_t templateLootPreview = -1;
  /// Picture of the skin-colour strip: tone v is the pixel at column trunc(width x v), row 3.
  std::string HumanSkinTexture;
  /// Pool id of the body model per gender.
  std::vector<std::int32_t> Characters;
  std::vector<BlendShape> Default_Shapes;
  std::vector<DefaultWearSets> Default_Wears;
  std::vector<BodySegmentInfo> BodySegments;
  std::vector<CharacterWrapperData> FemaleCharacterPresets;
  std::vector<CharacterWrapperData> MaleCharacterPresets;
  /// Template of the marker shown at a summoning point.
  std::string MarkTemplateSummon;
  engine::Gradient gradient;
  engine::Gradient gradientW;
  /// Pool ids of the stun and silence effects.
  std::int32_t StunStarsEffect = -1;
  std::int32_t SilenceEffectM = -1;
  std::int32_t SilenceEffectF = -1;

  void Fields(engine::FieldVisitor& v) {
    v("templateLootPreview", templateLootPreview);
    v("HumanSkinTexture", HumanSkinTexture);
    v("Characters", Characters);
    v("Default_Shapes", Default_Shapes);
    v("Default_Wears", Default_Wears);
    v("BodySegments", BodySegments);
    v("FemaleCharacterPresets", FemaleCharacterPresets);
    v("MaleCharacterPresets", MaleCharacterPresets);
    v("MarkTemplateSummon", MarkTemplateSummon);
    v("gradient", gradient);
    v("gradientW", gradientW);
    v("StunStarsEffect", StunStarsEffect);
    v("SilenceEffectM", SilenceEffectM);
    v("SilenceEffectF", SilenceEffectF);
  }
};

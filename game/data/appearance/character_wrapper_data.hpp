#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// A character's look: gender, skin tone, hair and two special head pieces with their colours, eye, eye-shadow and
/// lip colours, and the blend-shape values of the body model.
class CharacterWrapperData {
 public:
  CharacterWrapperData() = default;
  /// The defaults, then the look of the other record (its preset name too, not its preview sprite).
  CharacterWrapperData(const CharacterWrapperData& other);
  CharacterWrapperData& operator=(const CharacterWrapperData& other) = default;
  /// The defaults, then what the appearance text holds; a piece that does not read keeps its default.
  explicit CharacterWrapperData(std::string_view wrapperData);

  std::vector<float> BlendShapes;
  engine::Color EyeColor{0, 0, 1, 1};
  engine::Color EyeShadowColor{0, 0, 0, 1};
  /// Index into the special-object catalog; -1 = none.
  std::int32_t FirstSpecial_ID = -1;
  engine::Color FirstSpecialColor{0, 0, 0, 0};
  /// 0 male, 1 female.
  std::int32_t Gender = 0;
  engine::Color HrColor{0, 0, 0, 0};
  /// Index into the hair catalog.
  std::int32_t HrID = 0;
  engine::Color LipColor{1, 1, 1, 1};
  std::string Name = "Empty";
  std::int32_t SecondSpecial_ID = -1;
  engine::Color SecondSpecialColor{0, 0, 0, 0};
  /// Position along the skin-colour strip, 0 to 1.
  float SkinColor = 0.65f;
  std::string spritePreview = "_";

  /// The appearance text: gender, skin tone, hair, the two special ids, six colour texts and the blend list.
  std::string SerializeData() const;

  /// The look with every index brought into the catalogs' ranges: an unknown gender is male, an unknown hair 0 and
  /// an unknown special piece none. Texts come from other players too.
  void Sanitize(int hairCount, int specialCount);

  void Fields(engine::FieldVisitor& v);
};

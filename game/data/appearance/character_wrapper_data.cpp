/*
 * Turns a character's look into one line of text with '_' between its pieces, and reads such a
 * line back. SerializeData and the text constructor share a fixed order of twelve pieces, so a
 * change to one needs the same change in the other. Reading checks only that pieces parse;
 * Sanitize then brings the ids into range once the catalog sizes are known.
 */
#include "game/data/appearance/character_wrapper_data.hpp"

#include <cmath>

#include "engine/core/text.hpp"
#include "game/app/helper_extension.hpp"

// Leaves spritePreview at its default, while the defaulted assignment copies it. The list is
// written by hand, so a new field is copied here only once it is added.
CharacterWrapperData::CharacterWrapperData(const CharacterWrapperData& other)
    : BlendShapes(other.BlendShapes),
      EyeColor(other.EyeColor),
      EyeShadowColor(other.EyeShadowColor),
      FirstSpecial_ID(other.FirstSpecial_ID),
      FirstSpecialColor(other.FirstSpecialColor),
      Gender(other.Gender),
      HrColor(other.HrColor),
      HrID(other.HrID),
      LipColor(other.LipColor),
      Name(other.Name),
      SecondSpecial_ID(other.SecondSpecial_ID),
      SecondSpecialColor(other.SecondSpecialColor),
      SkinColor(other.SkinColor) {}

CharacterWrapperData::CharacterWrapperData(std::string_view wrapperData) {
  using engine::text::ToFloat;
  using engine::text::ToInt;
  auto pieces = engine::text::Split(wrapperData, '_');
  // A place past the end reads as empty text, so a short line leaves the remaining fields at their
  // defaults.
  auto piece = [&](std::size_t i) -> std::string_view {
    return i < pieces.size() ? std::string_view(pieces[i]) : std::string_view();
  };
  if (auto v = ToInt(piece(0))) Gender = *v;
  if (auto v = ToFloat(piece(1)); v && std::isfinite(*v)) SkinColor = *v;
  if (auto v = ToInt(piece(2))) HrID = *v;
  if (auto v = ToInt(piece(3))) FirstSpecial_ID = *v;
  if (auto v = ToInt(piece(4))) SecondSpecial_ID = *v;
  // The order must match the one in SerializeData: these are pieces 5 to 10.
  engine::Color* colors[] = {&HrColor, &EyeColor, &EyeShadowColor, &LipColor, &FirstSpecialColor, &SecondSpecialColor};
  for (int i = 0; i < 6; ++i) {
    if (auto color = HelperExtension::TryParseColor(piece(5 + i))) *colors[i] = *color;
  }
  if (pieces.size() > 11) {
    auto blends = engine::text::Split(pieces[11], '?');
    blends.pop_back();  // the part after the final '?'
    for (auto& blend : blends) BlendShapes.push_back(engine::text::ToFloatOr(blend, 0));
  }
}

// Name is not written, and precision is lost: a skin tone of 0.654 becomes "0.65", and blend
// values 10 and 25.7 become "10?25?".
std::string CharacterWrapperData::SerializeData() const {
  std::string text = std::to_string(Gender);
  text += "_" + engine::text::FromFloatFixed(SkinColor, 2);
  text += "_" + std::to_string(HrID) + "_" + std::to_string(FirstSpecial_ID) + "_" + std::to_string(SecondSpecial_ID);
  for (auto* color : {&HrColor, &EyeColor, &EyeShadowColor, &LipColor, &FirstSpecialColor, &SecondSpecialColor}) {
    text += "_" + HelperExtension::SerializeColor(*color);
  }
  text += "_";
  for (float blend : BlendShapes) text += std::to_string(engine::TruncToInt(blend)) + "?";
  return text;
}

void CharacterWrapperData::Sanitize(int hairCount, int specialCount) {
  if (Gender != 0 && Gender != 1) Gender = 0;
  // Tested before the clamp, because comparisons with NaN are false and a clamp may let it
  // through.
  if (!std::isfinite(SkinColor)) SkinColor = 0.65f;
  SkinColor = engine::Clamp01(SkinColor);
  if (HrID < 0 || HrID >= hairCount) HrID = 0;
  // Here -1 is a valid value meaning none: with 5 pieces, -1 to 4 stay and 5 becomes -1.
  if (FirstSpecial_ID < -1 || FirstSpecial_ID >= specialCount) FirstSpecial_ID = -1;
  if (SecondSpecial_ID < -1 || SecondSpecial_ID >= specialCount) SecondSpecial_ID = -1;
}

void CharacterWrapperData::Fields(engine::FieldVisitor& v) {
  v("BlendShapes", BlendShapes);
  v("EyeColor", EyeColor);
  v("EyeShadowColor", EyeShadowColor);
  v("FirstSpecial_ID", FirstSpecial_ID);
  v("FirstSpecialColor", FirstSpecialColor);
  v("Gender", Gender);
  v("HrColor", HrColor);
  v("HrID", HrID);
  v("LipColor", LipColor);
  v("Name", Name);
  v("SecondSpecial_ID", SecondSpecial_ID);
  v("SecondSpecialColor", SecondSpecialColor);
  v("SkinColor", SkinColor);
  v("spritePreview", spritePreview);
}

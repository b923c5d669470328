/*
 * Keeps two parallel lists of attribute values, current and allocated, and reads or changes them
 * by index. Changes are stored without limits, and the range is applied when a value is read. That
 * lets a bonus be added and later removed without loss: 95 plus 10 is stored as 105 and read as
 * 99, and taking 10 away gives 95 again.
 */
#include "game/data/stats/char_characteristics.hpp"

#include <algorithm>

namespace {
// An index outside the list reads as 0, so objects with no attributes can be queried.
int At(const std::vector<std::int32_t>& values, int index) {
  return index >= 0 && index < static_cast<int>(values.size()) ? values[index] : 0;
}
// An index outside the list is ignored; the list is not extended.
void Change(std::vector<std::int32_t>& values, int index, int by) {
  if (index >= 0 && index < static_cast<int>(values.size())) values[index] += by;
}
}  // namespace

CharCharacteristics::CharCharacteristics(int level, const std::vector<std::int32_t>& characteristics,
                                         const std::vector<std::int32_t>& basecharacteristics)
    : Level(level), LenghtParams(static_cast<std::int32_t>(characteristics.size())) {
  characterParametersX = characteristics;
  // The allocated list takes the length of the current one. With 8 current and 6 allocated values
  // the last two stay 0, and surplus allocated values are dropped.
  characterParametersBase.assign(LenghtParams, 0);
  for (int i = 0; i < LenghtParams && i < static_cast<int>(basecharacteristics.size()); ++i) {
    characterParametersBase[i] = basecharacteristics[i];
  }
}

int CharCharacteristics::GetParameterValue(int index) const {
  return std::clamp(At(characterParametersX, index), 0, 99);
}

// Has no upper limit, unlike GetParameterValue: a stored 120 gives 120 here and 99 there.
int CharCharacteristics::GetParameterPrimaryValue(int index) const {
  return std::max(At(characterParametersX, index), 0);
}

int CharCharacteristics::GetBaseParameterValue(int index) const {
  return std::clamp(At(characterParametersBase, index), 0, 99);
}

int CharCharacteristics::GetBaseParameterPrimaryValue(int index) const {
  return std::max(At(characterParametersBase, index), 0);
}

void CharCharacteristics::AddParams(int index, int addValue) { Change(characterParametersX, index, addValue); }
void CharCharacteristics::RemoveParams(int index, int removeValue) {
  Change(characterParametersX, index, -removeValue);
}

void CharCharacteristics::AddAllParams(int index, int addValue) {
  Change(characterParametersX, index, addValue);
  Change(characterParametersBase, index, addValue);
}

void CharCharacteristics::AddBaseParams(int index, int addValue) { Change(characterParametersBase, index, addValue); }
void CharCharacteristics::RemoveBaseParams(int index, int removeValue) {
  Change(characterParametersBase, index, -removeValue);
}

// Both lists keep their length, so later additions by index still work. The class's starting
// values in characterParameters are left alone.
void CharCharacteristics::FlushParameters() {
  std::fill(characterParametersX.begin(), characterParametersX.end(), 0);
  std::fill(characterParametersBase.begin(), characterParametersBase.end(), 0);
}

void CharCharacteristics::Fields(engine::FieldVisitor& v) {
  v("Level", Level);
  v("characterParameters", characterParameters);
  v("LenghtParams", LenghtParams);
  v("characterParametersX", characterParametersX);
  v("characterParametersBase", characterParametersBase);
}

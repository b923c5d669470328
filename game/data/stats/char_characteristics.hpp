#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/fields.hpp"

/// The eight attributes, by index.
enum class CharacteristicNames { STR = 0, AGI = 1, INT = 2, HEA = 3, END = 4, SPR = 5, RES = 6, FAI = 7 };

/// A character's level and attributes: allocated points and current values (allocated plus item bonuses).
class CharCharacteristics {
 public:
  /// Level 1, no attributes.
  CharCharacteristics() = default;
  /// The level; `characteristics` become the current values and `basecharacteristics` the allocated ones.
  CharCharacteristics(int level, const std::vector<std::int32_t>& characteristics,
                      const std::vector<std::int32_t>& basecharacteristics);

  std::int32_t Level = 1;
  /// The class's starting values (class data only).
  std::vector<std::int32_t> characterParameters;
  std::int32_t LenghtParams = 0;
  /// Current values: allocated points plus item bonuses.
  std::vector<std::int32_t> characterParametersX;
  /// Allocated points.
  std::vector<std::int32_t> characterParametersBase;

  /// Current value clamped to 0..99.
  int GetParameterValue(int index) const;
  int GetParameterValue(CharacteristicNames name) const { return GetParameterValue(static_cast<int>(name)); }
  /// Current value, a negative one read as 0.
  int GetParameterPrimaryValue(int index) const;
  int GetParameterPrimaryValue(CharacteristicNames name) const {
    return GetParameterPrimaryValue(static_cast<int>(name));
  }
  int GetBaseParameterValue(int index) const;
  int GetBaseParameterPrimaryValue(int index) const;
  void AddParams(int index, int addValue);
  void RemoveParams(int index, int removeValue);
  /// Adds to both the current and the allocated value.
  void AddAllParams(int index, int addValue);
  void AddBaseParams(int index, int addValue);
  void RemoveBaseParams(int index, int removeValue);
  std::vector<std::int32_t> GetAllParameters() const { return characterParametersX; }
  std::vector<std::int32_t> GetBaseParameters() const { return characterParametersBase; }
  std::vector<std::int32_t> GetClassInfo() const { return characterParameters; }
  /// Every allocated and current value becomes 0.
  void FlushParameters();

  void Fields(engine::FieldVisitor& v);
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// One status that a spell's effect definition put on an entity: (type, value) pairs that live for a while, may
/// act periodically and count in the entity's stat sums.
class TickStatus {
 public:
  /// Periodic: ticks every `frequency` + 1 steps.
  bool changedCaller = false;
  std::int32_t M_Id = 0;
  std::int32_t D_Id = 0;
  std::int32_t masterLvl = 0;
  /// Duration in seconds.
  float FullTime = 0;
  float CurrentTime = 0;
  std::int32_t CurrFreq = 0;
  std::vector<std::int32_t> addValues;
  std::vector<std::int32_t> addtypes;
  std::string sender;
  /// A buff: its values count plus and its periodic values are added.
  bool pasitive = false;
  bool Stackable = false;
  bool CanShowed = false;
  /// From a passive spell: does not age.
  bool passive = false;
  std::int32_t frequency = 0;
  /// When not empty, the values count only in the sums scoped to one of these weapon or armour indices.
  std::vector<std::int32_t> BoostIndexes;
  std::int32_t priorityDraw = 0;
  std::int32_t Replacing_A_Group = 0;

  float GetPercent() const { return FullTime != 0 ? CurrentTime / FullTime : 0.0f; }
  /// Copies both arrays, each as long as the type array.
  void ChangeTypeVal(const std::vector<std::int32_t>& types, const std::vector<std::int32_t>& values);
};

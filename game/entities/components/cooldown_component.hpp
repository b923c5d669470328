#pragma once
#include <utility>
#include <vector>

/// An entity's running spell cooldowns, keyed by the spell's archetype index and counted down each frame.
class CooldownComponent {
 public:
  std::vector<std::pair<int, float>> cooldownLib;
  std::vector<std::pair<int, float>> cooldownTotalLib;
  std::vector<int> renderIndexes;
  std::vector<int> toOut;

  /// Ignored while the index runs.
  void SetToRender(int archIndex, float totalcd);
  void Render(float ticktime);
  void FillOut(int archIndex) { toOut.push_back(archIndex); }
  void Remove(int archIndex);
  bool CheckCD(int archIndex) const;
  float GetCD(int archIndex) const;
  float GetTotalCD(int archIndex) const;
};

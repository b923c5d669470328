/*
 * Keeps running cooldowns in parallel lists: time left, full length and the indexes to count down.
 * SetToRender adds to all three, Render subtracts the elapsed time, and Remove clears an index
 * from all three, which keeps them in step. The getters return 0 for an index that is not running.
 */
#include "game/entities/components/cooldown_component.hpp"

#include <algorithm>

namespace {
using Lib = std::vector<std::pair<int, float>>;
Lib::const_iterator Find(const Lib& lib, int index) {
  return std::find_if(lib.begin(), lib.end(), [index](const auto& entry) { return entry.first == index; });
}
void Erase(Lib& lib, int index) {
  std::erase_if(lib, [index](const auto& entry) { return entry.first == index; });
}
}  // namespace

void CooldownComponent::SetToRender(int archIndex, float totalcd) {
  if (CheckCD(archIndex)) return;
  cooldownLib.emplace_back(archIndex, totalcd);
  cooldownTotalLib.emplace_back(archIndex, totalcd);
  renderIndexes.push_back(archIndex);
}

void CooldownComponent::Render(float ticktime) {
  for (int index : renderIndexes) {
    auto found = std::find_if(cooldownLib.begin(), cooldownLib.end(),
                              [index](const auto& entry) { return entry.first == index; });
    if (found == cooldownLib.end()) continue;
    found->second -= ticktime;
    // Only noted here, because Remove erases from the list this loop walks. With 0.5 left and
    // ticks of 0.25, the second tick reaches 0 and ends the cooldown.
    if (found->second <= 0) toOut.push_back(index);
  }
  // Indexes queued through FillOut also end here, whatever time they have left.
  for (int index : toOut) Remove(index);
  toOut.clear();
}

void CooldownComponent::Remove(int archIndex) {
  std::erase(renderIndexes, archIndex);
  Erase(cooldownLib, archIndex);
  Erase(cooldownTotalLib, archIndex);
}

bool CooldownComponent::CheckCD(int archIndex) const { return Find(cooldownLib, archIndex) != cooldownLib.end(); }

float CooldownComponent::GetCD(int archIndex) const {
  auto found = Find(cooldownLib, archIndex);
  return found == cooldownLib.end() ? 0 : found->second;
}

float CooldownComponent::GetTotalCD(int archIndex) const {
  auto found = Find(cooldownTotalLib, archIndex);
  return found == cooldownTotalLib.end() ? 0 : found->second;
}

#pragma once
#include <cstdint>
#include <string>

/// The rules of what a mob's death is worth.
struct MobRewards {
  /// The GUID names a siege captain: it holds "aptain", whatever the case of the letter before it.
  static bool IsCaptain(const std::string& guid);
  /// The energy a kill costs the player: reward / level² × 100 × (log10(rate) + 1) × 0.55, truncated; a level
  /// below 1 counts as 1.
  static int EnergyCost(std::uint32_t expReward, int level, std::uint32_t rate);
};

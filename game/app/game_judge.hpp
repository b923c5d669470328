#pragma once
#include "engine/core/action.hpp"

/// The flow of a stay in a world: world selection, the main character's spawn, teleports, death and respawn.
class GameJudge {
 public:
  /// The spell every character knows: the return to the last checkpoint.
  static constexpr int returnSpellID = 36;
  /// The world of the current stay.
  static inline int currentWorld = 0;
};

#pragma once
#include "game/entities/controllable_character.hpp"

/// The local player.
class MainCharacterEntity : public ControllableCharacter {
 public:
  /// Kills the character on entry into a world: 0 as if slain, any other value as if fallen.
  void DeadBy(int num);
};

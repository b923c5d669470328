#pragma once
#include <string>

#include "game/entities/controllable_character.hpp"

/// The local player.
class MainCharacterEntity : public ControllableCharacter {
 public:
  /// Set while scripted scenes hold the character: input moves nothing.
  bool cantControll = false;
  /// Set while the character fights a boss behind a fog.
  bool InBossFight = false;

  /// Sends a world event (a gate, a boss fog) to the other clients of the room; nothing while not synchronised.
  void SyncEvent(int globalIndex, const std::string& v);
  /// Kills the character on entry into a world: 0 as if slain, any other value as if fallen.
  void DeadBy(int num);
};

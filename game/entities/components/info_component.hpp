#pragma once
#include <string>

#include "game/data/items/item_container.hpp"

/// The per-entity flags and identity.
class InfoComponent {
 public:
  std::string GUID;
  std::int32_t Team = 0;
  /// The entity is simulated on this client.
  bool Local = false;
  bool Invulnerable = false;
  bool Dodge = false;
  /// Lock-on is active; the mover, the camera and attacks read it.
  bool TargetLocked = false;
  bool CriticalEffect = false;
  std::int32_t idCrititcalEffect = 0;
  std::int32_t CrititcalEffectLvl = 0;
  /// The shield item that the blocking rules read; none without a shield.
  ItemRef ShieldInfo;
  /// Set while the entity has a stream.
  bool sync = false;

  /// The sync flag is set and the room service is connected and in game.
  bool Sync() const;
};

#pragma once
#include <memory>
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"

#include "game/data/items/item_container.hpp"

class AttackInfo;
class WeaponObject;

/// The per-entity flags and identity.
class InfoComponent {
 public:
  std::string GUID;
  /// The character's displayed name.
  std::string NickNameCharacter;
  std::int32_t Team = 0;
  /// The entity is simulated on this client.
  bool Local = false;
  bool Invulnerable = false;
  bool Dodge = false;
  bool CriticalEffect = false;
  std::int32_t idCrititcalEffect = 0;
  std::int32_t CrititcalEffectLvl = 0;
  /// The shield item that the blocking rules read; none without a shield.
  ItemRef ShieldInfo;
  /// A parry may start now.
  bool CanParry = false;
  /// The running action routine, on the entity registry's object.
  engine::Routine RoutineCurrentEvent;
  /// The weapon object in the hand; none without one.
  engine::Ref<WeaponObject> CashedWeaponObject;
  /// The attacks of the current weapon; none without one.
  std::shared_ptr<::AttackInfo> AttackInfo;
  /// Set while the entity has a stream.
  bool sync = false;

  /// The sync flag is set and the room service is connected and in game.
  bool Sync() const;
};

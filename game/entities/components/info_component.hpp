#pragma once
#include <string>

#include "engine/core/routine.hpp"

#include "game/data/items/item_container.hpp"

class WeaponObject;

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
  /// Busy with an action, a stagger, a fall, a stun, death or revival.
  bool CurrentlyEventsLocked = false;
  bool MagicalSilence = false;
  bool PhysicalSilence = false;
  /// The parry window is open.
  bool CanParry = false;
  /// All damage is ignored.
  bool IgnoreIncomeDamage = false;
  /// The shield is raised.
  bool ShieldBlock = false;
  bool canBackstapable = true;
  /// Damage and balance-damage multipliers of the hit segment under way.
  float MultDamage = 0;
  float MultDisbalance = 0;
  /// The action routine under way.
  engine::Routine RoutineCurrentEvent;
  /// The weapon object in the hands: the pooled weapon, or the body's own one.
  engine::Ref<WeaponObject> CashedWeaponObject;
  /// A mob's aggro delay under way.
  engine::Routine RoutineAgrCurrentEvent;

  /// The sync flag is set and the room service is connected and in game.
  bool Sync() const;
};

#pragma once
#include <cstdint>
#include <string>

#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/data/items/item_container.hpp"

namespace engine {
class AudioSource;
}
class WeaponObject;

/// The per-entity record of identity and state flags that every combat, movement and network operation consults.
/// It holds no behaviour beyond `Sync` and `CurrentlyOnlywalk`; the operations that set and clear each flag say so.
class InfoComponent {
 public:
  InfoComponent();

  // The flags first, together with the team: the mover, the brain and every hit read them each step, and here they
  // share the record's first line instead of lying between its strings and lists.
  /// Busy with an action, a stagger, a fall, a stun, death or revival: queued actions wait and the mover stops
  /// steering.
  bool CurrentlyEventsLocked = false;
  /// Walk only: set by casts and the bow path of attacks.
  bool currentlyOnlywalk = false;
  bool Stunned = false;
  bool MagicalSilence = false;
  bool PhysicalSilence = false;
  bool Slow = false;
  /// Set while the undead status is on: attacks skip the entity and pure damage spares it.
  bool Invulnerable = false;
  /// Set while a reflect status is on.
  bool HaveReflect = false;
  /// Raw sync flag: the entity has a network endpoint. Read through `Sync`.
  bool sync = false;
  /// The parry window is open: an attack that reaches the entity is parried.
  bool CanParry = false;
  /// Simulated here as a non-player character (mobs, scripted NPCs, gates).
  bool Local = false;
  /// Hits are ignored: rolls, doors and revival set it.
  bool Dodge = false;
  /// All damage is ignored: death and a non-immediate revival set it.
  bool IgnoreIncomeDamage = false;
  /// The shield is raised.
  bool ShieldBlock = false;
  bool TargetLocked = false;
  std::int32_t Team = 0;
  bool canBackstapable = true;
  /// The locked target is aimed at through its body's root.
  bool CentralizedLocker = false;

  /// The entity's identity in the registry.
  std::string GUID;
  /// Item id of the ammunition a bow consumes per shot; 0 for none.
  std::uint32_t CashedMetaIDPayment = 0;
  int HashCode = 0;
  std::string NickNameCharacter;
  /// A critical-hit spell is armed.
  bool CriticalEffect = false;
  std::int32_t idCrititcalEffect = 0;
  std::int32_t CrititcalEffectLvl = 0;
  bool HitEffect = false;
  std::int32_t idHitEffect = 0;
  std::int32_t HitEffectLvl = 0;
  bool ChanceHitEffect = false;
  float ChanceHitEffectPercent = 0;
  std::int32_t ChanceHitEffectId = 0;
  std::int32_t ChanceHitEffectLvl = 0;
  /// The shield worn; none without a shield.
  ItemRef ShieldInfo;
  /// The weapon object in the hands: the pooled weapon, or the body's own one.
  engine::Ref<WeaponObject> CashedWeaponObject;
  /// Audio source on the right-hand anchor: attack sounds play on it.
  engine::Ref<engine::AudioSource> HandAudioSource;
  /// Index into the body's blood effects for critical hits.
  int IndexBloodDamage = 0;
  /// Index into the body's blood effects for other hits.
  int IndexCriticalBloodDamage = 1;
  std::string ShieldSoundKey;
  engine::Routine AdditiveRoutineRollCollision;
  engine::Routine RoutineAdditiveAnimatorLayer;
  /// The action routine under way: attack, roll, parry, cast, backstab, stagger, fall, revival, recoil or door.
  engine::Routine RoutineCurrentEvent;
  engine::Routine RoutineAgrCurrentEvent;
  /// The combo and special attacks of the weapon in hand.
  ::AttackInfo AttackInfo;
  /// Damage and balance-damage multipliers of the hit segment under way.
  float MultDamage = 0;
  float MultDisbalance = 0;

  /// The sync flag is set and the room service is connected and in game.
  bool Sync() const;
  void SetSync(bool value) { sync = value; }
  /// Walk only, by a cast or a bow, or by a slow.
  bool CurrentlyOnlywalk() const { return Slow || currentlyOnlywalk; }
  void SetCurrentlyOnlywalk(bool value) { currentlyOnlywalk = value; }
};

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/curve.hpp"
#include "engine/core/fields.hpp"

/// One timed part of a swing; times are seconds from the segment's start.
class HitSegment {
 public:
  /// Which objects of the weapon chain hit in this segment: 0 the main one, 1 the second, 2 the main and the
  /// second, 3 the third, 4 the fourth, 5 all four, 6 the second, third and fourth; any other value none.
  std::int32_t WeaponBoxNumber = 0;
  /// Hit detection starts when the segment time exceeds this.
  float CollisionTime = 0.3f;
  /// Hit detection stops when the segment time exceeds this.
  float EndCollisionTime = 2;
  float Duration = 0;
  /// Turning rate over the segment from `CollisionTime` on; before it the wielder turns at a fixed 0.8.
  engine::Curve RotationCurve = engine::Curve::Linear(0, 0, 1, 1);
  /// Damage and balance-damage multipliers of hits in this segment.
  float multDmg = 1;
  float multDsbl = 1;
  /// When the segment time exceeds this the swing's stamina is paid, the trail shown and the balance protected.
  float ProtectBalanceStartAt = 0.3f;
  /// Camera shake of hits in this segment.
  float ShakeDuration = 0.1f;
  float ShakeStrength = 0.1f;

  void Fields(engine::FieldVisitor& v) {
    v("WeaponBoxNumber", WeaponBoxNumber);
    v("CollisionTime", CollisionTime);
    v("EndCollisionTime", EndCollisionTime);
    v("Duration", Duration);
    v("RotationCurve", RotationCurve);
    v("multDmg", multDmg);
    v("multDsbl", multDsbl);
    v("ProtectBalanceStartAt", ProtectBalanceStartAt);
    v("ShakeDuration", ShakeDuration);
    v("ShakeStrength", ShakeStrength);
  }
};

/// One swing.
class HitInfo {
 public:
  /// Stamina paid once per swing.
  std::int32_t StaminaCost = 20;
  std::vector<HitSegment> HSegments;
  std::string SoundKey;
  float SoundDelay = 0;
  /// Seconds the swing lingers after its last segment unless another action is queued.
  float ExtraTimeOut = 0.3f;
  /// Seconds into the swing after which the next action may be queued.
  float halfTimeQueue = 0;

  void Fields(engine::FieldVisitor& v) {
    v("StaminaCost", StaminaCost);
    v("HSegments", HSegments);
    v("SoundKey", SoundKey);
    v("SoundDelay", SoundDelay);
    v("ExtraTimeOut", ExtraTimeOut);
    v("halfTimeQueue", halfTimeQueue);
  }
};

/// The attack set of one weapon kind.
class AttackInfo {
 public:
  std::vector<HitInfo> ComboHits;
  /// An attack started less than this many seconds after the previous one continues the combo.
  float ComboDelayBetweenAttacks = 0;
  /// After the last combo swing the combo goes on at swing 1 (true) or swing 0 (false).
  bool FirstUnique = false;
  HitInfo SprintAttack;
  HitInfo DodgeAttack;
  /// Backstab variant: the victim's animation index and the index into the backstabbed-state durations.
  std::int32_t AffectIndex = 0;
  /// Seconds from the start of a backstab to its hit, then from the hit to its end.
  std::vector<float> timeBackstabs = {0.66f, 3};
  std::string BackstabSoundKey;
  float BackstabSoundDelay = 0;

  void Fields(engine::FieldVisitor& v) {
    v("ComboHits", ComboHits);
    v("ComboDelayBetweenAttacks", ComboDelayBetweenAttacks);
    v("FirstUnique", FirstUnique);
    v("SprintAttack", SprintAttack);
    v("DodgeAttack", DodgeAttack);
    v("AffectIndex", AffectIndex);
    v("timeBackstabs", timeBackstabs);
    v("BackstabSoundKey", BackstabSoundKey);
    v("BackstabSoundDelay", BackstabSoundDelay);
  }
};

/// The melee attack data: an animator controller and an attack set per weapon kind, both indexed by the weapon
/// kind, `WeaponType` / 10 (integer division): 0 fists, 1 fist weapons, 2 swords, ... 16 one-handed axes and blunts.
class CharacterAttackInfoStorage {
 public:
  /// Animator controller (graph path) per weapon kind.
  std::vector<std::string> AnimationWeaponMoveSet;
  std::vector<::AttackInfo> AttacksInfo;

  /// The weapon kind of a weapon type.
  static int KindOf(int weaponType) { return weaponType / 10; }
  /// The attack set of a weapon type; none when the data has no set for its kind.
  const ::AttackInfo* ForWeapon(int weaponType) const {
    int kind = KindOf(weaponType);
    return kind >= 0 && kind < static_cast<int>(AttacksInfo.size()) ? &AttacksInfo[kind] : nullptr;
  }

  void Fields(engine::FieldVisitor& v) {
    v("AnimationWeaponMoveSet", AnimationWeaponMoveSet);
    v("AttacksInfo", AttacksInfo);
  }
};

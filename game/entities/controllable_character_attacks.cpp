// Attacks and combos: the choice of the attack, the combo counter and the timed swing.
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/effect_object.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/entities/nuke_behaviour.hpp"
#include "game/entities/status/timer_systems.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
/// The sprint speed factor above which an attack is the sprint attack.
constexpr float kSprintAttackFactor = 1.45f;
/// How long a swing waits, in seconds, for the animator to enter its state before it is given up.
constexpr float kSwingWaitLimit = 1.5f;

// Tests the weapon type and steers only the choice of attack. Launcher below tests SubjectNukeID
// instead and steers how the swing waits and strikes. Both answer false for a null weapon.
bool IsBow(const WeaponObject* weapon) { return weapon && weapon->WeaponType == static_cast<int>(WeaponType::Bow); }
bool Launcher(const WeaponObject* weapon) { return weapon && weapon->SubjectNukeID >= 1; }
}  // namespace

// The order of the tests is the priority: bow, dodge attack, sprint attack, backstab, combo. A bow
// goes straight to the combo path, so it never reaches the other kinds.
void ControllableCharacter::ExecuteAttack() {
  executionEventPQ = kAttack;
  auto* weapon = Weapon();
  if (!weapon) return;
  if (IsBow(weapon)) {
    SimpleAttack(-1);
    return;
  }
  if (timeAfterDodge > 0) {
    DodgeAttack();
    return;
  }
  // The comparison is strict: a factor of exactly 1.45 still goes on to the backstab and the
  // combo.
  if (MovementComponent && MovementComponent->CurrentMovementSpeedAdditive() > kSprintAttackFactor) {
    SprintAttack();
    return;
  }
  // TryBackstab both searches and starts the strike, so nothing may follow a true result.
  // CanBackstab is asked first and spares the raycast when it refuses.
  if (CanBackstab() && TryBackstab()) return;
  SimpleAttack(-1);
}

// Picks the combo index, then hands the hit to StartRenderAttack. An empty combo list returns
// before the shield or the sprint is touched.
void ControllableCharacter::SimpleAttack(int number) {
  const auto& attacks = InfoComponent->AttackInfo;
  if (attacks.ComboHits.empty()) return;
  InfoComponent->ShieldBlock = false;
  StopSprint();
  double clock = TimerSystems::Current()->GlobalTimer();
  int count = static_cast<int>(attacks.ComboHits.size());
  if (number == -1) {
    // The delay counts from the start of the previous attack, not its end. With a delay of 1.5 and
    // a last attack at 10.0, an input at 11.2 continues the combo and one at 11.5 restarts it.
    if (lastAttackTime + static_cast<double>(attacks.ComboDelayBetweenAttacks) > clock) {
      // Three hits run 0, 1, 2 and then wrap to 0, or to 1 when FirstUnique keeps the opener for a
      // fresh combo. The test against count also covers a set that became smaller: a counter of 4
      // with two hits wraps instead of indexing past the end.
      if (CurrentComboAttack + 1 < count)
        ++CurrentComboAttack;
      else
        CurrentComboAttack = attacks.FirstUnique && count > 1 ? 1 : 0;
    } else {
      CurrentComboAttack = 0;
    }
  } else if (number >= 0 && number < count) {
    // An explicit number ignores the timing, yet lastAttackTime is still set below, so a following
    // -1 continues from this hit.
    CurrentComboAttack = number;
  } else {
    return;
  }
  const HitInfo& hit = attacks.ComboHits[CurrentComboAttack];
  writeTimerTreshold[kAttack] = hit.halfTimeQueue;
  lastAttackTime = clock;
  // The qualified call bypasses this class's override, which on a replica would start
  // Net_AttackRoutine just before StartRenderAttack starts it again.
  CharacterEntity::ExecuteAttack(CurrentComboAttack);
  if (SyncedOwner()) StreamComponent->ExecuteAttack(CurrentComboAttack);
  StartRenderAttack(hit);
}

// A replica stops after the base call and the threshold, so no swing routine starts for it here,
// unlike in SimpleAttack, where StartRenderAttack picks the routine.
void ControllableCharacter::SprintAttack() {
  InfoComponent->ShieldBlock = false;
  StopSprint();
  CharacterEntity::ExecuteSprintAttack();
  InfoComponent->currentlyOnlywalk = false;
  writeTimerTreshold[kAttack] = kSpecialAttackQueue;
  if (Replica()) return;
  if (SyncedOwner()) StreamComponent->ExecuteSprintAttack();
  StartRenderAttack(InfoComponent->AttackInfo.SprintAttack);
}

// Follows the same steps as the sprint attack with its own hit data; ExecuteAttack comes here only
// while timeAfterDodge is above zero.
void ControllableCharacter::DodgeAttack() {
  InfoComponent->ShieldBlock = false;
  StopSprint();
  CharacterEntity::ExecuteDodgeAttack();
  InfoComponent->currentlyOnlywalk = false;
  writeTimerTreshold[kAttack] = kSpecialAttackQueue;
  if (Replica()) return;
  if (SyncedOwner()) StreamComponent->ExecuteDodgeAttack();
  StartRenderAttack(InfoComponent->AttackInfo.DodgeAttack);
}

// Plays a combo hit whose index is already decided, so the combo counter and its clock stay
// untouched. Only a replica gets a routine here; otherwise the call just passes on to the base.
void ControllableCharacter::ExecuteAttack(int number) {
  const auto& combo = InfoComponent->AttackInfo.ComboHits;
  // A combo number from a peer is checked before it indexes anything.
  if (number < 0 || number >= static_cast<int>(combo.size())) return;
  if (Replica()) {
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent = StartOnRegistry(Net_AttackRoutine(SwingCopy(combo[number])));
  }
  CharacterEntity::ExecuteAttack(number);
}

// The owner runs the full swing under the event lock, the others only its visible part. The lock
// is released by EndStrike at the end of AttackRoutine, so code that stops the routine earlier has
// to release it itself.
void ControllableCharacter::StartRenderAttack(const HitInfo& hitInfo) {
  if (Owned()) {
    InfoComponent->CurrentlyEventsLocked = true;
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent = StartOnRegistry(AttackRoutine(SwingCopy(hitInfo)));
  } else {
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent = StartOnRegistry(Net_AttackRoutine(SwingCopy(hitInfo)));
  }
}

std::shared_ptr<const HitInfo> ControllableCharacter::SwingCopy(const HitInfo& hit) {
  // A routine stopped or ended lets its share go when its frame is freed, at the end of the frame; one forgotten
  // but still running keeps its own. Two kept copies let a swing follow another in the same frame.
  for (auto& kept : keptSwings_) {
    // A count of 1 means the array alone holds the copy, so overwriting it cannot change a swing
    // still running.
    if (kept && kept.use_count() == 1) {
      *kept = hit;
      return kept;
    }
  }
  // The first swing fills slot 0 and a second, while that is busy, slot 1. With both busy slot 1
  // is replaced, and the routine using the old copy keeps it alive through its own pointer.
  auto& place = keptSwings_[0] ? keptSwings_[1] : keptSwings_[0];
  place = std::make_shared<HitInfo>(hit);
  return place;
}

// Runs in three phases: the wait for the animation or the readying of the arrow, the timed
// segments, and a recovery that a queued action cuts short. Both ways out pass through EndStrike,
// which undoes the animator settings and the lock.
engine::Routine ControllableCharacter::AttackRoutine(std::shared_ptr<const HitInfo> hitInfo) {
  InfoComponent->CanParry = false;
  StopSprint();
  AnimatorAlways(true);
  bool shooted = false;
  // Read before the launcher branch sets currentlyOnlywalk to true; moved below it, a launcher's
  // animator would always run on the frame.
  AnimatorPhysic(!InfoComponent->currentlyOnlywalk);
  if (!Launcher(Weapon())) {
    if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
    // Looked at every physics step, in which the swing's animator advances: a slow frame that runs several steps
    // cannot carry the swing in and out between two looks. A swing the graph never reaches is given up, so the
    // character is not left locked waiting for it.
    float waited = 0;
    while (!AnimationReady()) {
      // Giving up happens before PayAttack, so a swing that never began costs no stamina. With a
      // step of 0.02 s that is after about 75 looks.
      if (waited > kSwingWaitLimit) {
        EndStrike();
        co_return;
      }
      waited += engine::Time::FixedStep();
      co_await engine::NextPhysicsStep();
    }
  } else {
    InfoComponent->currentlyOnlywalk = true;
    PrepareArrow();
    if (InfoComponent->Sync() && StreamComponent) StreamComponent->PrepareNuke();
  }
  // Declared outside the segment loop so that the cost is taken once per swing: three segments
  // with a StaminaCost of 20 cost 20, not 60. A swing cut off before the first protected moment is
  // not charged.
  bool paid = false;
  for (const HitSegment& segment : hitInfo->HSegments) {
    SetCustomAttributes(segment.ShakeDuration, segment.ShakeStrength);
    // Both multipliers stay on the component after the swing, so every segment sets them anew
    // before its hit boxes switch on.
    InfoComponent->MultDamage = segment.multDmg;
    InfoComponent->MultDisbalance = segment.multDsbl;
    bool trail = false;
    // Each segment opens with the balance exposed, until ProtectBalanceStartAt has passed or
    // ActiveHitCollision protects it.
    protectBalance = false;
    float time = 0;
    shooted = false;
    while (time <= segment.Duration) {
      // From CollisionTime on the curve gives the turn factor at the segment's own time. Before
      // that it is the fixed wind-up factor, or no turning call at all when DoNotCurveRot is set.
      if (time >= segment.CollisionTime)
        CustomRotation(segment.RotationCurve.Evaluate(time));
      else if (!DoNotCurveRot)
        CustomRotation(kWindUpTurn);
      CustomAttackAction(segment, shooted, time);
      if (!trail && time > segment.ProtectBalanceStartAt) {
        if (!paid) {
          PayAttack(hitInfo->StaminaCost);
          paid = true;
        }
        if (auto* weapon = Weapon()) weapon->ShowXTrail(segment.Duration, segment.WeaponBoxNumber);
        trail = true;
        protectBalance = true;
      }
      time += currentFFrame;
      co_await engine::NextPhysicsStep();
    }
  }
  float remaining = hitInfo->ExtraTimeOut;
  // A queued action ends the recovery at the next check; otherwise it lasts ExtraTimeOut.
  while (nextEventPQ == kNone && remaining > 0) {
    remaining -= currentFFrame;
    if (remaining < 0.1f && MovementComponent) MovementComponent->ExecuteB();
    co_await engine::NextPhysicsStep();
  }
  EndStrike();
}

// The swing as seen on a non-owner: trails and timing only, with no hit boxes, stamina or event
// lock. That is why it does not end with EndStrike.
engine::Routine ControllableCharacter::Net_AttackRoutine(std::shared_ptr<const HitInfo> hitInfo) {
  InfoComponent->CanParry = false;
  StopSprint();
  for (const HitSegment& segment : hitInfo->HSegments) {
    // The trail covers two thirds of the segment: 0.4 s for a duration of 0.6.
    if (auto* weapon = Weapon()) weapon->ShowXTrail(segment.Duration - segment.Duration / 3, segment.WeaponBoxNumber);
    float time = 0;
    while (time <= segment.Duration) {
      time += currentFFrame;
      co_await engine::NextPhysicsStep();
    }
  }
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
}

void ControllableCharacter::EndStrike() {
  AfterAttack();
  AnimatorAlways(false);
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
  InfoComponent->currentlyOnlywalk = false;
  protectBalance = false;
  AnimatorPhysic(false);
}

// Frees the queue after a strike. EndStrike relies on this virtual call for it, so an override
// must also clear the lock and the running code.
void ControllableCharacter::AfterAttack() {
  InfoComponent->CurrentlyEventsLocked = false;
  executionEventPQ = kNone;
}

// Called once per physics step; shooted is the caller's flag for the segment, so the boxes go on
// or the arrow flies once. With a CollisionTime of 0.2 and an EndCollisionTime of 0.4, the first
// step past 0.2 strikes and those past 0.4 switch collision off.
void ControllableCharacter::CustomAttackAction(const HitSegment& segment, bool& shooted, float time) {
  if (!shooted) {
    if (!(time > segment.CollisionTime)) return;
    ActiveHitCollision(segment.WeaponBoxNumber);
    shooted = true;
  }
  if (time > segment.EndCollisionTime)
    if (auto* weapon = Weapon()) weapon->EnableCollision(false);
}

// Despite its name, the argument is a turn factor, either the curve's value or 0.8.
void ControllableCharacter::CustomRotation(float time) {
  if (MovementComponent) MovementComponent->CustomAttackRotation(time);
}

void ControllableCharacter::ActiveHitCollision(int weaponBoxNumber) {
  protectBalance = true;
  auto* weapon = Weapon();
  if (!weapon) return;
  if (!Launcher(weapon)) {
    for (auto* box : weapon->SelectByBox(weaponBoxNumber)) {
      box->ClearBeginEnable();
      box->EnableCollision(true);
    }
    return;
  }
  auto* arrow = EffectViewComponent ? EffectViewComponent->CashedNuke() : nullptr;
  auto* wrapper = SkinComponent ? SkinComponent->GetTransformWrapper() : nullptr;
  // Without an arrow or a body nothing is shot, and the segment does not try again, because the
  // caller marks it as done.
  if (!arrow || !wrapper) return;
  engine::Object& held = arrow->SceneObject();
  engine::Vec3 start = held.Position() - held.Right() * 0.3f;
  engine::Vec3 angles = wrapper->LocalEulerAngles();
  // The body's own x angle is dropped in favour of CorrectXcor, which is 0 unless overridden; y
  // and z are kept.
  engine::Vec3 look(CorrectXcor(), angles.y, angles.z);
  int id = 0;
  ShotNuke(start, look, 0, id, lastTargetGuid);
  if (InfoComponent->Sync() && StreamComponent) StreamComponent->ShotNuke(start, look, id, lastTargetGuid);
}

// A false result means that nothing was started and ExecuteAttack may go on to the combo. The
// attack set's AffectIndex chooses the pose the victim will take.
bool ControllableCharacter::TryBackstab() {
  std::string target;
  if (!CheckDefineBackstab(target)) return false;
  ExecuteBackStab(target, InfoComponent->AttackInfo.AffectIndex);
  return true;
}

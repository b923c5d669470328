// Rolls, parries, the shield block, the wall recoil and the door stance of a fighting character.
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/stream_component.hpp"

namespace {
/// The movement factor above which a roll follows the stick.
constexpr float kMovingFactor = 0.05f;
/// The end part of a roll's time that is not moved through.
constexpr float kRollExtraTime = 0.2f;
/// A roll turns toward its direction while more than this is left of it.
constexpr float kRollTurnUntil = 0.77f;
// Used only without a locked target; with one, the roll turns through LookLockTargetNrm instead.
constexpr float kRollTurnSpeed = 3;
/// Seconds a fighting character's parry lasts from the moment its animation is ready.
constexpr float kParryLength = 0.7f;
}  // namespace

// Chooses between a roll and a step back. A forward value of 0 means a roll along the look
// direction, a negative one a step. Standing still with a movement factor of 0.03 gives -1, or
// -0.1 with a locked target, and both step backward; a factor of 0.5 gives 0. Sprinting at a
// locked target rolls whatever the factor. Without a movement component the body counts as
// standing.
void ControllableCharacter::ExecuteRoll() {
  writeTimerTreshold[kRoll] = kRollQueue;
  float factor = MovementComponent ? MovementComponent->CurrentMovementFactor() : 0;
  bool moving = factor > kMovingFactor;
  float forward;
  if (!InfoComponent->TargetLocked)
    forward = moving ? 0 : -1;
  else if (MovementComponent && MovementComponent->CurrentSprint())
    forward = 0;
  else
    forward = moving ? 0 : -0.1f;
  ExecuteRoll(forward, 0);
}

void ControllableCharacter::ExecuteRoll(float forward, float side) {
  executionEventPQ = kRoll;
  if (SyncedOwner()) StreamComponent->ExecuteRoll(forward, side);
  // A replica only passes the move to the base class; stamina, locks and movement belong to the
  // routine below.
  if (Replica()) {
    CharacterEntity::ExecuteRoll(forward, side);
    return;
  }
  StopSprint();
  InfoComponent->ShieldBlock = false;
  InfoComponent->CurrentlyEventsLocked = true;
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(ExecuteRollingRoutine(forward, side));
}

engine::Routine ControllableCharacter::ExecuteRollingRoutine(float forward, float side) {
  StopSprint();
  InfoComponent->CanParry = false;
  auto& stamina = StatComponent->Stamina();
  // Stamina is frozen before the cost is taken and thawed at the end of the routine. An action
  // that cuts the roll has to thaw it instead, as ExecuteDisbalanced and FallingEvent do.
  stamina.Freeze(true);
  stamina.RemoveCurrent(CharacterStaticInfo::RollStaminaCost + GetStaminaPenalty());
  CheckStaminaCustomEvent();
  CharacterEntity::ExecuteRoll(forward, side);
  AnimatorPhysic(false);
  float extra = kRollExtraTime;
  // An exact comparison is enough, because ExecuteRoll passes a literal 0 to ask for a roll.
  if (forward == 0) {
    // The last 0.2 seconds are kept back as the recovery below. With a Rolling_Time of 1.2, the
    // body moves for 1.0 second and turns only during the first 0.23 of it.
    float remaining = CharacterStaticInfo::Rolling_Time - kRollExtraTime;
    // Read once before the loop, so the roll keeps its course even if the look point changes on
    // the way.
    engine::Vec3 direction = MovementComponent ? MovementComponent->GetLookPoint() : engine::Vec3(0);
    while (remaining > 0) {
      if (MovementComponent) {
        if (remaining > kRollTurnUntil) {
          if (InfoComponent->TargetLocked)
            MovementComponent->LookLockTargetNrm();
          else
            MovementComponent->LookTransform(direction, kRollTurnSpeed);
        }
        // The speed curve is read by the time left, so it runs from its far end back toward zero.
        MovementComponent->RotationAndMove(direction, CharacterStaticInfo::rollSpeedCurve.Evaluate(remaining));
      }
      remaining -= currentFFrame;
      co_await engine::NextPhysicsStep();
    }
  } else {
    float remaining = CharacterStaticInfo::Dodge_Time - kRollExtraTime;
    engine::Vec3 direction(0);
    if (auto* moved = MovementComponent ? MovementComponent->cashedTransform.Get() : nullptr) {
      // The larger of the two inputs picks the axis and a tie goes sideways. Inputs of -0.1 and 0
      // give a step straight back. Without a transform the direction stays zero.
      if (std::fabs(forward) > std::fabs(side))
        direction = moved->Forward() * (forward > kMovingFactor ? 1.0f : -1.0f);
      else
        direction = moved->Right() * (side > kMovingFactor ? 1.0f : -1.0f);
    }
    while (remaining > 0) {
      if (MovementComponent)
        MovementComponent->MoveByACertainDirection(direction, CharacterStaticInfo::dodgeSpeedCurve.Evaluate(remaining));
      remaining -= currentFFrame;
      co_await engine::NextPhysicsStep();
    }
  }
  while (true) {
    // A queued attack cuts the recovery short and makes the body open to hits again. It is tested
    // before the timer, so an attack queued on the last step is still noticed.
    if (nextEventPQ == kAttack) {
      InfoComponent->Dodge = false;
      if (AnimatorComponent)
        for (int i = 0; i < 4; ++i) AnimatorComponent->SetMoveValues(0, 0);
      break;
    }
    if (!(extra > 0)) break;
    extra -= currentFFrame;
    co_await engine::NextPhysicsStep();
  }
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
  stamina.Freeze(false);
  timeAfterDodge = CharacterStaticInfo::AttackAfterDodgeTime;
  InfoComponent->CurrentlyEventsLocked = false;
  executionEventPQ = kNone;
}

// Parry

void ControllableCharacter::Parry() {
  executionEventPQ = kParry;
  StopSprint();
  InfoComponent->ShieldBlock = false;
  // GettedDamage skips a body with Dodge set, so a parry drops it and stands open to hits.
  InfoComponent->Dodge = false;
  PayAttack(kParryCost);
  if (AnimatorComponent) AnimatorComponent->ExecuteParry();
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(ParryRoutine());
  ComboReset(-99);
  if (SyncedOwner()) StreamComponent->ExecuteParry();
}

engine::Routine ControllableCharacter::ParryRoutine() {
  // Counts only from the moment the animation is ready, which keeps the parry window in step with
  // what is shown.
  float time = 0;
  InfoComponent->currentlyOnlywalk = false;
  InfoComponent->CurrentlyEventsLocked = true;
  if (AnimatorComponent) AnimatorComponent->SetMoveValues(0, 0);
  AnimatorPhysic(true);
  co_await AnimationReadyWithin(kParryLength);
  // A parry whose animation never came opens no window and ends at once.
  if (AnimationReady()) {
    while (time <= kParryLength) {
      if (MovementComponent) MovementComponent->CustomAttackRotation(CharacterStaticInfo::ParryCurve.Evaluate(time));
      // Rewritten on each step, so the window opens and closes by itself. Both ends are excluded:
      // with a window from 0.1 to 0.3, a time of exactly 0.1 does not parry yet.
      InfoComponent->CanParry = time > CharacterStaticInfo::ParryStartTime && time < CharacterStaticInfo::ParryEndTime;
      time += currentFFrame;
      co_await engine::NextPhysicsStep();
    }
  }
  AfterAttack();
  if (MovementComponent) MovementComponent->RecalcAngeComparison();
  InfoComponent->currentlyOnlywalk = false;
  InfoComponent->CanParry = false;
  protectBalance = false;
  AnimatorPhysic(false);
  InfoComponent->CurrentlyEventsLocked = false;
}

// Shield block

void ControllableCharacter::ExecuteBlockShield() {
  // Each call flips the guard, and the layer and the message below carry the new state. Whether a
  // given hit is stopped is decided later, in GettedDamage.
  InfoComponent->ShieldBlock = !InfoComponent->ShieldBlock;
  if (AnimatorComponent) AnimatorComponent->ChangeLeftArmLayerValue(InfoComponent->ShieldBlock);
  if (SyncedOwner()) StreamComponent->SendBlock(InfoComponent->ShieldBlock);
}

// Wall recoil and doors

void ControllableCharacter::WallBreak() {
  if (wallBreakProtected) return;
  CharacterEntity::WallBreak();
  // A replica shows the recoil but leaves the lock, the pause and the message to the owner.
  if (Replica()) return;
  ComboReset(0);
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(WallBreaked());
  AnimatorAlways(false);
  if (SyncedOwner()) StreamComponent->WallBreak();
}

engine::Routine ControllableCharacter::WallBreaked() {
  StopSprint();
  InfoComponent->CanParry = false;
  AnimatorPhysic(false);
  InfoComponent->CurrentlyEventsLocked = true;
  StatComponent->Stamina().Freeze(true);
  // The recoil interrupts a swing, so the weapon must stop colliding before the wait begins.
  WeaponCollisionOff();
  LowerShield();
  co_await engine::Seconds(CharacterStaticInfo::WallBreakTime);
  StatComponent->Stamina().Freeze(false);
  InfoComponent->CurrentlyEventsLocked = false;
}

void ControllableCharacter::OpenDoor(engine::Vec3 position, engine::Vec3 look, engine::Action<bool> opened) {
  CharacterEntity::OpenDoor(position, look, opened);
  // The base call above runs in any case, but a body busy with another action takes no stance and
  // keeps its running routine.
  if (!InfoComponent->CurrentlyEventsLocked) {
    StopSprint();
    InfoComponent->Dodge = true;
    InfoComponent->CurrentlyEventsLocked = true;
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent = StartOnRegistry(OpenDoorRoutine());
  }
  // Called at once with false, whether or not a stance began, so it does not tell the caller that
  // the stance has ended.
  opened(false);
}

engine::Routine ControllableCharacter::OpenDoorRoutine() {
  co_await engine::Seconds(CharacterStaticInfo::Open_Door_Time);
  // The stance is released where it began: the body may act again and be hit again.
  InfoComponent->Dodge = false;
  InfoComponent->CurrentlyEventsLocked = false;
}

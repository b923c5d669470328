/*
 * Turns stick axes into steps, facing and animator values for one character. SetMovementDeltas
 * shapes and latches the axes, ExecuteA ages the sprint, derives movementFactor from them and
 * moves through SetMoving, and ExecuteB reports to the animator. A locked character that isn't
 * sprinting goes to LockMovement, otherwise FreeMovement does the step. Both halves share
 * movementFactor and moveSpeedAdditive, so ExecuteB reports what the latest ExecuteA left there.
 */
#include "game/motion/cotrollable_movement_component.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/status/base_tick_element.hpp"

using engine::Vec3;

namespace {
float SignOf(float value) { return value > 0 ? 1.0f : value < 0 ? -1.0f : 0.0f; }
constexpr float kNearShaping = 1.57f;
constexpr float kReleasedFactor = 0.05f;

// The stamina element's whole current value, and a spend of it.
int StaminaNow(const BaseTickElement& stamina) { return stamina.Current; }
void Spend(BaseTickElement& stamina, int amount) { stamina.RemoveCurrent(amount); }
}  // namespace

CotrollableMovementComponent::CotrollableMovementComponent(engine::CharacterController* cc, float yCenter)
    : MovementComponent(cc, yCenter), baseMoveSpeed(CharacterStaticInfo::Base_Move_Speed) {}

float CotrollableMovementComponent::SpeedAt(std::size_t index) const {
  return index < baseMoveSpeed.size() ? baseMoveSpeed[index] : 0.0f;
}

void CotrollableMovementComponent::UnsubFull() {
  WantFallEvent.Clear();
  AnimatorRotRoot.Clear();
  RotateWhenMoveDelegate.Clear();
  AnimatorValueChanges.Clear();
  ChangeAndLocked = {};
  WalkLockedEvent = {};
  SlowMovement = {};
  TargetLocked = {};
  Renderable = {};
  Dodge = {};
  BlockByRM = {};
  StaminaTicker = {};
}

// moveSpeedAdditive keeps its value here; the next ExecuteA finds sprint false and puts it back to
// 1.
void CotrollableMovementComponent::StopSprint() {
  wantSprint = false;
  sprint = false;
  sprintTicker = 0;
  sprintPenetration = 0;
}

void CotrollableMovementComponent::Sprint(bool sprinted) {
  if (WalkLockedEvent.Value() || SlowMovement.Value()) return;
  if (!ChangeAndLocked.Value() && sprinted) {
    sprintPenetration = kSprintArming;
    wantSprint = true;
    return;
  }
  StopSprint();
}

void CotrollableMovementComponent::RecomputeNavigatorDirection() {
  engine::Object* heading = navigator.Get();
  navigatorDirection = heading ? heading->Forward() * latestAxeVert + heading->Right() * latestAxeHor : Vec3(0);
}

void CotrollableMovementComponent::SetMovementDeltas(float v, float h) {
  if (WalkLockedEvent.Value() || SlowMovement.Value()) {
    // The cap equals the default runtTreshHold, so even a full push of 1 lands in the walk band of
    // GetMoveSpeedByDirections.
    vertAxis = engine::Clamp(v, -0.5f, 0.5f);
    horAxis = engine::Clamp(h, -0.5f, 0.5f);
  } else {
    vertAxis = v;
    horAxis = h;
  }
  directForward = SignOf(v);
  directSide = SignOf(h);
  // The axes are already stored at this point, so RecalcAngeComparison can still aim by them while
  // the heading and animator values stay frozen.
  if (ChangeAndLocked.Value() && !WalkLockedEvent.Value()) return;
  bool locked = TargetLocked.Value();
  if (locked && vertAxis >= 0 && !sprint) {
    // A reading of 0.785 makes a 0.5, and a full forward push then shrinks to 0.5^4 = 0.0625, so
    // the approach fades near the target. From 1.57 upwards the axes pass unshaped.
    float a = SqrMagnitudeNearestTarget() / kNearShaping;
    lastSqrDistLockTarget = a;
    if (a * a >= 1) {
      lastDeltaAnimHorizontal = horAxis;
      lastDeltaAnimVertical = vertAxis;
      return;
    }
    if (std::abs(horAxis) > kReleasedFactor) lastSign = horAxis > 0;
    // A mostly forward push is spent on circling: with axes 1 and 0.3, 0.3 is below 0.9, so the
    // side axis becomes 1. lastSign survives a side input of 0.05 or less, so a straight push
    // keeps circling the same way.
    float s = std::abs(horAxis) < vertAxis - 0.1f ? vertAxis : horAxis;
    vertAxis = engine::Clamp(a * a * a * a * vertAxis, 0.0f, 1.0f);
    horAxis = lastSign ? std::abs(s) : -std::abs(s);
    lastDeltaAnimVertical = 0;
    lastDeltaAnimHorizontal = horAxis;
    return;
  }
  if (locked) {
    latestAxeVert = lastDeltaAnimVertical = vertAxis;
    latestAxeHor = lastDeltaAnimHorizontal = horAxis;
    RecomputeNavigatorDirection();
    return;
  }
  lastDeltaAnimVertical = vertAxis;
  lastDeltaAnimHorizontal = horAxis;
  // A released stick leaves the latched axes alone, so FreeMovement can finish the turn already
  // begun; it clears them once the angle is under one degree.
  if (v == 0 && h == 0) return;
  // The raw axes keep the pushed direction: 1 and 0.5 clamped to 0.5 and 0.5 would swing the
  // heading from about 27 to 45 degrees.
  latestAxeVert = v;
  latestAxeHor = h;
  RecomputeNavigatorDirection();
}

void CotrollableMovementComponent::RecalcAngeComparison() {
  engine::Object* heading = navigator.Get();
  navigatorDirection = heading ? heading->Forward() * vertAxis + heading->Right() * horAxis : Vec3(0);
  curTimeAnglePenetration = 0;
  lastDeltaAnimHorizontal = lastDeltaAnimVertical = 0;
}

void CotrollableMovementComponent::CustomAttackRotation(float speedRotation) {
  Vec3 direction;
  if (TargetLocked.Value()) {
    direction = GetLookPointTarget();
  } else {
    direction = GetLookPoint();
  }
  if (direction == Vec3(0)) return;
  RotateTransform(engine::LookRotation(direction), speedRotation);
}

void CotrollableMovementComponent::LookBySpeed(float speed) {
  if (speed == 0) return;
  // A speed of 1 gives 4, 2 gives 2 and 0.5 gives 16. Zero is turned away above because it is the
  // divisor.
  float k = std::pow(4.0f, 1.0f / speed);
  if (TargetLocked.Value()) {
    LookLockTarget(k);
  } else {
    LookTransform(k);
  }
}

void CotrollableMovementComponent::RotationAndMove(const Vec3& point, float speed) {
  MoveForward(speed);
  LookTransform(point, 5);
}

void CotrollableMovementComponent::SetLockTarget(engine::Object* target) {
  MovementComponent::SetLockTarget(target);
  if (!TargetLocked.Value()) {
    curTimeAnglePenetration = 0;
  } else if (!ChangeAndLocked.Value() && movementFactor == 0) {
    // Lets a standing character turn to its new target; LockMovement otherwise turns it only while
    // it moves.
    firstLook = true;
  }
}

void CotrollableMovementComponent::CheckFalling() {
  if (Renderable.Value() && CheckExtremalVelocity()) WantFallEvent.Raise();
}

void CotrollableMovementComponent::ExecuteA(float dt) {
  auto stamina = StaminaTicker.Value();
  int staminaNow = stamina ? StaminaNow(*stamina) : 0;
  // Starting takes at least 2 stamina, while a running sprint lasts until 0. A missing stamina
  // element counts as 0.
  if (wantSprint && staminaNow > 1) {
    sprintPenetration -= dt;
    if (sprintPenetration <= 0) {
      moveSpeedAdditive = kSprintMultiplier;
      sprint = true;
    }
  }
  if (movementFactor <= kReleasedFactor) {
    if (sprint) wantSprint = false;
    sprintTicker = 0;
    moveSpeedAdditive = 1;
    sprint = false;
  } else if (!sprint) {
    sprintTicker = 0;
    moveSpeedAdditive = 1;
  } else if (staminaNow <= 0) {
    wantSprint = false;
    sprintTicker = 0;
    moveSpeedAdditive = 1;
    sprint = false;
  } else {
    moveSpeedAdditive = kSprintMultiplier;
    // The ticker starts at 0, so the first sprinting tick pays at once and later payments come one
    // SprintStaminaTick apart.
    sprintTicker -= dt;
    if (sprintTicker <= 0) {
      sprintTicker = CharacterStaticInfo::SprintStaminaTick;
      if (stamina) Spend(*stamina, CharacterStaticInfo::SprintStaminaCost);
    }
  }
  // Computed after the sprint logic, which therefore judges the stick by the previous call. The
  // larger axis counts, so a full diagonal gives 1, not 1.41.
  movementFactor = std::max(std::abs(vertAxis), std::abs(horAxis));
  if (Renderable.Value() && SupportFootIk) FixedColliderCorrection(dt, vertAxis, horAxis);
  if (!ChangeAndLocked.Value()) {
    curTimeAnglePenetration += dt;
    SetMoving(TargetLocked.Value(), sprint);
  } else if (WalkLockedEvent.Value()) {
    SetMoving(TargetLocked.Value(), false);
  }
}

void CotrollableMovementComponent::SetMoving(bool first, bool second) {
  if (BlockByRM.Value()) return;
  // Despite its name this holds seconds of steady push above 0.3; any weaker input resets it.
  predictMovementFactor = movementFactor > 0.3f ? predictMovementFactor + engine::Time::FixedStep() : 0.0f;
  if (!first || second) {
    FreeMovement(second);
  } else {
    LockMovement();
  }
}

void CotrollableMovementComponent::FreeMovement(bool sprinting) {
  angleComparison = TargetLocked.Value() ? 0.0f : RotatorLock();
  float turn = std::abs(angleComparison);
  // Needs half a second of steady push and more than 0.2 seconds since the last request, so a
  // brief flick backwards doesn't trigger it. The tick ends without a step.
  if (turn > kTurnInPlaceAngle && curTimeAnglePenetration > 0.2f && predictMovementFactor >= 0.5f) {
    curTimeAnglePenetration = 0;
    RotateWhenMoveDelegate.Raise(angleComparison);
    return;
  }
  LookTransform(navigatorDirection, 5);
  if (turn > 1 && movementFactor == 0) return;
  // The allowed angle grows with the push: at 0.5 the character steps only within 45 degrees of
  // its heading, and beyond that it just turns.
  if (movementFactor > 0 && turn > movementFactor * 90) return;
  if (turn < 1) latestAxeVert = latestAxeHor = 0;
  RecomputeNavigatorDirection();
  if (!ccEnabled) {
    DisabledCCMovement();
    return;
  }
  const auto& speeds = CharacterStaticInfo::Base_Move_Speed;
  // Sprint speed is read from the shared table, so SetBaseMoveSpeed reaches it only through the
  // SpeedAt(1) fallback for a short table.
  MoveForward(sprinting ? (speeds.size() > 2 ? speeds[2] : SpeedAt(1)) : GetMoveSpeedByDirections());
}

void CotrollableMovementComponent::LockMovement() {
  if (movementFactor > 0.1f) {
    LookLockTarget(4);
    firstLook = false;
  } else if (firstLook) {
    angleComparison = AngleLock();
    if (std::abs(angleComparison) > 7) {
      LookLockTarget(4);
    } else {
      firstLook = false;
    }
  }
  // Signs replace the axis sizes, so the push affects only the chosen speed; a diagonal of 1 and 1
  // is scaled to about 0.71 each.
  engine::Vec2 w{directForward, directSide};
  if (glm::length(w) > 1) w = glm::normalize(w);
  if (lastSqrDistLockTarget > 1) {
    if (ccEnabled) {
      MoveByACertainDirection(Forward() * w.x + Right() * w.y, GetMoveSpeedByDirections());
    } else {
      DisabledCCMovement();
    }
  } else if (movementFactor > 0.1f) {
    // The larger axis equals movementFactor, so dividing cancels the push: 0.6 * (run / 0.6) is
    // the run speed again. The 0.1 check also keeps the divisor away from zero.
    MoveForwardWithSide(vertAxis, horAxis, GetMoveSpeedByDirections() / movementFactor);
  }
}

float CotrollableMovementComponent::GetMoveSpeedByDirections() {
  if (movementFactor <= walkTreshHold) return 0;
  if (movementFactor <= runtTreshHold) return SpeedAt(0);
  if (movementFactor > runtTreshHold) return SpeedAt(1);
  // Reached only when a NaN makes the comparisons above false.
  return 0;
}

void CotrollableMovementComponent::ExecuteB() {
  if (!TargetLocked.Value()) {
    lastDeltaAnimHorizontal = 0;
    lastDeltaAnimVertical = std::abs(movementFactor) * moveSpeedAdditive;
  }
  if (ChangeAndLocked.Value()) {
    if (WalkLockedEvent.Value() || Dodge.Value()) {
      AnimatorValueChanges.Raise(lastDeltaAnimVertical, lastDeltaAnimHorizontal);
    } else {
      lastDeltaAnimVertical = lastDeltaAnimHorizontal = 0;
      AnimatorValueChanges.Raise(0, 0);
    }
    return;
  }
  if (sprint) {
    AnimatorValueChanges.Raise(moveSpeedAdditive, 0);
  } else {
    AnimatorValueChanges.Raise(lastDeltaAnimVertical, lastDeltaAnimHorizontal);
  }
}

// Measured from the target direction to Forward, the reverse of RotatorLock's order; LockMovement
// uses only the size of the angle.
float CotrollableMovementComponent::AngleLock() const {
  Vec3 own = cashedTransform ? cashedTransform->LocalPosition() : Vec3(0);
  return engine::SignedAngle(GetLockTargetPos() - own, Forward(), engine::axis::kUp);
}

float CotrollableMovementComponent::RotatorLock() const {
  return engine::SignedAngle(Forward(), navigatorDirection, engine::axis::kUp);
}

void CotrollableMovementComponent::DisabledCCMovement() {
  engine::Object* heading = navigator.Get();
  if (!heading) return;
  correctedV = heading->Position();
  if (!SYNC.Value()) {
    ForceSetPosition(correctedV);
    return;
  }
  // Puts the character on the ground below the navigator, with trigger volumes not counted as
  // ground. If the ray hits nothing, the navigator's own height is kept.
  engine::RaycastHit hit;
  bool ground = engine::Physics::Raycast(correctedV, Vec3(0, -1, 0), hit, engine::Physics::kInfinity,
                                         engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore);
  ForceSetPosition(ground ? hit.point : correctedV);
}

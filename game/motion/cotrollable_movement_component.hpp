#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "game/app/functor_handler.hpp"
#include "game/motion/movement_component.hpp"

class BaseTickElement;

/// The mover of every fighting character: the local player, whose axes come from the input hub through its entity,
/// and the mobs, whose axes and navigator come from their brains. It picks walk, run and sprint speeds by how far
/// the stick is pushed, drains stamina while sprinting, turns toward the input direction relative to the camera
/// (with a turn-in-place when the input points backwards), keeps facing and circles a lock-on target, feeds the
/// animator its locomotion values and raises the fall event. It reads the entity only through its getters and
/// writes to it only through its events.
class CotrollableMovementComponent : public MovementComponent {
 public:
  /// Sprint starts once the request has been held this long.
  static constexpr float kSprintArming = 0.1f;
  static constexpr float kSprintMultiplier = 1.5f;
  /// Input pointing further behind than this turns in place.
  static constexpr float kTurnInPlaceAngle = 160;

  CotrollableMovementComponent(engine::CharacterController* cc, float yCenter);

  engine::Event<> WantFallEvent;
  /// A root-motion turn request; the mover never raises it.
  engine::Event<float> AnimatorRotRoot;
  /// A turn-in-place request with the signed angle.
  engine::Event<float> RotateWhenMoveDelegate;
  /// The locomotion values (vertical, horizontal).
  engine::Event<float, float> AnimatorValueChanges;
  FunctorHandlerStruct<bool> ChangeAndLocked;
  FunctorHandlerStruct<bool> WalkLockedEvent;
  FunctorHandlerStruct<bool> SlowMovement;
  FunctorHandlerStruct<bool> TargetLocked;
  FunctorHandlerStruct<bool> Renderable;
  FunctorHandlerStruct<bool> Dodge;
  FunctorHandlerStruct<bool> BlockByRM;
  FunctorHandlerClass<BaseTickElement> StaminaTicker;
  FunctorHandlerStruct<bool> SYNC;

  bool wantSprint = false;
  float sprintTicker = 0;
  float sprintPenetration = 0;
  bool lastSign = false;
  float walkTreshHold = 0.1f;
  float runtTreshHold = 0.5f;
  float directForward = 0;
  float directSide = 0;
  float angleComparison = 0;
  float curTimeAnglePenetration = 0;
  float lastDeltaAnimHorizontal = 0;
  float lastDeltaAnimVertical = 0;
  float lastSqrDistLockTarget = 0;
  /// A copy of the balance data's speeds: [0] walk, [1] run, [2] sprint.
  std::vector<float> baseMoveSpeed;
  float latestAxeVert = 0;
  float latestAxeHor = 0;
  engine::Vec3 navigatorDirection{0};
  bool firstLook = false;
  float predictMovementFactor = 0;
  engine::Vec3 correctedV{0};

  const std::vector<float>& BaseMoveSpeed() const { return baseMoveSpeed; }
  void SetBaseMoveSpeed(std::vector<float> speeds) { baseMoveSpeed = std::move(speeds); }

  void UnsubFull() override;
  void Sprint(bool sprinted) override;
  void SetMovementDeltas(float vertAxis, float horAxis) override;
  void RecalcAngeComparison() override;
  void CustomAttackRotation(float speedRotation) override;
  void LookBySpeed(float speed) override;
  void ExecuteB() override;
  void ExecuteA(float fframeTime) override;
  void RotationAndMove(const engine::Vec3& lookPoint, float speed) override;
  void SetLockTarget(engine::Object* target) override;
  void CheckFalling() override;
  virtual void SetMoving(bool first, bool second);
  virtual float GetMoveSpeedByDirections();

  float AngleLock() const;
  float RotatorLock() const;
  void DisabledCCMovement();

 private:
  void StopSprint();
  void RecomputeNavigatorDirection();
  void FreeMovement(bool sprinting);
  void LockMovement();
  float SpeedAt(std::size_t index) const;
};

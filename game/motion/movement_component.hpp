#pragma once
#include <utility>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"

namespace engine {
class CharacterController;
}
class FootIK;

/// The per-character mover: it wraps the character's controller and root transform, moves the character (through
/// the controller, or by writing the position while the controller is off), turns it, answers questions about its
/// lock-on target, detects the start of a fall and keeps the controller's centre fitted to the ground. Distances it
/// returns are squared. The fighting characters get the player-driven subclass; the virtual operations are those
/// their frame loop drives, empty here.
class MovementComponent {
 public:
  /// Squared distance under which the lock target counts as near (2 m).
  static constexpr float kNearestSqr = 4;
  /// Squared height above which the ground under the look-ahead point counts as far below.
  static constexpr float kFarGroundSqr = 1.5f;

  MovementComponent(engine::CharacterController* controller, float yCenter);
  /// A mover without a body yet.
  MovementComponent() : MovementComponent(nullptr, 0) {}
  virtual ~MovementComponent() = default;

  bool SupportFootIk = false;
  engine::Ref<engine::Object> cashedTransform;
  engine::Vec3 latestGroundPos{0};
  engine::Ref<engine::Object> lockTarget;
  /// Heading reference whose forward and right turn input axes into world directions.
  engine::Ref<engine::Object> navigator;
  bool ccEnabled = true;
  float movementFactor = 0;
  float moveSpeedAdditive = 1;
  bool sprint = false;
  float vertAxis = 0;
  float horAxis = 0;
  float nearestSqr = kNearestSqr;
  float defCenter = 0;
  float rotateSpeed = 0;
  float newCenter = 0;
  float minCentrCollider = 0;
  float maxCentrCollider = 0;
  engine::Vec3 lerpedDirectionGround{0};
  engine::Vec3 lookPoint{0};
  /// The point a driven character turns toward while it has no input of its own.
  engine::Vec3 pointToRotation{0};
  engine::Ref<FootIK> footIk;
  engine::Ref<engine::CharacterController> controller;
  float lerpSdColrHCorr = 6;

  // The frame loop's operations.
  virtual void UnsubFull() {}
  virtual void Sprint(bool) {}
  virtual void SetMovementDeltas(float, float) {}
  virtual void RecalcAngeComparison() {}
  virtual void CustomAttackRotation(float) {}
  virtual void LookBySpeed(float) {}
  /// The per-step animator feed.
  virtual void ExecuteB() {}
  /// The per-step movement.
  virtual void ExecuteA(float) {}
  virtual void RotationAndMove(const engine::Vec3& lookPoint, float speed);
  virtual void SetLockTarget(engine::Object* target) { lockTarget = target; }
  virtual void CheckFalling() {}

  // Properties.
  engine::Vec3 CurrentPosition() const;
  engine::Quat CurrentRotation() const;
  engine::Object* GetNav() const { return navigator.Get(); }
  /// Forward of the navigator x the forward axis + its right x the side axis (not normalised).
  engine::Vec3 GetLookPoint() const;
  engine::Vec3 GetLockTargetPos() const;
  engine::Object* GetLockTargetTransform() const { return lockTarget.Get(); }
  bool CCEnabled() const { return ccEnabled; }
  void SetCCEnabled(bool enabled);
  bool CurrentSprint() const { return sprint; }
  float CurrentMovementFactor() const { return movementFactor; }
  float CurrentMovementSpeedAdditive() const { return moveSpeedAdditive; }
  float GetVertAxis() const { return vertAxis; }
  float GetHorAxis() const { return horAxis; }
  bool IsGround() const;
  float CheckVelocityVertical() const;
  FootIK* GetFootIk() const;
  void SetFootIk(FootIK* pass);
  /// (centre height, height) of the controller.
  std::pair<float, float> ColliderHeight() const;
  void SetColliderHeight(std::pair<float, float> value);
  void SetNavigator(engine::Object* heading) { navigator = heading; }
  void SetRigidbody(engine::CharacterController* unused, engine::Object* rigidbodyTransform);

  // Moving; speeds are metres per second, each move is one physics step's worth.
  void MoveTo(const engine::Vec3& endPoint, float speed);
  void MoveForward(float speed);
  void MoveForwardWithSide(float vertAxis, float horAxis, float speed);
  void MoveForwardWithFactor(float factoForward, float speed);
  void MoveByACertainDirection(const engine::Vec3& endPoint, float speed);
  void ForceSetPosition(const engine::Vec3& position);
  void LerpingForceSetPosition(const engine::Vec3& position);

  // Turning; angles in degrees.
  void MoveRotation(float angle, float angleBySec);
  void LookTransform(const engine::Vec3& direction, float angleBySec);
  void LookTransform(float angleBySec);
  void LookTransform(engine::Object* reference, float angleBySec);
  void RotateTransform(const engine::Quat& rotation, float additiveRotateSpeed);
  void LookLockTarget(float additiveRotateSpeed);
  void LookLockTargetNrm();
  void ForceSetLookRotation(const engine::Vec3& position);
  void ForceSetEulerAngles(const engine::Vec3& eAngles);
  void ForceSetQuaternion(const engine::Quat& rot);
  engine::Quat GetFromEuler(float xcorr) const;

  // Geometry; distances are squared.
  float CheckDistanceToPoint(const engine::Vec3& point) const;
  float CheckDistanceToTarget() const;
  float SqrMagnitudeNearestTarget() const;
  bool CalculateNearestTarget() const;
  engine::Vec3 GetLookPointTarget();
  float GetXcorBase();
  bool BigAngleLock();
  bool DontSeeObject(const engine::Vec3& look) const;
  static float AngleBeetwen(const engine::Vec3& pnta, const engine::Vec3& pntb);
  float DiffAngle(const engine::Vec3& pnt, float axew, float forwd) const;
  float DiffAngle(float vertAxe, float horAxe, float axe) const;
  float AngleBeetwenPntCashed(const engine::Vec3& pnta) const;
  engine::Vec3 GetDirection(const engine::Vec3& nextStep) const;

  // Ground and falling.
  bool CheckExtremalVelocity() const;
  void FixedColliderCorrection(float speed, float vert, float hor);
  bool CheckGroundDist();

 protected:
  /// The flat direction from the character to its lock target.
  engine::Vec3 FlatToTarget() const;
  engine::Vec3 Forward() const;
  engine::Vec3 Right() const;
};

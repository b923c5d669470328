/*
 * Moves and turns one character through its controller and root transform. MoveTo is the end of
 * the directional moves, and MoveRotation of the gradual yaw turns, while the ForceSet methods
 * write the transform at once. The lock-on queries start from GetLockTargetPos, and several of
 * them overwrite lookPoint as they go. For the ground, FixedColliderCorrection must run before
 * CheckGroundDist, since it supplies the look-ahead point that the latter measures from. A mover
 * without a body falls back to default axes, the zero position and the identity rotation.
 */
#include "game/motion/movement_component.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/physics.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/animation/iteration_ik.hpp"

using engine::Quat;
using engine::Vec3;

namespace {
/// -1 when the up component of the cross product is >= 0, else +1.
float SideOf(const Vec3& a, const Vec3& b) { return glm::cross(a, b).y >= 0 ? -1.0f : 1.0f; }
}  // namespace

MovementComponent::MovementComponent(engine::CharacterController* characterController, float yCenter)
    : controller(characterController) {
  if (characterController) cashedTransform = &characterController->GetObject();
  defCenter = newCenter = yCenter;
  rotateSpeed = CharacterStaticInfo::Base_Rotate_Speed;
}

Vec3 MovementComponent::Forward() const {
  return cashedTransform ? cashedTransform->Forward() : engine::axis::kForward;
}
Vec3 MovementComponent::Right() const { return cashedTransform ? cashedTransform->Right() : engine::axis::kRight; }

// Height is dropped so that turns made from this stay level. With no lock target the position is
// zero, and the result points at the world origin, so callers should know that a target exists.
Vec3 MovementComponent::FlatToTarget() const {
  Vec3 target = GetLockTargetPos();
  Vec3 own = cashedTransform ? cashedTransform->LocalPosition() : Vec3(0);
  return {target.x - own.x, 0, target.z - own.z};
}

void MovementComponent::RotationAndMove(const Vec3& point, float speed) {
  // The step comes first, so it follows the heading from before this call's turn.
  MoveForward(speed);
  LookTransform(point, 180);
}

Vec3 MovementComponent::CurrentPosition() const { return cashedTransform ? cashedTransform->Position() : Vec3(0); }
Quat MovementComponent::CurrentRotation() const {
  return cashedTransform ? cashedTransform->LocalRotation() : Quat(1, 0, 0, 0);
}

Vec3 MovementComponent::GetLookPoint() const {
  if (!navigator) return Vec3(0);
  return navigator->Forward() * vertAxis + navigator->Right() * horAxis;
}

Vec3 MovementComponent::GetLockTargetPos() const { return lockTarget ? lockTarget->Position() : Vec3(0); }

void MovementComponent::SetCCEnabled(bool enabled) {
  // Recorded even without a controller, because MoveTo and LerpingForceSetPosition choose their
  // path by this flag.
  ccEnabled = enabled;
  if (!controller) return;
  controller->SetEnabled(enabled);
  // A long body keeps its length out of others with solid shapes beside the upright capsule (a beast's haunch);
  // they are part of its movement collision and go on and off with the controller.
  for (engine::Object* part : controller->GetObject().Children())
    part->EachComponent<engine::Collider>([enabled](engine::Collider* shape) {
      // Triggers keep their own state; only solid shapes follow the controller.
      if (!shape->IsTrigger()) shape->SetEnabled(enabled);
    });
}

bool MovementComponent::IsGround() const { return controller && controller->IsGrounded(); }
float MovementComponent::CheckVelocityVertical() const { return controller ? controller->Velocity().y : 0.0f; }

FootIK* MovementComponent::GetFootIk() const { return footIk.Get(); }

void MovementComponent::SetFootIk(FootIK* pass) {
  footIk = pass;
  SupportFootIk = true;
  if (pass) {
    // These limits bound the controller's centre in FixedColliderCorrection.
    minCentrCollider = pass->minCentr;
    maxCentrCollider = pass->maxCentr;
  }
}

std::pair<float, float> MovementComponent::ColliderHeight() const {
  if (!controller) return {0, 0};
  return {controller->Center().y, controller->Height()};
}

void MovementComponent::SetColliderHeight(std::pair<float, float> value) {
  if (!controller) return;
  controller->SetCenter({0, value.first, 0});
  controller->SetHeight(value.second);
}

void MovementComponent::SetRigidbody(engine::CharacterController*, engine::Object* rigidbodyTransform) {
  // Only the transform changes hands; the controller stays, and MoveTo still prefers the
  // controller's object when it writes positions.
  cashedTransform = rigidbodyTransform;
}

void MovementComponent::MoveTo(const Vec3& endPoint, float speed) {
  if (ccEnabled) {
    // SimpleMove is given a velocity, with no time step applied here. With the flag on but no
    // controller, nothing moves.
    if (controller) controller->SimpleMove(endPoint * speed);
  } else if (auto* moved = controller ? &controller->GetObject() : cashedTransform.Get()) {
    // Written positions need the time step: at speed 3 and a step of 0.02 s the object shifts 0.06
    // m.
    moved->SetPosition(moved->Position() + endPoint * speed * engine::Time::FixedStep());
  }
}

void MovementComponent::MoveForward(float speed) { MoveTo(Forward(), speed); }

void MovementComponent::MoveForwardWithSide(float vertical, float horizontal, float speed) {
  // The sum is not normalised, so full input on both axes moves about 1.41 times as fast as on
  // one.
  MoveTo(Forward() * vertical + Right() * horizontal, speed);
}

void MovementComponent::MoveForwardWithFactor(float factoForward, float speed) {
  MoveTo(Forward() * factoForward, speed);
}

void MovementComponent::MoveByACertainDirection(const Vec3& endPoint, float speed) { MoveTo(endPoint, speed); }

void MovementComponent::ForceSetPosition(const Vec3& position) {
  if (cashedTransform) cashedTransform->SetPosition(position);
}

void MovementComponent::LerpingForceSetPosition(const Vec3& position) {
  if (ccEnabled && controller) {
    // Move takes an offset, not a destination, hence the subtraction. The whole distance is
    // requested in one call.
    controller->Move(position - CurrentPosition());
  } else {
    ForceSetPosition(position);
  }
}

void MovementComponent::MoveRotation(float angle, float angleBySec) {
  // The second argument is a divisor, not a rate: a larger one turns more slowly, and zero is not
  // allowed. An angle of 90 with a divisor of 180 turns half a degree per call.
  if (cashedTransform) cashedTransform->Rotate(Vec3(0, -angle / angleBySec, 0));
}

void MovementComponent::LookTransform(const Vec3& direction, float angleBySec) {
  // The angle is measured from the wanted direction to the current one; the minus sign in
  // MoveRotation turns it back toward the wanted direction.
  MoveRotation(engine::SignedAngle(direction, Forward(), engine::axis::kUp), angleBySec);
}

void MovementComponent::LookTransform(float angleBySec) {
  if (navigator) LookTransform(navigator->Forward(), angleBySec);
}

void MovementComponent::LookTransform(engine::Object* reference, float angleBySec) {
  if (reference) LookTransform(reference->Forward(), angleBySec);
}

void MovementComponent::RotateTransform(const Quat& rotation, float additiveRotateSpeed) {
  if (!cashedTransform) return;
  // A share of the remaining turn, not a fixed angle, so the rotation slows as it nears its goal.
  float t = rotateSpeed * engine::Time::FixedStep() * additiveRotateSpeed;
  cashedTransform->SetLocalRotation(engine::Lerp(cashedTransform->LocalRotation(), rotation, t));
}

void MovementComponent::LookLockTarget(float additiveRotateSpeed) {
  Vec3 forward = Forward();
  // Adding the forward vector softens the turn at close range. A target 1 m away at a right angle
  // gives 45 degrees before the division, while a distant one gives nearly the full 90.
  MoveRotation(engine::SignedAngle(FlatToTarget() + forward, forward, engine::axis::kUp), additiveRotateSpeed);
}

void MovementComponent::LookLockTargetNrm() {
  // A divisor of 1 closes the whole angle in a single call.
  MoveRotation(engine::SignedAngle(FlatToTarget(), Forward(), engine::axis::kUp), 1);
}

void MovementComponent::ForceSetLookRotation(const Vec3& position) {
  if (!cashedTransform) return;
  Vec3 own = cashedTransform->LocalPosition();
  lookPoint = engine::Normalized(Vec3(position.x - own.x, 0, position.z - own.z));
  cashedTransform->SetRotation(engine::LookRotation(lookPoint));
}

void MovementComponent::ForceSetEulerAngles(const Vec3& eAngles) {
  if (cashedTransform) cashedTransform->SetLocalRotation(engine::Euler(eAngles));
}

void MovementComponent::ForceSetQuaternion(const Quat& rot) {
  if (cashedTransform) cashedTransform->SetRotation(rot);
}

Quat MovementComponent::GetFromEuler(float xcorr) const {
  // Pitch comes from the navigator plus the correction, yaw and roll from the character itself.
  float pitch = navigator ? engine::EulerAngles(navigator->LocalRotation()).x : 0.0f;
  Vec3 own = cashedTransform ? engine::EulerAngles(cashedTransform->LocalRotation()) : Vec3(0);
  return engine::Euler(pitch + xcorr, own.y, own.z);
}

float MovementComponent::CheckDistanceToPoint(const Vec3& point) const {
  return engine::SqrMagnitude(CurrentPosition() - point);
}

float MovementComponent::CheckDistanceToTarget() const { return CheckDistanceToPoint(GetLockTargetPos()); }

float MovementComponent::SqrMagnitudeNearestTarget() const {
  // Stands for far away: 999 exceeds the default limit of 4, so CalculateNearestTarget reports
  // false without a target.
  if (!lockTarget) return 999;
  Vec3 own = cashedTransform ? cashedTransform->LocalPosition() : Vec3(0);
  return engine::SqrMagnitude(lockTarget->Position() - own);
}

// The comparison is strict and squared: 1.9 m gives 3.61 and counts as near, exactly 2 m does not.
bool MovementComponent::CalculateNearestTarget() const { return SqrMagnitudeNearestTarget() < nearestSqr; }

Vec3 MovementComponent::GetLookPointTarget() {
  lookPoint = engine::Normalized(FlatToTarget());
  return lookPoint;
}

float MovementComponent::GetXcorBase() {
  // Unlike the flat queries, this keeps the height difference, which is what gives the pitch, and
  // leaves lookPoint unnormalised.
  lookPoint = GetLockTargetPos() - CurrentPosition();
  // A zero vector has no direction to build a rotation from.
  if (lookPoint == Vec3(0)) return 0;
  return engine::EulerAngles(engine::LookRotation(lookPoint)).x;
}

bool MovementComponent::BigAngleLock() {
  lookPoint = engine::Normalized(FlatToTarget());
  // The dot product of two unit quaternions is the cosine of half the angle between them, so below
  // 0.666 means more than about 96 degrees apart. The absolute value is needed because q and -q
  // are the same rotation.
  return std::abs(glm::dot(engine::LookRotation(lookPoint), CurrentRotation())) < 0.666f;
}

bool MovementComponent::DontSeeObject(const Vec3& look) const {
  // By the same half-angle rule, this is true while the facing is within about 43 degrees of the
  // given direction.
  return std::abs(glm::dot(engine::LookRotation(look), CurrentRotation())) > 0.93f;
}

float MovementComponent::AngleBeetwen(const Vec3& pnta, const Vec3& pntb) { return engine::Angle(pnta, pntb); }

float MovementComponent::DiffAngle(const Vec3& pnt, float axew, float forwd) const {
  Vec3 forward = Forward() * forwd;
  // The unsigned angle gets its sign from the side, then is scaled by axew: 90 degrees over 180
  // gives 0.5 in size.
  return SideOf(pnt, forward) * engine::Angle(pnt, forward) / axew;
}

float MovementComponent::DiffAngle(float vertAxe, float horAxe, float axe) const {
  return DiffAngle(Forward() * vertAxe + Right() * horAxe, axe, 1);
}

float MovementComponent::AngleBeetwenPntCashed(const Vec3& pnta) const {
  // Takes a world point, so the own position is subtracted first; DiffAngle expects a direction.
  Vec3 p = pnta - CurrentPosition();
  Vec3 forward = Forward();
  return SideOf(p, forward) * engine::Angle(p, forward) / 180;
}

Vec3 MovementComponent::GetDirection(const Vec3& nextStep) const {
  return cashedTransform ? cashedTransform->InverseTransformPoint(nextStep) : nextStep;
}

bool MovementComponent::CheckExtremalVelocity() const {
  return controller && controller->Velocity().y < CharacterStaticInfo::Average_Velocity && !controller->IsGrounded();
}

void MovementComponent::FixedColliderCorrection(float speed, float vert, float hor) {
  FootIK* pass = footIk.Get();
  if (!pass || !controller) return;
  Vec3 position = CurrentPosition();
  // The look-ahead point lies only a fraction of the way along the input: with the default 6 and a
  // speed of 0.02 it is 0.12 of the offset.
  lerpedDirectionGround = engine::Lerp(position, position + Forward() * vert + Right() * hor, lerpSdColrHCorr * speed);
  float height = 0;
  latestGroundPos = pass->FixedColliderCorrection(lerpedDirectionGround, height, newCenter);
  float target = engine::Clamp(defCenter + newCenter, minCentrCollider, maxCentrCollider);
  // The centre eases toward its clamped target by the same fraction, which avoids a jump on uneven
  // ground.
  controller->SetCenter({0, engine::Lerp(controller->Center().y, target, lerpSdColrHCorr * speed), 0});
}

bool MovementComponent::CheckGroundDist() {
  // A zero vector marks ground not yet known. Only then is a ray cast, from 2 m above the
  // look-ahead point so that it starts over slightly higher ground.
  if (latestGroundPos == Vec3(0)) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(lerpedDirectionGround + Vec3(0, 2, 0), Vec3(0, -1, 0), hit, engine::Physics::kInfinity,
                                 engine::Physics::kDefaultRaycastLayers, engine::QueryTriggers::Ignore))
      latestGroundPos = hit.point;
  }
  // Both sides are squared, so the limit of 1.5 is about 1.22 m.
  return engine::SqrMagnitude(latestGroundPos - lerpedDirectionGround) > kFarGroundSqr;
}

/*
 * Works out, once per physics step, where the camera rig stands and how it turns, with one class
 * per behaviour: orbit, lock-on, fall death and preview. An Execute call turns or moves the
 * navigator, then leaves its result in calculatedPositionForFollow and applyedRotation; the rig
 * itself changes only when OnRenderMove copies that pose over. Rotation input gathers in two
 * velocity fields between steps, and the states that use it clear it at the end of Execute. Orbit
 * and lock-on also shorten their distance against walls, measured from the pose the rig was last
 * given.
 */
#include "game/motion/camera/camera_states.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"

using engine::Object;
using engine::Quat;
using engine::Vec3;

namespace {
/// The turn about world up of a rotation; assigning the raw quaternion normalises it.
Quat YawPart(const Quat& q) { return engine::Normalized(Quat(q.w, 0, q.y, 0)); }
}  // namespace

// Takes the rig's present pose as the starting values, so a change of state continues from the
// current view instead of jumping.
CameraFollowState::CameraFollowState(Object* rig, Object* navigator, Object* follow)
    : cameraTransform(rig), followTransform(follow), navigatorTransform(navigator) {
  SetEulerAngles();
}

// Fills the pose and both angles from the rig; without a rig they keep their defaults. Pitch is
// brought to a signed value because the orbit clamps it between -20 and 55: a rig looking 10
// degrees up may read as 350, which becomes -10 here, where a raw 350 would be clamped to 55.
void CameraFollowState::SetEulerAngles() {
  Object* rig = cameraTransform.Get();
  if (!rig) return;
  calculatedPositionForFollow = rig->LocalPosition();
  applyedRotation = rig->LocalRotation();
  Vec3 euler = engine::EulerAngles(applyedRotation);
  yAngleToApplyRotation = euler.y;
  float pitch = euler.x;
  if (pitch < -360) pitch += 360;
  if (pitch > 360) pitch -= 360;
  if (pitch > 180) pitch -= 360;
  xAngleToApplyRotation = pitch;
}

void CameraFollowState::OnRenderMove() {
  Object* rig = cameraTransform.Get();
  if (!rig) return;
  rig->SetLocalPosition(calculatedPositionForFollow);
  rig->SetLocalRotation(applyedRotation);
}

// Adds up because several inputs may arrive before one physics step: deltas of 4 and 8 give 1 + 2
// = 3 degrees with the factor 0.25.
void CameraFollowState::RotateCamera(float deltax, float deltay) {
  velocityYangle += deltaDecreaser * deltax;
  velicityXangle += deltaDecreaser * deltay;
}

// Must run before the new pose is written, as it tests the line from the navigator past the rig's
// current place. The result is an offset in the camera's own frame, so callers rotate it by
// applyedRotation.
Vec3 CameraFollowState::CorrectedByCollision() {
  Object* rig = cameraTransform.Get();
  Object* navigator = navigatorTransform.Get();
  collisionCorrect = distance;
  if (rig && navigator) {
    engine::RaycastHit hit;
    // The line runs one unit past the rig. A rig already pulled in stands just in front of the
    // wall, so a line ending at the rig would miss that wall and the camera would spring back out
    // on the next step.
    Vec3 behind = rig->Position() - rig->Forward();
    if (engine::Physics::Linecast(navigator->Position(), behind, hit, static_cast<engine::LayerMask>(collisionByteMask),
                                  engine::QueryTriggers::Ignore)) {
      // With distance 5.8, a wall at 3 gives 2.8255 and a wallPull of 2.9745. A wall at 0.1 gives
      // 0 rather than a negative distance, and one at 6.5 leaves the full 5.8.
      collisionCorrect = engine::Clamp(hit.distance - kWallGap, 0.0f, distance);
    }
  }
  wallPull = distance - collisionCorrect;
  return {0, 0, -collisionCorrect};
}

void CameraFollowState::StateDistance(float cameraDistance) {
  changedStateDist = true;
  cameraStateDistance = cameraDistance;
}

// Takes off or adds a single turn, so 370 becomes 10; the result lies within one turn only for
// input within two.
float CameraFollowState::FixAngle(float angle) {
  if (angle < -360) return angle + 360;
  if (angle > 360) return angle - 360;
  return angle;
}

void CameraFollowState::ForceSet() {
  Object* rig = cameraTransform.Get();
  Object* follow = followTransform.Get();
  if (rig && follow) rig->SetLocalPosition(follow->Position());
  OnRenderMove();
}

// Closes a fixed share of the gap per step: with a factor of 0.06, a gap of 1 shrinks to 0.94. The
// navigator therefore trails a moving body and smooths its jolts.
void CameraFollowState::FollowWithNavigator(float factor) {
  Object* navigator = navigatorTransform.Get();
  Object* follow = followTransform.Get();
  if (!navigator || !follow) return;
  Vec3 wanted = follow->Position() + follow->Up() * kNavigatorHeight;
  navigator->SetLocalPosition(engine::Lerp(navigator->LocalPosition(), wanted, factor));
}

CameraFreeState::CameraFreeState(Object* rig, Object* navigator, Object* follow)
    : CameraFollowState(rig, navigator, follow) {
  if (follow) {
    prevHeight = follow->Position().y;
    prevPos = follow->Position();
  }
}

// The order matters: the angles are settled first, the navigator is turned and moved next, and the
// rig's place is derived from both last. Input is cleared even when the branch taken did not use
// it, so it cannot surface later as a jump.
void CameraFreeState::Execute(float smoothing) {
  Object* navigator = navigatorTransform.Get();
  Object* follow = followTransform.Get();
  if (!navigator || !follow) return;
  if (rotateAround) {
    Recentre();
  } else {
    Automatic();
  }
  applyedRotation = engine::Euler(xAngleToApplyRotation, yAngleToApplyRotation, 0);
  navigator->SetLocalRotation(YawPart(applyedRotation));
  FollowWithNavigator(engine::Time::FixedStep() * smoothing);
  calculatedPositionForFollow = navigator->LocalPosition() + engine::Rotate(applyedRotation, CorrectedByCollision());
  velocityYangle = velicityXangle = 0;
}

// Turns the yaw toward finalForward for about 0.3 s, ignoring player input meanwhile. The angle is
// measured once per call and the loop runs twice, so a step turns by 20 degrees or not at all: 45
// goes to 25, then 5, and stops there because it is under 10.
void CameraFreeState::Recentre() {
  timeRotation -= engine::Time::FixedStep();
  if (timeRotation < 0) rotateAround = false;
  float angle = engine::SignedAngle(finalForward, navigatorTransform->Forward(), engine::axis::kUp);
  for (counter = 2; counter > 0; --counter) {
    if (std::abs(angle) >= 10) wantedY += angle >= 10 ? -10.0f : 10.0f;
  }
  wantedX = 10;
  // Restarts the player-driven period, so the automatic swing does not take over right after a
  // recentre.
  penetration = 0;
  yAngleToApplyRotation = wantedY;
  xAngleToApplyRotation = engine::Lerp(xAngleToApplyRotation, 10.0f, engine::Time::DeltaTime());
}

// Obeys the player until 1.4 s have passed since the last rotation input, then steers by the
// body's movement. The wanted angles are kept equal to the player's during the first phase, so the
// automatic phase starts from where the player left the view.
void CameraFreeState::Automatic() {
  penetration += engine::Time::FixedStep();
  Object* follow = followTransform.Get();
  Vec3 position = follow->Position();
  float frame = engine::Time::DeltaTime();
  if (penetration <= 1.4f) {
    prevPos = position;
    prevHeight = position.y;
    yAngleToApplyRotation += velocityYangle;
    xAngleToApplyRotation -= velicityXangle;
    wantedX = xAngleToApplyRotation;
    wantedY = yAngleToApplyRotation;
    xAngleToApplyRotation = engine::Clamp(xAngleToApplyRotation, minYAngle, maxYAngle);
    return;
  }
  // A body that has moved less than about 0.03 units holds the view still. prevPos is left alone
  // on this path, so slow movement adds up over several steps until it counts.
  if (engine::SqrMagnitude(position - prevPos) <= 0.001f) return;
  float angle = engine::SignedAngle(follow->Forward(), navigatorTransform->Forward(), engine::axis::kUp);
  // Below 25 degrees the camera is near enough behind the body, and from 135 on the body runs
  // toward the lens, where a swing would spin the view around.
  if (std::abs(angle) >= 25 && std::abs(angle) < 135) wantedY += angle >= 25 ? -0.5f : 0.5f;
  yAngleToApplyRotation = engine::Lerp(yAngleToApplyRotation, wantedY, frame);
  prevPos = position;
  if (chetchik < 10) {
    ++chetchik;
    predictionY += position.y - prevHeight;
    prevHeight = position.y;
  } else {
    // Ten steps of height change are summed before a pitch is chosen: climbing 0.04 per step gives
    // 0.4, above 0.33, so the pitch heads for -20; an equal descent heads for 40, and level ground
    // for 12.
    wantedX = predictionY > 0.33f ? -20.0f : predictionY < -0.33f ? 40.0f : 12.0f;
    chetchik = 0;
    predictionY = 0;
  }
  xAngleToApplyRotation = engine::Lerp(xAngleToApplyRotation, wantedX, frame);
}

// Any call hands control back to the player for 1.4 s, whatever the size of the deltas.
void CameraFreeState::RotateCamera(float deltax, float deltay) {
  penetration = 0;
  chetchik = 0;
  CameraFollowState::RotateCamera(deltax, deltay);
}

// Asks for a recentre behind the body, unless the view is already within 10 degrees. The facing is
// captured here, so turning the body during the swing does not move the goal.
void CameraFreeState::CustomAction() {
  Object* navigator = navigatorTransform.Get();
  Object* follow = followTransform.Get();
  if (!navigator || !follow) return;
  float angle = engine::SignedAngle(follow->Forward(), navigator->Forward(), engine::axis::kUp);
  if (std::abs(angle) < 10) return;
  wantedY = yAngleToApplyRotation;
  timeRotation = 0.3f;
  finalForward = follow->Forward();
  rotateAround = true;
}

CameraLockState::CameraLockState(Object* rig, Object* navigator, Object* follow, Object* target)
    : CameraFollowState(rig, navigator, follow), lockTarget(target) {}

// Without a navigator or target the last pose stands. Player rotation is ignored in this state, so
// there is no input to clear.
void CameraLockState::Execute(float smoothing) {
  Object* navigator = navigatorTransform.Get();
  Object* target = lockTarget.Get();
  if (!navigator || !target) return;
  float factor = engine::Time::FixedStep() * smoothing;
  Vec3 look = target->Position() - navigator->Position();
  temporary = look - Vec3(0, 0.5f, 0);
  lerpedY = engine::SqrMagnitude(look);
  // The vertical bounds widen with the squared distance, which keeps a close target from tipping
  // the view steeply. At distance 2 (squared 4) they are -0.48 and 0.14; farther out they stop at
  // -1 and 1. Despite the names, clampedMaximal holds the lower bound and clampedMinimal the
  // upper.
  clampedMaximal.y = std::max(lerpedY * maxY, -1.0f);
  clampedMinimal.y = std::min(minY * lerpedY, 1.0f);
  temporary = glm::max(glm::min(temporary, clampedMinimal), clampedMaximal);
  applyedRotation = engine::Lerp(applyedRotation, engine::LookRotation(temporary), factor);
  navigator->SetLocalRotation(YawPart(applyedRotation));
  FollowWithNavigator(factor);
  calculatedPositionForFollow = navigator->LocalPosition() + engine::Rotate(applyedRotation, CorrectedByCollision());
}

// Leaves the navigator untouched and puts the rig on it. The turn toward the body uses the bare
// step length, ignoring the smoothing argument; if the body is gone, the last rotation stays.
void CameraDeathState::Execute(float) {
  Object* navigator = navigatorTransform.Get();
  Object* follow = followTransform.Get();
  if (!navigator) return;
  calculatedPositionForFollow = navigator->LocalPosition();
  if (follow) {
    Quat look = engine::LookRotation(follow->Position() - calculatedPositionForFollow);
    applyedRotation = engine::Lerp(applyedRotation, look, engine::Time::FixedStep());
  }
  velocityYangle = velicityXangle = 0;
}

CameraLookAtPoint::CameraLookAtPoint(Object* rig, Object* navigator, Object* follow)
    : CameraFollowState(rig, navigator, follow) {
  // Replaces the yaw the base class read from the rig, so the preview opens at the same angle each
  // time.
  yAngleToApplyRotation = 165;
}

// Places the navigator without easing and makes no wall check. Only sideways input counts, since
// pitch is set anew each step by the framing: a cameraStateDistance of 0 selects the close one,
// any other value the full one.
void CameraLookAtPoint::Execute(float) {
  Object* navigator = navigatorTransform.Get();
  Object* follow = followTransform.Get();
  if (!navigator || !follow) return;
  if (cameraStateDistance != 0) {
    xAngleToApplyRotation = 10.1f;
    state = kFullDistance;
  } else {
    xAngleToApplyRotation = 7.800002f;
    state = kCloseDistance;
  }
  yAngleToApplyRotation += velocityYangle;
  applyedRotation = engine::Euler(xAngleToApplyRotation, yAngleToApplyRotation, 0);
  navigator->SetLocalRotation(YawPart(applyedRotation));
  navigator->SetLocalPosition(follow->Position() + Vec3(0, 1, 0));
  calculatedPositionForFollow = navigator->LocalPosition() + engine::Rotate(applyedRotation, Vec3(0, 0, -state));
  velocityYangle = velicityXangle = 0;
}

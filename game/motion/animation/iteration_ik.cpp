/*
 * Corrects the animated pose in two passes, one for the feet and one for the gaze. The foot pass
 * casts rays to the ground, moves each foot goal toward the hit and eases its weight in or out.
 * The gaze pass picks a look point and weights from the target, the bow layer and the base state's
 * tag. Both approach their aims by a share of the gap that grows with frame time, so their state
 * carries over from call to call.
 */
#include "game/motion/animation/iteration_ik.hpp"

#include "engine/core/time.hpp"
#include "engine/physics/physics.hpp"

using engine::Animator;
using engine::AvatarIKGoal;
using engine::Vec3;

namespace {
struct TagHashes {
  int lossGround = Animator::StringToHash("lossGround");
  int onFire = Animator::StringToHash("ONFIRE");
  int movement = Animator::StringToHash("Movement");
  int withOutBody = Animator::StringToHash("WithOutBody");
};
// The hashes are computed on first use and then kept, so nothing is hashed during static
// initialisation.
const TagHashes& Tags() {
  static const TagHashes hashes;
  return hashes;
}
int VelocityHash() {
  static const int hash = Animator::StringToHash("VELOCITY_MOVEMENT");
  return hash;
}
constexpr int kBowLayer = 4;
constexpr Vec3 kDown{0, -1, 0};
}  // namespace

void FootIK::Fields(engine::FieldVisitor& v) {
  IterationIK::Fields(v);
  v("rayLayer", rayLayer);
  v("smoothCorrectWeightIK", smoothCorrectWeightIK);
  v("footOffsets", footOffsets);
  v("footR", footR);
  v("footL", footL);
  v("minCentr", minCentr);
  v("maxCentr", maxCentr);
  v("upCast", upCast);
  v("upPoss", upPoss);
}

void FootIK::Execute(int) {
  Animator* body = animator.Get();
  if (!body) return;
  currentTag = body->GetCurrentAnimatorStateInfo(0).tagHash;
  // Has to run before the blending below, because it sets the raw weights to 1 or 0.
  CastGround();
  // Attack and airborne tags hold the feet more loosely to the ground. With the default smoothing
  // of 10 and a frame of 0.02 s, a fifth of the gap closes per call: a planted foot goes from 0 to
  // 0.2 and then 0.36, but during an attack only to 0.04 at first.
  float factor = currentTag == Tags().onFire ? 0.2f : currentTag == Tags().lossGround ? 0.1f : 1.0f;
  float rate = engine::Time::DeltaTime() * smoothCorrectWeightIK;
  lpWeightFootL = engine::Lerp(lpWeightFootL, curWeightFootL * factor, rate);
  lpWeightFootR = engine::Lerp(lpWeightFootR, curWeightFootR * factor, rate);
  body->SetIKPositionWeight(AvatarIKGoal::LeftFoot, lpWeightFootL);
  body->SetIKRotationWeight(AvatarIKGoal::LeftFoot, lpWeightFootL);
  body->SetIKPositionWeight(AvatarIKGoal::RightFoot, lpWeightFootR);
  body->SetIKRotationWeight(AvatarIKGoal::RightFoot, lpWeightFootR);
}

void FootIK::CastGround() {
  Animator* body = animator.Get();
  if (!body) return;
  // Movement shortens the foot rays. With the default values they are 1.1 long at rest and 0.6
  // from a velocity of 0.5 on; starting 0.4 above the foot, they reach 0.7 and 0.2 below it.
  inptVelocity = engine::Clamp(body->GetFloat(VelocityHash()), 0.0f, 0.5f);
  CastFoot(AvatarIKGoal::LeftFoot, footPosL, curWeightFootL, lpWeightFootL);
  CastFoot(AvatarIKGoal::RightFoot, footPosR, curWeightFootR, lpWeightFootR);
}

// Dereferences the animator unchecked, so the caller must have tested it, as CastGround does. On a
// miss the goal stays as animated and only the raw weight drops to 0, which Execute then fades
// out.
void FootIK::CastFoot(AvatarIKGoal goal, Vec3& footPos, float& curWeight, float lpWeight) {
  Animator& body = *animator.Get();
  footPos = body.GetIKPosition(goal);
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(footPos + upCast, kDown, hit, FootRayLength(), static_cast<engine::LayerMask>(rayLayer),
                               engine::QueryTriggers::Ignore)) {
    curWeight = 1;
    body.SetIKPosition(goal, engine::Lerp(footPos, hit.point + footOffsets, lpWeight));
  } else {
    curWeight = 0;
  }
}

Vec3 FootIK::FixedColliderCorrection(const Vec3& castPoint, float&, float& center) {
  myGround = Vec3(0);
  difHeightR = difHeightL = 0;
  // The ground under the point and under each foot, cast together (they lie close, and one walk of the world
  // serves them all).
  engine::RayQuery rays[3];
  // Starts 1 above the point with length 3, so ground slightly higher than the point is found too,
  // down to 2 below it.
  rays[0].origin = castPoint + Vec3(0, 1, 0);
  rays[0].direction = kDown;
  rays[0].maxDistance = 3;
  engine::Object* feet[2] = {footR.Get(), footL.Get()};
  // Maps each foot to its slot in `rays`, with -1 for a foot that is not set. Slots are filled
  // without gaps: with no right foot, the left one takes slot 1.
  int count = 1, under[2] = {-1, -1};
  for (int side = 0; side < 2; ++side) {
    if (!feet[side]) continue;
    under[side] = count;
    rays[count].origin = feet[side]->Position() + upCast;
    rays[count].direction = kDown;
    rays[count].maxDistance = FootRayLength();
    ++count;
  }
  engine::Physics::RaycastEach(rays, count, static_cast<engine::LayerMask>(rayLayer), engine::QueryTriggers::Ignore,
                               groundRays);
  if (rays[0].found) myGround = rays[0].hit.point;
  // A foot without a hit keeps a difference of 0. With feet 0.3 and 0.1 above the ground point,
  // `center` becomes 0.2; when both feet hit, the ground point cancels out of it.
  if (under[0] >= 0 && rays[under[0]].found) difHeightR = rays[under[0]].hit.point.y - myGround.y;
  if (under[1] >= 0 && rays[under[1]].found) difHeightL = rays[under[1]].hit.point.y - myGround.y;
  center = std::abs(difHeightR - difHeightL);
  return myGround;
}

void HeadIKLookTarget::Fields(engine::FieldVisitor& v) {
  IterationIK::Fields(v);
  v("smooth", smooth);
  v("fullweightMult", fullweightMult);
}

void HeadIKLookTarget::Init(Animator& bodyAnimator) {
  IterationIK::Init(bodyAnimator);
  _bodyTransform = &bodyAnimator.GetObject();
}

void HeadIKLookTarget::Execute(int) {
  Animator* body = animator.Get();
  if (!body) return;
  // Uses the weights smoothed by the previous call, as GetLookPoint updates them only afterwards.
  body->SetLookAtWeight(fullweightMult, _weights.x, _weights.y);
  GetLookPoint();
  body->SetLookAtPosition(lDir);
}

void HeadIKLookTarget::SmoothWeight(float& w, float to) const {
  w = engine::Lerp(w, to, engine::Time::DeltaTime() * smooth);
}

void HeadIKLookTarget::GetLookPoint() {
  engine::Object* b = _bodyTransform.Get();
  Animator* body = animator.Get();
  if (!b || !body) return;
  // The layer count is checked first because a body may lack the bow layer. The 0.1 threshold lies
  // well above the small weight a lowered layer keeps.
  bool bow = body->LayerCount() > kBowLayer && body->GetLayerWeight(kBowLayer) > 0.1f;
  engine::Object* target = _target.Get();
  // These zeros are the aim unless a case below sets them. A target that is not in front of the
  // body sets none, so the look-at fades out while `dir` keeps its last point.
  float head = 0, bodyWeight = 0, full = 0;
  if (!target) {
    dir = b->Position() + 10.0f * b->Forward();
    if (bow) {
      dir += b->Right() - 0.3f * b->Up();
      head = 0.15f;
      bodyWeight = full = 0.99f;
    }
  } else if (b->InverseTransformPoint(target->Position()).z > 0) {
    if (bow) {
      dir = target->Position() + 0.9f * b->Right();
      head = 0.15f;
      bodyWeight = full = 0.99f;
    } else {
      dir = target->Position();
      int tag = body->GetCurrentAnimatorStateInfo(0).tagHash;
      head = 0.85f;
      if (tag == Tags().movement) {
        bodyWeight = 0.25f;
        full = 0.99f;
      } else if (tag == Tags().withOutBody) {
        full = 0.99f;
      } else {
        bodyWeight = 0.1f;
        full = 0.15f;
      }
    }
  }
  SmoothWeight(_weights.y, head);
  SmoothWeight(_weights.x, bodyWeight);
  SmoothWeight(fullweightMult, full);
  // The point glides as well, so a change of target does not snap the head: with a smooth of 12
  // and a frame of 0.02 s it covers 24% of the way per call.
  lDir = engine::Lerp(lDir, dir, engine::Time::DeltaTime() * smooth);
}

// The animator's inverse kinematics: two-bone limbs reaching for goals, and a spine and head turning to look.
#include <algorithm>
#include <cmath>

#include "engine/animation/animator_runtime.hpp"

namespace engine {
namespace {

// The three joints of one limb from root to end. The solver turns the first two so that the third
// lands on the goal.
struct Limb {
  HumanBone upper, lower, end;
};

// The row number is also the index into goals, which the setters below reach by casting
// AvatarIKGoal to int, so the rows must stay in that enum's order.
constexpr Limb kLimbs[4] = {
    {HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
    {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot},
    {HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand},
    {HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand},
};

// Turns `bone` in the world so that the direction `from` (as it is now) points along `to`.
void TurnToward(Object& bone, const Vec3& from, const Vec3& to) {
  // A vector with almost no length gives no direction, so the bone stays as it is.
  if (SqrMagnitude(from) < 1e-10f || SqrMagnitude(to) < 1e-10f) return;
  bone.SetRotation(Normalized(FromToRotation(from, to) * bone.Rotation()));
}

// Places the end of a two-bone chain at `target` (as near as the bones reach), keeping the bend in the plane the
// animation gave it.
void SolveLimb(Object& upper, Object& lower, Object& end, const Vec3& target) {
  Vec3 a = upper.Position(), b = lower.Position(), c = end.Position();
  float upperLength = Distance(a, b), lowerLength = Distance(b, c);
  if (upperLength < 1e-5f || lowerLength < 1e-5f) return;
  Vec3 toTarget = target - a;
  // A triangle with these two sides needs a third between their difference and their sum. With
  // lengths 3 and 4 the reach stays within 1.0001 and 6.9999, so a far target leaves the limb just
  // short of straight.
  float reach =
      std::clamp(Magnitude(toTarget), std::abs(upperLength - lowerLength) + 1e-4f, upperLength + lowerLength - 1e-4f);
  Vec3 along = Normalized(toTarget);
  if (SqrMagnitude(along) == 0) return;
  // The bend: where the middle joint lies off the line from the root to the end, as animated.
  Vec3 bend = ProjectOnPlane(b - a, along);
  // When the joint already lies on the line to the target, the line from the root to the animated
  // end is tried instead. A straight limb yields nothing there either, and the world's forward
  // axis picks the side.
  if (SqrMagnitude(bend) < 1e-10f) bend = ProjectOnPlane(b - a, Normalized(c - a));
  if (SqrMagnitude(bend) < 1e-10f) bend = ProjectOnPlane(axis::kForward, along);
  bend = Normalized(bend);
  // Law of cosines for the angle at the root. Lengths 3 and 4 with reach 5 give (9 + 25 - 16) / 30
  // = 0.6 and a sine of 0.8, so the middle joint goes 1.8 along the line and 2.4 off it.
  float cosAngle = std::clamp(
      (upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2 * upperLength * reach), -1.0f, 1.0f);
  float sinAngle = std::sqrt(std::max(0.0f, 1 - cosAngle * cosAngle));
  Vec3 middle = a + along * (upperLength * cosAngle) + bend * (upperLength * sinAngle);
  TurnToward(upper, b - a, middle - a);
  // Positions are read again because turning the upper bone has just moved them.
  TurnToward(lower, end.Position() - lower.Position(), target - lower.Position());
}

}  // namespace

// Runs once the pose is written and before the OnAnimatorIK listeners, so goals start from the
// animated ends. What listeners set in an earlier evaluation is dropped here.
void AnimatorRuntime::PrepareGoals() {
  for (int g = 0; g < 4; ++g) {
    IKGoal& goal = goals[g];
    goal = IKGoal{};
    if (Object* end = Bone(kLimbs[g].end)) {
      goal.position = end->Position();
      goal.rotation = end->Rotation();
    }
  }
  lookAtWeight = 0;
  lookAtBody = 0;
  lookAtHead = 1;
  lookAtClamp = 0.5f;
  if (Object* head = Bone(HumanBone::Head)) lookAtPosition = head->Position() + head->Forward();
}

void AnimatorRuntime::SolveIK() {
  // The look first, as it moves the shoulders the hands hang from.
  if (lookAtWeight > 0) {
    Object& root = animator.GetObject();
    Object* head = Bone(HumanBone::Head);
    // A clamp of 0 allows turns of up to 180 degrees, 0.5 up to 90, and 1 none at all.
    float limit = 180.0f * (1 - Clamp01(lookAtClamp));
    // Takes the bone's turn away from its recorded rest and applies it to the object's forward, so
    // it does not matter which local axis of the bone points out of the face.
    auto facing = [&](HumanBone role) {
      int slot = human[static_cast<int>(role)];
      Object* bone = bones[slot].object.Get();
      Quat turned = bone->Rotation() * Inverse(root.Rotation() * restsInRoot[slot]);
      return Rotate(turned, root.Forward());
    };
    auto turnPart = [&](std::initializer_list<HumanBone> roles, float share) {
      std::vector<HumanBone> present;
      for (HumanBone role : roles)
        if (Bone(role)) present.push_back(role);
      if (present.empty() || share <= 0 || !head) return;
      for (std::size_t i = 0; i < present.size(); ++i) {
        Vec3 from = facing(HumanBone::Head);
        Vec3 to = Normalized(lookAtPosition - head->Position());
        float angle = Angle(from, to);
        if (angle < 1e-3f) return;
        float allowed = std::min(angle, limit);
        // The facing is measured anew for each bone, so dividing by the bones still to come
        // spreads the turn about evenly: 60 degrees at full share over three bones is 1/3 of 60,
        // 1/2 of 40, then all of 20.
        float part = allowed / angle * share / static_cast<float>(present.size() - i);
        Quat full = FromToRotation(from, to);
        Object* bone = Bone(present[i]);
        bone->SetRotation(Normalized(Slerp(Quat(1, 0, 0, 0), full, part) * bone->Rotation()));
      }
    };
    if (head) {
      turnPart({HumanBone::Spine, HumanBone::Chest, HumanBone::UpperChest}, lookAtWeight * Clamp01(lookAtBody));
      turnPart({HumanBone::Neck, HumanBone::Head}, lookAtWeight * Clamp01(lookAtHead));
    }
  }
  for (int g = 0; g < 4; ++g) {
    const IKGoal& goal = goals[g];
    if (goal.positionWeight <= 0 && goal.rotationWeight <= 0) continue;
    Object* upper = Bone(kLimbs[g].upper);
    Object* lower = Bone(kLimbs[g].lower);
    Object* end = Bone(kLimbs[g].end);
    if (!upper || !lower || !end) continue;
    // Read before solving, since turning the limb carries the end round with it.
    Quat animated = end->Rotation();
    if (goal.positionWeight > 0)
      SolveLimb(*upper, *lower, *end, Lerp(end->Position(), goal.position, Clamp01(goal.positionWeight)));
    // The end keeps the turn the animation gave it, blended toward the goal's by the rotation weight.
    end->SetRotation(Slerp(animated, goal.rotation, Clamp01(goal.rotationWeight)));
  }
}

// The IK calls of the animator, valid inside OnAnimatorIK.

Vec3 Animator::GetIKPosition(AvatarIKGoal goal) const {
  return runtime_ ? runtime_->goals[static_cast<int>(goal)].position : Vec3(0);
}
Quat Animator::GetIKRotation(AvatarIKGoal goal) const {
  return runtime_ ? runtime_->goals[static_cast<int>(goal)].rotation : Quat(1, 0, 0, 0);
}
// A position that is not finite is ignored and the earlier goal stays.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vec3& position) {
  if (runtime_ && IsFinite(position)) runtime_->goals[static_cast<int>(goal)].position = position;
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quat& rotation) {
  if (runtime_ && IsFinite(rotation)) runtime_->goals[static_cast<int>(goal)].rotation = Normalized(rotation);
}
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  if (runtime_) runtime_->goals[static_cast<int>(goal)].positionWeight = Clamp01(weight);
}
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  if (runtime_) runtime_->goals[static_cast<int>(goal)].rotationWeight = Clamp01(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const {
  return runtime_ ? runtime_->goals[static_cast<int>(goal)].positionWeight : 0;
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const {
  return runtime_ ? runtime_->goals[static_cast<int>(goal)].rotationWeight : 0;
}
// The eyes weight has no effect. The other values last for one evaluation, as PrepareGoals resets
// them before listeners run again.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float /*eyesWeight*/,
                               float clampWeight) {
  if (!runtime_) return;
  runtime_->lookAtWeight = Clamp01(weight);
  runtime_->lookAtBody = Clamp01(bodyWeight);
  runtime_->lookAtHead = Clamp01(headWeight);
  runtime_->lookAtClamp = Clamp01(clampWeight);
}
void Animator::SetLookAtPosition(const Vec3& position) {
  if (runtime_ && IsFinite(position)) runtime_->lookAtPosition = position;
}

}  // namespace engine

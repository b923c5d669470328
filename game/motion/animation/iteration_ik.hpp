#pragma once
#include "engine/animation/animator.hpp"
#include "engine/core/fields.hpp"
#include "engine/core/life.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/object.hpp"

/// An inverse-kinematics pass that refines a humanoid body's pose after the animator has posed it. The body runs its
/// passes in the animator's inverse-kinematics call while they are in use.
class IterationIK : public engine::Referable {
 public:
  ~IterationIK() override = default;

  engine::Ref<engine::Animator> animator;
  /// Authored: the pass is in use.
  bool Using = false;

  virtual void Init(engine::Animator& bodyAnimator) { animator = &bodyAnimator; }
  virtual void Execute(int /*layerIndex*/) {}
  void Fields(engine::FieldVisitor& v) { v("Using", Using); }
};

/// Plants the feet on the ground under them, and tells the mover the ground at a look-ahead point and the height
/// difference between the two feet.
class FootIK : public IterationIK {
 public:
  /// Layers the ground rays hit.
  std::int32_t rayLayer = 1;
  float smoothCorrectWeightIK = 10;
  engine::Vec3 footOffsets{0, 0.1f, 0};
  engine::Ref<engine::Object> footR;
  engine::Ref<engine::Object> footL;
  /// The clamp range of the controller's centre height for the mover.
  float minCentr = 1.15f;
  float maxCentr = 1.27f;
  engine::Vec3 upCast{0, 0.4f, 0};
  /// The foot rays' length at rest.
  float upPoss = 1.1f;
  float curWeightFootR = 0;
  float curWeightFootL = 0;
  float lpWeightFootL = 0;
  float lpWeightFootR = 0;
  engine::Vec3 footPosL{0};
  engine::Vec3 footPosR{0};
  int currentTag = 0;
  float inptVelocity = 0;
  float difHeightR = 0;
  float difHeightL = 0;
  engine::Vec3 myGround{0};
  /// What the ground rays of the last correction found, for a character that stands still.
  engine::RayMemo groundRays;

  void Execute(int layerIndex) override;
  void CastGround();
  /// The ground under `castPoint` (zero when none within 3 below it + 1); writes into `center` the height difference
  /// of the ground under the two feet, and leaves `height` as it is.
  engine::Vec3 FixedColliderCorrection(const engine::Vec3& castPoint, float& height, float& center);
  void Fields(engine::FieldVisitor& v);

 private:
  float FootRayLength() const { return upPoss - inptVelocity; }
  void CastFoot(engine::AvatarIKGoal goal, engine::Vec3& footPos, float& curWeight, float lpWeight);
};

/// Turns the head and upper body toward a target (the lock-on target) or, while a bow is drawn, ahead and a little
/// to the right.
class HeadIKLookTarget : public IterationIK {
 public:
  float smooth = 12;
  /// x the body weight, y the head weight of the look-at.
  engine::Vec2 _weights{0};
  float fullweightMult = 0.55f;
  engine::Ref<engine::Object> _bodyTransform;
  engine::Ref<engine::Object> _target;
  engine::Vec3 dir{0};
  engine::Vec3 lDir{0};

  void Init(engine::Animator& bodyAnimator) override;
  void Execute(int layerIndex) override;
  void SetTarget(engine::Object* target) { _target = target; }
  void GetLookPoint();
  void SmoothWeight(float& w, float to) const;
  void ResetValues() { _weights = {0, 0}; }
  void Fields(engine::FieldVisitor& v);
};

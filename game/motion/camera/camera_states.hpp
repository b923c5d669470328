#pragma once
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/object.hpp"

/// The base of the interchangeable camera behaviours: once per physics step the active state works out where the
/// rig stands and how it is turned, and moves the navigator, the point the camera orbits. A new state starts from
/// the rig's current pose.
class CameraFollowState {
 public:
  /// Bounds of the player-driven pitch, degrees.
  static constexpr float minYAngle = -20;
  static constexpr float maxYAngle = 55;
  /// Height above the followed transform of the point the camera orbits.
  static constexpr float kNavigatorHeight = 1.65f;
  /// Gap kept between the camera and a wall behind it.
  static constexpr float kWallGap = 0.1745f;

  CameraFollowState(engine::Object* rig, engine::Object* navigator, engine::Object* follow);
  virtual ~CameraFollowState() = default;

  engine::Quat applyedRotation{1, 0, 0, 0};
  engine::Vec3 calculatedPositionForFollow{0};
  float cameraStateDistance = 1;
  bool changedStateDist = true;
  engine::Ref<engine::Object> cameraTransform;
  /// Layers 17 and 19: the walls the camera stops at.
  int collisionByteMask = 0xa0000;
  float collisionCorrect = 0;
  /// How far the last wall check pulled the camera in from its distance; 0 in the states that make none.
  float wallPull = 0;
  float deltaDecreaser = 0.25f;
  float distance = 5.8f;
  engine::Ref<engine::Object> followTransform;
  engine::Ref<engine::Object> navigatorTransform;
  float offsetForYtargetPosition = 2;
  float velocityYangle = 0;
  float velicityXangle = 0;
  float yAngleToApplyRotation = 0;
  float xAngleToApplyRotation = 0;

  /// One physics step; `smoothing` is multiplied with the step length.
  virtual void Execute(float smoothing) = 0;
  /// Writes the worked-out pose to the rig.
  virtual void OnRenderMove();
  /// Rotation input, added up until the next step.
  virtual void RotateCamera(float deltax, float deltay);
  virtual void CustomAction() {}

  float Distance() const { return distance; }
  void SetDistance(float value) { distance = value; }
  void SetEulerAngles();
  /// The offset from the navigator to the camera, pulled in against walls behind it.
  engine::Vec3 CorrectedByCollision();
  void StateDistance(float cameraDistance);
  engine::Vec3 simpleCameraCorrection() const { return {0, offsetForYtargetPosition, -distance}; }
  static float FixAngle(float angle);
  void ForceSet();

 protected:
  /// The navigator eases toward the point above the followed transform.
  void FollowWithNavigator(float factor);
};

/// The orbit camera of play: player-driven yaw and pitch, a slow swing behind a character running sideways, pitch
/// prediction on slopes, a quick recentre on request, and a pull-in against walls.
class CameraFreeState : public CameraFollowState {
 public:
  CameraFreeState(engine::Object* rig, engine::Object* navigator, engine::Object* follow);

  float predictionY = 0;
  float prevHeight = 0;
  engine::Vec3 prevPos{0};
  float penetration = 0;
  int chetchik = 0;
  float wantedX = 0;
  float wantedY = 0;
  bool rotateAround = false;
  float timeRotation = 0.3f;
  engine::Vec3 finalForward{0, 0, 1};
  int counter = 0;

  void Execute(float smoothing) override;
  void RotateCamera(float deltax, float deltay) override;
  void CustomAction() override;

 private:
  void Recentre();
  void Automatic();
};

/// The lock-on camera: it keeps looking from behind the player toward the lock target.
class CameraLockState : public CameraFollowState {
 public:
  CameraLockState(engine::Object* rig, engine::Object* navigator, engine::Object* follow, engine::Object* target);

  engine::Ref<engine::Object> lockTarget;
  engine::Vec3 temporary{0};
  engine::Vec3 clampedMinimal{3.5f, 0, 3.5f};
  engine::Vec3 clampedMaximal{-3.5f, 0, -3.5f};
  float lerpedY = 0;
  float maxY = -0.12f;
  float minY = 0.035f;

  void Execute(float smoothing) override;
  void RotateCamera(float, float) override {}
};

/// After a death by falling: the camera stays where the navigator was left and watches the body.
class CameraDeathState : public CameraFollowState {
 public:
  using CameraFollowState::CameraFollowState;
  void Execute(float smoothing) override;
};

/// The preview camera of the lobby and of character creation: a fixed pitch and distance at two framings, turned by
/// dragging.
class CameraLookAtPoint : public CameraFollowState {
 public:
  static constexpr float kFullDistance = 2.76f;
  static constexpr float kCloseDistance = 1;

  CameraLookAtPoint(engine::Object* rig, engine::Object* navigator, engine::Object* follow);

  float state = kFullDistance;

  void Execute(float smoothing) override;
};

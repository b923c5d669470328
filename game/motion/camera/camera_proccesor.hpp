#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/render/camera.hpp"
#include "engine/tween/tween.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"
#include "game/motion/camera/camera_states.hpp"
#include "game/motion/camera/possible_targets_handler.hpp"

namespace engine {
struct CollisionMesh;
class Renderer;
}  // namespace engine
class MapGridPlacer;

/// One camera look: the play look and the menu look.
struct CameraConfig {
  engine::ClearFlags ClearFlags = engine::ClearFlags::Skybox;
  engine::Color backGroundColor = engine::Color::Black();
  float fieldOfView = 60;
  /// The far plane with the stored camera range 0, and with any other value.
  float h_farClipPlane = 1000;
  float l_farClipPlane = 1000;
  /// The camera child's forward offset.
  float additiveDistance = 0;
};

/// The process-wide camera: it owns the engine camera and the objects around it (the rig, which is its own object,
/// the camera child, the orbit point it calls the navigator, the audio listener and the map-streaming sphere), runs
/// the active camera state once per physics step, takes part in the game states, and owns lock-on with its two
/// events.
class CameraProccesor : public Singleton<CameraProccesor>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// The distance preset the lobby passes to `SetDistance`.
  static constexpr float DefaultDistance = 2.5f;
  /// The physics layer of the rig and its lock-on volume.
  static constexpr int kRigLayer = 15;
  /// The smoothing factor the states multiply with the step length.
  static constexpr float kSmoothing = 3;
  static constexpr int kPlayConfig = 0;
  static constexpr int kMenuConfig = 1;
  /// A wall behind the hero that pulls the lens within `kHideWithin` of the point the camera orbits, near enough for
  /// the hero's head to fill the middle of the view, hides the followed body from the lens (its shadow stays); it
  /// shows again once the lens stands back beyond `kShowBeyond`, so that a lens at the edge does not make it blink.
  static constexpr float kHideWithin = 1.5f;
  static constexpr float kShowBeyond = 1.7f;

  CameraProccesor();

  engine::Action<std::string> _fallback;
  engine::Action<> _ready;
  bool inited = false;
  std::unique_ptr<CameraFollowState> _cameraState;
  float cameraDistance = 0;
  engine::Ref<engine::Object> listenerTransform;
  /// Raised with the new lock target, or with none when a lock ends.
  engine::Event<engine::Object*> OnLockTarget;
  /// Raised when lock-on candidates appear or run out.
  engine::Event<bool> LockAvailable;
  std::unique_ptr<PossibleTargetsHandler> possibleTargetsHandler;
  /// What the camera follows: the local player's model root, the preview model, or a fallen body.
  engine::Ref<engine::Object> targetForFollow;
  bool targetLocked = false;
  /// The rig: the manager's own object.
  engine::Ref<engine::Object> CameraTransform;
  engine::Ref<engine::Object> NavigatorTransform;
  engine::Ref<engine::Object> camTransform;
  /// The rig's child that carries the lock-on volume; it stands where the camera would without a wall behind it.
  engine::Ref<engine::Object> lockVolume;
  engine::Tween tweener;
  bool lockAvailable = false;
  int lastconfig = 0;
  std::array<CameraConfig, 2> configs;
  engine::Ref<MapGridPlacer> mp;
  bool strigger = false;
  engine::Ref<engine::Object> StreamTrigger;
  /// Camera-child offsets by distance preset: rows 0 (close view) and 1 (full view).
  std::array<engine::Vec3, 2> deflimitations;
  std::array<engine::Vec3, 2> minlimitations;
  std::array<engine::Vec3, 2> maxlimitations;

  /// The engine camera component, or none.
  static engine::Camera* Camera();
  static engine::Camera* GetMainCamera() { return Camera(); }
  engine::Object* GetMainCameraTransform() const { return camTransform.Get(); }
  /// The y component of the rig's rotation quaternion (not an angle).
  float RotationYEulAngle() const;

  // Game-state participant.
  void SetFallBack(engine::Action<std::string> fallback) override { _fallback = std::move(fallback); }
  void SetOnReady(engine::Action<> ready) override { _ready = std::move(ready); }
  void EnterGameState() override;
  void LoginState() override;
  void LobbyState() override;
  void CharacterCreationState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  void Dispose() override;

  // Set-up.
  void SetCameraSettings();
  void ClearCamera();
  void SetCameraConfig(int nm);
  void ReApplyConfig();
  void CreateNavigator();
  void SetupAudioListener();
  void DestoryCam();
  /// Hands the camera child back to the rig after a scripted shot borrowed it.
  void SetMainDefault();
  static std::shared_ptr<engine::CollisionMesh> GenericMesh();

  // Activity.
  bool ENABLED() const { return _enabled; }
  void SetENABLED(bool enabled);
  bool Enabled() const { return _enabled; }
  /// Enables and takes the pose at once.
  void Enable();
  void Disable();

  // States.
  void SetFreeState();
  void SetLockState(engine::Object* target);
  void SetPreview(engine::Object* target);
  void SetPreviewState();
  void DeathCamera(engine::Object* target);
  void SetDeathCamera();
  /// Points the camera at a transform without a lock or any event (the tutorial's scripted look).
  void Lock(engine::Object* target);
  void RemoveState();
  void SetTargetForFollow(engine::Object* target, bool clearList);

  // Lock-on.
  void TryTargetLock();
  void SetTargetLocked();
  void TrySelectSide(int v);
  void RemovePotetialTarget(engine::Object* target);

  // Rotation, distance, shake.
  void SetDeltaForRotation(float deltaX, float deltaY);
  void SetForwardPosition();
  void ShakeCamera(float duration, float strength, float delay);
  void SetCameraOffset(const engine::Vec3& offset);
  void SetCameraOffset(float offset);
  void SetDistance(float distance);
  void SetDistanceDelta(const engine::Vec3& delta);

  // Map streaming.
  void PlaceStreamTrigger(MapGridPlacer* mpg);
  void CreateSTrigger();

  void OnCreate() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider& collider) override;
  void OnTriggerExit(engine::Collider& collider) override;

 private:
  /// One physics step of the camera.
  void CameraStep();
  void MakeTargetsHandler();
  float StreamRadius() const;
  /// Hides the followed body from a lens that a wall has pulled into its head, and shows it again.
  void HideFollowedNearLens();
  void ShowFollowed();

  bool _enabled = false;
  /// The followed body's renderers drawn for their shadows only.
  std::vector<engine::Ref<engine::Renderer>> hiddenRenderers_;
  /// The followed body's renderers as last gathered, a list kept for its room.
  std::vector<engine::Renderer*> followedBody_;
  static inline engine::Ref<engine::Camera> camera_;
};

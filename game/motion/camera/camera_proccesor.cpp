/*
 * Runs the game camera: a rig object that the view states steer, with the lens as a child that
 * takes offset, zoom and shake. The game-state methods rebuild the lens and apply a config, and
 * `SetTargetForFollow` then starts the free view around a target. Each fixed step updates lock
 * availability, executes the current state, moves the lock volume and hides the followed body if a
 * wall pushes the lens too close. Colliders met by that volume feed `possibleTargetsHandler`, from
 * which the lock methods choose a target. The navigator, listener and stream sphere are separate
 * objects, the last two being moved by the step.
 */
#include "game/motion/camera/camera_proccesor.hpp"

#include <algorithm>

#include "engine/audio/audio_listener.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"
#include "game/app/components/stream_trigger.hpp"
#include "game/data/records/player_data.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/interactive/map_grid_placer.hpp"

using engine::Object;
using engine::Vec3;

namespace {
constexpr const char* kCameraChildName = "camTransform";
constexpr const char* kLockVolumeName = "LockVolume";
constexpr const char* kNavigatorName = "<CameraProccesor.Navigator>";
constexpr const char* kListenerName = "<CameraProccesor.AudioListener>";
constexpr const char* kStreamTriggerName = "strTrigger";
// The menus show the whole hero beside their panels: the lens sits back and low enough for feet and head, a little
// to the left so that the body stands clear of the panel. The close view centres the face.
const Vec3 kLobbyOffset{-0.25f, -0.05f, -1.4f};
const Vec3 kFullViewOffset{-0.3f, -0.05f, -1.4f};
const Vec3 kCreationOffset = kFullViewOffset;
const Vec3 kCloseViewOffset{-0.05f, 0.57f, -0.35f};

// Creates a default record when there is none and stores it in the shared `LocalConfig`, so
// callers can use the result without a test and later readers see the same record.
PlayerData& Config() {
  if (!PlayerEntity::LocalConfig) PlayerEntity::LocalConfig = std::make_shared<PlayerData>();
  return *PlayerEntity::LocalConfig;
}
}  // namespace

CameraProccesor::CameraProccesor() {
  configs[kPlayConfig] = {engine::ClearFlags::Skybox, engine::Color::Black(), 43, 12000, 120, 0.3f};
  configs[kMenuConfig] = {engine::ClearFlags::Skybox, engine::Color::Black(), 28, 360, 360, 0};
  // The three tables share their row order, 0 for the close view and 1 for the full view;
  // `SetDistance` and `SetDistanceDelta` index them by that order.
  deflimitations = {kCloseViewOffset, kFullViewOffset};
  // Zooming runs along a line through each preset: fully in to the chest or the face, fully out a step further back.
  minlimitations = {Vec3(-0.05f, 0.2f, -3.4f), Vec3(0, -0.165f, -1.74f)};
  maxlimitations = {Vec3(-0.05f, 0.61f, 0), Vec3(0, 0.55f, 0.38f)};
}

void CameraProccesor::OnCreate() { Object::KeepAlive(GetObject().Root()); }

engine::Camera* CameraProccesor::Camera() { return camera_.Get(); }

float CameraProccesor::RotationYEulAngle() const { return CameraTransform ? CameraTransform->LocalRotation().y : 0.0f; }

// Game-state participant

void CameraProccesor::EnterGameState() {
  // The navigator and rig are set up on the first entry only; later entries go straight to
  // `_ready`.
  if (!inited) {
    inited = true;
    CreateNavigator();
    SetCameraSettings();
  }
  _ready();
}

void CameraProccesor::LoginState() { _ready(); }

void CameraProccesor::LobbyState() {
  ReApplyConfig();
  SetCameraConfig(kMenuConfig);
  targetForFollow = nullptr;
  // Has to follow `SetCameraConfig`, which ends by writing the config's own offset and would
  // overwrite this one.
  SetCameraOffset(kLobbyOffset);
  _ready();
}

void CameraProccesor::CharacterCreationState() {
  ReApplyConfig();
  SetCameraConfig(kMenuConfig);
  SetCameraOffset(kCreationOffset);
  _ready();
}

void CameraProccesor::GamePlayState() {
  ReApplyConfig();
  SetCameraConfig(kPlayConfig);
  // `SetCameraSettings` and `DisconnectState` leave the camera disabled, so play has to switch it
  // on.
  if (auto* camera = Camera()) camera->SetEnabled(true);
  InputWrapper::Current()->LockTarget.Set({this, &CameraProccesor::TryTargetLock});
  _ready();
}

void CameraProccesor::DisconnectState() {
  if (auto* camera = Camera()) camera->SetEnabled(false);
  _ready();
}

void CameraProccesor::Dispose() {
  DestoryCam();
  SetENABLED(false);
  _ready();
}

// Set-up

void CameraProccesor::SetCameraSettings() {
  Object& rig = GetObject();
  // The states are handed the rig, while offset, zoom and shake move only the lens child, so
  // neither overwrites the other's position.
  CameraTransform = &rig;
  rig.SetLocalScale(Vec3(1));
  rig.SetLayer(kRigLayer);
  ClearCamera();
  // The volume's meetings are told to the rig, which holds the body it belongs to.
  if (!lockVolume) {
    auto* body = rig.GetOrAddComponent<engine::Rigidbody>();
    // A kinematic body takes part in trigger meetings without gravity or collisions moving the
    // rig.
    body->SetKinematic(true);
    Object* holder = Object::Create(kLockVolumeName, &rig);
    holder->SetLayer(kRigLayer);
    holder->SetLocalPosition(Vec3(0));
    auto* volume = holder->AddComponent<engine::MeshCollider>();
    volume->SetMesh(GenericMesh());
    volume->SetConvex(true);
    volume->SetTrigger(true);
    lockVolume = holder;
  }
  SetupAudioListener();
  MakeTargetsHandler();
  OnLockTarget.Raise(nullptr);
  targetLocked = false;
  _cameraState.reset();
  if (auto* camera = Camera()) camera->SetEnabled(false);
}

void CameraProccesor::MakeTargetsHandler() {
  possibleTargetsHandler = std::make_unique<PossibleTargetsHandler>(CameraTransform.Get());
  // When the handler cancels a target the camera falls back to the free view. Each new handler
  // needs this link again.
  possibleTargetsHandler->AddCancelTarget({this, &CameraProccesor::SetFreeState});
}

void CameraProccesor::ClearCamera() {
  DestoryCam();
  Object& rig = GetObject();
  Object* child = Object::Create(kCameraChildName, &rig);
  child->SetPositionAndRotation(rig.Position(), rig.Rotation());
  auto* camera = child->AddComponent<engine::Camera>();
  camera->nearClipPlane = 0.3f;
  camera->depth = -1;
  int ui = engine::Physics::NameToLayer("UI");
  // Clears one bit of the mask, so the lens does not draw that layer: for layer 5 the bit is 32.
  // The test keeps a negative index, for a name without a layer, out of the shift.
  if (ui >= 0) camera->cullingMask &= ~(1u << ui);
  camTransform = child;
  camera_ = camera;
  // The new camera starts with default lens values, so the last config is applied again.
  SetCameraConfig(lastconfig);
}

void CameraProccesor::SetCameraConfig(int nm) {
  lastconfig = nm;
  const CameraConfig& config = configs[nm];
  if (auto* camera = Camera()) {
    camera->clearFlags = config.ClearFlags;
    camera->backgroundColor = config.backGroundColor;
    camera->fieldOfView = config.fieldOfView;
    // A `CameraRender` of 0 selects `h_farClipPlane`, and any other value `l_farClipPlane`.
    camera->farClipPlane = Config().CameraRender == 0 ? config.h_farClipPlane : config.l_farClipPlane;
    camera->nearClipPlane = 0.3f;
  }
  SetCameraOffset(config.additiveDistance);
}

// A `PostProccesing` of 0 gives a radius of 13, and 2 gives 33.
float CameraProccesor::StreamRadius() const { return static_cast<float>(Config().PostProccesing) * 10 + 13; }

void CameraProccesor::ReApplyConfig() {
  ClearCamera();
  if (!strigger) return;
  if (Object* sphere = StreamTrigger.Get()) {
    if (auto* collider = sphere->GetComponent<engine::SphereCollider>()) collider->SetRadius(StreamRadius());
  } else {
    // The sphere is gone, so the flag drops with it; `PlaceStreamTrigger` can then create another.
    strigger = false;
  }
}

void CameraProccesor::CreateNavigator() {
  Object* navigator = Object::Create(kNavigatorName);
  navigator->AddComponent<KeepAlive>();
  NavigatorTransform = navigator;
}

void CameraProccesor::SetupAudioListener() {
  // The listener is made once and survives rebuilds of the lens, which would otherwise take it
  // with them if it sat on the camera.
  if (listenerTransform) return;
  Object* listener = Object::Create(kListenerName);
  listener->AddComponent<KeepAlive>();
  listener->AddComponent<engine::AudioListener>();
  listenerTransform = listener;
}

void CameraProccesor::DestoryCam() {
  if (Object* child = camTransform.Get()) Object::Destroy(child);
  // Both refs are cleared at once, so `Camera()` returns null from here on, whenever the
  // destruction itself takes effect.
  camTransform = nullptr;
  camera_ = nullptr;
}

// Brings the lens back under the rig, wherever it was parented, and places it exactly on the rig;
// any offset or zoom is lost until it is set again.
void CameraProccesor::SetMainDefault() {
  Object* child = camTransform.Get();
  if (!child) return;
  Object& rig = GetObject();
  child->SetParent(&rig);
  child->SetPositionAndRotation(rig.Position(), rig.Rotation());
}

std::shared_ptr<engine::CollisionMesh> CameraProccesor::GenericMesh() {
  auto mesh = std::make_shared<engine::CollisionMesh>();
  // Eight corners of a funnel that opens forward: 5 wide at the near end, where z is 1 to 3, and
  // 28 wide at z 20, where it reaches from y -2 to 12. The indices make two triangles for each of
  // its six faces.
  mesh->vertices = {{-2.5f, -2, 3}, {2.5f, -2, 3}, {2.5f, 2, 1}, {-2.5f, 2, 1},
                    {-14, 12, 20},  {14, 12, 20},  {14, -2, 20}, {-14, -2, 20}};
  mesh->indices = {0, 2, 1, 0, 3, 2, 2, 3, 4, 2, 4, 5, 1, 2, 5, 1, 5, 6,
                   0, 7, 4, 0, 4, 3, 5, 4, 7, 5, 7, 6, 0, 6, 7, 0, 1, 6};
  return mesh;
}

// Activity

void CameraProccesor::SetENABLED(bool enabled) {
  _enabled = enabled;
  // A scripted shot that borrows the lens while the camera is off shows the hero whole.
  if (!enabled) ShowFollowed();
  GetObject().SetActive(enabled);
}

void CameraProccesor::Enable() {
  SetENABLED(true);
  // One step runs right away, so the view is up to date before the next fixed update.
  CameraStep();
}

void CameraProccesor::Disable() { SetENABLED(false); }

void CameraProccesor::FixedUpdate() {
  if (_enabled) CameraStep();
}

void CameraProccesor::CameraStep() {
  // The sphere follows the navigator rather than the rig, so streaming does not depend on where
  // the lens swings.
  if (strigger)
    if (Object* sphere = StreamTrigger.Get(); sphere && NavigatorTransform)
      sphere->SetPosition(NavigatorTransform->Position());
  if (Object* listener = listenerTransform.Get())
    listener->SetPositionAndRotation(GetObject().Position(), GetObject().Rotation());
  if (possibleTargetsHandler) {
    auto& handler = *possibleTargetsHandler;
    // While nothing is locked, `lockAvailable` remembers what was last raised, so the event here
    // fires only when the list turns empty or stops being empty.
    if (!targetLocked) {
      if (handler.GetCountPossibleTarget() == 0 && lockAvailable) {
        lockAvailable = false;
        LockAvailable.Raise(false);
      }
      if (handler.GetCountPossibleTarget() > 0 && !lockAvailable) {
        lockAvailable = true;
        LockAvailable.Raise(true);
      }
    } else if (!handler.CheckValidate() && possibleTargetsHandler &&
               possibleTargetsHandler->GetCountPossibleTarget() == 0) {
      lockAvailable = false;
      LockAvailable.Raise(false);
    }
  }
  if (_cameraState) {
    _cameraState->Execute(kSmoothing);
    // Tested again in case the state was removed during `Execute`.
    if (_cameraState) _cameraState->OnRenderMove();
  }
  // A wall behind the hero pulls the camera in towards it, up to the hero's head; the volume, which opens a metre or
  // more ahead of the rig, would then begin past a foe at the hero's side and let its lock go. It stays back where
  // the camera stands without the wall, so the foes it holds are those of the camera's full distance.
  if (Object* volume = lockVolume.Get())
    volume->SetLocalPosition(Vec3(0, 0, _cameraState ? -_cameraState->wallPull : 0.0f));
  // Comes last, so the distance is measured from where this step has put the lens.
  HideFollowedNearLens();
}

void CameraProccesor::HideFollowedNearLens() {
  Object* follow = targetForFollow.Get();
  Object* lens = camTransform.Get();
  Object* navigator = NavigatorTransform.Get();
  // Only a wall brings the lens this near: the menus' close views frame the face from as near on purpose.
  const bool pulled = _cameraState && _cameraState->wallPull > 0;
  // One limit applies for hiding and another for showing again, so a lens hovering around a single
  // distance does not make the body flicker.
  const float limit = hiddenRenderers_.empty() ? kHideWithin : kShowBeyond;
  if (!follow || !lens || !navigator || !pulled || engine::Distance(lens->Position(), navigator->Position()) >= limit) {
    ShowFollowed();
    return;
  }
  // The look may change meanwhile: a piece that left the body shows again wherever it goes, one that came hides.
  // The body's list keeps its room from one step to the next: a lens held by a wall asks the allocator for nothing.
  std::vector<engine::Renderer*>& body = followedBody_;
  body.clear();
  follow->EachComponentInChildren<engine::SkinnedMeshRenderer>([&](engine::Renderer* r) { body.push_back(r); });
  follow->EachComponentInChildren<engine::MeshRenderer>([&](engine::Renderer* r) { body.push_back(r); });
  for (auto& hidden : hiddenRenderers_)
    if (engine::Renderer* renderer = hidden.Get();
        renderer && std::find(body.begin(), body.end(), renderer) == body.end())
      renderer->SetShadowsOnly(false);
  // The hidden pieces are remembered as refs, since a renderer may be destroyed before it is shown
  // again; `followedBody_` holds plain pointers and is refilled before each use.
  hiddenRenderers_.assign(body.begin(), body.end());
  for (auto* renderer : body) renderer->SetShadowsOnly(true);
}

void CameraProccesor::ShowFollowed() {
  for (auto& hidden : hiddenRenderers_)
    if (engine::Renderer* renderer = hidden.Get()) renderer->SetShadowsOnly(false);
  hiddenRenderers_.clear();
}

// States

void CameraProccesor::SetFreeState() {
  OnLockTarget.Raise(nullptr);
  // The state receives the follow target when it is built, so a later change of `targetForFollow`
  // needs a new state to take effect.
  _cameraState =
      std::make_unique<CameraFreeState>(CameraTransform.Get(), NavigatorTransform.Get(), targetForFollow.Get());
  targetLocked = false;
}

void CameraProccesor::SetLockState(Object* target) {
  _cameraState =
      std::make_unique<CameraLockState>(CameraTransform.Get(), NavigatorTransform.Get(), targetForFollow.Get(), target);
  OnLockTarget.Raise(target);
  targetLocked = true;
}

void CameraProccesor::SetPreview(Object* target) {
  SetENABLED(true);
  // Assigned before the call below, which passes it to the state it builds.
  targetForFollow = target;
  SetPreviewState();
}

void CameraProccesor::SetPreviewState() {
  _cameraState =
      std::make_unique<CameraLookAtPoint>(CameraTransform.Get(), NavigatorTransform.Get(), targetForFollow.Get());
  targetLocked = false;
}

void CameraProccesor::DeathCamera(Object* target) {
  SetENABLED(true);
  targetForFollow = target;
  SetDeathCamera();
}

void CameraProccesor::SetDeathCamera() {
  _cameraState =
      std::make_unique<CameraDeathState>(CameraTransform.Get(), NavigatorTransform.Get(), targetForFollow.Get());
  targetLocked = false;
}

// Aims at a target without raising `OnLockTarget` for it and without changing `targetLocked`,
// which `SetLockState` does. A null target goes through `SetFreeState`, which does both.
void CameraProccesor::Lock(Object* target) {
  if (!target) {
    SetFreeState();
    return;
  }
  _cameraState =
      std::make_unique<CameraLockState>(CameraTransform.Get(), NavigatorTransform.Get(), targetForFollow.Get(), target);
}

// With no state the step no longer steers the rig, and rotation input is ignored until another
// state is set.
void CameraProccesor::RemoveState() {
  _cameraState.reset();
  targetLocked = false;
  OnLockTarget.Raise(nullptr);
}

void CameraProccesor::SetTargetForFollow(Object* target, bool clearList) {
  OnLockTarget.Raise(nullptr);
  targetForFollow = target;
  targetLocked = false;
  if (clearList) {
    // The old handler is shut down before its replacement is made, so candidates gathered for the
    // previous target are not carried over.
    if (possibleTargetsHandler) possibleTargetsHandler->Destroy();
    MakeTargetsHandler();
  }
  OnLockTarget.Raise(nullptr);
  targetLocked = false;
  _cameraState.reset();
  // The navigator jumps to the new target before the free state is built, so the view starts there
  // instead of travelling from the old place. The height is taken along the target's own up axis.
  if (Object* navigator = NavigatorTransform.Get(); navigator && target)
    navigator->SetPosition(target->Position() + target->Up() * CameraFollowState::kNavigatorHeight);
  SetFreeState();
}

// Lock-on

void CameraProccesor::TryTargetLock() {
  if (targetLocked) {
    SetFreeState();
  } else {
    SetTargetLocked();
  }
}

void CameraProccesor::SetTargetLocked() {
  if (!possibleTargetsHandler || !possibleTargetsHandler->GetPossibleNearestTarget()) return;
  if (Object* nearest = possibleTargetsHandler->GetNearestTarget()) SetLockState(nearest);
}

void CameraProccesor::TrySelectSide(int v) {
  if (!possibleTargetsHandler) return;
  Object* target = nullptr;
  // When there is nothing to select on that side the present lock stays.
  if (possibleTargetsHandler->TrySelectSide(v, target)) SetLockState(target);
}

void CameraProccesor::RemovePotetialTarget(Object* target) {
  if (possibleTargetsHandler) possibleTargetsHandler->TryRemoveFromList(target);
}

void CameraProccesor::OnTriggerEnter(engine::Collider& collider) {
  if (!possibleTargetsHandler) return;
  // Objects inactive in the hierarchy are not offered as candidates.
  if (collider.GetObject().ActiveInHierarchy()) possibleTargetsHandler->OnEnter(collider);
  if (possibleTargetsHandler->GetCountPossibleTarget() > 0) {
    lockAvailable = true;
    // Raised on each entry while there are candidates, even if the lock was already available, so
    // listeners must accept repeats. The exit below raises only on a change.
    LockAvailable.Raise(true);
  }
}

void CameraProccesor::OnTriggerExit(engine::Collider& collider) {
  if (!possibleTargetsHandler) return;
  possibleTargetsHandler->OnExit(collider);
  if (possibleTargetsHandler->GetCountPossibleTarget() == 0 && lockAvailable) {
    lockAvailable = false;
    LockAvailable.Raise(false);
  }
}

// Rotation, distance, shake

void CameraProccesor::SetDeltaForRotation(float deltaX, float deltaY) {
  if (_cameraState) _cameraState->RotateCamera(deltaX, deltaY);
}

void CameraProccesor::SetForwardPosition() {
  if (_cameraState) _cameraState->CustomAction();
}

void CameraProccesor::ShakeCamera(float duration, float strength, float delay) {
  // The running shake is finished first, so the new one does not take a displaced lens position as
  // its rest point.
  if (tweener.IsPlaying()) tweener.Complete();
  Object* child = camTransform.Get();
  if (!child) return;
  tweener = engine::Tweens::ShakePosition(*child, duration, strength, 10, 90, false, true).SetDelay(delay);
}

void CameraProccesor::SetCameraOffset(const Vec3& offset) {
  if (Object* child = camTransform.Get()) child->SetLocalPosition(offset);
}

// Sets x and y to 0 as well, so it also undoes a sideways or vertical preset.
void CameraProccesor::SetCameraOffset(float offset) { SetCameraOffset(Vec3(0, 0, offset)); }

void CameraProccesor::SetDistance(float distance) {
  // Only exactly 0 and 1 move the lens to a preset. Another value, such as 2, leaves the lens
  // where it is but is still stored and passed to the state.
  if (distance == 0) {
    SetCameraOffset(deflimitations[0]);
  } else if (distance == 1) {
    SetCameraOffset(deflimitations[1]);
  }
  cameraDistance = distance;
  if (_cameraState) _cameraState->StateDistance(distance);
  if (auto* camera = Camera()) camera->SetEnabled(true);
}

void CameraProccesor::SetDistanceDelta(const Vec3& delta) {
  Object* child = camTransform.Get();
  if (!child) return;
  // The tables have a row for the close and one for the full view; a larger preset zooms as the full view.
  int row = engine::Clamp(engine::TruncToInt(cameraDistance), 0, 1);
  const Vec3& lo = minlimitations[row];
  const Vec3& hi = maxlimitations[row];
  Vec3 local = child->LocalPosition();
  float z = engine::Clamp(local.z + delta.z, lo.z, hi.z);
  // The two absolute values add up to the range because `lo.z` is negative and `hi.z` is not. In
  // row 1 a z of -1.4 with a delta of 0.2 becomes -1.2, so t is 0.54 / 2.12, about 0.25, and y
  // about 0.02. Height therefore follows depth, while x stays as it was.
  float t = engine::Clamp01((z - lo.z) / (std::abs(lo.z) + std::abs(hi.z)));
  child->SetLocalPosition({local.x, engine::Lerp(lo.y, hi.y, t), z});
}

// Map streaming

void CameraProccesor::PlaceStreamTrigger(MapGridPlacer* mpg) {
  // A null placer creates no sphere and leaves the flag off. An existing sphere is kept, together
  // with the placer it was given.
  if (!StreamTrigger) {
    strigger = mpg != nullptr;
    mp = mpg;
    if (mpg) CreateSTrigger();
  } else {
    strigger = true;
  }
}

void CameraProccesor::CreateSTrigger() {
  Object* sphere = Object::Create(kStreamTriggerName);
  int layer = engine::Physics::NameToLayer("streamTrigger");
  if (layer >= 0) sphere->SetLayer(layer);
  // The leading `::` is needed because the member `StreamTrigger` hides the component class of the
  // same name.
  sphere->AddComponent<::StreamTrigger>()->mp = mp;
  // Kinematic, because `CameraStep` sets the sphere's position itself and physics must not move
  // it.
  sphere->AddComponent<engine::Rigidbody>()->SetKinematic(true);
  auto* collider = sphere->AddComponent<engine::SphereCollider>();
  collider->SetRadius(StreamRadius());
  collider->SetTrigger(true);
  StreamTrigger = sphere;
}

TARNMAIN_COMPONENT(CameraProccesor);

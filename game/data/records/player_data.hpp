#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// The saved place of one movable on-screen control.
class SavedBindPosButton {
 public:
  SavedBindPosButton() = default;
  SavedBindPosButton(engine::Vec3 position, std::int32_t index) : pps(position), indx(index) {}
  engine::Vec3 pps{0};
  /// The control's index.
  std::int32_t indx = -1;
  void Fields(engine::FieldVisitor& v) {
    v("pps", pps);
    v("indx", indx);
  }
};

/// The local settings record, stored as JSON under "LocalPlayerDataTarnmain".
class PlayerData {
 public:
  /// Bones per skinned vertex: 1, 2, 4 or 255 = unlimited.
  std::int32_t BlendWeight = 2;
  std::int32_t CountMaxFps = 45;
  std::int32_t PostProccesing = 1;
  std::int32_t QualityLevel = 0;
  /// Screen-size step 0 to 3.
  std::int32_t Resolution = 2;
  std::int32_t CameraRender = 0;
  float XCameraRotationSpeed = 0.65f;
  float YCameraRotationSpeed = 0.5f;
  /// Reading time of pop-up texts, 0 to 1.
  float TimeTextSpeed = 0.2f;
  bool AutoLockCamera = true;
  bool netPTPDisabled = false;
  bool ViewedTUPP = false;
  bool AutoLatestIntering = false;
  /// 0 offline, 1 guest, 2 Facebook, 3 Google Play Games.
  std::int32_t RememberLatestIntering = 2;
  float sfxVolume = 1;
  float musicVolume = 1;
  float ambientVolume = 0.75f;
  float interfaceVolume = 0.75f;
  /// Quest notifications switched off: [0] main quests, [1] optional quests.
  std::vector<bool> QuestNotifyBlock = {false, false};
  bool dragableJoystick = false;
  float joystickSize = 0;
  float fightWidget = 0;
  std::int32_t locker_position = 0;
  /// Null until a control is placed; then ten entries, null where a control was never placed.
  std::optional<std::vector<std::optional<SavedBindPosButton>>> BindPosesButtons;
  std::int32_t ControllerType = 0;

  /// The saved place of control `reqInd` (0 to 9), made when missing.
  SavedBindPosButton& GetBindPosesButtons(int reqInd);
  /// Whether the notifications of a quest context are switched off (0 main, 1 optional).
  bool NotifyBlocked(int context) const;

  void Fields(engine::FieldVisitor& v);
};

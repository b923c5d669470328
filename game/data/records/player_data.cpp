/*
 * Gives access to saved control places and notification switches in the local settings, coping
 * with lists that are missing, too short or hold nulls.
 */
#include "game/data/records/player_data.hpp"

namespace {
constexpr int kBindButtons = 10;
}

// Asking for a place can change the record, since missing entries are created and stored. The
// caller gets a reference into the list, so edits through it land in the settings.
SavedBindPosButton& PlayerData::GetBindPosesButtons(int reqInd) {
  auto& buttons = BindPosesButtons;
  if (!buttons) buttons.emplace(kBindButtons);
  // A short list is rebuilt to ten entries. With four entries of which number 2 is null, 0, 1 and
  // 3 are kept, while 2 and 4 to 9 get a zero position and their own index.
  if (buttons->size() < kBindButtons) {
    std::vector<std::optional<SavedBindPosButton>> full(kBindButtons);
    for (int i = 0; i < kBindButtons; ++i) {
      full[i] =
          i < static_cast<int>(buttons->size()) && (*buttons)[i] ? *(*buttons)[i] : SavedBindPosButton({0, 0, 0}, i);
    }
    buttons = std::move(full);
  }
  // An index out of range falls back to control 0.
  if (reqInd < 0 || reqInd >= static_cast<int>(buttons->size())) reqInd = 0;
  auto& entry = (*buttons)[reqInd];
  if (!entry) entry = SavedBindPosButton({0, 0, 0}, reqInd);
  return *entry;
}

// A context without an entry in the list counts as not blocked.
bool PlayerData::NotifyBlocked(int context) const {
  return context >= 0 && context < static_cast<int>(QuestNotifyBlock.size()) && QuestNotifyBlock[context];
}

void PlayerData::Fields(engine::FieldVisitor& v) {
  v("BlendWeight", BlendWeight);
  v("CountMaxFps", CountMaxFps);
  v("PostProccesing", PostProccesing);
  v("QualityLevel", QualityLevel);
  v("Resolution", Resolution);
  v("CameraRender", CameraRender);
  v("XCameraRotationSpeed", XCameraRotationSpeed);
  v("YCameraRotationSpeed", YCameraRotationSpeed);
  v("TimeTextSpeed", TimeTextSpeed);
  v("AutoLockCamera", AutoLockCamera);
  v("netPTPDisabled", netPTPDisabled);
  v("ViewedTUPP", ViewedTUPP);
  v("AutoLatestIntering", AutoLatestIntering);
  v("RememberLatestIntering", RememberLatestIntering);
  v("sfxVolume", sfxVolume);
  v("musicVolume", musicVolume);
  v("ambientVolume", ambientVolume);
  v("interfaceVolume", interfaceVolume);
  v("QuestNotifyBlock", QuestNotifyBlock);
  v("dragableJoystick", dragableJoystick);
  v("joystickSize", joystickSize);
  v("fightWidget", fightWidget);
  v("locker_position", locker_position);
  v("BindPosesButtons", BindPosesButtons);
  v("ControllerType", ControllerType);
}

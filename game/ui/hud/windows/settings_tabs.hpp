#pragma once
// The settings window's pages for the controls, the gameplay, the sound and the input devices. Each loads the
// local settings record into its controls when shown and writes a value back when the player finishes with a
// control: a slider when its drag ends, a choice button when pressed.
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/ui_binded_button.hpp"

namespace engine {
class Slider;
}
class SettingsWindow;
class SimpleTextButton;

/// The controls page: the sizes of the stick and the action buttons (with a preview while a size is dragged), the
/// fixed or floating stick, the place of the lock-on button and the controller type.
///
/// Authored fields: "joystickSize", "fightWidgetSize", "typeJoystick" (two), "typeLock" (two), "typeGamepad"
/// (four), "joystickWidget", "fightWidget", "fightWidgetTr", "fightWidgetLocalPosMinMax",
/// "fightWidgetScaleMinMax", "joystickScaleMinMax", "bbs", "infoBtns".
class ControllSetings : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;
  void Update() override;

  void ShowJoystickWidget();
  void ShowFightRawWidget();
  void ChangeJostickSize();
  void ChangeFightWidgetSize();
  void ChangeTypeStick(int change);
  void ChangeTypeLock(int change);
  void ChangeTypeGamepad(int change);
  void ShowTypeJoystick();
  void ShowTypeLocker();
  void ShowTypeGamePad();
  /// Puts the sizes and the stick type back to their defaults; the lock-on place and the controller stay.
  void ResetAll();
  void ShowInfoBtns();
  void HideInfoBtns();
  void RedrawPosition();

  engine::Ref<SettingsWindow> settingsWindow;
  engine::Ref<engine::Slider> joystickSize;
  engine::Ref<engine::Slider> fightWidgetSize;
  std::vector<engine::Ref<SimpleTextButton>> typeJoystick;
  std::vector<engine::Ref<SimpleTextButton>> typeLock;
  std::vector<engine::Ref<SimpleTextButton>> typeGamepad;
  engine::Ref<engine::Object> joystickWidget;
  engine::Ref<engine::Object> fightWidget;
  engine::Ref<engine::Object> fightWidgetTr;
  std::vector<engine::Vec3> fightWidgetLocalPosMinMax{engine::Vec3(1), engine::Vec3(1)};
  std::vector<engine::Vec3> fightWidgetScaleMinMax{engine::Vec3(0.8f), engine::Vec3(1.2f)};
  std::vector<engine::Vec3> joystickScaleMinMax{engine::Vec3(1), engine::Vec3(2)};
  std::vector<UIBindedButton> bbs;
  engine::Ref<engine::Object> infoBtns;
};

/// The gameplay page: the camera's speeds, the text speed and whether online play is allowed.
///
/// Authored fields: "treshSaveMinimalValue" (0.1), "XcameraRotationSpeedSlider", "YcameraRotationSpeedSlider",
/// "TimeTextSpeedSlider", "lockTargetButtons" (two: online allowed, online off).
class GamePlaySettings : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  /// Either camera slider stores both speeds, each its slider's value plus the offset.
  void ChangeCameraRotationSpeed();
  void ChangeTimeTextSpeedSlider();
  /// Offline the choice cannot change: a warning says so.
  void ChangeNetPtp(int change);
  void ShowLockable();

  engine::Ref<SettingsWindow> settingsWindow;
  /// The stored speed is the slider's value plus this.
  float treshSaveMinimalValue = 0.1f;
  engine::Ref<engine::Slider> XcameraRotationSpeedSlider;
  engine::Ref<engine::Slider> YcameraRotationSpeedSlider;
  engine::Ref<engine::Slider> TimeTextSpeedSlider;
  std::vector<engine::Ref<SimpleTextButton>> lockTargetButtons;
};

/// The sound page: the volumes of the effects, the music, the ambience and the interface.
///
/// Authored fields: "SFX", "Music", "Ambient", "Interface".
class AudioSettings : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;

  /// Type 0 effects, 1 music, 2 ambience, 3 interface.
  void ChangeVolume(int type, float volume);

  engine::Ref<SettingsWindow> settingsWindow;
  engine::Ref<engine::Slider> SFX;
  engine::Ref<engine::Slider> Music;
  engine::Ref<engine::Slider> Ambient;
  engine::Ref<engine::Slider> Interface;
};

/// The input page: only what its template shows (the keys and buttons of the devices).
class InputTab : public ContextTab {
 public:
  void Init() override;
  void SetEnable(bool enable) override;

  engine::Ref<SettingsWindow> settingsWindow;
};

/// A plain choice button for the input page's template.
class InputTypeButton : public SimpleButton<int> {};

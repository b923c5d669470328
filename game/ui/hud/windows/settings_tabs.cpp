/*
 * Binds the settings pages' sliders and choice buttons to the local settings record. Init attaches
 * the handlers, and SetEnable(true) brings a page up, first copying stored values into its sliders
 * where it has any. Changes travel back two ways: slider values are handed to the SettingsWindow
 * at the end of a drag, while choice buttons write the record directly and then redraw their
 * marking. The pages share that one record and keep no copy of it, so the sliders are only views
 * that have to be reloaded when a page is shown.
 */
#include "game/ui/hud/windows/settings_tabs.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/records/player_data.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/settings_window.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"

TARNMAIN_COMPONENT(ControllSetings);
TARNMAIN_COMPONENT(GamePlaySettings);
TARNMAIN_COMPONENT(AudioSettings);
TARNMAIN_COMPONENT(InputTab);
TARNMAIN_COMPONENT(InputTypeButton);
TARNMAIN_UI_OPERATION(ControllSetings, ResetAll);
TARNMAIN_UI_OPERATION(ControllSetings, ShowInfoBtns);
TARNMAIN_UI_OPERATION(ControllSetings, HideInfoBtns);

namespace {

// Dereferenced without a check, so the local record must exist before a page is initialised or
// shown.
PlayerData& Config() { return *PlayerEntity::LocalConfig; }

SettingsWindow* Window() { return UISingleton::Current()->GetWindow<SettingsWindow>(); }

/// Gives button k of a group the value k and the handler.
template <class Page>
void Wire(const std::vector<engine::Ref<SimpleTextButton>>& group, Page* page, void (Page::*handler)(int)) {
  // An empty slot is skipped without shifting the rest: if slot 1 is empty, the button in slot 2
  // still sends 2. The handlers rely on this, since they store the index or compare it with 0.
  for (std::size_t k = 0; k < group.size(); ++k) {
    auto* button = group[k].Get();
    if (!button) continue;
    button->callBackObject = static_cast<int>(k);
    button->Pressed.Add(engine::Action<int>(page, handler));
  }
}

template <class Page>
void OnDragEnd(const engine::Ref<engine::Slider>& slider, Page* page, void (Page::*handler)()) {
  if (auto* held = slider.Get()) held->dragEnded.Add(engine::Action<>(page, handler));
}

void Load(const engine::Ref<engine::Slider>& slider, float value) {
  // Set without notifying, so that filling a page from the record is not taken for a change made
  // by the player.
  if (auto* held = slider.Get()) held->SetValueWithoutNotify(value);
}

float ValueOf(const engine::Ref<engine::Slider>& slider) { return slider ? slider->Value() : 0.0f; }

void Show(const engine::Ref<engine::Object>& object, bool shown) {
  if (auto* held = object.Get()) held->SetActive(shown);
}

engine::Vec3 Between(const std::vector<engine::Vec3>& range, float t) {
  // A range with fewer than two ends falls back to 1 on each axis, which as a scale leaves the
  // preview at its natural size. With the default stick range of 1 to 2, a slider at 0.5 gives a
  // scale of 1.5.
  if (range.size() < 2) return engine::Vec3(1);
  return engine::Lerp(range[0], range[1], t);
}

}  // namespace

// Controls

void ControllSetings::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("joystickSize", joystickSize);
  v("fightWidgetSize", fightWidgetSize);
  v("typeJoystick", typeJoystick);
  v("typeLock", typeLock);
  v("typeGamepad", typeGamepad);
  v("joystickWidget", joystickWidget);
  v("fightWidget", fightWidget);
  v("fightWidgetTr", fightWidgetTr);
  v("fightWidgetLocalPosMinMax", fightWidgetLocalPosMinMax);
  v("fightWidgetScaleMinMax", fightWidgetScaleMinMax);
  v("joystickScaleMinMax", joystickScaleMinMax);
  v("bbs", bbs);
  v("infoBtns", infoBtns);
}

void ControllSetings::Init() {
  settingsWindow.Reset(Window());
  // The start of a drag shows the preview and its end stores the size and hides the preview, so
  // both events have to be attached as a pair.
  if (auto* slider = joystickSize.Get()) {
    slider->dragEnded.Add(engine::Action<>(this, &ControllSetings::ChangeJostickSize));
    slider->dragStarted.Add(engine::Action<>(this, &ControllSetings::ShowJoystickWidget));
  }
  if (auto* slider = fightWidgetSize.Get()) {
    slider->dragEnded.Add(engine::Action<>(this, &ControllSetings::ChangeFightWidgetSize));
    slider->dragStarted.Add(engine::Action<>(this, &ControllSetings::ShowFightRawWidget));
  }
  Wire(typeJoystick, this, &ControllSetings::ChangeTypeStick);
  Wire(typeLock, this, &ControllSetings::ChangeTypeLock);
  Wire(typeGamepad, this, &ControllSetings::ChangeTypeGamepad);
  ShowTypeJoystick();
  ShowTypeLocker();
  ShowTypeGamePad();
  ContextTab::Init();
}

void ControllSetings::SetEnable(bool enable) {
  if (!enable) {
    DeActivate();
    return;
  }
  Show(infoBtns, false);
  // The controls are filled before Activate, so the page comes up with the stored values already
  // in place.
  Load(joystickSize, Config().joystickSize);
  Load(fightWidgetSize, Config().fightWidget);
  RedrawPosition();
  ShowTypeJoystick();
  ShowTypeLocker();
  ShowTypeGamePad();
  Activate();
}

void ControllSetings::Update() {
  // The previews read the sliders and not the record, because a size is stored only when its drag
  // ends. At 0.25 the default action button range of 0.8 to 1.2 gives a scale of 0.9.
  if (auto* preview = joystickWidget.Get()) preview->SetLocalScale(Between(joystickScaleMinMax, ValueOf(joystickSize)));
  float fight = ValueOf(fightWidgetSize);
  if (auto* preview = fightWidgetTr.Get()) {
    preview->SetLocalScale(Between(fightWidgetScaleMinMax, fight));
    preview->SetLocalPosition(Between(fightWidgetLocalPosMinMax, fight));
  }
}

void ControllSetings::ShowJoystickWidget() { Show(joystickWidget, true); }
void ControllSetings::ShowFightRawWidget() { Show(fightWidget, true); }

void ControllSetings::ChangeJostickSize() {
  if (auto* window = settingsWindow.Get()) window->ChangeJostickSize(ValueOf(joystickSize));
  // Hidden even when the window reference is empty, so a preview does not stay on the page after
  // the drag.
  Show(joystickWidget, false);
}

void ControllSetings::ChangeFightWidgetSize() {
  if (auto* window = settingsWindow.Get()) window->ChangeFightWidgetSize(ValueOf(fightWidgetSize));
  Show(fightWidget, false);
}

void ControllSetings::ChangeTypeStick(int change) {
  Config().dragableJoystick = change > 0;
  ShowTypeJoystick();
}

void ControllSetings::ChangeTypeLock(int change) {
  Config().locker_position = change;
  ShowTypeLocker();
}

void ControllSetings::ChangeTypeGamepad(int change) {
  Config().ControllerType = change;
  ShowTypeGamePad();
  // The rebuild comes after the new type is in the record, so that it can find the new value
  // there.
  if (auto* window = settingsWindow.Get()) window->RebuildInput();
}

void ControllSetings::ShowTypeJoystick() {
  SettingsWindow::MarkChoice(typeJoystick, Config().dragableJoystick ? 1 : 0);
}
void ControllSetings::ShowTypeLocker() { SettingsWindow::MarkChoice(typeLock, Config().locker_position); }
void ControllSetings::ShowTypeGamePad() { SettingsWindow::MarkChoice(typeGamepad, Config().ControllerType); }

void ControllSetings::ResetAll() {
  // Record and sliders are set side by side, because loading a slider silently does not run the
  // drag handlers that would store its value. The previews follow at the next Update, which reads
  // the sliders.
  Config().joystickSize = 0;
  Config().fightWidget = 0;
  Load(joystickSize, 0);
  Load(fightWidgetSize, 0);
  Config().dragableJoystick = false;
  ShowTypeJoystick();
  ShowTypeLocker();
}

void ControllSetings::ShowInfoBtns() { Show(infoBtns, true); }
void ControllSetings::HideInfoBtns() { Show(infoBtns, false); }

void ControllSetings::RedrawPosition() { UISingleton::Current()->RepositonBtns(bbs); }

// Gameplay

void GamePlaySettings::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("treshSaveMinimalValue", treshSaveMinimalValue);
  v("XcameraRotationSpeedSlider", XcameraRotationSpeedSlider);
  v("YcameraRotationSpeedSlider", YcameraRotationSpeedSlider);
  v("TimeTextSpeedSlider", TimeTextSpeedSlider);
  v("lockTargetButtons", lockTargetButtons);
}

void GamePlaySettings::Init() {
  settingsWindow.Reset(Window());
  OnDragEnd(XcameraRotationSpeedSlider, this, &GamePlaySettings::ChangeCameraRotationSpeed);
  OnDragEnd(YcameraRotationSpeedSlider, this, &GamePlaySettings::ChangeCameraRotationSpeed);
  OnDragEnd(TimeTextSpeedSlider, this, &GamePlaySettings::ChangeTimeTextSpeedSlider);
  Wire(lockTargetButtons, this, &GamePlaySettings::ChangeNetPtp);
  ShowLockable();
  ContextTab::Init();
}

void GamePlaySettings::SetEnable(bool enable) {
  if (!enable) {
    DeActivate();
    return;
  }
  // The offset added on saving is taken off here, so the two must stay mirrored: with 0.1, a
  // stored speed of 0.6 puts the slider at 0.5, and ending a drag there stores 0.6 again.
  Load(XcameraRotationSpeedSlider, Config().XCameraRotationSpeed - treshSaveMinimalValue);
  Load(YcameraRotationSpeedSlider, Config().YCameraRotationSpeed - treshSaveMinimalValue);
  Load(TimeTextSpeedSlider, Config().TimeTextSpeed);
  Activate();
}

void GamePlaySettings::ChangeCameraRotationSpeed() {
  if (auto* window = settingsWindow.Get())
    window->ChangeCameraRotationSpeed(ValueOf(XcameraRotationSpeedSlider) + treshSaveMinimalValue,
                                      ValueOf(YcameraRotationSpeedSlider) + treshSaveMinimalValue);
}

void GamePlaySettings::ChangeTimeTextSpeedSlider() {
  if (auto* window = settingsWindow.Get()) window->ChangeTimeTextSpeedSlider(ValueOf(TimeTextSpeedSlider));
}

void GamePlaySettings::ChangeNetPtp(int change) {
  // Returning before the write leaves both the record and the marked choice as they were. No
  // warning is shown if the pop-up cannot be had.
  if (PlayerSaveHandler::OFFLINE) {
    if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>())
      warning->Show(engine::Widgets::Text("set_cant_noffl"));
    return;
  }
  // Button 0 allows online play and button 1 turns it off, the same mapping ShowLockable uses to
  // mark the choice.
  Config().netPTPDisabled = change > 0;
  ShowLockable();
}

void GamePlaySettings::ShowLockable() {
  SettingsWindow::MarkChoice(lockTargetButtons, Config().netPTPDisabled ? 1 : 0);
}

// Sound

void AudioSettings::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("SFX", SFX);
  v("Music", Music);
  v("Ambient", Ambient);
  v("Interface", Interface);
}

void AudioSettings::Init() {
  settingsWindow.Reset(Window());
  // The order is the contract with ChangeVolume: a slider's position here is the type number it
  // sends, so reordering the list would change the wrong volume.
  const engine::Ref<engine::Slider>* sliders[] = {&SFX, &Music, &Ambient, &Interface};
  for (int type = 0; type < 4; ++type) {
    auto* slider = sliders[type]->Get();
    if (!slider) continue;
    // The type and the slider reference are captured by value, since the loop variable and the
    // array are gone once Init returns. The lambda also holds a bare `this`, which is why it is
    // tied to the page.
    slider->dragEnded.Add(
        engine::Action<>([this, type, held = *sliders[type]]() { ChangeVolume(type, ValueOf(held)); }).TiedTo(*this));
  }
  ContextTab::Init();
}

void AudioSettings::SetEnable(bool enable) {
  // Volumes are read again at each showing; hiding leaves the sliders alone.
  if (enable) {
    Load(SFX, Config().sfxVolume);
    Load(Music, Config().musicVolume);
    Load(Ambient, Config().ambientVolume);
    Load(Interface, Config().interfaceVolume);
  }
  ContextTab::SetEnable(enable);
}

void AudioSettings::ChangeVolume(int type, float volume) {
  if (auto* window = settingsWindow.Get()) window->ChangeVolume(type, volume);
}

// Input

void InputTab::Init() {
  settingsWindow.Reset(Window());
  ContextTab::Init();
}

void InputTab::SetEnable(bool enable) {
  if (enable) {
    Activate();
  } else {
    DeActivate();
  }
}

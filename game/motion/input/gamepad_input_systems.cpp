/*
 * Polls the input devices once per Execute and raises the matching game events. The three gamepad
 * types run one algorithm and differ only in their layout table, while the joystick and keyboard
 * classes do their own reading. A gamepad frame goes through the context button, movement and
 * chords, lock and camera, buttons, quick-bar pad and spells in that order, and an early step that
 * uses the input can end the frame. Flags such as diffSpam, swapped and consumeUsed last between
 * frames, so a held stick or pad fires its action once.
 */
#include "game/motion/input/gamepad_input_systems.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/input/input.hpp"
#include "game/data/records/player_data.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/local_player_input.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"

using engine::Input;
using engine::JoystickButton;

namespace {
// Zero counts as negative, which does no harm in ClampOneValue because the sign is then multiplied
// by a magnitude of 0.
float SignOf(float v) { return v > 0 ? 1.0f : -1.0f; }

// The initialisers are positional: after the six axis names come the pad sign, the lock button,
// the dodge button and the spell buttons. A button's place in the last list is the index sent with
// UseSpells, so button 1 casts spell 0 here.
const GamepadLayout kDualShockLayout{"VerticalJoyStickDS",
                                     "HorizontalJoyStickDS",
                                     "JoyStickDeltaXDS",
                                     "JoyStickDeltaYDS",
                                     "PadDSLeftRightDS",
                                     "PadDSUpDownDS",
                                     1,
                                     11,
                                     2,
                                     {1, 0, 3}};
const GamepadLayout kPsFourLayout{"VerticalJoyStickDS",
                                  "HorizontalJoyStickDS",
                                  "GamepadRotationX",
                                  "GamepadRotationY",
                                  "GamepadPadHorizontal",
                                  "GamepadPadVertical",
                                  1,
                                  11,
                                  2,
                                  {1, 0, 3}};
// The sign of -1 flips the pad's vertical axis in ReadPad, so a reading of -1 becomes 1 and uses
// slot 1.
const GamepadLayout kXboxLayout{"VerticalJoyStickDS",
                                "HorizontalJoyStickDS",
                                "GamepadRotationX",
                                "GamepadRotationY",
                                "GamepadPadHorizontal",
                                "GamepadPadVertical",
                                -1,
                                9,
                                1,
                                {0, 2, 3}};
}  // namespace

DualShokFourInputSystem::DualShokFourInputSystem() : GamepadInputSystem(kDualShockLayout) {}
PsFourInputSystem::PsFourInputSystem() : GamepadInputSystem(kPsFourLayout) {}
XboxInputSystem::XboxInputSystem() : GamepadInputSystem(kXboxLayout) {}

void GamepadInputSystem::RebuildSettings() {
  if (!PlayerEntity::LocalConfig) return;
  // A stored 0.25 gives 4 here and 2 for the vertical speed, the same as the defaults kept when
  // there is no config.
  XCameraRotationSpeed = PlayerEntity::LocalConfig->XCameraRotationSpeed * 16;
  YCameraRotationSpeed = PlayerEntity::LocalConfig->YCameraRotationSpeed * 8;
}

void GamepadInputSystem::SetCameraSpeed(float xValue, float yValue) {
  XCameraRotationSpeed = xValue;
  YCameraRotationSpeed = yValue;
}

float GamepadInputSystem::ClampSecondValue(float sval) const {
  if (sval < walkTreshHold) return 0;
  if (sval < runtTreshHold) return applyWalk;
  if (sval > runtTreshHold) return applyRun;
  return sval;
}

// With a step of 1, (0.9, 0.25) becomes (1, 0.25), or (1, 0.5) when CustomBool snaps the minor
// axis. On a tie the second component is the one given the full step.
void GamepadInputSystem::ClampOneValue(float maxClamped, engine::Vec2& deltas) {
  float f = deltas.x, s = deltas.y;
  Xplus = f > 0;
  Yplus = s > 0;
  float af = std::abs(f), as = std::abs(s);
  if (af > as) {
    float m = CustomBool ? ClampSecondValue(as) : as;
    deltas = {SignOf(f) * maxClamped, SignOf(s) * engine::Clamp(m, -maxClamped, maxClamped)};
  } else {
    float m = CustomBool ? ClampSecondValue(af) : af;
    deltas = {SignOf(f) * engine::Clamp(m, -maxClamped, maxClamped), SignOf(s) * maxClamped};
  }
}

// The larger axis picks the step: 0.05 sends nothing but zeros, 0.2 becomes 0.5 and 0.6 becomes 1.
// Exactly runtTreshHold matches no branch, so the raw value goes out. calcDelta is changed in
// place and must be refilled before each call.
void GamepadInputSystem::RebuildDelta() {
  if (absDeltas.x < walkTreshHold && absDeltas.y < walkTreshHold) {
    calcDelta = {0, 0};
  } else if (absDeltas.x < runtTreshHold && absDeltas.y < runtTreshHold) {
    ClampOneValue(applyWalk, calcDelta);
  } else if (absDeltas.x > runtTreshHold || absDeltas.y > runtTreshHold) {
    ClampOneValue(applyRun, calcDelta);
  }
  DeltaPosition.Raise(calcDelta.x, calcDelta.y);
}

void GamepadInputSystem::Execute() {
  bool dialogue = UISingleton::DialogueActived, loot = UISingleton::PickUpActived;
  // One press serves one purpose, with dialogue ahead of loot and loot ahead of interaction.
  // Returning keeps the same press from also starting a chord.
  if ((dialogue || loot || UISingleton::AvailInteractive) && Input::GetKeyDown(JoystickButton(kContextButton))) {
    if (dialogue) {
      SkipDialogue.Raise();
    } else if (loot) {
      PickUp.Raise();
    } else {
      InteractiveUsedFoD.Raise();
    }
    return;
  }
  // diffSpam is kept while the window is inactive, so a stick let go meanwhile still gets its zero
  // move sent when reading resumes.
  if (!UISingleton::GameWindowActived) return;
  if (!ReadMoveAndChord()) return;
  ReadLockAndCamera();
  ReadButtons();
  if (!ReadPad()) return;
  for (int i = 0; i < 3; ++i)
    if (Input::GetKeyDown(JoystickButton(layout_.spellButtons[i]))) UseSpells.Raise(i);
}

bool GamepadInputSystem::ReadMoveAndChord() {
  float vertical = Input::GetAxis(layout_.moveVertical), horizontal = Input::GetAxis(layout_.moveHorizontal);
  if (vertical != 0 || horizontal != 0) {
    diffSpam = 1;
    calcDelta = {vertical, horizontal};
    absDeltas = {std::abs(vertical), std::abs(horizontal)};
    RebuildDelta();
  } else if (diffSpam == 1) {
    diffSpam = 0;
    calcDelta = absDeltas = {0, 0};
    Sprint.Raise(false);
    RebuildDelta();
  }
  if (UISingleton::DialogueActived || UISingleton::PickUpActived) return true;
  float camH = Input::GetAxis(layout_.cameraHorizontal), camV = Input::GetAxis(layout_.cameraVertical);
  // A chord is armed again by a fresh press of the context button or by centring the camera stick,
  // so one push can't cycle through several items.
  if (Input::GetKeyDown(JoystickButton(kContextButton)) || (camH == 0 && camV == 0)) swapped = false;
  if (swapped || !Input::GetKey(JoystickButton(kContextButton))) return true;
  if (camH <= -0.5f || camH >= 0.5f) {
    ChangeSpells.Raise();
  } else if (camV >= 0.5f) {
    WantSwapWeapon.Raise();
  } else if (camV <= -0.5f) {
    ChangeConsume.Raise();
  } else {
    return true;
  }
  swapped = true;
  // Ends the frame so that the chord doesn't also trigger buttons, pad or spells. While it stays
  // held, later frames return true above and read those as usual.
  return false;
}

void GamepadInputSystem::ReadLockAndCamera() {
  if (Input::GetKeyDown(JoystickButton(layout_.lockButton))) {
    LockTarget.Raise();
    // The lock state is read after the event is raised, so a press that leaves no target locked
    // calls SetForwardPosition.
    if (!LocalPlayerTargetLocked()) CameraProccesor::Current()->SetForwardPosition();
  }
  float camH = Input::GetAxis(layout_.cameraHorizontal), camV = Input::GetAxis(layout_.cameraVertical);
  if (LocalPlayerTargetLocked()) {
    // The stick must return to exactly 0 before it can switch again, so one flick moves one target
    // over.
    if (camH == 0) {
      swappedtarget = false;
    } else if (!swappedtarget) {
      if (camH < -0.5f) {
        CameraProccesor::Current()->TrySelectSide(-1);
        swappedtarget = true;
      } else if (camH > 0.5f) {
        CameraProccesor::Current()->TrySelectSide(1);
        swappedtarget = true;
      }
    }
    return;
  }
  swappedtarget = false;
  // While the context button is held the camera stick belongs to the chords and must not turn the
  // view.
  if (!Input::GetKey(JoystickButton(kContextButton)) && (camH != 0 || camV != 0))
    CameraProccesor::Current()->SetDeltaForRotation(camH * XCameraRotationSpeed, camV * YCameraRotationSpeed);
}

void GamepadInputSystem::ReadButtons() {
  if (Input::GetKeyDown(JoystickButton(kAttackButton))) SendAttackEvent.Raise();
  if (Input::GetKeyDown(JoystickButton(layout_.dodgeButton))) SendDodgeEvent.Raise();
  if (diffSpam != 0) {
    if (Input::GetKeyDown(JoystickButton(kSprintButton))) Sprint.Raise(true);
    if (Input::GetKeyUp(JoystickButton(kSprintButton))) Sprint.Raise(false);
  }
  if (Input::GetKeyDown(JoystickButton(kBlockButton))) BlockShield.Raise();
}

bool GamepadInputSystem::ReadPad() {
  float padH = Input::GetAxis(layout_.padHorizontal), padV = Input::GetAxis(layout_.padVertical) * layout_.slotOneSign;
  // A held pad uses one item only. Returning true while it is held still lets the spell buttons be
  // read.
  if (consumeUsed) {
    if (padH != 0 || padV != 0) return true;
    consumeUsed = false;
  }
  int slot = -1;
  // The order settles diagonals: left wins over both vertical directions, but positive padV wins
  // over right, so (1, 1) uses slot 1.
  if (padH < 0) {
    slot = 0;
  } else if (padV > 0) {
    slot = 1;
  } else if (padH > 0) {
    slot = 2;
  } else if (padV < 0) {
    slot = 3;
  }
  if (slot < 0) return true;
  UseConsume.Raise(slot);
  consumeUsed = true;
  return false;
}

void JoystickInputSystem::ReApplyingRotateSpeed(float xValue, float yValue) {
  XCameraRotationSpeed = xValue;
  YCameraRotationSpeed = yValue;
}

void JoystickInputSystem::Execute() {
  DeltaPosition.Raise(Input::GetAxis("VerticalJoyStick"), Input::GetAxis("HorizontalJoyStick"));
  CameraProccesor::Current()->SetDeltaForRotation(Input::GetAxis("JoyStickDeltaX") * XCameraRotationSpeed,
                                                  Input::GetAxis("JoyStickDeltaY") * YCameraRotationSpeed);
  if (Input::GetKeyDown(JoystickButton(9))) LockTarget.Raise();
  constexpr int kDodgeSprint = 1;
  if (Input::GetKeyDown(JoystickButton(kDodgeSprint))) {
    pressDodge = true;
    // Opens the tap window that tells a dodge from a sprint: released after 0.2 seconds, about 0.1
    // is left and the release dodges; held for 0.5, the window has run out and sprint is raised
    // instead.
    tickabuse = kTapSeconds;
  }
  if (Input::GetKey(JoystickButton(kDodgeSprint))) {
    if (tickabuse > 0) tickabuse -= engine::Time::DeltaTime();
    if (tickabuse < 0 && pressDodge) Sprint.Raise(true);
  }
  if (Input::GetKeyUp(JoystickButton(kDodgeSprint))) {
    Sprint.Raise(false);
    if (tickabuse > 0) SendDodgeEvent.Raise();
    pressDodge = false;
  }
  if (Input::GetKeyDown(JoystickButton(5))) SendAttackEvent.Raise();
}

void KeyboardInputSystem::Execute() {
  float vertical = Input::GetAxis("Vertical"), horizontal = Input::GetAxis("Horizontal");
  if (vertical != 0 || horizontal != 0) {
    diffSpam = 1;
    // Half strength matches the walk step of the gamepads. Caps Lock is read further down, so a
    // toggle takes effect on the next frame.
    float factor = walking ? 0.5f : 1.0f;
    DeltaPosition.Raise(vertical * factor, horizontal * factor);
  } else if (diffSpam == 1) {
    diffSpam = 0;
    DeltaPosition.Raise(0, 0);
    Sprint.Raise(false);
  }
  if (Input::GetKeyDown(engine::KeyCode::CapsLock)) walking = !walking;
  if (Input::GetKeyDown(engine::KeyCode::Tab)) WantSwapWeapon.Raise();
  if (Input::GetKeyDown(engine::KeyCode::Q) || Input::GetMouseButtonDown(2)) LockTarget.Raise();
  if (Input::GetKeyDown(engine::KeyCode::Space)) SendDodgeEvent.Raise();
  // Shift counts only while moving. Letting go of the movement keys has already raised
  // Sprint(false) above, so a later Shift release isn't needed.
  if (diffSpam == 0) return;
  if (Input::GetKeyDown(engine::KeyCode::LeftShift)) Sprint.Raise(true);
  if (Input::GetKeyUp(engine::KeyCode::LeftShift)) Sprint.Raise(false);
}

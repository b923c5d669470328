#pragma once
#include <array>

#include "engine/core/math.hpp"
#include "game/motion/input/input_sys.hpp"

/// What the members of the gamepad family read: their named axes and their button numbers (joystick button N is key
/// code 350 + N of the first joystick).
struct GamepadLayout {
  const char* moveVertical;
  const char* moveHorizontal;
  const char* cameraHorizontal;
  const char* cameraVertical;
  const char* padHorizontal;
  const char* padVertical;
  /// The sign of the pad's vertical axis that uses quick-bar slot 1; the other sign uses slot 3.
  float slotOneSign;
  int lockButton;
  int dodgeButton;
  std::array<int, 3> spellButtons;
};

/// The gamepad layouts. The context and chord button is 7, attack 5, sprint 6 and block 4 on all of them. The move
/// stick is quantised to walk and run steps; the camera stick turns the camera or, while locked on, switches targets.
class GamepadInputSystem : public InputSys {
 public:
  static constexpr int kContextButton = 7;
  static constexpr int kAttackButton = 5;
  static constexpr int kSprintButton = 6;
  static constexpr int kBlockButton = 4;

  explicit GamepadInputSystem(const GamepadLayout& layout) : layout_(layout) {}

  float XCameraRotationSpeed = 4;
  float YCameraRotationSpeed = 2;
  /// 1 while the move stick is off centre, 0 once its release has been sent.
  float diffSpam = 0;
  /// The move value to send, (forward, side).
  engine::Vec2 calcDelta{0};
  /// The absolute values of the raw move stick, (forward, side).
  engine::Vec2 absDeltas{0};
  bool Xplus = false;
  bool Yplus = false;
  const float walkTreshHold = 0.1f;
  const float runtTreshHold = 0.33f;
  const float applyWalk = 0.5f;
  const float applyRun = 1;
  bool swapped = false;
  bool consumeUsed = false;
  bool swappedtarget = false;

  void Execute() override;
  /// The camera speeds of the stored settings, scaled for a stick.
  void RebuildSettings() override;
  void SetCameraSpeed(float xValue, float yValue);

  /// Quantises `calcDelta` and raises `DeltaPosition` with it.
  void RebuildDelta();
  /// The dominant axis gets the full step `maxClamped`; the minor one keeps its magnitude (snapped while locked on).
  void ClampOneValue(float maxClamped, engine::Vec2& deltas);
  /// 0 below the walk threshold, 0.5 below the run threshold, 1 above it; exactly the threshold stays.
  float ClampSecondValue(float sval) const;

 private:
  /// Steps of one frame after the context button and the HUD check; false ends the frame's reading.
  bool ReadMoveAndChord();
  void ReadLockAndCamera();
  void ReadButtons();
  bool ReadPad();

  GamepadLayout layout_;
};

/// Controller type 1.
class DualShokFourInputSystem : public GamepadInputSystem {
 public:
  DualShokFourInputSystem();
};

/// Controller type 2.
class PsFourInputSystem : public GamepadInputSystem {
 public:
  PsFourInputSystem();
};

/// Controller type 3; the keys of a desk drive it too.
class XboxInputSystem : public GamepadInputSystem {
 public:
  XboxInputSystem();
};

/// A generic joystick: raw stick values, the camera stick, lock on button 9, dodge on a tap of button 1 and sprint on
/// holding it, attack on button 5. Nothing in the game selects it.
class JoystickInputSystem : public InputSys {
 public:
  static constexpr float kTapSeconds = 0.3f;

  float XCameraRotationSpeed = 4;
  float YCameraRotationSpeed = 2;
  /// Seconds left of the tap window of button 1.
  float tickabuse = 0;
  bool pressDodge = false;

  void Execute() override;
  void ReApplyingRotateSpeed(float xValue, float yValue);
};

/// The keyboard: movement keys, Caps Lock to walk, Tab to swap weapons, Q or the middle mouse button to lock, Space
/// to dodge and Left Shift to sprint. Nothing in the game selects it.
class KeyboardInputSystem : public InputSys {
 public:
  float diffSpam = 0;
  bool walking = false;

  void Execute() override;
};

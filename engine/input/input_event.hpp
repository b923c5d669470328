#pragma once
#include <string>

#include "engine/core/math.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

/// The buttons of a gamepad, by place (the bottom face button is `South`).
enum class GamepadButton {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
/// The axes of a gamepad. Sticks read -1..1 with +x right and +y up; triggers 0..1.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

/// Names as the bindings file writes them: "south", "rightshoulder", "dpadup"...; "leftx", "righttrigger"...
const char* GamepadButtonName(GamepadButton button);
const char* GamepadAxisName(GamepadAxis axis);

/// One thing a player did, as the host's window events and scripted input both deliver it. Positions are pixels of
/// the screen (`Input::SetScreen`) with the origin at the bottom left.
struct InputEvent {
  enum class Kind {
    KeyDown,
    KeyUp,
    /// A finger touched the screen (`finger`, `position`).
    TouchDown,
    TouchMove,
    TouchUp,
    /// The system took the touch away (a gesture, a call): the touch ends as cancelled.
    TouchCancel,
    MouseMove,
    /// `button` 0 left, 1 right, 2 middle, at `position`.
    MouseDown,
    MouseUp,
    /// `delta`: wheel steps, +y away from the player.
    MouseWheel,
    GamepadAdded,
    GamepadRemoved,
    /// `gamepadButton` went down / up.
    GamepadDown,
    GamepadUp,
    /// `gamepadAxis` now reads `value`.
    GamepadMove,
    /// Button `button` of the first joystick went down / up, whatever device it is.
    JoystickDown,
    JoystickUp,
    /// Holds the named axis `axis` at `value` until a `ReleaseAxis` (scripts: "hold this axis").
    HoldAxis,
    ReleaseAxis,
    /// Typed text, UTF-8, in `text`.
    Text,
    /// The window lost the keyboard: everything held is let go.
    ReleaseAll,
  };

  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  int finger = 0;
  int button = 0;
  int gamepad = 0;
  GamepadButton gamepadButton = GamepadButton::South;
  GamepadAxis gamepadAxis = GamepadAxis::LeftX;
  float value = 0;
  Vec2 position{0};
  Vec2 delta{0};
  std::string axis;
  std::string text;
};

}  // namespace engine

#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Key codes. Keys with a character use its ASCII code; mouse buttons and joystick buttons have codes of their own:
/// joystick button N of any joystick is 330 + N, of the first joystick 350 + N (every gamepad, and every key the
/// bindings feed into a button, counts as the first joystick).
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  Keypad0 = 256,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod = 266,
  KeypadDivide = 267,
  KeypadMultiply = 268,
  KeypadMinus = 269,
  KeypadPlus = 270,
  KeypadEnter = 271,
  UpArrow = 273,
  DownArrow = 274,
  RightArrow = 275,
  LeftArrow = 276,
  Insert = 277,
  Home = 278,
  End = 279,
  PageUp = 280,
  PageDown = 281,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  CapsLock = 301,
  RightShift = 303,
  LeftShift = 304,
  RightControl = 305,
  LeftControl = 306,
  RightAlt = 307,
  LeftAlt = 308,
  /// Left, right and middle mouse buttons, then two more.
  Mouse0 = 323,
  Mouse1,
  Mouse2,
  Mouse3,
  Mouse4,
  /// Button N of any joystick: JoystickButton0 + N, N in 0..19.
  JoystickButton0 = 330,
  /// Button N of the first joystick: Joystick1Button0 + N, N in 0..19.
  Joystick1Button0 = 350,
  /// One past the last code.
  Count = 370,
};

/// Buttons a joystick can have.
inline constexpr int kJoystickButtons = 20;

/// The code of the first joystick's button N (350 + N).
constexpr KeyCode JoystickButton(int n) {
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick1Button0) + n);
}
/// The code of mouse button N (0 left, 1 right, 2 middle).
constexpr KeyCode MouseButton(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + n); }

/// A key's name as content files write it: "a", "1", "space", "left shift", "up", "f1", "mouse 0",
/// "joystick button 5" (any joystick, 330 + N), "joystick 1 button 5" (350 + N), "keypad 4". Lower case.
std::string KeyName(KeyCode key);
/// The key a name means (case and surrounding blanks ignored); nothing for an unknown name.
std::optional<KeyCode> KeyFromName(std::string_view name);

}  // namespace engine

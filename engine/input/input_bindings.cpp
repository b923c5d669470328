/*
 * Hands the fields of the bindings structs to a FieldVisitor under the keys the bindings file
 * uses, and turns gamepad enum values into that file's spellings. Renaming a key here changes the
 * file format, not just the code.
 */
#include "engine/input/input_bindings.hpp"

#include "engine/input/input_event.hpp"

namespace engine {

void AxisBinding::Fields(FieldVisitor& v) {
  v("name", name);
  v("type", type);
  v("positive", positive);
  v("negative", negative);
  v("altPositive", altPositive);
  v("altNegative", altNegative);
  v("gravity", gravity);
  v("sensitivity", sensitivity);
  v("deadZone", deadZone);
  v("snap", snap);
  v("invert", invert);
  v("axis", axis);
}

void ButtonBinding::Fields(FieldVisitor& v) {
  v("button", button);
  v("gamepad", gamepad);
  v("keys", keys);
  v("whileAxes", whileAxes);
}

void InputBindings::Fields(FieldVisitor& v) {
  v("axes", axes);
  v("buttons", buttons);
  v("multiTapSeconds", multiTapSeconds);
  v("multiTapPixels", multiTapPixels);
}

const char* GamepadButtonName(GamepadButton button) {
  // Indexed by the enum's value, so the order must match GamepadButton: DPadUp is 11 and picks
  // "dpadup".
  static constexpr const char* kNames[] = {"south",         "east",   "west",      "north",      "back",
                                           "guide",         "start",  "leftstick", "rightstick", "leftshoulder",
                                           "rightshoulder", "dpadup", "dpaddown",  "dpadleft",   "dpadright"};
  auto index = static_cast<int>(button);
  return index >= 0 && index < static_cast<int>(GamepadButton::Count) ? kNames[index] : "";
}

const char* GamepadAxisName(GamepadAxis axis) {
  static constexpr const char* kNames[] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
  auto index = static_cast<int>(axis);
  // Count and values outside the enum give "" instead of reading past the table.
  return index >= 0 && index < static_cast<int>(GamepadAxis::Count) ? kNames[index] : "";
}

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/core/fields.hpp"

namespace engine {

/// One source of a named axis. Several entries may share a name: the axis reads the one with the largest magnitude.
/// A named axis reads -1..1 and rests at exactly 0.
struct AxisBinding {
  std::string name;
  /// "keys": the keys below; "mouse": mouse movement (`axis` "x", "y" or "wheel"); "joystick": a gamepad axis
  /// (`axis` "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger", or "dpadx", "dpady" made from the
  /// pad's buttons).
  std::string type = "keys";
  /// Key names (see `KeyFromName`) pushing the axis to +1 and to -1; "" for none.
  std::string positive, negative, altPositive, altNegative;
  /// Units per second the value falls back to 0 once the keys are let go (keys only).
  float gravity = 3;
  /// Units per second the value moves toward its target while a key is held (keys); the factor on movement
  /// (mouse: per pixel; joystick: on the stick's value).
  float sensitivity = 3;
  /// Joystick readings of this magnitude or less count as 0; the rest is rescaled to reach 1 (joystick only).
  float deadZone = 0.001f;
  /// Jumps to 0 first when the opposite key is pressed (keys only).
  bool snap = false;
  bool invert = false;
  std::string axis;

  void Fields(FieldVisitor& v);
};

/// One button of the first joystick (key code 350 + `button`), fed by a gamepad button and by keys.
struct ButtonBinding {
  /// 0..19.
  int button = 0;
  /// The gamepad button's name ("south", "rightshoulder", ...), "" for none.
  std::string gamepad;
  /// Names of keys and mouse buttons that press it as well.
  std::vector<std::string> keys;
  /// When given, the keys press the button only while one of these named axes reads non-zero: a key held before
  /// the move began goes down once the move begins (sprint), and up when it stops.
  std::vector<std::string> whileAxes;

  void Fields(FieldVisitor& v);
};

/// The bindings file, content/input/bindings.json.
struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
  /// A new touch within this many seconds and `multiTapPixels` of the last one's end counts as its next tap.
  float multiTapSeconds = 0.3f;
  float multiTapPixels = 40;

  void Fields(FieldVisitor& v);
};

}  // namespace engine

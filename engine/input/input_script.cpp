/*
 * Builds a list of input events, each stamped with the frame it is due. At moves a cursor, Add
 * stamps the event with it, and the single-event builders fill in an InputEvent and pass it to
 * Add. Builders that span several frames save the cursor, move it and put it back, so a chain goes
 * on from where it stood. Steps stay in the order they were added, which need not be frame order.
 */
#include "engine/input/input_script.hpp"

#include <algorithm>

namespace engine {
// Negative frames become 0, which also covers Then with a negative count that reaches back past
// the start.
InputScript& InputScript::At(int frame) {
  cursor_ = frame < 0 ? 0 : frame;
  return *this;
}

InputScript& InputScript::Add(InputEvent event) {
  steps_.push_back({cursor_, std::move(event)});
  return *this;
}

InputScript& InputScript::KeyDown(KeyCode key) { return Add({.kind = InputEvent::Kind::KeyDown, .key = key}); }

InputScript& InputScript::KeyUp(KeyCode key) { return Add({.kind = InputEvent::Kind::KeyUp, .key = key}); }

// At(3).Press(key, 5) puts the down at 3 and the up at 8, then returns the cursor to 3. Counts
// below 1 are raised to 1, so the up does not share the down's frame.
InputScript& InputScript::Press(KeyCode key, int frames) {
  int at = cursor_;
  KeyDown(key);
  At(at + std::max(frames, 1)).KeyUp(key);
  return At(at);
}

InputScript& InputScript::JoystickDown(int button) {
  return Add({.kind = InputEvent::Kind::JoystickDown, .button = button});
}

InputScript& InputScript::JoystickUp(int button) {
  return Add({.kind = InputEvent::Kind::JoystickUp, .button = button});
}

InputScript& InputScript::PressJoystick(int button, int frames) {
  int at = cursor_;
  JoystickDown(button);
  At(at + std::max(frames, 1)).JoystickUp(button);
  return At(at);
}

InputScript& InputScript::HoldAxis(std::string name, float value) {
  return Add({.kind = InputEvent::Kind::HoldAxis, .value = value, .axis = std::move(name)});
}

InputScript& InputScript::ReleaseAxis(std::string name) {
  return Add({.kind = InputEvent::Kind::ReleaseAxis, .axis = std::move(name)});
}

InputScript& InputScript::MoveGamepadAxis(GamepadAxis axis, float value) {
  return Add({.kind = InputEvent::Kind::GamepadMove, .gamepadAxis = axis, .value = value});
}

InputScript& InputScript::TouchDown(int finger, Vec2 position) {
  return Add({.kind = InputEvent::Kind::TouchDown, .finger = finger, .position = position});
}

InputScript& InputScript::TouchMove(int finger, Vec2 position) {
  return Add({.kind = InputEvent::Kind::TouchMove, .finger = finger, .position = position});
}

InputScript& InputScript::TouchUp(int finger, Vec2 position) {
  return Add({.kind = InputEvent::Kind::TouchUp, .finger = finger, .position = position});
}

InputScript& InputScript::Tap(int frame, Vec2 position, int finger) {
  int at = cursor_;
  At(frame).TouchDown(finger, position);
  At(frame + 1).TouchUp(finger, position);
  return At(at);
}

InputScript& InputScript::Drag(int frame, Vec2 from, Vec2 to, int frames, int finger) {
  int at = cursor_;
  frames = std::max(frames, 1);
  At(frame).TouchDown(finger, from);
  // Starts at 1 because the touch down already reports `from`. A drag at frame 10 from x 0 to x
  // 100 in 4 frames moves to 25, 50, 75 and 100 on frames 11 to 14 and lifts on 15.
  for (int i = 1; i <= frames; ++i)
    At(frame + i).TouchMove(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
  At(frame + frames + 1).TouchUp(finger, to);
  return At(at);
}

InputScript& InputScript::MouseMove(Vec2 position) {
  return Add({.kind = InputEvent::Kind::MouseMove, .position = position});
}

InputScript& InputScript::MouseDown(int button, Vec2 position) {
  return Add({.kind = InputEvent::Kind::MouseDown, .button = button, .position = position});
}

InputScript& InputScript::MouseUp(int button, Vec2 position) {
  return Add({.kind = InputEvent::Kind::MouseUp, .button = button, .position = position});
}

InputScript& InputScript::Click(int frame, Vec2 position) {
  int at = cursor_;
  // The move comes first, so the pointer is already at the position when the button goes down.
  At(frame).MouseMove(position).MouseDown(0, position);
  At(frame + 1).MouseUp(0, position);
  return At(at);
}

InputScript& InputScript::Scroll(Vec2 delta) { return Add({.kind = InputEvent::Kind::MouseWheel, .delta = delta}); }

InputScript& InputScript::Type(std::string text) {
  return Add({.kind = InputEvent::Kind::Text, .text = std::move(text)});
}

int InputScript::LastFrame() const {
  int last = -1;
  // Looks at all steps because they may be out of frame order; an empty script gives -1.
  for (const Step& step : steps_) last = std::max(last, step.frame);
  return last;
}

}  // namespace engine

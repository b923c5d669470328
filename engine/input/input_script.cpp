#include "engine/input/input_script.hpp"

#include <algorithm>

namespace engine {
namespace {

InputEvent Make(InputEvent::Kind kind) {
  InputEvent event;
  event.kind = kind;
  return event;
}

}  // namespace

InputScript& InputScript::At(int frame) {
  cursor_ = frame < 0 ? 0 : frame;
  return *this;
}

InputScript& InputScript::Add(InputEvent event) {
  steps_.push_back({cursor_, std::move(event)});
  return *this;
}

InputScript& InputScript::KeyDown(KeyCode key) {
  auto event = Make(InputEvent::Kind::KeyDown);
  event.key = key;
  return Add(event);
}

InputScript& InputScript::KeyUp(KeyCode key) {
  auto event = Make(InputEvent::Kind::KeyUp);
  event.key = key;
  return Add(event);
}

InputScript& InputScript::Press(KeyCode key, int frames) {
  int at = cursor_;
  KeyDown(key);
  At(at + std::max(frames, 1)).KeyUp(key);
  return At(at);
}

InputScript& InputScript::JoystickDown(int button) {
  auto event = Make(InputEvent::Kind::JoystickDown);
  event.button = button;
  return Add(event);
}

InputScript& InputScript::JoystickUp(int button) {
  auto event = Make(InputEvent::Kind::JoystickUp);
  event.button = button;
  return Add(event);
}

InputScript& InputScript::PressJoystick(int button, int frames) {
  int at = cursor_;
  JoystickDown(button);
  At(at + std::max(frames, 1)).JoystickUp(button);
  return At(at);
}

InputScript& InputScript::HoldAxis(std::string name, float value) {
  auto event = Make(InputEvent::Kind::HoldAxis);
  event.axis = std::move(name);
  event.value = value;
  return Add(event);
}

InputScript& InputScript::ReleaseAxis(std::string name) {
  auto event = Make(InputEvent::Kind::ReleaseAxis);
  event.axis = std::move(name);
  return Add(event);
}

InputScript& InputScript::MoveGamepadAxis(GamepadAxis axis, float value) {
  auto event = Make(InputEvent::Kind::GamepadMove);
  event.gamepadAxis = axis;
  event.value = value;
  return Add(event);
}

InputScript& InputScript::TouchDown(int finger, Vec2 position) {
  auto event = Make(InputEvent::Kind::TouchDown);
  event.finger = finger;
  event.position = position;
  return Add(event);
}

InputScript& InputScript::TouchMove(int finger, Vec2 position) {
  auto event = Make(InputEvent::Kind::TouchMove);
  event.finger = finger;
  event.position = position;
  return Add(event);
}

InputScript& InputScript::TouchUp(int finger, Vec2 position) {
  auto event = Make(InputEvent::Kind::TouchUp);
  event.finger = finger;
  event.position = position;
  return Add(event);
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
  for (int i = 1; i <= frames; ++i)
    At(frame + i).TouchMove(finger, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
  At(frame + frames + 1).TouchUp(finger, to);
  return At(at);
}

InputScript& InputScript::MouseMove(Vec2 position) {
  auto event = Make(InputEvent::Kind::MouseMove);
  event.position = position;
  return Add(event);
}

InputScript& InputScript::MouseDown(int button, Vec2 position) {
  auto event = Make(InputEvent::Kind::MouseDown);
  event.button = button;
  event.position = position;
  return Add(event);
}

InputScript& InputScript::MouseUp(int button, Vec2 position) {
  auto event = Make(InputEvent::Kind::MouseUp);
  event.button = button;
  event.position = position;
  return Add(event);
}

InputScript& InputScript::Click(int frame, Vec2 position) {
  int at = cursor_;
  At(frame).MouseMove(position).MouseDown(0, position);
  At(frame + 1).MouseUp(0, position);
  return At(at);
}

InputScript& InputScript::Scroll(Vec2 delta) {
  auto event = Make(InputEvent::Kind::MouseWheel);
  event.delta = delta;
  return Add(event);
}

InputScript& InputScript::Type(std::string text) {
  auto event = Make(InputEvent::Kind::Text);
  event.text = std::move(text);
  return Add(event);
}

int InputScript::LastFrame() const {
  int last = -1;
  for (const Step& step : steps_) last = std::max(last, step.frame);
  return last;
}

}  // namespace engine

#pragma once
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"

namespace engine {

/// Input played as a player would give it, frame by frame: each event is delivered at the refresh of its frame
/// (frame 0 is the first refresh after `Input::Play`), through the same path as the window's events. Journeys press,
/// touch and hold through it. Frames are counted from the start of the script; builders return the script.
///
///     InputScript script;
///     script.At(0).KeyDown(KeyCode::W).At(30).KeyDown(KeyCode::LeftShift).At(90).KeyUp(KeyCode::W);
///     script.Tap(100, {960, 540});
///     Input::Play(script);
class InputScript {
 public:
  struct Step {
    int frame = 0;
    InputEvent event;
  };

  /// Sets the frame that the following events without a frame of their own go to.
  InputScript& At(int frame);
  InputScript& Then(int frames) { return At(cursor_ + frames); }
  InputScript& Add(InputEvent event);

  InputScript& KeyDown(KeyCode key);
  InputScript& KeyUp(KeyCode key);
  /// Down now, up `frames` later.
  InputScript& Press(KeyCode key, int frames = 1);
  InputScript& JoystickDown(int button);
  InputScript& JoystickUp(int button);
  /// Joystick button down now, up `frames` later.
  InputScript& PressJoystick(int button, int frames = 1);
  InputScript& HoldAxis(std::string name, float value);
  InputScript& ReleaseAxis(std::string name);
  InputScript& MoveGamepadAxis(GamepadAxis axis, float value);

  InputScript& TouchDown(int finger, Vec2 position);
  InputScript& TouchMove(int finger, Vec2 position);
  InputScript& TouchUp(int finger, Vec2 position);
  /// A touch at `frame` that lifts one frame later.
  InputScript& Tap(int frame, Vec2 position, int finger = 0);
  /// A finger pressed at `from`, moved in `frames` even steps to `to`, and lifted one frame after.
  InputScript& Drag(int frame, Vec2 from, Vec2 to, int frames, int finger = 0);

  InputScript& MouseMove(Vec2 position);
  InputScript& MouseDown(int button, Vec2 position);
  InputScript& MouseUp(int button, Vec2 position);
  /// A left click at `frame`; two of them `frames` apart make a double click.
  InputScript& Click(int frame, Vec2 position);
  InputScript& Scroll(Vec2 delta);
  InputScript& Type(std::string text);

  const std::vector<Step>& Steps() const { return steps_; }
  /// The last frame that has an event.
  int LastFrame() const;

 private:
  int cursor_ = 0;
  std::vector<Step> steps_;
};

}  // namespace engine

#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/input_bindings.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/key_code.hpp"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen (or the mouse's left button, as one more finger) during the current frame.
struct Touch {
  /// Stays the same from the touch's beginning to its end.
  int fingerId = 0;
  /// Pixels, origin at the bottom left.
  Vec2 position{0};
  /// Where the touch began.
  Vec2 rawPosition{0};
  /// Movement since the last frame, pixels.
  Vec2 deltaPosition{0};
  /// Seconds since the last change of the touch.
  float deltaTime = 0;
  /// 1 for a single tap, 2 for the second tap of a double tap, and so on.
  int tapCount = 1;
  /// Began in its first frame, Moved or Stationary while held, Ended (or Canceled) in the frame after it was let go;
  /// then it leaves the list. A touch that begins and ends between two frames is seen as Began, then Ended.
  TouchPhase phase = TouchPhase::Began;
  /// The mouse playing a finger.
  bool isMouse = false;
};

class InputScript;

/// What the player is doing, as of the current frame: keys, named axes, the mouse, touches and typed text. The host
/// passes its window events to `HandleEvent` (or `Push`); `Install` reads the bindings and refreshes the state once a
/// frame in `Stage::Input`, so every frame call sees the same picture. Main thread only.
class Input {
 public:
  /// The finger id of the mouse's touch.
  static constexpr int kMouseFinger = -1;
  /// Where the bindings live.
  static constexpr const char* kBindingsPath = "input/bindings.json";

  /// Reads the bindings file (errors, naming the file and the place, are logged; the game goes on without them) and
  /// registers the per-frame refresh. The host calls it once.
  static void Install();
  /// Reads a bindings file by content path; false, with the errors logged, when it is missing or malformed.
  static bool LoadBindings(std::string_view path = kBindingsPath);
  /// Reads bindings from text; false with every problem in `errors` (one per line).
  static bool ParseBindings(std::string_view text, std::string_view file, std::string* errors);
  static void SetBindings(InputBindings bindings);
  static const InputBindings& Bindings();

  /// Takes one SDL event (an `SDL_Event*`); events that are not input are ignored.
  static void HandleEvent(const void* sdlEvent);
  /// Takes one event; it counts from the next refresh on.
  static void Push(const InputEvent& event);
  /// The screen that positions are given on: the resolution the game draws at, in pixels. Window positions are
  /// scaled from the window's size to it, so high-density displays and lowered resolutions need nothing more. Until
  /// it is set, the window's own drawable pixels. The host sets it whenever the resolution changes.
  static void SetScreen(int width, int height);
  /// The screen as set (0 x 0 until then).
  static IVec2 ScreenSize();
  /// Starts a new frame of input with the events pushed since the last one; the installed hook calls it with the
  /// unscaled frame time.
  static void Update(float seconds);

  // Keys (keyboard keys, mouse buttons and joystick buttons).
  /// Held now.
  static bool GetKey(KeyCode key);
  /// Went down since the last frame.
  static bool GetKeyDown(KeyCode key);
  /// Went up since the last frame.
  static bool GetKeyUp(KeyCode key);
  static bool AnyKey();

  // Named axes.
  /// The axis's value, smoothed by its bindings: -1..1 from keys and sticks, the movement times the sensitivity from
  /// the mouse; exactly 0 at rest. An unknown name reads 0 and is logged as an error once.
  static float GetAxis(std::string_view name);
  /// The same without smoothing: keys give -1, 0 or 1.
  static float GetAxisRaw(std::string_view name);
  static bool HasAxis(std::string_view name);

  // The mouse.
  /// Pixels, origin at the bottom left.
  static Vec2 MousePosition();
  /// Movement since the last frame, pixels.
  static Vec2 MouseDelta();
  /// Wheel steps since the last frame; +y scrolls away from the player.
  static Vec2 MouseScrollDelta();
  static bool GetMouseButton(int button) { return GetKey(MouseButton(button)); }
  static bool GetMouseButtonDown(int button) { return GetKeyDown(MouseButton(button)); }
  static bool GetMouseButtonUp(int button) { return GetKeyUp(MouseButton(button)); }
  /// The mouse's left button also appears among the touches (on by default), so widgets treat it as one finger.
  static bool MouseAsTouch();
  static void SetMouseAsTouch(bool on);

  // Touches.
  static int TouchCount();
  /// Touch `index` of this frame (0 <= index < TouchCount()).
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& Touches();
  /// The touch with that finger id in this frame, or null; valid until the next refresh.
  static const Touch* FindTouch(int fingerId);
  /// True when the machine has a touch screen. False at a desk, where the game must offer a gamepad layout driven
  /// by keys (the host stores that choice at the first start).
  static bool TouchSupported();
  static void SetTouchSupported(bool supported);
  /// Asks the window system (SDL, initialised for video) whether a touch screen is attached, and remembers it.
  static bool ProbeTouchScreen();

  // Text.
  /// What was typed since the last frame, UTF-8.
  static const std::string& TypedText();
  /// While a text field has focus, keys still reach `GetKey` and `TypedText` but no longer feed the named axes and
  /// joystick buttons, so typing does not move or fight.
  static void SetTextFocus(bool focused);
  static bool TextFocus();

  // Gamepads.
  static int GamepadCount();

  /// Runs a script of input events, frame by frame from the next refresh (`InputScript`). Replaces a running one.
  static void Play(const InputScript& script);
  /// True while a script still has events to deliver.
  static bool ScriptRunning();

  /// Lets go of everything: keys, buttons, touches, held axes, scripts (tests, and a lost window focus).
  static void Reset();
};

}  // namespace engine

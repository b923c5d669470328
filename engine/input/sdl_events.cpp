// The window system's side of input: SDL events become input events.
#include <SDL.h>

#include <map>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_detail.hpp"

namespace engine {
namespace {

constexpr float kStickRange = 32767.0f;

// Gives nothing for keys it does not map, and HandleEvent then drops the event. The ranges rely on
// both enums numbering F1 to F12 and keypad 1 to 9 without gaps: SDLK_F5 becomes 282 + 4 = 286.
std::optional<KeyCode> KeyOf(SDL_Keycode key) {
  // Keys with a character share its code.
  if ((key >= 8 && key <= 13) || key == SDLK_ESCAPE || (key >= 32 && key <= 126) || key == SDLK_DELETE) {
    // KeyCode has only lower-case letters, so 'A' (65) is moved to 'a' (97).
    if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
    return static_cast<KeyCode>(key);
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + key - SDLK_KP_1);
  switch (key) {
    // SDL numbers keypad 0 after keypad 9, so it cannot join the range above.
    case SDLK_KP_0: return KeyCode::Keypad0;
    case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
    case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
    case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
    case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
    case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
    case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_CAPSLOCK: return KeyCode::CapsLock;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_LALT: return KeyCode::LeftAlt;
    default: return std::nullopt;
  }
}

// Buttons without a GamepadButton of their own, such as paddles, give nothing, and HandleEvent
// drops their events.
std::optional<GamepadButton> PadButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::South;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::East;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::West;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return std::nullopt;
  }
}

std::optional<GamepadAxis> PadAxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

/// The screen positions are given on: as set, or else the window's drawable pixels.
Vec2 ScreenOf(SDL_Window* window) {
  IVec2 screen = Input::ScreenSize();
  if (screen.x > 0 && screen.y > 0) return Vec2(screen);
  int w = 0, h = 0;
  if (window) SDL_GL_GetDrawableSize(window, &w, &h);
  // Falls back to the window's size in points when no drawable size is to be had. The result is at
  // least 1 x 1, even without a window, so FromWindow does not divide by zero.
  if (window && (w <= 0 || h <= 0)) SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

/// A window position (points, origin top left) on the screen (pixels, origin bottom left). Without a window the
/// position is taken as the screen's own.
Vec2 FromWindow(Uint32 windowId, float x, float y) {
  SDL_Window* window = windowId ? SDL_GetWindowFromID(windowId) : nullptr;
  Vec2 screen = ScreenOf(window);
  Vec2 points = screen;
  if (window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && h > 0) points = {static_cast<float>(w), static_cast<float>(h)};
  }
  // Scales points to pixels and flips y. With an 800 x 600 window on a 1600 x 1200 screen, (200,
  // 150) becomes (400, 1200 - 300) = (400, 900). Without a window `points` equals `screen`, so
  // only the flip is left.
  return {x * screen.x / points.x, screen.y - y * screen.y / points.y};
}

/// Touch screens report 0..1 of the window, origin top left.
Vec2 FromTouchScreen(Uint32 windowId, float x, float y) {
  Vec2 screen = ScreenOf(windowId ? SDL_GetWindowFromID(windowId) : nullptr);
  return {x * screen.x, (1 - y) * screen.y};
}

// Maps the system's finger id to its small number. FingerOf adds entries and HandleEvent removes
// them when the finger lifts.
std::map<SDL_FingerID, int>& Fingers() {
  static std::map<SDL_FingerID, int> fingers;
  return fingers;
}

/// Small finger numbers for the system's large ones, kept while the finger is down; the lowest free one is taken.
int FingerOf(SDL_FingerID finger) {
  auto& fingers = Fingers();
  if (auto found = fingers.find(finger); found != fingers.end()) return found->second;
  int number = 0;
  // Tries 0, 1, 2 and so on, going through the map again for each, since its order follows the ids
  // and not the numbers. With 0 and 2 taken, the new finger gets 1.
  for (bool used = true; used;) {
    used = false;
    for (auto& [id, n] : fingers) used = used || n == number;
    if (used) ++number;
  }
  fingers[finger] = number;
  return number;
}

// Open controllers by instance id. The map owns the handles: HandleEvent adds one when a pad
// connects and closes it when the pad goes.
std::map<SDL_JoystickID, SDL_GameController*>& Controllers() {
  static std::map<SDL_JoystickID, SDL_GameController*> controllers;
  return controllers;
}

}  // namespace

// Translates one SDL event into at most one InputEvent and passes it to Push. Cases with nothing
// to report return early, so nothing half filled reaches Push; a null pointer is ignored.
void Input::HandleEvent(const void* sdlEvent) {
  if (!sdlEvent) return;
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  InputEvent out;
  using Kind = InputEvent::Kind;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat would look like fresh presses of a key that is already held.
      if (e.key.repeat) return;
      auto key = KeyOf(e.key.keysym.sym);
      if (!key) return;
      out.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
      out.key = *key;
      break;
    }
    case SDL_MOUSEMOTION:
      // SDL can make mouse events out of touches; the finger events already report those, so
      // taking both would count one touch twice. The finger case drops the reverse, touches made
      // from the mouse.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      out.kind = Kind::MouseMove;
      out.position = FromWindow(e.motion.windowID, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      // Indexed by SDL's button number, which starts at 1 and has middle before right: SDL's 3
      // (right) becomes 1. Slot 0 only fills the gap, and numbers above 5 are dropped.
      static constexpr int kButtons[] = {-1, 0, 2, 1, 3, 4};  // SDL's left, middle, right, x1, x2
      if (e.button.button >= std::size(kButtons)) return;
      out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
      out.button = kButtons[e.button.button];
      out.position = FromWindow(e.button.windowID, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // With flipped ("natural") scrolling SDL reports the steps negated; this turns them back so
      // +y keeps its meaning.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      out.kind = Kind::MouseWheel;
      out.delta = Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      out.kind = e.type == SDL_FINGERDOWN ? Kind::TouchDown : e.type == SDL_FINGERUP ? Kind::TouchUp : Kind::TouchMove;
      out.finger = FingerOf(e.tfinger.fingerId);
      out.position = FromTouchScreen(e.tfinger.windowID, e.tfinger.x, e.tfinger.y);
      // Must follow FingerOf: erased earlier, the lifting finger could be given another number,
      // and the touch up would not match its touch down.
      if (e.type == SDL_FINGERUP) Fingers().erase(e.tfinger.fingerId);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // SDL sends controller button and axis events only for an opened controller. Here `which` is
      // a device index; the other controller events carry the instance id, so the map and
      // `gamepad` use the id.
      SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
      if (!pad) return;
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      Controllers()[id] = pad;
      Log::Info("Gamepad connected: {}", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "unnamed");
      out.kind = Kind::GamepadAdded;
      out.gamepad = id;
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      if (auto found = Controllers().find(e.cdevice.which); found != Controllers().end()) {
        SDL_GameControllerClose(found->second);
        Controllers().erase(found);
      }
      out.kind = Kind::GamepadRemoved;
      out.gamepad = e.cdevice.which;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      auto button = PadButtonOf(e.cbutton.button);
      if (!button) return;
      out.kind = e.type == SDL_CONTROLLERBUTTONDOWN ? Kind::GamepadDown : Kind::GamepadUp;
      out.gamepad = e.cbutton.which;
      out.gamepadButton = *button;
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      auto axis = PadAxisOf(e.caxis.axis);
      if (!axis) return;
      // The negative end goes to -32768, which divides to just under -1, hence the clamp.
      float value = std::clamp(static_cast<float>(e.caxis.value) / kStickRange, -1.0f, 1.0f);
      // The window system's sticks grow downward; here up is positive.
      if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) value = -value;
      out.kind = Kind::GamepadMove;
      out.gamepad = e.caxis.which;
      out.gamepadAxis = *axis;
      out.value = value;
      break;
    }
    case SDL_TEXTINPUT:
      out.kind = Kind::Text;
      out.text = e.text.text;
      break;
    case SDL_WINDOWEVENT:
      // Keys released while another window has the keyboard send no key up here, so losing focus
      // lets go of everything.
      if (e.window.event != SDL_WINDOWEVENT_FOCUS_LOST) return;
      out.kind = Kind::ReleaseAll;
      break;
    default: return;
  }
  Push(out);
}

bool Input::ProbeTouchScreen() {
  // Touch devices are counted only once SDL's video part runs; before that the answer is no.
  bool touch = SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetNumTouchDevices() > 0;
  SetTouchSupported(touch);
  return touch;
}

void Input::SetTextFocus(bool focused) {
  // An unchanged focus returns here, so text input is not started or stopped twice in a row.
  if (focused == TextFocus()) return;
  input_detail::SetFocusFlag(focused);
  // Without video there is no window system to tell, but the focus has already been recorded by
  // then.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (focused) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace engine

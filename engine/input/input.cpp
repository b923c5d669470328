/*
 * Turns pushed input events into one steady picture per frame, held in a single shared State. Push
 * queues events; Update runs Refresh, which clears the last frame's movement, applies deferred,
 * scripted and queued events in that order, evaluates the axes, feeds keys and pads into joystick
 * buttons, and then works out key edges and touch phases. The getters read what Refresh left.
 * Bindings reach the State through SetBindings alone, which turns names into codes and indices;
 * ParseBindings checks them first.
 */
#include "engine/input/input.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/assets/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/input/input_detail.hpp"
#include "engine/input/input_script.hpp"
#include "engine/scene/loop.hpp"

namespace engine {
namespace {

constexpr int kKeys = static_cast<int>(KeyCode::Count);
constexpr int kPadButtons = static_cast<int>(GamepadButton::Count);
constexpr int kPadAxes = static_cast<int>(GamepadAxis::Count);

enum class Source { Keys, Mouse, Joystick };
// Mouse and joystick sources beyond the gamepad's own axes.
enum MouseAxis { kMouseX, kMouseY, kMouseWheel };
// Numbered just past the pad's real axes: PadAxis sends anything from kPadAxes up to the direction
// buttons, and these numbers must not index Pad::axes.
constexpr int kDPadX = kPadAxes, kDPadY = kPadAxes + 1;

struct Pad {
  std::array<bool, kPadButtons> buttons{};
  std::array<float, kPadAxes> axes{};
};

// One axis binding made ready for use: names are resolved to codes, and `value` carries the
// smoothed position from frame to frame. Inversion is left to AxisValue, so `value` and `raw` are
// stored without it.
struct AxisEntry {
  Source source = Source::Keys;
  std::array<KeyCode, 4> keys{};  // positive, negative, alternative positive, alternative negative
  int axis = 0;
  float gravity = 0, sensitivity = 0, deadZone = 0;
  bool snap = false, invert = false;
  float value = 0, raw = 0;
};

// Adds further ways to press one joystick button: a button on any connected pad, or one of the
// keys. `gamepad` stays -1 when no pad button is bound. When `whileAxes` has names, the keys count
// only while one of those axes is off zero.
struct ButtonFeed {
  int button = 0;
  int gamepad = -1;
  std::vector<KeyCode> keys;
  std::vector<std::string> whileAxes;
};

// A touch plus what Refresh needs to publish it. With `ending` set it stays for the rest of that
// frame, so that readers see Ended or Canceled, and the next Refresh removes it.
struct TouchRecord {
  Touch touch;
  Vec2 frameStart{0};
  bool began = false;
  bool ending = false;
  double changed = 0;
};

struct LastTap {
  // Far in the past, so that under any ordinary time limit the first touch does not count as a
  // second tap.
  double time = -1e9;
  Vec2 position{0};
  int count = 0;
};

struct State {
  InputBindings bindings;
  std::vector<AxisEntry> entries;
  // Positions in `entries`, not pointers, as that vector grows while it is filled. One name may
  // have several entries, such as keys and a stick.
  std::map<std::string, std::vector<int>, std::less<>> axesByName;
  std::vector<ButtonFeed> feeds;
  std::set<std::string, std::less<>> reportedUnknown;

  std::vector<InputEvent> queue;
  // Events that ApplyBatch put off; they lead the next refresh's batch.
  std::vector<InputEvent> deferred;

  // What the events last said, by key code. `held`, `down` and `up` are derived from it late in
  // Refresh, so in the middle of a refresh `raw` can be ahead of them.
  std::array<bool, kKeys> raw{};
  std::array<bool, kJoystickButtons> joystickRaw{};
  std::array<bool, kKeys> held{}, down{}, up{};
  std::map<int, Pad> pads;
  // Values forced by HoldAxis events; they win over the bindings until ReleaseAxis or Reset.
  std::map<std::string, float, std::less<>> heldAxes;

  Vec2 mouse{0}, mouseDelta{0}, wheel{0};
  bool mouseAsTouch = true;
  std::vector<TouchRecord> touches;
  // The published copy of `touches`, rebuilt by each Refresh, so pointers into it last until the
  // next one.
  std::vector<Touch> touchList;
  LastTap lastTap;
  double now = 0;
  float frameSeconds = 0;
  std::string typed;
  bool textFocus = false;
  bool touchSupported = false;
  IVec2 screen{0, 0};

  std::vector<InputScript::Step> script;
  std::size_t scriptNext = 0;
  int scriptFrame = 0;
  bool hooked = false;
};

// Built at the first call, which makes it usable whatever order the statics of other files start
// in.
State& S() {
  // Never freed: others may read input while statics are torn down.
  static auto* state = new State();
  return *state;
}

int Code(KeyCode key) { return static_cast<int>(key); }
// Guards the arrays indexed by key code. 0 is refused too, so a zeroed slot in AxisEntry::keys
// does not read as held.
bool ValidCode(int code) { return code > 0 && code < kKeys; }
// Relies on KeyCode listing the keyboard keys before Mouse0.
bool IsKeyboard(KeyCode key) { return Code(key) > 0 && Code(key) < Code(KeyCode::Mouse0); }

/// A key as the bindings see it: keyboard keys fall silent while a text field has focus.
bool BoundHeld(KeyCode key) {
  // `raw` is read instead of `held`, since `held` still shows the previous frame when the axes and
  // feeds are evaluated.
  auto& s = S();
  if (!ValidCode(Code(key)) || !s.raw[Code(key)]) return false;
  return !(s.textFocus && IsKeyboard(key));
}

// Steps without overshooting: from 0.5 towards 1 by 0.3 gives 0.8, then 1. A step that is zero,
// negative or NaN leaves the value alone, so an axis with gravity 0 keeps its position after its
// keys are let go.
float MoveTowards(float value, float target, float step) {
  if (!(step > 0)) return value;
  if (std::abs(target - value) <= step) return target;
  return value + (target > value ? step : -step);
}

// With several pads the strongest deflection wins and keeps its sign: -0.8 on one beats 0.5 on
// another. Without a pad the result is 0.
float PadAxis(int axis) {
  float best = 0;
  for (auto& entry : S().pads) {
    auto& pad = entry.second;
    float v = 0;
    if (axis < kPadAxes) {
      v = pad.axes[axis];
    } else {
      auto b = [&](GamepadButton button) { return pad.buttons[static_cast<int>(button)] ? 1.0f : 0.0f; };
      v = axis == kDPadX ? b(GamepadButton::DPadRight) - b(GamepadButton::DPadLeft)
                         : b(GamepadButton::DPadUp) - b(GamepadButton::DPadDown);
    }
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return best;
}

void EvaluateAxis(AxisEntry& entry, float seconds) {
  auto& s = S();
  switch (entry.source) {
    case Source::Keys: {
      // Opposite keys cancel out to 0, and a second key for the same side adds nothing.
      float target = (BoundHeld(entry.keys[0]) || BoundHeld(entry.keys[2]) ? 1.0f : 0.0f) -
                     (BoundHeld(entry.keys[1]) || BoundHeld(entry.keys[3]) ? 1.0f : 0.0f);
      entry.raw = target;
      if (target != 0) {
        // Turning round starts from the centre: at -0.6 with the positive key held, the axis drops
        // to 0 and climbs from there in the same frame.
        if (entry.snap && entry.value * target < 0) entry.value = 0;
        entry.value = MoveTowards(entry.value, target, entry.sensitivity * seconds);
      } else {
        entry.value = MoveTowards(entry.value, 0, entry.gravity * seconds);
      }
      break;
    }
    case Source::Mouse: {
      float v = entry.axis == kMouseX ? s.mouseDelta.x : entry.axis == kMouseY ? s.mouseDelta.y : s.wheel.y;
      // The movement is already an amount per frame, so it is not multiplied by the frame time,
      // and it has no upper limit.
      entry.raw = entry.value = v * entry.sensitivity;
      break;
    }
    case Source::Joystick: {
      float v = PadAxis(entry.axis);
      float magnitude = std::abs(v);
      if (!(magnitude > entry.deadZone)) {
        v = 0;
      } else {
        // Stretches what lies beyond the dead zone over the full range, so that leaving it causes
        // no jump: with a dead zone of 0.2 and a sensitivity of 1, -0.6 gives (0.6 - 0.2) / 0.8 =
        // 0.5, returned as -0.5. The test against 1 avoids a division by zero.
        float scaled = entry.deadZone < 1 ? (magnitude - entry.deadZone) / (1 - entry.deadZone) : 1;
        v = std::copysign(std::min(scaled * entry.sensitivity, 1.0f), v);
      }
      entry.raw = entry.value = v;
      break;
    }
  }
}

// A held axis is returned as given, ahead of the bindings and without inversion. Otherwise the
// entry furthest from zero wins, so a resting stick does not mask a pressed key; on a tie the
// entry bound first stays.
float AxisValue(std::string_view name, bool raw) {
  auto& s = S();
  if (auto held = s.heldAxes.find(name); held != s.heldAxes.end()) return held->second;
  auto found = s.axesByName.find(name);
  if (found == s.axesByName.end()) {
    // insert tells whether the name is new, which keeps a call made every frame from filling the
    // log.
    if (s.reportedUnknown.insert(std::string(name)).second) Log::Error("Input axis \"{}\" is not bound", name);
    return 0;
  }
  float best = 0;
  for (int index : found->second) {
    const AxisEntry& entry = s.entries[index];
    float v = raw ? entry.raw : entry.value;
    if (entry.invert) v = -v;
    if (std::abs(v) > std::abs(best)) best = v;
  }
  return best;
}

// Uses the smoothed values, so Refresh must evaluate the axes before the feeds. An axis still
// easing back to zero counts as moving.
bool AnyAxisMoves(const std::vector<std::string>& names) {
  for (const auto& name : names)
    if (AxisValue(name, false) != 0) return true;
  return false;
}

// Events

TouchRecord* FindRecord(int finger) {
  for (auto& record : S().touches)
    if (record.touch.fingerId == finger) return &record;
  return nullptr;
}

void BeginTouch(int finger, Vec2 position, bool isMouse) {
  auto& s = S();
  // A second press of a finger that is already down just moves it; its start point and tap count
  // stay.
  if (TouchRecord* existing = FindRecord(finger)) {
    if (!existing->ending) existing->touch.position = position;
    return;
  }
  TouchRecord record;
  Touch& touch = record.touch;
  touch.fingerId = finger;
  touch.position = touch.rawPosition = position;
  touch.isMouse = isMouse;
  // Measures from the previous release to this press, in frame time. With a limit of 0.3 seconds,
  // a release at 2.0 and a press close by at 2.2 make a second tap, while a press at 2.5 starts
  // again at 1.
  bool again = s.now - s.lastTap.time <= s.bindings.multiTapSeconds &&
               glm::length(position - s.lastTap.position) <= s.bindings.multiTapPixels;
  touch.tapCount = again ? s.lastTap.count + 1 : 1;
  record.frameStart = position;
  record.began = true;
  record.changed = s.now;
  s.touches.push_back(record);
}

void MoveTouch(int finger, Vec2 position) {
  if (TouchRecord* record = FindRecord(finger); record && !record->ending) record->touch.position = position;
}

// Marks the record rather than erasing it, as this frame's list must still show the end. The first
// end wins, and a canceled touch is not remembered as a tap.
void EndTouch(int finger, Vec2 position, bool canceled) {
  auto& s = S();
  TouchRecord* record = FindRecord(finger);
  if (!record || record->ending) return;
  record->touch.position = position;
  record->ending = true;
  record->touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  if (!canceled) s.lastTap = {s.now, position, record->touch.tapCount};
}

void ReleaseMouseTouch() {
  if (FindRecord(Input::kMouseFinger)) EndTouch(Input::kMouseFinger, S().mouse, true);
}

void SetKey(int code, bool held) {
  if (ValidCode(code)) S().raw[code] = held;
}

void Apply(const InputEvent& e) {
  auto& s = S();
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::KeyDown: SetKey(Code(e.key), true); break;
    case Kind::KeyUp: SetKey(Code(e.key), false); break;
    case Kind::MouseMove:
      // Summed over the batch: moves from (10, 10) to (13, 10) and on to (13, 14) give a delta of
      // (3, 4).
      s.mouseDelta += e.position - s.mouse;
      s.mouse = e.position;
      if (s.mouseAsTouch) MoveTouch(Input::kMouseFinger, e.position);
      break;
    case Kind::MouseDown:
    case Kind::MouseUp: {
      bool pressed = e.kind == Kind::MouseDown;
      if (e.button < 0 || e.button > 4) break;
      // A click carries a position of its own, so a change in it counts as movement as well.
      s.mouseDelta += e.position - s.mouse;
      s.mouse = e.position;
      SetKey(Code(MouseButton(e.button)), pressed);
      if (e.button == 0 && s.mouseAsTouch) {
        if (pressed) {
          BeginTouch(Input::kMouseFinger, e.position, true);
        } else {
          EndTouch(Input::kMouseFinger, e.position, false);
        }
      }
      break;
    }
    case Kind::MouseWheel: s.wheel += e.delta; break;
    case Kind::TouchDown: BeginTouch(e.finger, e.position, false); break;
    case Kind::TouchMove: MoveTouch(e.finger, e.position); break;
    case Kind::TouchUp: EndTouch(e.finger, e.position, false); break;
    case Kind::TouchCancel: EndTouch(e.finger, e.position, true); break;
    // Indexing creates the pad at rest. Button and axis events do the same for a pad number not
    // seen yet.
    case Kind::GamepadAdded: s.pads[e.gamepad]; break;
    // Its held buttons and tilted sticks go with it, so nothing stays pressed by a pad that was
    // pulled out.
    case Kind::GamepadRemoved: s.pads.erase(e.gamepad); break;
    case Kind::GamepadDown:
    case Kind::GamepadUp:
      if (int b = static_cast<int>(e.gamepadButton); b >= 0 && b < kPadButtons)
        s.pads[e.gamepad].buttons[b] = e.kind == Kind::GamepadDown;
      break;
    case Kind::GamepadMove:
      // NaN differs from itself, and clamp would let it through, so it is turned into 0 here.
      if (int a = static_cast<int>(e.gamepadAxis); a >= 0 && a < kPadAxes)
        s.pads[e.gamepad].axes[a] = e.value == e.value ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f;
      break;
    case Kind::JoystickDown:
    case Kind::JoystickUp:
      if (e.button >= 0 && e.button < kJoystickButtons) s.joystickRaw[e.button] = e.kind == Kind::JoystickDown;
      break;
    case Kind::HoldAxis: s.heldAxes[e.axis] = e.value == e.value ? std::clamp(e.value, -1.0f, 1.0f) : 0.0f; break;
    case Kind::ReleaseAxis: s.heldAxes.erase(e.axis); break;
    case Kind::Text: s.typed += e.text; break;
    case Kind::ReleaseAll:
      // `held` is left alone, so keys let go here read as up in this same refresh, unlike after
      // Reset.
      s.raw.fill(false);
      ReleaseMouseTouch();
      break;
  }
}

/// What an event presses or lets go of, as one number; -1 for events that do neither.
int Identity(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyUp: return Code(e.key);
    case Kind::MouseDown:
    case Kind::MouseUp: return Code(MouseButton(e.button));
    case Kind::JoystickDown:
    // The offsets keep the kinds apart within one number: button 3 of gamepad 1 becomes 20000 +
    // 100 + 3 = 20103.
    case Kind::JoystickUp: return 10000 + e.button;
    case Kind::GamepadDown:
    case Kind::GamepadUp: return 20000 + e.gamepad * 100 + static_cast<int>(e.gamepadButton);
    case Kind::TouchDown:
    // A move shares its finger's number, so that it waits behind a press or release of that finger
    // that was put off.
    case Kind::TouchMove:
    case Kind::TouchUp:
    case Kind::TouchCancel: return 1000000 + e.finger;
    default: return -1;
  }
}

bool IsPress(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  return e.kind == Kind::KeyDown || e.kind == Kind::MouseDown || e.kind == Kind::JoystickDown ||
         e.kind == Kind::GamepadDown || e.kind == Kind::TouchDown;
}

bool IsRelease(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  return e.kind == Kind::KeyUp || e.kind == Kind::MouseUp || e.kind == Kind::JoystickUp || e.kind == Kind::GamepadUp ||
         e.kind == Kind::TouchUp || e.kind == Kind::TouchCancel;
}

/// Applies a frame's events. A press and its release in one frame are seen as a press in this frame and the
/// release in the next, so that nothing is lost between two frames; what follows them waits as well.
void ApplyBatch(std::vector<InputEvent> batch) {
  auto& s = S();
  // `held` has the ids with an event put off; each later event of such an id joins it, which keeps
  // their order. For down, up, down, up of one key in a batch, this frame applies the first down,
  // the next frame the up, the third the second down and the fourth the last up.
  std::set<int> pressed, released, held;
  for (auto& e : batch) {
    int id = Identity(e);
    if (id < 0) {
      // Events without an id do not wait, even when earlier events of the batch were put off.
      Apply(e);
      continue;
    }
    if (held.count(id) || (IsRelease(e) && pressed.count(id)) || (IsPress(e) && released.count(id))) {
      held.insert(id);
      s.deferred.push_back(std::move(e));
      continue;
    }
    if (IsPress(e)) pressed.insert(id);
    if (IsRelease(e)) released.insert(id);
    Apply(e);
  }
}

// Bindings

std::optional<GamepadButton> PadButtonFromName(std::string_view name) {
  for (int b = 0; b < kPadButtons; ++b)
    if (name == GamepadButtonName(static_cast<GamepadButton>(b))) return static_cast<GamepadButton>(b);
  return std::nullopt;
}

// Gives a MouseAxis or a pad axis number, depending on the source. The two overlap, so the number
// means something only together with its source.
std::optional<int> SourceAxis(Source source, std::string_view name) {
  if (source == Source::Mouse) {
    if (name == "x") return kMouseX;
    if (name == "y") return kMouseY;
    if (name == "wheel") return kMouseWheel;
    return std::nullopt;
  }
  for (int a = 0; a < kPadAxes; ++a)
    if (name == GamepadAxisName(static_cast<GamepadAxis>(a))) return a;
  if (name == "dpadx") return kDPadX;
  if (name == "dpady") return kDPadY;
  return std::nullopt;
}

std::optional<Source> SourceFromName(std::string_view type) {
  if (type == "keys") return Source::Keys;
  if (type == "mouse") return Source::Mouse;
  if (type == "joystick") return Source::Joystick;
  return std::nullopt;
}

// An empty name and an unknown one both give None; Check is what tells them apart and reports the
// unknown one.
KeyCode KeyOrNone(const std::string& name) {
  if (name.empty()) return KeyCode::None;
  return KeyFromName(name).value_or(KeyCode::None);
}

/// Every problem of bindings that read as JSON: unknown keys, sources and names.
void Check(const InputBindings& bindings, std::string_view file, json::Report& report) {
  auto add = [&](std::string place, std::string message) { report.Add(std::string(file), place, message); };
  std::set<std::string> names;
  // The axes go first, so `names` is complete when the buttons' whileAxes are looked up in it.
  for (std::size_t i = 0; i < bindings.axes.size(); ++i) {
    const AxisBinding& a = bindings.axes[i];
    std::string at = fmt::format("axes[{}]", i);
    if (a.name.empty()) add(at + ".name", "an axis needs a name");
    // Added even if the type turns out wrong, so that one mistake does not raise another error at
    // each button that uses the axis.
    names.insert(a.name);
    auto source = SourceFromName(a.type);
    if (!source) {
      add(at + ".type", "expected \"keys\", \"mouse\" or \"joystick\", not \"" + a.type + "\"");
      // Which fields count depends on the source, so without one there is nothing more to check on
      // this axis.
      continue;
    }
    if (*source == Source::Keys) {
      const std::pair<const char*, const std::string*> keys[] = {{"positive", &a.positive},
                                                                 {"negative", &a.negative},
                                                                 {"altPositive", &a.altPositive},
                                                                 {"altNegative", &a.altNegative}};
      for (auto [field, key] : keys)
        if (!key->empty() && !KeyFromName(*key)) add(at + "." + field, "\"" + *key + "\" names no key");
    } else if (!SourceAxis(*source, a.axis)) {
      add(at + ".axis", "\"" + a.axis + "\" is no " + a.type + " axis");
    }
  }
  for (std::size_t i = 0; i < bindings.buttons.size(); ++i) {
    const ButtonBinding& b = bindings.buttons[i];
    std::string at = fmt::format("buttons[{}]", i);
    if (b.button < 0 || b.button >= kJoystickButtons)
      add(at + ".button", fmt::format("a joystick button is 0 to {}", kJoystickButtons - 1));
    if (!b.gamepad.empty() && !PadButtonFromName(b.gamepad))
      add(at + ".gamepad", "\"" + b.gamepad + "\" is no gamepad button");
    for (std::size_t k = 0; k < b.keys.size(); ++k)
      if (!KeyFromName(b.keys[k])) add(fmt::format("{}.keys[{}]", at, k), "\"" + b.keys[k] + "\" names no key");
    for (std::size_t k = 0; k < b.whileAxes.size(); ++k)
      if (!names.count(b.whileAxes[k]))
        add(fmt::format("{}.whileAxes[{}]", at, k), "\"" + b.whileAxes[k] + "\" is no axis of this file");
  }
}

void Refresh(float seconds) {
  auto& s = S();
  s.now += seconds;
  s.frameSeconds = seconds;
  // Ended touches were published by the previous refresh and must go before new events are
  // applied; otherwise BeginTouch would find the old record and drop a new press of that finger.
  std::erase_if(s.touches, [](const TouchRecord& record) { return record.ending; });
  for (auto& record : s.touches) {
    record.frameStart = record.touch.position;
    record.began = false;
  }
  s.mouseDelta = Vec2(0);
  s.wheel = Vec2(0);
  s.typed.clear();

  std::vector<InputEvent> batch;
  // Emptied before ApplyBatch runs, as that fills it again for the next frame.
  batch.swap(s.deferred);
  // The steps must be sorted by frame, as the loop stops at the first later one. A step for frame
  // 0 arrives in the first refresh after Play.
  for (; s.scriptNext < s.script.size() && s.script[s.scriptNext].frame <= s.scriptFrame; ++s.scriptNext)
    batch.push_back(s.script[s.scriptNext].event);
  ++s.scriptFrame;
  // The deferred events are older than these and must stay ahead of them, or a release could
  // overtake its press.
  for (auto& e : s.queue) batch.push_back(std::move(e));
  s.queue.clear();
  ApplyBatch(std::move(batch));

  for (auto& entry : s.entries) EvaluateAxis(entry, seconds);

  // A copy, so that keys and pads are judged afresh each frame and `joystickRaw` keeps just what
  // the joystick events said.
  std::array<bool, kJoystickButtons> joystick = s.joystickRaw;
  for (const ButtonFeed& feed : s.feeds) {
    // SetBindings takes bindings without checking them, so the range is tested before indexing.
    if (feed.button < 0 || feed.button >= kJoystickButtons) continue;
    bool on = false;
    if (feed.gamepad >= 0)
      for (auto& [id, pad] : s.pads) on = on || pad.buttons[feed.gamepad];
    bool keyed = std::any_of(feed.keys.begin(), feed.keys.end(), BoundHeld);
    if (keyed && (feed.whileAxes.empty() || AnyAxisMoves(feed.whileAxes))) on = true;
    joystick[feed.button] = joystick[feed.button] || on;
  }

  std::array<bool, kKeys> now = s.raw;
  for (int n = 0; n < kJoystickButtons; ++n) {
    // Joystick buttons appear under two ranges of codes, and each range needs kJoystickButtons
    // codes in a row. The merged result replaces whatever `raw` has in these slots.
    now[Code(KeyCode::JoystickButton0) + n] = joystick[n];
    now[Code(KeyCode::Joystick1Button0) + n] = joystick[n];
  }
  // Compares with the previous frame, so `held` may be replaced only after this loop.
  for (int k = 0; k < kKeys; ++k) {
    s.down[k] = now[k] && !s.held[k];
    s.up[k] = !now[k] && s.held[k];
  }
  s.held = now;

  s.touchList.clear();
  for (auto& record : s.touches) {
    Touch& touch = record.touch;
    // A finger that moved and was let go in one frame still reports that last movement, while its
    // phase stays the one EndTouch set.
    touch.deltaPosition = record.began ? Vec2(0) : touch.position - record.frameStart;
    if (record.began) {
      touch.phase = TouchPhase::Began;
    } else if (!record.ending) {
      touch.phase = touch.deltaPosition != Vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    // Worked out before `changed` moves on, so a touch that rests for a while and then moves
    // reports the whole pause.
    touch.deltaTime = static_cast<float>(s.now - record.changed);
    if (record.began || record.ending || touch.phase == TouchPhase::Moved) record.changed = s.now;
    s.touchList.push_back(touch);
  }
}

// Checks the file without installing it, so the bindings in use stay as they are.
void CheckShippedBindings(json::Report& report) {
  std::string error;
  auto text = Content::Read(Input::kBindingsPath, &error);
  if (!text) {
    report.Add(Input::kBindingsPath, "", "the input bindings are missing: " + error);
    return;
  }
  InputBindings bindings;
  if (json::Read(bindings, *text, Input::kBindingsPath, report)) Check(bindings, Input::kBindingsPath, report);
}

TARNMAIN_CONTENT_CHECK(InputBindings, CheckShippedBindings);

}  // namespace

namespace input_detail {
// The way in for code outside this file, which cannot reach S().
void SetFocusFlag(bool focused) { S().textFocus = focused; }
}  // namespace input_detail

void Input::Install() {
  auto& s = S();
  LoadBindings();
  // A further call reloads the bindings but adds no second hook: two refreshes in a frame would
  // wipe the key edges before the later stages read them.
  if (s.hooked) return;
  s.hooked = true;
  SceneLoop::AddHook(Stage::Input, [] { Update(Time::UnscaledDeltaTime()); });
}

bool Input::LoadBindings(std::string_view path) {
  std::string error;
  auto text = Content::Read(path, &error);
  if (!text) {
    Log::Error("Cannot read the input bindings {}: {}", path, error);
    return false;
  }
  std::string errors;
  if (!ParseBindings(*text, path, &errors)) {
    Log::Error("{}", errors);
    return false;
  }
  return true;
}

// All or nothing: with any problem reported, the current bindings stay and `errors`, which may be
// null, gets the text. On success `errors` is left alone.
bool Input::ParseBindings(std::string_view text, std::string_view file, std::string* errors) {
  InputBindings bindings;
  json::Report report;
  if (json::Read(bindings, text, file, report)) Check(bindings, file, report);
  if (!report.Ok()) {
    if (errors) *errors = report.Text();
    return false;
  }
  SetBindings(std::move(bindings));
  return true;
}

// Does no checking of its own, so names that mean nothing fall back: an unknown key to None, an
// unknown pad button to no pad button. Axis values start again from zero, and names already
// reported as unbound may be logged once more.
void Input::SetBindings(InputBindings bindings) {
  auto& s = S();
  s.bindings = std::move(bindings);
  s.entries.clear();
  s.axesByName.clear();
  s.feeds.clear();
  s.reportedUnknown.clear();
  for (const AxisBinding& a : s.bindings.axes) {
    AxisEntry entry;
    entry.source = SourceFromName(a.type).value_or(Source::Keys);
    entry.keys = {KeyOrNone(a.positive), KeyOrNone(a.negative), KeyOrNone(a.altPositive), KeyOrNone(a.altNegative)};
    entry.axis = SourceAxis(entry.source, a.axis).value_or(0);
    entry.gravity = a.gravity;
    entry.sensitivity = a.sensitivity;
    entry.deadZone = std::clamp(a.deadZone, 0.0f, 1.0f);
    entry.snap = a.snap;
    entry.invert = a.invert;
    // Taken before the push_back below, so the size is the new entry's index.
    s.axesByName[a.name].push_back(static_cast<int>(s.entries.size()));
    s.entries.push_back(entry);
  }
  for (const ButtonBinding& b : s.bindings.buttons) {
    ButtonFeed feed;
    feed.button = b.button;
    if (auto pad = PadButtonFromName(b.gamepad)) feed.gamepad = static_cast<int>(*pad);
    for (const auto& key : b.keys)
      if (auto code = KeyFromName(key)) feed.keys.push_back(*code);
    feed.whileAxes = b.whileAxes;
    s.feeds.push_back(std::move(feed));
  }
}

const InputBindings& Input::Bindings() { return S().bindings; }

void Input::Push(const InputEvent& event) { S().queue.push_back(event); }

void Input::SetScreen(int width, int height) { S().screen = {std::max(width, 0), std::max(height, 0)}; }

IVec2 Input::ScreenSize() { return S().screen; }

// A negative or NaN time counts as 0, so the clock behind taps and touches does not run backwards.
void Input::Update(float seconds) { Refresh(seconds >= 0 ? seconds : 0); }

bool Input::GetKey(KeyCode key) { return ValidCode(Code(key)) && S().held[Code(key)]; }
bool Input::GetKeyDown(KeyCode key) { return ValidCode(Code(key)) && S().down[Code(key)]; }
bool Input::GetKeyUp(KeyCode key) { return ValidCode(Code(key)) && S().up[Code(key)]; }
bool Input::AnyKey() {
  auto& held = S().held;
  return std::any_of(held.begin(), held.end(), [](bool h) { return h; });
}

float Input::GetAxis(std::string_view name) { return AxisValue(name, false); }
float Input::GetAxisRaw(std::string_view name) { return AxisValue(name, true); }
// Also true for a name without a binding while a HoldAxis event holds it.
bool Input::HasAxis(std::string_view name) { return S().axesByName.count(name) > 0 || S().heldAxes.count(name) > 0; }

Vec2 Input::MousePosition() { return S().mouse; }
Vec2 Input::MouseDelta() { return S().mouseDelta; }
Vec2 Input::MouseScrollDelta() { return S().wheel; }
bool Input::MouseAsTouch() { return S().mouseAsTouch; }
void Input::SetMouseAsTouch(bool on) {
  // With the flag off, the button's release no longer reaches the touch, which would then stay
  // down, so it is canceled first.
  if (!on) ReleaseMouseTouch();
  S().mouseAsTouch = on;
}

int Input::TouchCount() { return static_cast<int>(S().touchList.size()); }
// An index out of range gives a default Touch that lives as long as the program, so the reference
// is valid either way.
const Touch& Input::GetTouch(int index) {
  static const Touch none;
  auto& list = S().touchList;
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : none;
}
const std::vector<Touch>& Input::Touches() { return S().touchList; }
const Touch* Input::FindTouch(int fingerId) {
  for (const Touch& touch : S().touchList)
    if (touch.fingerId == fingerId) return &touch;
  return nullptr;
}

bool Input::TouchSupported() { return S().touchSupported; }
void Input::SetTouchSupported(bool supported) { S().touchSupported = supported; }

const std::string& Input::TypedText() { return S().typed; }
bool Input::TextFocus() { return S().textFocus; }

int Input::GamepadCount() { return static_cast<int>(S().pads.size()); }

void Input::Play(const InputScript& script) {
  auto& s = S();
  s.script = script.Steps();
  // Stable, so that steps of the same frame keep their order in the script, such as a press before
  // its release.
  std::stable_sort(s.script.begin(), s.script.end(),
                   [](const InputScript::Step& a, const InputScript::Step& b) { return a.frame < b.frame; });
  s.scriptNext = 0;
  s.scriptFrame = 0;
}

bool Input::ScriptRunning() { return S().scriptNext < S().script.size(); }

// Clears `held` together with `raw`, so nothing reads as going up in the next refresh. The
// bindings, the mouse position and the screen size stay.
void Input::Reset() {
  auto& s = S();
  s.queue.clear();
  s.deferred.clear();
  s.raw.fill(false);
  s.joystickRaw.fill(false);
  s.held.fill(false);
  s.down.fill(false);
  s.up.fill(false);
  s.pads.clear();
  s.heldAxes.clear();
  // Brought to rest in place, since `axesByName` refers to the entries by position.
  for (auto& entry : s.entries) entry.value = entry.raw = 0;
  s.touches.clear();
  s.touchList.clear();
  s.lastTap = {};
  s.mouseDelta = s.wheel = Vec2(0);
  s.typed.clear();
  s.script.clear();
  s.scriptNext = 0;
  s.textFocus = false;
}

}  // namespace engine

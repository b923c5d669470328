/*
 * Translates between key codes and the names content files use. Both directions look in kNames
 * first, then treat printable characters as their own names, then handle the numbered ranges
 * (keypad, function keys, mouse, joystick) by offset from the range's first code. The name KeyName
 * gives for a known key leads KeyFromName back to the same code, so a new key or range has to be
 * added to both.
 */
#include "engine/input/key_code.hpp"

#include <array>
#include <cctype>
#include <charconv>

namespace engine {
namespace {

struct Named {
  KeyCode key;
  const char* name;
};

// Keys whose name is not their character.
constexpr Named kNames[] = {
    {KeyCode::Backspace, "backspace"},
    {KeyCode::Tab, "tab"},
    {KeyCode::Return, "return"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Delete, "delete"},
    {KeyCode::KeypadPeriod, "keypad ."},
    {KeyCode::KeypadDivide, "keypad /"},
    {KeyCode::KeypadMultiply, "keypad *"},
    {KeyCode::KeypadMinus, "keypad -"},
    {KeyCode::KeypadPlus, "keypad +"},
    {KeyCode::KeypadEnter, "enter"},
    {KeyCode::UpArrow, "up"},
    {KeyCode::DownArrow, "down"},
    {KeyCode::RightArrow, "right"},
    {KeyCode::LeftArrow, "left"},
    {KeyCode::Insert, "insert"},
    {KeyCode::Home, "home"},
    {KeyCode::End, "end"},
    {KeyCode::PageUp, "page up"},
    {KeyCode::PageDown, "page down"},
    {KeyCode::CapsLock, "caps lock"},
    {KeyCode::RightShift, "right shift"},
    {KeyCode::LeftShift, "left shift"},
    {KeyCode::RightControl, "right ctrl"},
    {KeyCode::LeftControl, "left ctrl"},
    {KeyCode::RightAlt, "right alt"},
    {KeyCode::LeftAlt, "left alt"},
};

constexpr int Code(KeyCode key) { return static_cast<int>(key); }

// Codes 33 to 126 except capitals. Space and delete are left out because the table names them, and
// capitals because letter codes are the lower-case ones: 'a' is 97, while 65 has no name.
bool IsCharacterKey(int code) { return code > 32 && code < 127 && !std::isupper(code); }

std::optional<int> NumberAfter(std::string_view text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
  text.remove_prefix(prefix.size());
  int number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole rest must be a number: "5x", an empty rest and a value too large for int all give
  // nothing. A minus sign does parse, so callers check the range.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return number;
}

}  // namespace

std::string KeyName(KeyCode key) {
  int code = Code(key);
  for (const Named& named : kNames)
    if (named.key == key) return named.name;
  if (IsCharacterKey(code)) return std::string(1, static_cast<char>(code));
  if (code >= Code(KeyCode::Keypad0) && code <= Code(KeyCode::Keypad9))
    return "keypad " + std::to_string(code - Code(KeyCode::Keypad0));
  if (code >= Code(KeyCode::F1) && code <= Code(KeyCode::F12))
    return "f" + std::to_string(code - Code(KeyCode::F1) + 1);
  if (code >= Code(KeyCode::Mouse0) && code <= Code(KeyCode::Mouse4))
    return "mouse " + std::to_string(code - Code(KeyCode::Mouse0));
  if (code >= Code(KeyCode::JoystickButton0) && code < Code(KeyCode::JoystickButton0) + kJoystickButtons)
    return "joystick button " + std::to_string(code - Code(KeyCode::JoystickButton0));
  if (code >= Code(KeyCode::Joystick1Button0) && code < Code(KeyCode::Joystick1Button0) + kJoystickButtons)
    return "joystick 1 button " + std::to_string(code - Code(KeyCode::Joystick1Button0));
  // Reached by None and by codes in the gaps between ranges; KeyFromName reads this name back as
  // None, not as unknown.
  return "none";
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const Named& named : kNames)
    if (lower == named.name) return named.key;
  if (lower == "none") return KeyCode::None;
  // Comes before the prefix tests, so "f" alone is the letter key while "f5" goes on to the
  // function keys.
  if (lower.size() == 1 && IsCharacterKey(lower[0])) return static_cast<KeyCode>(lower[0]);
  auto ranged = [](std::optional<int> number, KeyCode first, int count) -> std::optional<KeyCode> {
    if (!number || *number < 0 || *number >= count) return std::nullopt;
    return static_cast<KeyCode>(Code(first) + *number);
  };
  if (auto key = ranged(NumberAfter(lower, "keypad "), KeyCode::Keypad0, 10)) return key;
  // Function keys count from 1: "f5" becomes offset 4 and code 282 + 4 = 286; "f0" fails here and
  // "f13" fails in `ranged`.
  if (auto number = NumberAfter(lower, "f"); number && *number >= 1)
    if (auto key = ranged(*number - 1, KeyCode::F1, 12)) return key;
  if (auto key = ranged(NumberAfter(lower, "mouse "), KeyCode::Mouse0, 5)) return key;
  if (auto key = ranged(NumberAfter(lower, "joystick button "), KeyCode::JoystickButton0, kJoystickButtons)) return key;
  if (auto key = ranged(NumberAfter(lower, "joystick 1 button "), KeyCode::Joystick1Button0, kJoystickButtons))
    return key;
  return std::nullopt;
}

}  // namespace engine

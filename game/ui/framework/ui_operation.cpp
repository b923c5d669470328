/*
 * Reads the text arguments of window operations; numbers that cannot be read become 0.
 */
#include "game/ui/framework/ui_operation.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ui_operation_detail {

int ParseInt(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12a" gives 0 rather than 12, as does a number too large
  // for an int.
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

float ParseFloat(std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

bool ParseBool(std::string_view text) {
  std::string lower(text);
  // Taking `unsigned char` matters: tolower is undefined for negative values.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "true" || lower == "1";
}

}  // namespace ui_operation_detail

/*
 * Converts numbers, lists, bytes and identifiers to and from text without consulting the locale.
 * Number output goes through to_chars and then a shared step that fixes the exponent's form;
 * number input goes through one strict parser that reports failure as an empty optional, which the
 * fallback variants turn into a given value. Replacing is splitting and joining again, so it rests
 * on how splitting treats empty pieces. The functions keep no state of their own, but new
 * identifiers advance the engine's shared random source.
 */
#include "engine/core/text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/random.hpp"

namespace engine::text {
namespace {

/// Turns the "e" of to_chars into "E" and keeps at least two exponent digits.
std::string WithExponentStyle(std::string text) {
  // Text without an exponent passes through unchanged, which is also how plain decimals leave
  // here; "1e+20" becomes "1E+20".
  auto e = text.find('e');
  if (e == std::string::npos) return text;
  std::string mantissa = text.substr(0, e);
  std::string exponent = text.substr(e + 1);
  char sign = '+';
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) {
    sign = exponent[0];
    exponent.erase(0, 1);
  }
  while (exponent.size() < 2) exponent.insert(0, "0");
  return mantissa + "E" + sign + exponent;
}

// Accepts text only if the number fills it apart from surrounding blanks: " 42 " gives 42, while
// "42x", blank text and a value out of T's range give nullopt.
template <class T>
std::optional<T> ParseWhole(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // from_chars does not accept a leading plus. A lone "+" leaves nothing to parse and fails below.
  if (text.front() == '+') text.remove_prefix(1);
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

// Without a precision, to_chars writes the fewest digits that read back as the same float.
std::string FromFloat(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Negative zero compares equal to 0, so it also prints as "0".
  if (value == 0) return "0";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, end);
  // Plain decimals unless the value is very small or very large.
  float magnitude = std::fabs(value);
  // The shortest form may be scientific even for ordinary values: 100000 comes out as "1e+05" and
  // is written again here as "100000".
  if (magnitude >= 1e-5f && magnitude < 1e15f && text.find('e') != std::string::npos) {
    auto [fixedEnd, fixedError] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    text.assign(buffer, fixedEnd);
  }
  return WithExponentStyle(text);
}

// `digits` counts significant digits, not decimals: 1234567 with 3 gives "1.23E+06".
std::string FromFloatG(double value, int digits) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return WithExponentStyle(std::string(buffer, end));
}

std::string FromFloatFixed(double value, int decimals) {
  if (std::isnan(value)) return "NaN";
  // The largest double has 309 digits before the point, so with sign and point this leaves room
  // for 89 decimals.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // Rounding can also leave a bare minus: -0.004 with 2 decimals arrives as "-0.00" and leaves as
  // "0.00".
  std::string text(buffer, end);
  // Negative zero prints without its sign.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}

std::string FromInt(std::int64_t value) {
  char buffer[32];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, end);
}

std::optional<std::int32_t> ToInt(std::string_view text) { return ParseWhole<std::int32_t>(text); }
std::optional<std::int64_t> ToInt64(std::string_view text) { return ParseWhole<std::int64_t>(text); }
std::optional<float> ToFloat(std::string_view text) { return ParseWhole<float>(text); }
std::optional<double> ToDouble(std::string_view text) { return ParseWhole<double>(text); }
std::int32_t ToIntOr(std::string_view text, std::int32_t fallback) { return ToInt(text).value_or(fallback); }
float ToFloatOr(std::string_view text, float fallback) { return ToFloat(text).value_or(fallback); }

std::vector<std::string> Split(std::string_view text, char separator) {
  return Split(text, std::string_view(&separator, 1));
}

// Empty pieces are kept, so there is one piece more than there are separators: "a,,b," gives "a",
// "", "b", "", and empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // An empty separator would be found at `start` each time without moving it on, and the loop
  // would never end.
  if (separator.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  std::size_t start = 0;
  while (true) {
    auto found = text.find(separator, start);
    if (found == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, found - start));
    start = found + separator.size();
  }
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string joined;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i) joined += separator;
    joined += pieces[i];
  }
  return joined;
}

// The result is a view into the caller's characters and is valid only as long as they are.
std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII letters change; the bytes of multi-byte UTF-8 characters stay as they are.
std::string ToLower(std::string_view text) {
  std::string lower(text);
  for (auto& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (auto& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool EndsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }
bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Matches are taken from left to right without overlap, and inserted text is not searched again:
// "aaa" with "aa" replaced by "b" gives "ba".
std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  return Join(Split(text, from), to);
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string ToBase64(std::string_view bytes) {
  std::string out;
  // Four characters for each started group of three bytes: 4 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap around for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    // The casts to unsigned bytes matter: a negative char would spread its sign bits over the rest
    // of the group. "Man" becomes "TWFu".
    std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += kAlphabet[n & 63];
  }
  if (i + 1 == bytes.size()) {
    // One byte left over fills two characters, the second padded with zero bits: "M" becomes
    // "TQ==".
    std::uint32_t n = std::uint8_t(bytes[i]) << 16;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += "==";
  } else if (i + 2 == bytes.size()) {
    std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += kAlphabet[(n >> 6) & 63];
    out += '=';
  }
  return out;
}

std::optional<std::string> FromBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  // Unpadded text is refused unless its length happens to be a multiple of four; empty text
  // decodes to an empty string, not to a failure.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    int v[4];
    int padding = 0;
    for (int k = 0; k < 4; ++k) {
      char c = text[i + k];
      // Padding counts only in the last two places of the last group; elsewhere '=' reaches
      // value(), which returns -1, and the text is refused.
      if (c == '=' && i + 4 == text.size() && k >= 2) {
        v[k] = 0;
        ++padding;
      } else {
        // Refuses a character after padding, as in "TQ=A".
        if (padding) return std::nullopt;
        v[k] = value(c);
        if (v[k] < 0) return std::nullopt;
      }
    }
    // For "TQ==" the values 19, 16, 0, 0 give 77 in the top byte, which is "M"; each '=' then
    // drops one of the lower bytes.
    std::uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
    out += static_cast<char>((n >> 16) & 255);
    if (padding < 2) out += static_cast<char>((n >> 8) & 255);
    if (padding < 1) out += static_cast<char>(n & 255);
  }
  return out;
}

std::string NewGuid() {
  std::uint64_t high = Random::Bits(), low = Random::Bits();
  // Sets the version 4 and variant bits of a random UUID: the third group starts with 4 and the
  // fourth with 8, 9, a or b. The other 122 bits stay as drawn, so the same seed and draw order
  // give the same identifiers.
  high = (high & 0xffffffffffff0fffULL) | 0x0000000000004000ULL;
  low = (low & 0x3fffffffffffffffULL) | 0x8000000000000000ULL;
  char buffer[37];
  std::snprintf(buffer, sizeof buffer, "%08x-%04x-%04x-%04x-%012llx", unsigned(high >> 32),
                unsigned((high >> 16) & 0xffff), unsigned(high & 0xffff), unsigned(low >> 48),
                static_cast<unsigned long long>(low & 0xffffffffffffULL));
  return buffer;
}

// Checks the layout NewGuid writes, lowercase hex only, but not the version or variant digits.
bool IsGuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Fails both ways: a dash out of place, or another character where a dash belongs.
    if (dash != (c == '-')) return false;
    if (!dash && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace engine::text

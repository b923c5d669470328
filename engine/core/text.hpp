#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// Number texts never depend on the locale: '.' is the decimal mark, and nothing groups digits.

/// Shortest text that reads back as the same float ("0.1", "1E-05", "-3").
std::string FromFloat(float value);
/// At most `digits` significant digits, exponent as "E-05" where the value asks for one ("%.7G" style).
std::string FromFloatG(double value, int digits);
/// Fixed decimals: FromFloatFixed(2.5, 2) is "2.50".
std::string FromFloatFixed(double value, int decimals);
std::string FromInt(std::int64_t value);

/// Whole text as a number; surrounding blanks are allowed, anything else fails.
std::optional<std::int32_t> ToInt(std::string_view text);
std::optional<std::int64_t> ToInt64(std::string_view text);
std::optional<float> ToFloat(std::string_view text);
std::optional<double> ToDouble(std::string_view text);
/// The number, or `fallback` when the text is not one.
std::int32_t ToIntOr(std::string_view text, std::int32_t fallback);
float ToFloatOr(std::string_view text, float fallback);

/// Splits at every separator and keeps empty pieces; "" gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);
std::vector<std::string> Split(std::string_view text, std::string_view separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
std::string_view Trim(std::string_view text);
std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool StartsWith(std::string_view text, std::string_view prefix);
bool EndsWith(std::string_view text, std::string_view suffix);
bool Contains(std::string_view text, std::string_view part);
std::string Replace(std::string_view text, std::string_view from, std::string_view to);

/// Padded Base64 with no line breaks.
std::string ToBase64(std::string_view bytes);
/// The bytes, or nothing when the text is not Base64.
std::optional<std::string> FromBase64(std::string_view text);

/// A random version-4 GUID in lower case, drawn from the game's random source.
std::string NewGuid();
bool IsGuid(std::string_view text);

}  // namespace engine::text

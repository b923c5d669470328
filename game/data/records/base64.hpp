#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/text.hpp"

/// Standard Base64 of a text's UTF-8 bytes (padded, no line breaks), as the account record is stored.
class Base64 {
 public:
  static std::string Encode(std::string_view text) { return engine::text::ToBase64(text); }
  /// The text, or none when the input is not Base64.
  static std::optional<std::string> Decode(std::string_view base64) { return engine::text::FromBase64(base64); }
};

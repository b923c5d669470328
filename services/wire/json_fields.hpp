#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace services::wire {

// Fields of a message from the other side, read without trusting their kinds: a field that is absent, or of
// another kind than asked for, or of a message that is no object, gives the fallback. Reading never throws.

inline const nlohmann::json* Field(const nlohmann::json& message, const char* key) {
  if (!message.is_object()) return nullptr;
  auto found = message.find(key);
  return found == message.end() ? nullptr : &*found;
}

inline std::string TextField(const nlohmann::json& message, const char* key, std::string fallback = {}) {
  const auto* field = Field(message, key);
  return field && field->is_string() ? field->get<std::string>() : std::move(fallback);
}

inline int64_t IntegerField(const nlohmann::json& message, const char* key, int64_t fallback) {
  const auto* field = Field(message, key);
  return field && field->is_number_integer() ? field->get<int64_t>() : fallback;
}

inline bool BoolField(const nlohmann::json& message, const char* key, bool fallback) {
  const auto* field = Field(message, key);
  return field && field->is_boolean() ? field->get<bool>() : fallback;
}

}  // namespace services::wire

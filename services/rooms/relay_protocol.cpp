/*
 * Encodes a NetValue as one kind byte followed by its payload, and decodes it again. Writer and
 * reader must agree on the kind numbers and on the order of the fields. A reading error sticks in
 * failed_, so a decoder can read several fields and test once at the end.
 */
#include "services/rooms/relay_protocol.hpp"

namespace services::rooms {
namespace {
// Array counts are checked against this before the vector is allocated, so a bad count cannot ask
// for a huge block: 4096 entries pass, 4097 fail.
constexpr uint32_t kMaxArray = 4096;

// The order must follow the alternatives of NetValue, because the writer sends value.index():
// glm::vec3 is alternative 5, and so is Kind::Vec3.
enum class Kind : uint8_t { Int, Float, Bool, Text, Vec2, Vec3, Quat, IntArray, BoolArray, TextArray, Player };
}  // namespace

void ByteWriter::Value(const NetValue& value) {
  // A bool of true, for example, becomes the two bytes 2 and 1.
  U8(static_cast<uint8_t>(value.index()));
  std::visit(
      [this](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int32_t>) {
          I32(v);
        } else if constexpr (std::is_same_v<T, float>) {
          F32(v);
        } else if constexpr (std::is_same_v<T, bool>) {
          U8(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::string>) {
          Str(v);
        } else if constexpr (std::is_same_v<T, glm::vec2>) {
          F32(v.x), F32(v.y);
        } else if constexpr (std::is_same_v<T, glm::vec3>) {
          F32(v.x), F32(v.y), F32(v.z);
        } else if constexpr (std::is_same_v<T, glm::quat>) {
          F32(v.x), F32(v.y), F32(v.z), F32(v.w);
        } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
          U32(static_cast<uint32_t>(v.size()));
          for (int32_t x : v) I32(x);
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
          U32(static_cast<uint32_t>(v.size()));
          for (bool x : v) U8(x ? 1 : 0);
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          U32(static_cast<uint32_t>(v.size()));
          for (const auto& x : v) Str(x);
        } else {
          I32(v.actor);
        }
      },
      value);
}

void ByteWriter::Values(const NetValues& values) {
  // No count is written, so a list has to be the last part of its message or sit inside a
  // length-prefixed block.
  for (const auto& value : values) Value(value);
}

bool ByteReader::Value(NetValue* value) {
  auto kind = static_cast<Kind>(U8());
  // Past the end U8 gives 0, which would pass for Kind::Int without this test.
  if (failed_) return false;
  switch (kind) {
    case Kind::Int: *value = I32(); break;
    case Kind::Float: *value = F32(); break;
    case Kind::Bool: *value = U8() != 0; break;
    case Kind::Text: *value = Str(); break;
    case Kind::Vec2: {
      glm::vec2 v;
      v.x = F32(), v.y = F32();
      *value = v;
      break;
    }
    case Kind::Vec3: {
      glm::vec3 v;
      v.x = F32(), v.y = F32(), v.z = F32();
      *value = v;
      break;
    }
    case Kind::Quat: {
      glm::quat q;
      q.x = F32(), q.y = F32(), q.z = F32(), q.w = F32();
      *value = q;
      break;
    }
    case Kind::IntArray: {
      uint32_t n = U32();
      if (n > kMaxArray) return failed_ = true, false;
      std::vector<int32_t> v(n);
      for (auto& x : v) x = I32();
      *value = std::move(v);
      break;
    }
    case Kind::BoolArray: {
      uint32_t n = U32();
      if (n > kMaxArray) return failed_ = true, false;
      std::vector<bool> v(n);
      for (uint32_t i = 0; i < n; ++i) v[i] = U8() != 0;
      *value = std::move(v);
      break;
    }
    case Kind::TextArray: {
      uint32_t n = U32();
      if (n > kMaxArray) return failed_ = true, false;
      std::vector<std::string> v(n);
      for (auto& x : v) x = Str();
      *value = std::move(v);
      break;
    }
    case Kind::Player: *value = PlayerRef{I32()}; break;
    default: failed_ = true;
  }
  // A payload cut short may already have put a zero or partial value into the output; the result
  // tells the caller not to use it.
  return !failed_;
}

bool ByteReader::Values(NetValues* values) {
  while (!AtEnd() && !failed_) {
    NetValue value;
    // Values read before the bad one stay in the list, so callers must drop it on false. An empty
    // rest is a good, empty list.
    if (!Value(&value)) return false;
    values->push_back(std::move(value));
  }
  return !failed_;
}

}  // namespace services::rooms

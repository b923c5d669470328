#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "services/rooms/net_value.hpp"

namespace services::rooms {

/// Messages of the room relay over ENet. Channel 0 is reliable and ordered; channel 1 carries poses unreliably.
enum class Relay : uint8_t {
  Enter = 1,
  Instantiate = 2,
  Destroy = 3,
  Rpc = 4,
  Ownership = 5,
  Properties = 6,
  Leave = 7,
  Pose = 8,
  Joined = 20,
  Entered = 21,
  Left = 22,
  Master = 23,
  Failed = 24,
};

inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kPoseChannel = 1;
inline constexpr uint8_t kChannels = 2;
/// A view id is its creator's actor number times this, plus a counter.
inline constexpr int32_t kViewsPerActor = 100000;
inline constexpr size_t kMaxRelayMessage = 64 * 1024;

/// Little-endian writer of relay messages.
class ByteWriter {
 public:
  void U8(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void I32(int32_t value) { Raw(&value, 4); }
  void U32(uint32_t value) { Raw(&value, 4); }
  void F32(float value) { Raw(&value, 4); }
  void Str(std::string_view text) {
    U32(static_cast<uint32_t>(text.size()));
    bytes_.append(text);
  }
  void Bytes(std::string_view raw) { bytes_.append(raw); }
  void Value(const NetValue& value);
  void Values(const NetValues& values);
  const std::string& Data() const { return bytes_; }
  std::string& Data() { return bytes_; }

 private:
  void Raw(const void* data, size_t size) { bytes_.append(static_cast<const char*>(data), size); }
  std::string bytes_;
};

/// Reader of relay messages; any read past the end or of a malformed value sets `failed`.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
  uint8_t U8() {
    uint8_t value = 0;
    Raw(&value, 1);
    return value;
  }
  int32_t I32() {
    int32_t value = 0;
    Raw(&value, 4);
    return value;
  }
  uint32_t U32() {
    uint32_t value = 0;
    Raw(&value, 4);
    return value;
  }
  float F32() {
    float value = 0;
    Raw(&value, 4);
    return value;
  }
  std::string Str() {
    uint32_t size = U32();
    if (failed_ || size > bytes_.size() - at_) {
      failed_ = true;
      return {};
    }
    std::string text(bytes_.substr(at_, size));
    at_ += size;
    return text;
  }
  bool Value(NetValue* value);
  /// Reads values up to the end.
  bool Values(NetValues* values);
  std::string_view Rest() const { return bytes_.substr(at_); }
  bool Failed() const { return failed_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  void Raw(void* out, size_t size) {
    if (failed_ || size > bytes_.size() - at_) {
      failed_ = true;
      return;
    }
    std::memcpy(out, bytes_.data() + at_, size);
    at_ += size;
  }
  std::string_view bytes_;
  size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace services::rooms

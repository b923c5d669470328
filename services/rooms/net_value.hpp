#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace services::rooms {

/// A client of a room, by its actor number; 0 names nobody.
struct PlayerRef {
  int32_t actor = 0;
  bool operator==(const PlayerRef&) const = default;
};

/// One value of a remote call, an object's creation data or a stream. Quaternions travel as x, y, z, w.
using NetValue = std::variant<int32_t, float, bool, std::string, glm::vec2, glm::vec3, glm::quat, std::vector<int32_t>,
                              std::vector<bool>, std::vector<std::string>, PlayerRef>;

using NetValues = std::vector<NetValue>;

/// Writes the values of one stream message, in order.
class StreamWriter {
 public:
  template <typename T>
  void Write(T value) {
    values_.emplace_back(std::move(value));
  }
  const NetValues& Values() const { return values_; }
  NetValues& Values() { return values_; }

 private:
  NetValues values_;
};

/// Reads the values of one stream message in the order they were written. A read of another type than the next
/// value holds, or past the end, gives false and stops the reading: every later read gives false too.
class StreamReader {
 public:
  explicit StreamReader(const NetValues& values) : values_(values) {}
  template <typename T>
  bool Read(T& out) {
    if (stopped_ || next_ >= values_.size() || !std::holds_alternative<T>(values_[next_])) {
      stopped_ = true;
      return false;
    }
    out = std::get<T>(values_[next_++]);
    return true;
  }
  size_t Remaining() const { return stopped_ ? 0 : values_.size() - next_; }

 private:
  const NetValues& values_;
  size_t next_ = 0;
  bool stopped_ = false;
};

}  // namespace services::rooms

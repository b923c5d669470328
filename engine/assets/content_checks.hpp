#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/json.hpp"

namespace engine {

/// Rules about content that only the code that relies on them knows (attribute sums, table lengths, ids that must
/// exist). Each folder registers its own; the content checker runs them all after the generic checks.
class ContentChecks {
 public:
  using Check = std::function<void(json::Report& report)>;
  static bool Register(std::string name, Check check);
  struct Entry {
    std::string name;
    Check check;
  };
  static const std::vector<Entry>& All();

  /// The text of a content file that a rule reads: nothing when it is absent (another area may not have written it
  /// yet) or cannot be read, which is reported.
  static std::optional<std::string> ReadFile(const std::string& path, json::Report& report);
  /// Reads such a file into `record`; false when there was nothing to read.
  template <class T>
  static bool Load(const std::string& path, T& record, json::Report& report) {
    auto text = ReadFile(path, report);
    if (!text) return false;
    json::Read(record, *text, path, report);
    return true;
  }
};

}  // namespace engine

/// Registers a content rule; write it once, beside the code that relies on it.
#define TARNMAIN_CONTENT_CHECK(Name, Function) \
  [[maybe_unused]] static const bool tarnmain_content_check_##Name = ::engine::ContentChecks::Register(#Name, Function)

#pragma once
#include <functional>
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
};

}  // namespace engine

/// Registers a content rule; write it once, beside the code that relies on it.
#define TARNMAIN_CONTENT_CHECK(Name, Function) \
  [[maybe_unused]] static const bool tarnmain_content_check_##Name = ::engine::ContentChecks::Register(#Name, Function)

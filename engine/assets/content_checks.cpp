#include "engine/assets/content_checks.hpp"

namespace engine {
namespace {
std::vector<ContentChecks::Entry>& Table() {
  static std::vector<ContentChecks::Entry> table;
  return table;
}
}  // namespace

bool ContentChecks::Register(std::string name, Check check) {
  Table().push_back({std::move(name), std::move(check)});
  return true;
}

const std::vector<ContentChecks::Entry>& ContentChecks::All() { return Table(); }

}  // namespace engine

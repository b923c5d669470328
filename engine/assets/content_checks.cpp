/*
 * Collects content rules registered by name and gives them a shared way to read files. Rules
 * register during static initialization, so the table is created on first use.
 */
#include "engine/assets/content_checks.hpp"

#include "engine/assets/content.hpp"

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

std::optional<std::string> ContentChecks::ReadFile(const std::string& path, json::Report& report) {
  // An absent file returns quietly; past this point a failure goes into the report.
  if (!Content::Exists(path)) return std::nullopt;
  std::string error;
  auto text = Content::Read(path, &error);
  if (!text) report.Add(path, "", error);
  return text;
}

}  // namespace engine

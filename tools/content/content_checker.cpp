#include "tools/content/content_checker.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/assets/content.hpp"
#include "engine/assets/content_checks.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template.hpp"

namespace content_tool {
namespace {

std::string Relative(const std::filesystem::path& file, const std::filesystem::path& root) {
  return std::filesystem::relative(file, root).generic_string();
}

// Reads a text as the parser does and notes each key that an object holds twice: the parser keeps the last one
// and drops the first without a word, so a second "children" would silently lose every child of the first.
class DuplicateKeys : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<std::string> found;

  bool start_object(std::size_t /*elements*/) override {
    keys_.emplace_back();
    return true;
  }
  bool end_object() override {
    keys_.pop_back();
    return true;
  }
  bool key(string_t& name) override {
    if (!keys_.back().insert(name).second) found.push_back(name);
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool /*value*/) override { return true; }
  bool number_integer(number_integer_t /*value*/) override { return true; }
  bool number_unsigned(number_unsigned_t /*value*/) override { return true; }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override { return true; }
  bool string(string_t& /*value*/) override { return true; }
  bool binary(binary_t& /*value*/) override { return true; }
  bool start_array(std::size_t /*elements*/) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& /*error*/) override {
    return false;
  }

 private:
  std::vector<std::set<std::string>> keys_;
};

void CheckSyntax(const std::filesystem::path& root, engine::json::Report& report, std::vector<std::string>& files) {
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string path = Relative(entry.path(), root);
    files.push_back(path);
    std::ifstream stream(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!nlohmann::json::accept(text.str())) {
      report.Add(path, "", "this is not valid JSON");
      continue;
    }
    DuplicateKeys duplicates;
    nlohmann::json::sax_parse(text.str(), &duplicates);
    for (auto& name : duplicates.found)
      report.Add(path, "", "an object holds the key \"" + name + "\" twice, and only the last one counts");
  }
}

}  // namespace

void CheckFolder(const std::string& contentDir, const std::string& generatedDir, engine::json::Report& report) {
  engine::Content::SetFolders(contentDir, generatedDir);
  std::vector<std::string> files;
  if (!std::filesystem::is_directory(contentDir)) {
    report.Add(contentDir, "", "there is no such folder");
    return;
  }
  CheckSyntax(contentDir, report, files);
  // Building a copy loads what it names (models, atlases, sounds) and the components' creation calls run; what
  // goes wrong there is only logged, and counts as a problem of the file being built.
  std::string building;
  std::vector<std::pair<std::string, std::string>> logged;
  std::mutex guard;  // loads may log from their own threads
  engine::Log::SetListener([&](engine::LogLevel level, std::string_view line) {
    if (level != engine::LogLevel::Error) return;
    std::lock_guard lock(guard);
    std::pair<std::string, std::string> entry{building, std::string(line)};
    if (std::find(logged.begin(), logged.end(), entry) == logged.end()) logged.push_back(std::move(entry));
  });
  std::size_t before = report.Problems().size();
  for (auto& path : files) {
    if (!path.starts_with("templates/") && !path.starts_with("scenes/")) continue;
    {
      std::lock_guard lock(guard);
      building = path;
    }
    if (path.starts_with("templates/")) {
      engine::Templates::Check(path, report);
    } else {
      engine::Templates::CheckScene(path, report);
    }
  }
  {
    std::lock_guard lock(guard);
    building.clear();
  }
  for (auto& rule : engine::ContentChecks::All()) rule.check(report);
  engine::Log::SetListener(nullptr);
  // A problem the report already names is not told twice.
  std::vector<std::string> reported;
  for (std::size_t i = before; i < report.Problems().size(); ++i) reported.push_back(report.Problems()[i].Text());
  for (auto& [file, line] : logged) {
    if (std::find(reported.begin(), reported.end(), line) != reported.end()) continue;
    report.Add(file.empty() ? "(content rules)" : file, "", "logged while building: " + line);
  }
}

}  // namespace content_tool

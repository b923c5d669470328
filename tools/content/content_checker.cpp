#include "tools/content/content_checker.hpp"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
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

void CheckSyntax(const std::filesystem::path& root, engine::json::Report& report, std::vector<std::string>& files) {
  for (auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    std::string path = Relative(entry.path(), root);
    files.push_back(path);
    std::ifstream stream(entry.path(), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    if (!nlohmann::json::accept(text.str())) report.Add(path, "", "this is not valid JSON");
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
  for (auto& path : files) {
    if (!path.starts_with("templates/") && !path.starts_with("scenes/")) continue;
    if (path.starts_with("templates/")) {
      engine::Templates::Check(path, report);
    } else {
      engine::Templates::CheckScene(path, report);
    }
  }
  for (auto& rule : engine::ContentChecks::All()) rule.check(report);
}

}  // namespace content_tool

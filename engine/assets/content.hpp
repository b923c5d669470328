#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The two folders the game reads: authored content, and what the generator made from it. A content path is
/// relative, uses '/', and cannot leave its folder.
class Content {
 public:
  static void SetFolders(std::string contentDir, std::string generatedDir);
  static const std::string& ContentDir();
  static const std::string& GeneratedDir();
  /// True for a relative path that stays inside its folder ("a/b.json"; not "/a", "../a" or "a/../../b").
  static bool IsSafePath(std::string_view path);
  /// The file for a content path, looked for in the content folder and then the generated one.
  static std::optional<std::string> Resolve(std::string_view path);
  /// The whole file, or nothing with `error` saying why.
  static std::optional<std::string> Read(std::string_view path, std::string* error = nullptr);
  static bool Exists(std::string_view path);
};

}  // namespace engine

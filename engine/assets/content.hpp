#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A whole file mapped read-only into memory: its bytes are the system's cached pages of the file, neither copied
/// nor zeroed first. For large files read once (pictures).
class MappedFile {
 public:
  MappedFile(const void* data, std::size_t size) : data_(data), size_(size) {}
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  const void* data_;
  std::size_t size_;
};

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
  /// The whole file mapped (see `MappedFile`), or null with `error` saying why.
  static std::unique_ptr<MappedFile> Map(std::string_view path, std::string* error = nullptr);
  static bool Exists(std::string_view path);
};

}  // namespace engine

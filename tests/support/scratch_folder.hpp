#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <random>

namespace testing_support {

/// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
 public:
  ScratchFolder() {
    // Not the game's random source: tests seed that, and tests run side by side.
    std::random_device entropy;
    path_ = std::filesystem::temp_directory_path() /
            ("tarnmain-test-" + std::to_string(::getpid()) + "-" + std::to_string(entropy()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  ScratchFolder(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& relative) const { return (path_ / relative).string(); }

  /// Writes a file below the folder, making its parents.
  void Write(const std::string& relative, const std::string& text) const {
    auto file = path_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support

/*
 * Finds content files by relative path in two folders and hands back their bytes, copied by `Read`
 * or mapped by `Map`. Both check the path, resolve it to a real file and then open it, reporting
 * the step that failed through `error`. The folder names are shared state that every lookup reads
 * afresh.
 */
#include "engine/assets/content.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/core/text.hpp"

namespace engine {
namespace {

struct Folders {
  std::string content = "content";
  std::string generated = "generated";
};

Folders& State() {
  static Folders folders;
  return folders;
}

}  // namespace

// No lock guards the folders, so set them before loads start on another thread.
void Content::SetFolders(std::string contentDir, std::string generatedDir) {
  State().content = std::move(contentDir);
  State().generated = std::move(generatedDir);
}

const std::string& Content::ContentDir() { return State().content; }
const std::string& Content::GeneratedDir() { return State().generated; }

bool Content::IsSafePath(std::string_view path) {
  // A leading '/' has to go because joining an absolute path to a folder drops the folder. A zero
  // byte would end the name early once it is passed on as a C string.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  // Only a whole piece ".." is refused: "a/../b" fails, "a..b/c" passes.
  for (auto& piece : text::Split(path, '/'))
    if (piece == ".." || piece.empty()) return false;
  return true;
}

std::optional<std::string> Content::Resolve(std::string_view path) {
  if (!IsSafePath(path)) return std::nullopt;
  // The authored folder comes first, so its file hides a generated one of the same path.
  for (const std::string* folder : {&State().content, &State().generated}) {
    std::filesystem::path full = std::filesystem::path(*folder) / std::string(path);
    // With an error code the test does not throw; a file that cannot be examined counts as absent.
    std::error_code error;
    if (std::filesystem::is_regular_file(full, error)) return full.string();
  }
  return std::nullopt;
}

std::optional<std::string> Content::Read(std::string_view path, std::string* error) {
  // `Resolve` checks this too, but its empty result could not tell a bad path from a missing file.
  if (!IsSafePath(path)) {
    if (error) *error = "'" + std::string(path) + "' is not a path inside the content folders";
    return std::nullopt;
  }
  auto file = Resolve(path);
  if (!file) {
    if (error) *error = "'" + std::string(path) + "' is not in " + State().content + " or " + State().generated;
    return std::nullopt;
  }
  // Opened at the end, so that `tellg` gives the size.
  std::ifstream stream(*file, std::ios::binary | std::ios::ate);
  if (!stream) {
    if (error) *error = "cannot read " + *file;
    return std::nullopt;
  }
  // Read whole into a text of the file's size: through a string stream the bytes were copied three times over.
  auto size = static_cast<std::streamoff>(stream.tellg());
  // `tellg` gives -1 on failure, which is clamped to 0 before it can become a huge unsigned size.
  std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
  stream.seekg(0);
  stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // If the file shrank after it was measured, say from 100 bytes to 60, the text is cut to the 60
  // that arrived.
  bytes.resize(static_cast<std::size_t>(stream.gcount()));
  if (stream.bad()) {
    if (error) *error = "cannot read " + *file;
    return std::nullopt;
  }
  return bytes;
}

MappedFile::~MappedFile() {
  // An empty file has no mapping to release.
  if (size_ > 0) munmap(const_cast<void*>(data_), size_);
}

std::unique_ptr<MappedFile> Content::Map(std::string_view path, std::string* error) {
  if (!IsSafePath(path)) {
    if (error) *error = "'" + std::string(path) + "' is not a path inside the content folders";
    return nullptr;
  }
  auto file = Resolve(path);
  if (!file) {
    if (error) *error = "'" + std::string(path) + "' is not in " + State().content + " or " + State().generated;
    return nullptr;
  }
  int fd = open(file->c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // Asks the open descriptor, not the path, so the answer is about the very file that gets mapped.
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (fd >= 0) close(fd);
    if (error) *error = "cannot read " + *file;
    return nullptr;
  }
  auto size = static_cast<std::size_t>(info.st_size);
  // `mmap` refuses a length of zero. An empty file therefore gives an object with no bytes, while
  // null is kept for failure.
  if (size == 0) {
    close(fd);
    return std::make_unique<MappedFile>(nullptr, 0);
  }
  // Populated at once: one call maps every page instead of a fault for each as it is first read.
  void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  // The mapping outlives the descriptor.
  close(fd);
  if (data == MAP_FAILED) {
    if (error) *error = "cannot read " + *file;
    return nullptr;
  }
  return std::make_unique<MappedFile>(data, size);
}

bool Content::Exists(std::string_view path) { return Resolve(path).has_value(); }

}  // namespace engine

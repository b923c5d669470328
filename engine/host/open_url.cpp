/*
 * Checks that a link is plain http or https, looks for xdg-open along PATH, then runs it in a
 * detached grandchild process. Both checks come before the first fork, so a refused link or an
 * absent opener costs no process. The parent waits just for the short-lived child in between.
 */
#include "engine/host/open_url.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/log.hpp"

namespace engine {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool OnPath(const char* program) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry would give a relative path, looked up in the current folder, so it is
    // skipped.
    if (folder.empty()) continue;
    if (::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

}  // namespace

bool OpenUrl(const std::string& url) {
  bool web = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");
  // A space, line break or other control byte refuses the link; bytes of UTF-8 letters pass.
  bool plain = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x21 || c == 0x7f; });
  if (!web || !plain || url.size() > 4096) {
    Log::Warning("not opening \"{}\": only http and https links are opened", url);
    return false;
  }
  if (!OnPath("xdg-open")) {
    Log::Warning("cannot open {}: xdg-open is not installed", url);
    return false;
  }
  // Two forks: the browser's opener is handed to init, so the game never waits on it nor leaves a zombie.
  pid_t child = ::fork();
  if (child < 0) {
    Log::Warning("cannot open {}: fork failed", url);
    return false;
  }
  if (child == 0) {
    if (::fork() == 0) {
      ::setsid();
      const char* argv[] = {"xdg-open", url.c_str(), nullptr};
      ::execvp("xdg-open", const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return true;
}

}  // namespace engine

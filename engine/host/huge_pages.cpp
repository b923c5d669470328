/*
 * Restarts the program with a glibc tunable that lets malloc ask for huge pages, since glibc reads
 * tunables only at process start. AskForHugePages gathers the facts, ShouldAskForHugePages judges
 * them and WithHugePages builds the new variable. When a condition or the restart fails, the
 * program simply carries on.
 */
#include "engine/host/huge_pages.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#if defined(__linux__) && defined(__GLIBC__)
#include <gnu/libc-version.h>
#include <unistd.h>
#endif

#include "engine/core/sanitizers.hpp"

namespace engine {

namespace {
constexpr std::string_view kSetting = "glibc.malloc.hugetlb";

// The checkers' builds take memory from their own allocator, which the setting does not reach.
constexpr bool kOwnAllocator = kAddressChecked || kThreadChecked;

// Compares numbers, not text, so "2.4" ranks below 2.35; a version without two numbers fails.
bool VersionAtLeast(std::string_view version, int major, int minor) {
  int haveMajor = 0, haveMinor = 0;
  if (std::sscanf(std::string(version).c_str(), "%d.%d", &haveMajor, &haveMinor) != 2) return false;
  return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}
}  // namespace

bool ShouldAskForHugePages(const HugePageSetting& setting) {
  // The kernel brackets the active mode, as in "always [madvise] never". A tunable already
  // present, whatever its value, means no, which also keeps the restarted process from restarting
  // again.
  return setting.systemMode.find("[madvise]") != std::string::npos &&
         setting.tunables.find(kSetting) == std::string::npos &&
         setting.preloaded.find("vgpreload") == std::string::npos && VersionAtLeast(setting.libraryVersion, 2, 35);
}

std::string WithHugePages(std::string_view tunables) {
  std::string out(tunables);
  // Colons separate tunables: "a=1" becomes "a=1:glibc.malloc.hugetlb=1".
  if (!out.empty()) out += ':';
  out += kSetting;
  out += "=1";
  return out;
}

void AskForHugePages(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
  if (kOwnAllocator || !argv || !argv[0]) return;
  auto env = [](const char* name) {
    const char* value = std::getenv(name);
    return std::string(value ? value : "");
  };
  HugePageSetting setting;
  setting.tunables = env("GLIBC_TUNABLES");
  setting.preloaded = env("LD_PRELOAD");
  setting.libraryVersion = gnu_get_libc_version();
  // An unreadable file leaves the mode empty, which counts as no.
  std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
  setting.systemMode.assign(std::istreambuf_iterator<char>(mode), std::istreambuf_iterator<char>());
  if (!ShouldAskForHugePages(setting)) return;
  const char* before = std::getenv("GLIBC_TUNABLES");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string kept = before ? before : "";
  if (setenv("GLIBC_TUNABLES", WithHugePages(kept).c_str(), 1) != 0) return;
  // Returns only on failure; success begins main afresh with the same arguments.
  execv("/proc/self/exe", argv);
  // Not started again: the environment as it was, and on as it is.
  if (before) {
    setenv("GLIBC_TUNABLES", kept.c_str(), 1);
  } else {
    unsetenv("GLIBC_TUNABLES");
  }
#else
  (void)argv;
#endif
}

}  // namespace engine

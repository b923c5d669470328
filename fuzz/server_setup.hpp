#pragma once
// The start the server's targets share: a store of the target's own in a scratch folder.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "services/server/store.hpp"
#include "services/server/store_thread.hpp"

namespace fuzzing {

/// Opens a store in a new scratch folder named after `target` and the process, on a thread of its own; the folder
/// goes when the process ends. A store that cannot be opened ends the process.
inline std::unique_ptr<services::server::StoreThread> StartStore(const std::string& target) {
  static std::filesystem::path scratch;
  scratch = std::filesystem::temp_directory_path() / ("tarnmain-fuzz-" + target + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(scratch);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  });
  std::string error;
  auto store = services::server::OpenStore((scratch / "store.db").string(), &error);
  if (!store) {
    std::fprintf(stderr, "%s: %s\n", target.c_str(), error.c_str());
    std::abort();
  }
  return std::make_unique<services::server::StoreThread>(std::move(store));
}

}  // namespace fuzzing

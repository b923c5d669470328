#pragma once
#include <string>
#include <string_view>

namespace engine {

/// What decides whether the program runs again with huge pages for its heap: the C library's settings as the
/// environment gives them (`GLIBC_TUNABLES`), the system's setting for huge pages (the text of
/// /sys/kernel/mm/transparent_hugepage/enabled), the libraries preloaded (`LD_PRELOAD`) and the C library's
/// version ("2.36").
struct HugePageSetting {
  std::string tunables;
  std::string systemMode;
  std::string preloaded;
  std::string libraryVersion;
};

/// Whether a run with these settings should start again with the C library told to ask for huge pages: only where
/// the system gives them to memory that asks (its mode "[madvise]"), the library knows the setting (2.35 and later),
/// nobody chose it already, and no memory checker runs the program.
bool ShouldAskForHugePages(const HugePageSetting& setting);

/// The settings with the huge pages asked for, the others kept.
std::string WithHugePages(std::string_view tunables);

/// Called first in main. A crowd's step reads some ten megabytes scattered over thousands of pages of 4 KiB, more
/// than the processor keeps the addresses of; on pages of 2 MiB it waits on memory a fifth less. The C library asks
/// the system for them only when told so as the process starts, so where `ShouldAskForHugePages` says so the program
/// is started again in its own place, with the same arguments and that setting added; otherwise, or where the new
/// start fails, this returns and the program runs as it is.
void AskForHugePages(char** argv);

}  // namespace engine

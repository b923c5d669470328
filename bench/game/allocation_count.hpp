#pragma once
#include <cstdint>

namespace bench {

/// What the calling thread has asked of operator new since it started.
struct Allocations {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
};

/// The calling thread's allocations so far; subtract two readings to count what happened between them.
Allocations ThreadAllocations();

}  // namespace bench

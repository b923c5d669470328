// Replaces the global operator new of the test program that links this file, to count each thread's allocations.
#include "tests/engine/allocations/counted_new.hpp"

#include <cstdlib>
#include <new>

namespace {
thread_local std::uint64_t counted = 0;
}  // namespace

// The address sanitizer keeps its own operator new, which must meet its own delete: there nothing is counted.
#if defined(__SANITIZE_ADDRESS__)
namespace engine_test {
bool AllocationsCounted() { return false; }
std::uint64_t AllocationsSoFar() { return counted; }
}  // namespace engine_test
#else
namespace engine_test {
bool AllocationsCounted() { return true; }
std::uint64_t AllocationsSoFar() { return counted; }
}  // namespace engine_test

void* operator new(std::size_t size) {
  ++counted;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#endif

#pragma once
#include <cstdint>

namespace engine_test {

/// How many times the calling thread has asked operator new for memory since it started (this test program
/// replaces the global operator new to count).
std::uint64_t AllocationsSoFar();
/// False where the program cannot count (under the address sanitizer): checks of a count are left out there.
bool AllocationsCounted();

}  // namespace engine_test

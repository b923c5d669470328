#pragma once
#include <cstdint>

namespace engine_test {

/// How many times the calling thread has asked operator new for memory since it started (this test program
/// replaces the global operator new to count).
std::uint64_t AllocationsSoFar();

}  // namespace engine_test

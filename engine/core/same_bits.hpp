#pragma once
#include <cstring>

namespace engine {

/// Whether two values hold the very same bits: a zero of the other sign, or another NaN, is another value. What is
/// worked out from figures alike comes out alike, so a kept answer may stand while what it was asked is the same.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace engine

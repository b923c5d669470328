#pragma once

namespace engine {

// Whether this build runs under the address checker or the thread checker, each of which brings an allocator of its
// own (g++ tells them by one name, clang by another).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressChecked = true;
#elif defined(__has_feature)
inline constexpr bool kAddressChecked = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressChecked = false;
#endif

#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadChecked = true;
#elif defined(__has_feature)
inline constexpr bool kThreadChecked = __has_feature(thread_sanitizer);
#else
inline constexpr bool kThreadChecked = false;
#endif

}  // namespace engine

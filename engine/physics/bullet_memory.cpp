#include "engine/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <new>

namespace engine::physics_detail {

namespace {

// Blocks of up to kClasses * kGrain bytes are kept, by size rounded up to the grain; larger ones go back at once.
constexpr std::size_t kGrain = 16, kClasses = 24;

/// Before each block: its size class, or 0 for a block too large to keep. A whole grain, so what follows keeps
/// operator new's alignment (Bullet aligns its objects within the block itself).
struct alignas(kGrain) Header {
  std::size_t sizeClass;
};

struct Idle {
  Idle* next;
};

// Plain pointers: nothing to destroy when a thread ends, so a block let go late in the process is still kept safely.
thread_local Idle* idle[kClasses + 1] = {};
std::atomic<std::size_t> made{0};

void* Take(std::size_t size) {
  std::size_t sizeClass = size == 0 ? 1 : (size + kGrain - 1) / kGrain;
  if (sizeClass <= kClasses) {
    if (Idle* block = idle[sizeClass]) {
      idle[sizeClass] = block->next;
      return block;
    }
  } else {
    sizeClass = 0;
  }
  made.fetch_add(1, std::memory_order_relaxed);
  auto* header = static_cast<Header*>(::operator new(sizeof(Header) + (sizeClass ? sizeClass * kGrain : size)));
  header->sizeClass = sizeClass;
  return header + 1;
}

void Give(void* memory) {
  if (!memory) return;
  Header* header = static_cast<Header*>(memory) - 1;
  std::size_t sizeClass = header->sizeClass;
  if (sizeClass == 0) return ::operator delete(header);
  auto* block = static_cast<Idle*>(memory);
  block->next = idle[sizeClass];
  idle[sizeClass] = block;
}

// Sanitized builds keep Bullet's own allocator, so that they see each block (g++ names them one way, clang another).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kKeep = false;
#elif defined(__has_feature)
constexpr bool kKeep = !(__has_feature(address_sanitizer) || __has_feature(thread_sanitizer));
#else
constexpr bool kKeep = true;
#endif

bool Install() {
  if (!kKeep) return false;
  btAlignedAllocSetCustom(&Take, &Give);
  return true;
}

}  // namespace

bool BulletMemoryKept() {
  static const bool kept = Install();
  return kept;
}

namespace {
// Before main, so that no block Bullet lets go was made before it: each one carries the header written here. The
// world asks too, before its first Bullet object, in case it is made before main.
const bool keptBeforeMain = BulletMemoryKept();
}  // namespace

std::size_t BulletBlocksMade() { return made.load(std::memory_order_relaxed); }

}  // namespace engine::physics_detail

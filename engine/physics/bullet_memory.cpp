#include "engine/physics/bullet_memory.hpp"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "engine/core/sanitizers.hpp"

namespace engine::physics_detail {

namespace {

// Blocks of up to kClasses * kSlot bytes, asked with an alignment of at most kSlot, come from a room of their own for
// each size rounded up to whole slots: every block starts a cache line, so a node of Bullet's trees (56 bytes) is
// read in one line, and blocks of one size lie side by side in the order they were made. The rooms are one
// reservation of address space, whose pages the system gives only as they are first written; a block in it tells its
// size by the room it lies in. Larger blocks, and all once their room is full, come from operator new, with what it
// gave kept just before the block.
constexpr std::size_t kSlot = 64, kClasses = 6;
constexpr std::size_t kRoom = std::size_t{8} << 20;

struct Idle {
  Idle* next;
};

// Plain pointers: nothing to destroy when a thread ends, so a block let go late in the process is still kept safely.
thread_local Idle* idle[kClasses] = {};
std::atomic<std::size_t> made{0};
std::byte* rooms = nullptr;
/// The bytes of each room handed out so far.
std::atomic<std::size_t> carved[kClasses] = {};

void* Carve(std::size_t sizeClass) {
  std::size_t slot = (sizeClass + 1) * kSlot;
  std::size_t at = carved[sizeClass].load(std::memory_order_relaxed);
  do {
    if (at + slot > kRoom) return nullptr;
  } while (!carved[sizeClass].compare_exchange_weak(at, at + slot, std::memory_order_relaxed));
  return rooms + sizeClass * kRoom + at;
}

void* Take(std::size_t size, int alignment) {
  std::size_t align = alignment > 0 ? static_cast<std::size_t>(alignment) : 1;
  if (size <= kClasses * kSlot && align <= kSlot) {
    std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kSlot;
    if (Idle* block = idle[sizeClass]) {
      idle[sizeClass] = block->next;
      return block;
    }
    if (void* block = Carve(sizeClass)) {
      made.fetch_add(1, std::memory_order_relaxed);
      return block;
    }
  }
  made.fetch_add(1, std::memory_order_relaxed);
  align = std::max(align, alignof(void*));
  auto* given = static_cast<std::byte*>(::operator new(size + sizeof(void*) + align - 1));
  auto at = (reinterpret_cast<std::uintptr_t>(given) + sizeof(void*) + align - 1) & ~(align - 1);
  auto* block = given + (at - reinterpret_cast<std::uintptr_t>(given));
  std::memcpy(block - sizeof(void*), &given, sizeof given);
  return block;
}

void Give(void* memory) {
  if (!memory) return;
  auto* block = static_cast<std::byte*>(memory);
  std::size_t at =
      static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(block) - reinterpret_cast<std::uintptr_t>(rooms));
  if (rooms && at < kClasses * kRoom) {
    auto* idleBlock = static_cast<Idle*>(memory);
    idleBlock->next = idle[at / kRoom];
    idle[at / kRoom] = idleBlock;
    return;
  }
  void* given;
  std::memcpy(&given, block - sizeof(void*), sizeof given);
  ::operator delete(given);
}

// Sanitized builds keep Bullet's own allocator, so that they see each block.
constexpr bool kKeep = !(kAddressChecked || kThreadChecked);

bool Install() {
  if (!kKeep) return false;
  rooms = static_cast<std::byte*>(::operator new (kClasses* kRoom, std::align_val_t{kSlot}));
  btAlignedAllocSetCustomAligned(&Take, &Give);
  return true;
}

}  // namespace

bool BulletMemoryKept() {
  static const bool kept = Install();
  return kept;
}

namespace {
// Before main, so that no block Bullet lets go was made before it: each one is one of those handed out here. The
// world asks too, before its first Bullet object, in case it is made before main.
const bool keptBeforeMain = BulletMemoryKept();
}  // namespace

std::size_t BulletBlocksMade() { return made.load(std::memory_order_relaxed); }

}  // namespace engine::physics_detail

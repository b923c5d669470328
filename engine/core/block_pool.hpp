#pragma once
#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

/// Blocks of one size, carved from runs of 64 KiB, for what is made by the thousand and read together: blocks taken
/// one after another lie side by side, each starting on a boundary of its alignment, instead of wherever the heap
/// has a hole between strings and lists. A block is taken from the run taken from last, the first free one in it; a
/// run all of whose blocks are let go is given back (but for the last one with room), so that a world's figures
/// leave nothing held when they go. Any thread may take and give.
class BlockPool {
 public:
  /// `size` rounded up to `alignment`, which is at most 64 and a power of two.
  BlockPool(std::size_t size, std::size_t alignment);
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;
  ~BlockPool();

  void* Take();
  void Give(void* block) noexcept;

  /// The runs held now, for tests.
  std::size_t Runs() const;
  /// False where every block is the heap's own (the address checker's builds, so that it sees each one).
  static bool Pooled();

  static constexpr std::size_t kRunBytes = std::size_t{1} << 16;

 private:
  struct Run;
  Run* NewRun();

  std::size_t size_;
  std::size_t alignment_;
  /// Where a run's first block lies: past its header, on a boundary of the alignment.
  std::size_t first_;
  std::size_t perRun_;
  mutable std::mutex mutex_;
  /// Runs with room, the one taken from last at the back.
  std::vector<Run*> roomy_;
  std::size_t runs_ = 0;
};

/// Hands `std::allocate_shared` single blocks of a pool of `Size` bytes aligned to `Size` (the control block with its
/// object); anything larger, or several at once, comes from the heap.
template <class T, BlockPool& (*Pool)(), std::size_t Size>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U, Pool, Size>&) {}
  template <class U>
  struct rebind {
    using other = PoolAllocator<U, Pool, Size>;
  };
  /// Whether one `T` fits a block; its alignment, never more than its size, is then no more than the blocks'.
  static constexpr bool kFits = sizeof(T) <= Size;
  T* allocate(std::size_t n) {
    if (n == 1 && kFits) return static_cast<T*>(Pool().Take());
    return static_cast<T*>(::operator new(n * sizeof(T)));
  }
  void deallocate(T* block, std::size_t n) noexcept {
    if (n == 1 && kFits) return Pool().Give(block);
    ::operator delete(block);
  }
  template <class U>
  bool operator==(const PoolAllocator<U, Pool, Size>&) const {
    return true;
  }
};

}  // namespace engine

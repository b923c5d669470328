#include "engine/core/block_pool.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "engine/core/sanitizers.hpp"

namespace engine {

namespace {
// Keeping blocks would hide from the address checker a block used after it was let go: there each is the heap's.
constexpr bool kPooled = !kAddressChecked;

/// Blocks of at least 8 bytes in a run of 64 KiB.
constexpr std::size_t kMostBlocks = BlockPool::kRunBytes / 8;
}  // namespace

/// At the start of its 64 KiB, which it is aligned to: a block finds its run by its address.
struct BlockPool::Run {
  /// A bit for each block, set while it is free.
  std::uint64_t free[kMostBlocks / 64];
  std::size_t taken = 0;
  bool roomy = true;
};

BlockPool::BlockPool(std::size_t size, std::size_t alignment)
    : size_((std::max<std::size_t>(size, 8) + alignment - 1) / alignment * alignment),
      alignment_(alignment),
      first_((sizeof(Run) + alignment - 1) / alignment * alignment),
      perRun_((kRunBytes - first_) / size_) {}

BlockPool::~BlockPool() {
  // Runs still holding blocks stay: what holds them may be freed later still.
  for (Run* run : roomy_)
    if (run->taken == 0) std::free(run);
}

bool BlockPool::Pooled() { return kPooled; }

BlockPool::Run* BlockPool::NewRun() {
  void* memory = std::aligned_alloc(kRunBytes, kRunBytes);
  if (!memory) throw std::bad_alloc();
  ++runs_;
  auto* run = new (memory) Run;
  std::fill(std::begin(run->free), std::end(run->free), 0);
  for (std::size_t i = 0; i < perRun_; ++i) run->free[i / 64] |= std::uint64_t{1} << (i % 64);
  roomy_.push_back(run);
  return run;
}

void* BlockPool::Take() {
  if (!kPooled) return ::operator new(size_, std::align_val_t(alignment_));
  std::lock_guard lock(mutex_);
  Run* run = roomy_.empty() ? NewRun() : roomy_.back();
  // The first free block of the run: what is made one after another fills the holes in the order of the addresses,
  // and so lies in the order it was made, whatever order the blocks were let go in.
  std::size_t word = 0;
  while (run->free[word] == 0) ++word;
  std::size_t index = word * 64 + static_cast<std::size_t>(std::countr_zero(run->free[word]));
  run->free[word] &= run->free[word] - 1;
  if (++run->taken == perRun_) {
    run->roomy = false;
    roomy_.pop_back();
  }
  return reinterpret_cast<char*>(run) + first_ + index * size_;
}

void BlockPool::Give(void* block) noexcept {
  if (!block) return;
  if (!kPooled) return ::operator delete(block, std::align_val_t(alignment_));
  std::lock_guard lock(mutex_);
  auto* run = reinterpret_cast<Run*>(reinterpret_cast<std::uintptr_t>(block) & ~(kRunBytes - 1));
  std::size_t index =
      static_cast<std::size_t>(static_cast<char*>(block) - reinterpret_cast<char*>(run) - first_) / size_;
  run->free[index / 64] |= std::uint64_t{1} << (index % 64);
  --run->taken;
  // One empty run is kept for what comes next, so that a block taken and let go in turn does not take a run each
  // time; any other is given back.
  if (run->taken == 0 && !(roomy_.size() == 1 && roomy_.front() == run)) {
    if (run->roomy) std::erase(roomy_, run);
    --runs_;
    std::free(run);
    return;
  }
  if (!run->roomy) {
    run->roomy = true;
    roomy_.push_back(run);
  }
}

std::size_t BlockPool::Runs() const {
  std::lock_guard lock(mutex_);
  return runs_;
}

}  // namespace engine

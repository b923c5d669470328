#include "engine/core/block_pool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/life.hpp"

using namespace engine;

namespace {

std::uintptr_t Address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

/// Takes `count` blocks and fills each with its own byte, so that blocks that overlap are seen.
std::vector<void*> TakeFilled(BlockPool& pool, std::size_t size, std::size_t count) {
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    blocks.push_back(pool.Take());
    std::memset(blocks.back(), static_cast<int>(i & 0xff), size);
  }
  return blocks;
}

bool StillFilled(const std::vector<void*>& blocks, std::size_t size) {
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    if (std::any_of(bytes, bytes + size, [&](unsigned char b) { return b != (i & 0xff); })) return false;
  }
  return true;
}

// Pooled or not (the address checker's builds take each block from the heap), every block is aligned and apart.
TEST(BlockPool, BlocksAreAlignedAndApartAcrossRunsOfEverySize) {
  struct Case {
    std::size_t size, alignment;
  };
  for (Case c : {Case{24, 32}, Case{32, 32}, Case{312, 64}, Case{8, 8}, Case{1000, 16}}) {
    SCOPED_TRACE(c.size);
    BlockPool pool(c.size, c.alignment);
    std::size_t count = 3 * BlockPool::kRunBytes / c.size;  // more than two runs hold
    auto blocks = TakeFilled(pool, c.size, count);
    for (void* block : blocks) EXPECT_EQ(Address(block) % c.alignment, 0u);
    EXPECT_TRUE(StillFilled(blocks, c.size));
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), count);
    for (void* block : blocks) pool.Give(block);
  }
}

TEST(BlockPool, BlocksTakenInARowLieSideBySideAndRefillTheHolesInTheOrderOfTheAddresses) {
  if (!BlockPool::Pooled()) GTEST_SKIP() << "blocks come from the heap in this build";
  BlockPool pool(312, 64);
  auto blocks = TakeFilled(pool, 312, 20);
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_EQ(Address(blocks[i]) - Address(blocks[i - 1]), 320u);
  // Let go in another order than they were taken, the next ones come back lowest first.
  for (std::size_t i : {12u, 3u, 17u, 5u}) pool.Give(blocks[i]);
  for (std::size_t i : {3u, 5u, 12u, 17u}) EXPECT_EQ(pool.Take(), blocks[i]);
  void* next = pool.Take();
  EXPECT_EQ(Address(next), Address(blocks.back()) + 320);
  EXPECT_TRUE(StillFilled({blocks.begin(), blocks.begin() + 3}, 312));
  pool.Give(next);
  for (void* block : blocks) pool.Give(block);
}

TEST(BlockPool, RunsLetGoWholeAreGivenBackButTheLastOneWithRoom) {
  if (!BlockPool::Pooled()) GTEST_SKIP() << "blocks come from the heap in this build";
  BlockPool pool(32, 32);
  auto blocks = TakeFilled(pool, 32, 1);
  std::uintptr_t run = Address(blocks.front()) & ~(BlockPool::kRunBytes - 1);
  std::size_t perRun = (run + BlockPool::kRunBytes - Address(blocks.front())) / 32;
  for (void* block : TakeFilled(pool, 32, 4 * perRun - 1)) blocks.push_back(block);
  EXPECT_EQ(pool.Runs(), 4u);
  // One block of the first run is held while the rest go: it and what it holds stay.
  void* held = blocks.front();
  std::memset(held, 0x5a, 32);
  for (std::size_t i = 1; i < blocks.size(); ++i) pool.Give(blocks[i]);
  EXPECT_EQ(pool.Runs(), 1u);
  EXPECT_EQ(static_cast<unsigned char*>(held)[31], 0x5a);
  // The run freed last is the one kept: taking and giving one block in turn takes no run each time.
  pool.Give(held);
  EXPECT_EQ(pool.Runs(), 1u);
  for (int i = 0; i < 100; ++i) pool.Give(pool.Take());
  EXPECT_EQ(pool.Runs(), 1u);
}

TEST(BlockPool, ThreadsTakeAndGiveWithoutSharingABlock) {
  BlockPool pool(64, 64);
  std::vector<std::thread> threads;
  std::vector<std::vector<void*>> kept(4);
  for (std::size_t t = 0; t < kept.size(); ++t) {
    threads.emplace_back([&, t] {
      std::vector<void*> mine;
      for (int round = 0; round < 2000; ++round) {
        mine.push_back(pool.Take());
        std::memset(mine.back(), static_cast<int>(t), 64);
        if (round % 3 == 2) {
          pool.Give(mine.front());
          mine.erase(mine.begin());
        }
      }
      kept[t] = std::move(mine);
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<void*> all;
  for (std::size_t t = 0; t < kept.size(); ++t)
    for (void* block : kept[t]) {
      EXPECT_TRUE(all.insert(block).second);
      EXPECT_EQ(static_cast<std::size_t>(static_cast<unsigned char*>(block)[63]), t);
    }
  for (auto& mine : kept)
    for (void* block : mine) pool.Give(block);
}

// A handle keeps its flag (and the counts beside it) however the flags around it come and go.
TEST(BlockPool, AHandleOutlivesItsTargetAndEveryFlagMadeAroundIt) {
  struct Thing : Referable {};
  // The target is made first and goes with the rest, whose flags fill more than two runs.
  std::vector<std::unique_ptr<Thing>> around;
  for (std::size_t i = 0; i < 3 * BlockPool::kRunBytes / 32; ++i) around.push_back(std::make_unique<Thing>());
  Ref<Thing> handle(around.front().get());
  around.clear();
  for (int i = 0; i < 1000; ++i) around.push_back(std::make_unique<Thing>());
  EXPECT_EQ(handle.Get(), nullptr);
  Ref<Thing> other(around.back().get());
  EXPECT_EQ(other.Get(), around.back().get());
  EXPECT_NE(handle.Handle().second, other.Handle().second);
}

}  // namespace

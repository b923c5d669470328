#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/physics/bullet_memory.hpp"

namespace {

struct Block {
  unsigned char* memory;
  std::size_t size;
  unsigned char fill;
};

bool Holds(const Block& block) {
  for (std::size_t i = 0; i < block.size; ++i)
    if (block.memory[i] != block.fill) return false;
  return true;
}

TEST(BulletMemoryTest, BlocksLetGoAreHandedOutAgainAlignedAndEachHeldAlone) {
  if (!engine::physics_detail::BulletMemoryKept()) GTEST_SKIP() << "Bullet's memory is not kept in this build";
  // Sizes around the edges of the slots (a cache line each), the largest kept and the first beyond it, and two too
  // large to keep; each block filled with its own byte, so that a block handed out twice, or one too small for its
  // size, shows in what another holds. Blocks of a line or less start a line of their own.
  std::mt19937 random(7);
  std::vector<Block> held;
  unsigned char fill = 1;
  auto take = [&](std::size_t size, int alignment) {
    auto* memory = static_cast<unsigned char*>(btAlignedAlloc(size, alignment));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % static_cast<std::uintptr_t>(alignment), 0u) << size;
    if (size <= 64) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 64, 0u) << size;
    }
    std::memset(memory, fill, size);
    held.push_back({memory, size, fill});
    fill = static_cast<unsigned char>(fill % 250 + 1);
  };
  const std::size_t sizes[] = {1, 8, 15, 16, 17, 56, 63, 64, 65, 96, 128, 129, 383, 384, 385, 1000, 5000};
  for (int round = 0; round < 40; ++round) {
    for (std::size_t size : sizes) take(size, round % 2 ? 16 : 64);
    std::shuffle(held.begin(), held.end(), random);
    for (std::size_t i = 0; i < held.size() / 2; ++i) {
      ASSERT_TRUE(Holds(held.back())) << "round " << round << ", a block of " << held.back().size;
      btAlignedFree(held.back().memory);
      held.pop_back();
    }
  }
  for (const Block& block : held) ASSERT_TRUE(Holds(block)) << "a block of " << block.size;
  for (const Block& block : held) btAlignedFree(block.memory);
  held.clear();
  // What was let go serves as much again without asking the system.
  constexpr std::size_t kLargestKept = 384;
  auto takeMany = [&] {
    for (int i = 0; i < 5; ++i)
      for (std::size_t size : sizes)
        if (size <= kLargestKept) take(size, 16);
  };
  takeMany();
  for (const Block& block : held) btAlignedFree(block.memory);
  held.clear();
  std::size_t made = engine::physics_detail::BulletBlocksMade();
  takeMany();
  EXPECT_EQ(engine::physics_detail::BulletBlocksMade(), made);
  for (const Block& block : held) EXPECT_TRUE(Holds(block)) << "a block of " << block.size;
  for (const Block& block : held) btAlignedFree(block.memory);
  held.clear();
  // The first size beyond is never kept: let go, it is asked of the system anew.
  take(kLargestKept + 1, 16);
  btAlignedFree(held.back().memory);
  held.clear();
  made = engine::physics_detail::BulletBlocksMade();
  take(kLargestKept + 1, 16);
  EXPECT_EQ(engine::physics_detail::BulletBlocksMade(), made + 1);
  btAlignedFree(held.back().memory);
}

}  // namespace

#pragma once
// Where Bullet's memory comes from; for the sources and tests of engine/physics.
#include <cstddef>

namespace engine::physics_detail {

/// Bullet's small blocks (its trees' nodes, a body's place in a tree, short lists) are kept when Bullet lets them go
/// and handed out again for the next of their size, so a collider switched off and on, as a weapon's hit box is at
/// each swing, asks the system for nothing. New ones are cut from rooms kept for each size, each block at the start of
/// a cache line and beside the one made before it; larger blocks come from operator new. One allocator for the whole
/// process, set up at the first call (made before main, and by the world before its first Bullet object): every thread
/// keeps its own idle blocks, so what is kept is bounded by each thread's peak only while Bullet's blocks are let go on
/// the thread that took them (Bullet runs on the main thread alone). Left out in sanitized builds, so that they see
/// each block. True when Bullet's memory comes from the kept blocks.
bool BulletMemoryKept();

/// Blocks made for Bullet so far, not counting those handed out again, on all threads.
std::size_t BulletBlocksMade();

}  // namespace engine::physics_detail

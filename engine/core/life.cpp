#include "engine/core/life.hpp"

namespace engine {

BlockPool& LifePool() {
  // Never destroyed: handles held by other statics may let their flags go after the end of `main`.
  static auto* pool = new BlockPool(32, 32);
  return *pool;
}

}  // namespace engine

#pragma once
// The worlds' trees of bodies; for the sources and tests of engine/physics.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace engine::physics_detail {

/// A tree of bodies whose moves keep each leaf's proxy where it is on the tree's lists of stages. Those lists serve
/// only the tree's own upkeep (`calculateOverlappingPairs`, which moves proxies between stages and sets), which the
/// worlds never ask for: moving a proxy to the head of its list at every move would write the two proxies beside it,
/// lines nothing else reads. Every proxy stays on the stage and in the set it was made in, so a move does to the tree
/// and to the proxy's bounds what Bullet's does; should the upkeep ever run, Bullet's own moves take over from then.
struct Broadphase : btDbvtBroadphase {
  using btDbvtBroadphase::btDbvtBroadphase;

  void setAabb(btBroadphaseProxy* moved, const btVector3& low, const btVector3& high,
               btDispatcher* dispatcher) override {
    if (staged_ || !m_deferedcollide) return btDbvtBroadphase::setAabb(moved, low, high, dispatcher);
    auto* proxy = static_cast<btDbvtProxy*>(moved);
    ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(low, high);
    bool changed = false;
    ++m_updates_call;
    if (Intersect(proxy->leaf->volume, bounds)) {
      // Moving: the leaf stays while its fattened box holds the new one.
      const btVector3 delta = low - proxy->m_aabbMin;
      btVector3 velocity(((proxy->m_aabbMax - proxy->m_aabbMin) / 2) * m_prediction);
      if (delta[0] < 0) velocity[0] = -velocity[0];
      if (delta[1] < 0) velocity[1] = -velocity[1];
      if (delta[2] < 0) velocity[2] = -velocity[2];
      changed = m_sets[0].update(proxy->leaf, bounds, velocity, gDbvtMargin);
    } else {
      // Teleporting.
      m_sets[0].update(proxy->leaf, bounds);
      changed = true;
    }
    if (changed) {
      ++m_updates_done;
      m_needcleanup = true;
    }
    proxy->m_aabbMin = low;
    proxy->m_aabbMax = high;
  }
  void calculateOverlappingPairs(btDispatcher* dispatcher) override {
    staged_ = true;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
  }

 private:
  /// Whether the upkeep ran once: proxies may then have changed stage or set.
  bool staged_ = false;
};

}  // namespace engine::physics_detail

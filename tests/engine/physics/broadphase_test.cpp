#include "engine/physics/broadphase.hpp"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using engine::physics_detail::Broadphase;

/// The same boxes made, moved and let go in two trees: the worlds' own, and Bullet's as it comes.
struct Twins {
  btNullPairCache ownPairs, plainPairs;
  Broadphase own{&ownPairs};
  btDbvtBroadphase plain{&plainPairs};
  std::vector<btBroadphaseProxy*> ownProxies, plainProxies;
  /// Each proxy's user pointer: its place in the lists above, which tells the twins' proxies apart.
  std::vector<std::size_t> tags;

  Twins() {
    own.m_deferedcollide = true;
    plain.m_deferedcollide = true;
    tags.reserve(4096);
  }
  void Make(const btVector3& low, const btVector3& high) {
    tags.push_back(ownProxies.size());
    void* tag = &tags.back();
    ownProxies.push_back(own.createProxy(low, high, BOX_SHAPE_PROXYTYPE, tag, 1, -1, nullptr));
    plainProxies.push_back(plain.createProxy(low, high, BOX_SHAPE_PROXYTYPE, tag, 1, -1, nullptr));
  }
  void Move(std::size_t at, const btVector3& low, const btVector3& high) {
    own.setAabb(ownProxies[at], low, high, nullptr);
    plain.setAabb(plainProxies[at], low, high, nullptr);
  }
  void Drop(std::size_t at) {
    own.destroyProxy(ownProxies[at], nullptr);
    plain.destroyProxy(plainProxies[at], nullptr);
    ownProxies[at] = plainProxies[at] = nullptr;
  }
};

bool SameBits(const btDbvtVolume& a, const btDbvtVolume& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Where the two trees part, walked side by side from their roots; empty when they are the same node for node, every
/// box to the bit and every leaf on the same proxy.
std::string Parting(const btDbvtNode* a, const btDbvtNode* b, const std::string& at = "root") {
  if (!a || !b) return a == b ? "" : at + ": one is missing";
  if (!SameBits(a->volume, b->volume)) return at + ": boxes differ";
  if (a->isleaf() != b->isleaf()) return at + ": a leaf against a branch";
  if (a->isleaf()) {
    auto* pa = static_cast<btBroadphaseProxy*>(a->data);
    auto* pb = static_cast<btBroadphaseProxy*>(b->data);
    return pa->m_clientObject == pb->m_clientObject ? "" : at + ": leaves of other proxies";
  }
  std::string left = Parting(a->childs[0], b->childs[0], at + ".0");
  return left.empty() ? Parting(a->childs[1], b->childs[1], at + ".1") : left;
}

/// The proxies an box test finds, by their tags, in the order found.
std::vector<std::size_t> Found(btDbvtBroadphase& tree, const btVector3& low, const btVector3& high) {
  struct Collect : btBroadphaseAabbCallback {
    std::vector<std::size_t> tags;
    bool process(const btBroadphaseProxy* proxy) override {
      tags.push_back(*static_cast<std::size_t*>(proxy->m_clientObject));
      return true;
    }
  } collect;
  tree.aabbTest(low, high, collect);
  return collect.tags;
}

TEST(BroadphaseTest, MovesMakeTheTreeBulletsOwnMakesBoxForBoxAndEveryProxyCanStillBeLetGo) {
  // Boxes of a crowd, moved as a crowd moves them: most a little (inside the leaf's fattened box), some beyond it,
  // some far off at once; now and then one is let go and another made. After every round both trees are the same
  // node for node, each proxy holds the bounds it was given, the counts of moves agree, and a box test finds the same
  // proxies in the same order. Then every proxy is let go, in an order of its own: a proxy's place on the lists of
  // stages, which the worlds' moves leave alone, must still be sound (the sanitizers see a link to a freed proxy).
  struct Case {
    const char* what;
    float small, beyond, far;
  };
  const Case cases[] = {
      {"small steps alone", 1.0f, 0.0f, 0.0f},
      {"steps past the fattened box", 0.5f, 0.5f, 0.0f},
      {"a crowd with jumps", 0.7f, 0.2f, 0.1f},
  };
  for (const Case& c : cases) {
    Twins twins;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spot(-40.0f, 40.0f), step(-0.02f, 0.02f), stride(-0.6f, 0.6f),
        size(0.1f, 2.0f), chance(0.0f, 1.0f);
    std::vector<btVector3> lows, highs;
    auto make = [&] {
      btVector3 low(spot(random), spot(random) * 0.1f, spot(random));
      btVector3 high = low + btVector3(size(random), size(random), size(random));
      lows.push_back(low);
      highs.push_back(high);
      twins.Make(low, high);
    };
    for (int i = 0; i < 300; ++i) make();
    for (int round = 0; round < 60; ++round) {
      for (std::size_t at = 0; at < twins.ownProxies.size(); ++at) {
        if (!twins.ownProxies[at]) continue;
        float roll = chance(random);
        btVector3 by(0, 0, 0);
        if (roll < c.small)
          by = btVector3(step(random), step(random), step(random));
        else if (roll < c.small + c.beyond)
          by = btVector3(stride(random), stride(random), stride(random));
        else if (roll < c.small + c.beyond + c.far)
          by = btVector3(spot(random), 0, spot(random)) - lows[at];
        lows[at] += by;
        highs[at] += by;
        twins.Move(at, lows[at], highs[at]);
      }
      if (round % 5 == 4) {
        twins.Drop(random() % twins.ownProxies.size());
        make();
      }
      ASSERT_EQ(Parting(twins.own.m_sets[0].m_root, twins.plain.m_sets[0].m_root), "") << c.what << ", round " << round;
      ASSERT_EQ(twins.own.m_sets[1].m_root, nullptr) << c.what;
      ASSERT_EQ(twins.own.m_updates_call, twins.plain.m_updates_call) << c.what;
      ASSERT_EQ(twins.own.m_updates_done, twins.plain.m_updates_done) << c.what;
      for (std::size_t at = 0; at < twins.ownProxies.size(); ++at) {
        if (!twins.ownProxies[at]) continue;
        ASSERT_TRUE(twins.ownProxies[at]->m_aabbMin == lows[at] && twins.ownProxies[at]->m_aabbMax == highs[at])
            << c.what << ", proxy " << at;
      }
      btVector3 low(-10, -5, -10), high(10, 5, 10);
      ASSERT_EQ(Found(twins.own, low, high), Found(twins.plain, low, high)) << c.what << ", round " << round;
    }
    std::vector<std::size_t> order(twins.ownProxies.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t at : order)
      if (twins.ownProxies[at]) twins.Drop(at);
    EXPECT_EQ(twins.own.m_sets[0].m_root, nullptr) << c.what;
    for (btDbvtProxy* root : twins.own.m_stageRoots) EXPECT_EQ(root, nullptr) << c.what << ": a list still holds one";
  }
}

TEST(BroadphaseTest, AfterTheTreesOwnUpkeepMovesStillFindWhatTheyShould) {
  // Should the tree's upkeep run (it moves proxies between stages and sets), Bullet's moves take over: a box test
  // still finds each proxy where it was put last.
  Twins twins;
  for (int i = 0; i < 50; ++i) twins.Make(btVector3(float(i), 0, 0), btVector3(float(i) + 0.5f, 1, 1));
  for (int i = 0; i < 50; ++i) twins.Move(i, btVector3(float(i), 0.01f, 0), btVector3(float(i) + 0.5f, 1.01f, 1));
  for (int pass = 0; pass < 3; ++pass) {
    twins.own.calculateOverlappingPairs(nullptr);
    for (int i = 0; i < 50; ++i)
      twins.Move(i, btVector3(float(i), 10.0f * pass, 5), btVector3(float(i) + 0.5f, 10.0f * pass + 1, 6));
    for (int i = 0; i < 50; ++i) {
      btVector3 low(float(i) + 0.2f, 10.0f * pass + 0.5f, 5.5f);
      auto found = Found(twins.own, low, low);
      ASSERT_EQ(found, std::vector<std::size_t>{std::size_t(i)}) << "pass " << pass << ", proxy " << i;
    }
  }
  for (int i = 0; i < 50; ++i) twins.Drop(i);
  EXPECT_EQ(twins.own.m_sets[0].m_root, nullptr);
  EXPECT_EQ(twins.own.m_sets[1].m_root, nullptr);
}

}  // namespace

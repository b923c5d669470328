#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/same_bits.hpp"
#include "engine/core/text.hpp"
#include "engine/physics/bullet_memory.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;

namespace {

constexpr int kTriggerLayer = 8;
constexpr int kAnchorLayer = 2;
constexpr int kHitBoxLayer = 16;

class QueriesTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("wall", {0, 1, 5}, {4, 2, 0.5f});
    Sphere("pillar", {5, 1, 0}, 0.5f);
    auto* capsule = Place("post", {-5, 1, 0})->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(3);
    Box("zone", {0, 1, -5}, {2, 2, 2}, kTriggerLayer, true);
    Box("anchor", {0, 1, 10}, {1, 1, 1}, kAnchorLayer);
  }
  static std::string NameOf(const RaycastHit& hit) { return hit.GetObject() ? hit.GetObject()->Name() : ""; }
};

TEST_F(QueriesTest, RaysFindTheNearestColliderTheirMaskAndTriggerChoiceAllow) {
  struct Case {
    const char* what;
    Vec3 origin, direction;
    float reach;
    LayerMask mask;
    QueryTriggers triggers;
    const char* expected;
    float distance;
  };
  const LayerMask all = Physics::kAllLayers, plain = Physics::kDefaultRaycastLayers;
  const Case cases[] = {
      {"down onto the floor", {0, 5, 0}, {0, -1, 0}, Physics::kInfinity, plain, QueryTriggers::UseGlobal, "floor", 5},
      {"a long direction is made unit",
       {0, 5, 0},
       {0, -7, 0},
       Physics::kInfinity,
       plain,
       QueryTriggers::UseGlobal,
       "floor",
       5},
      {"too short to reach", {0, 5, 0}, {0, -1, 0}, 4.9f, plain, QueryTriggers::UseGlobal, "", 0},
      {"into the wall", {0, 1, 0}, {0, 0, 1}, Physics::kInfinity, plain, QueryTriggers::UseGlobal, "wall", 4.75f},
      {"out of the wall it starts in",
       {0, 1, 5},
       {0, 0, 1},
       Physics::kInfinity,
       all,
       QueryTriggers::UseGlobal,
       "anchor",
       4.5f},
      {"layer 2 is left out by default",
       {0, 1, 8},
       {0, 0, 1},
       Physics::kInfinity,
       plain,
       QueryTriggers::UseGlobal,
       "",
       0},
      {"layer 2 when asked",
       {0, 1, 8},
       {0, 0, 1},
       10,
       LayerMask{1} << kAnchorLayer,
       QueryTriggers::UseGlobal,
       "anchor",
       1.5f},
      {"triggers are seen", {0, 1, 0}, {0, 0, -1}, 20, plain, QueryTriggers::UseGlobal, "zone", 4},
      {"unless ignored", {0, 1, 0}, {0, 0, -1}, 20, plain, QueryTriggers::Ignore, "", 0},
      {"a mask without the layer",
       {0, 1, 0},
       {0, 0, -1},
       20,
       ~(LayerMask{1} << kTriggerLayer),
       QueryTriggers::Collide,
       "",
       0},
      {"a sphere", {0, 1, 0}, {1, 0, 0}, 20, plain, QueryTriggers::UseGlobal, "pillar", 4.5f},
      {"a capsule", {0, 1, 0}, {-1, 0, 0}, 20, plain, QueryTriggers::UseGlobal, "post", 4.5f},
      {"out of the sphere it starts in", {5, 1, 0}, {-1, 0, 0}, 20, plain, QueryTriggers::Ignore, "post", 9.5f},
      {"a zero direction", {0, 5, 0}, {0, 0, 0}, 20, all, QueryTriggers::UseGlobal, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RaycastHit hit;
    bool found = Physics::Raycast(c.origin, c.direction, hit, c.reach, c.mask, c.triggers);
    EXPECT_EQ(found, *c.expected != 0);
    EXPECT_EQ(NameOf(hit), c.expected);
    if (found) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
      EXPECT_NEAR(glm::length(hit.point - (c.origin + Normalized(c.direction) * c.distance)), 0, 1e-3f);
      EXPECT_NEAR(glm::dot(hit.normal, Normalized(c.direction)), -1, 1e-3f) << "facing the ray";
    }
    EXPECT_EQ(Physics::Raycast(c.origin, c.direction, c.reach, c.mask, c.triggers), found);
  }
}

TEST_F(QueriesTest, AllHitsComeNearestFirstOncePerCollider) {
  // Two stacked squares make one mesh collider: the ray down meets both, and reports the collider once.
  auto mesh = Square(2, 0);
  auto upper = Square(2, 1);
  for (auto index : upper->indices) mesh->indices.push_back(index + 4);
  mesh->vertices.insert(mesh->vertices.end(), upper->vertices.begin(), upper->vertices.end());
  Place("shelf", {8, 3, 8})->AddComponent<MeshCollider>()->SetMesh(mesh);

  auto hits = Physics::RaycastAll({0, 1, -10}, {0, 0, 1}, Physics::kInfinity, Physics::kAllLayers);
  std::vector<std::string> names;
  for (auto& hit : hits) names.push_back(NameOf(hit));
  EXPECT_EQ(names, (std::vector<std::string>{"zone", "wall", "anchor"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 4, 1e-3f);
  EXPECT_NEAR(hits[2].distance, 19.5f, 1e-3f);

  auto down = Physics::RaycastAll({8, 10, 8}, {0, -1, 0});
  ASSERT_EQ(down.size(), 2u);
  EXPECT_EQ(NameOf(down[0]), "shelf");
  EXPECT_NEAR(down[0].distance, 6, 1e-3f);
  EXPECT_EQ(NameOf(down[1]), "floor");

  EXPECT_TRUE(Physics::RaycastAll({0, 5, 0}, {0, 0, 0}).empty());
}

TEST_F(QueriesTest, RaysStartingInsideAConvexColliderPassItByAndMeetWhatLiesBeyond) {
  // Far from the fixture's colliders, and from one another. A ray that starts inside a convex collider never meets it;
  // one that starts on a box's face and heads in meets it at once; the bounds of a turned box or the axis of a lying
  // capsule must not be taken for the shape.
  const Vec3 at(100, 1, 100);
  Box("crate", at, {2, 2, 2});
  Box("turned", at + Vec3(20, 0, 0), {2, 2, 2})->GetObject().SetRotation(Euler(0, 45, 0));
  auto* lying = Place("lying", at + Vec3(40, 0, 0))->AddComponent<CapsuleCollider>();
  lying->SetRadius(0.5f);
  lying->SetHeight(3);
  lying->SetDirection(CapsuleCollider::kX);
  Sphere("ball", at + Vec3(60, 0, 0), 1);
  // A wide volume around a small solid one, as the range around a character and the character within it.
  Box("range", at + Vec3(80, 0, 0), {8, 4, 8}, kTriggerLayer, true);
  Box("inner", at + Vec3(80, 0, 2), {1, 1, 1});
  struct Case {
    const char* what;
    Vec3 from, direction;
    std::vector<std::string> expected;
    float nearest;
  };
  const float diagonal = std::sqrt(2.0f);
  const Case cases[] = {
      {"from amid a box", at, {1, 0, 0}, {}, 0},
      {"from a box's face, inward", at + Vec3(1, 0, 0), {-1, 0, 0}, {"crate"}, 0},
      {"from a box's face, outward", at + Vec3(1, 0, 0), {1, 0, 0}, {}, 0},
      {"from just outside a box", at + Vec3(1.5f, 0, 0), {-1, 0, 0}, {"crate"}, 0.5f},
      {"from the bounds of a turned box, outside it", at + Vec3(21, 0, 1), {-1, 0, -1}, {"turned"}, diagonal - 1},
      {"from amid a turned box", at + Vec3(20.5f, 0, 0.3f), {0, 1, 0}, {}, 0},
      {"from above a lying capsule, within its length", at + Vec3(40, 0.9f, 0), {0, -1, 0}, {"lying"}, 0.4f},
      {"from amid a lying capsule", at + Vec3(41.2f, 0, 0), {0, 1, 0}, {}, 0},
      {"from a ball's surface", at + Vec3(60, 1, 0), {0, -1, 0}, {}, 0},
      {"from amid a wide volume, to the solid within", at + Vec3(80, 0, 0), {0, 0, 1}, {"inner"}, 1.5f},
      {"from outside the wide volume", at + Vec3(80, 0, -6), {0, 0, 1}, {"range", "inner"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hits = Physics::RaycastAll(c.from, c.direction, 10, Physics::kAllLayers, QueryTriggers::Collide);
    std::vector<std::string> names;
    for (auto& hit : hits) names.push_back(NameOf(hit));
    EXPECT_EQ(names, c.expected);
    if (!hits.empty()) {
      EXPECT_NEAR(hits[0].distance, c.nearest, 1e-4f);
    }
    RaycastHit nearest;
    EXPECT_EQ(Physics::Raycast(c.from, c.direction, nearest, 10, Physics::kAllLayers, QueryTriggers::Collide),
              !c.expected.empty());
  }
}

TEST_F(QueriesTest, RaysMeetTheCollidersAPlainReckoningOfTheirShapesFinds) {
  // Turned crates (some wide enough to hold many starts), balls and standing and lying posts, a third of them
  // triggers and some on another layer, with rays from among them in all directions. The colliders a ray meets, in
  // their order, and how far, must be what a plain reckoning in doubles finds: a search along the ray for where the
  // distance to each shape (convex along any line) is least, then halving down to where it is first met. Rays that
  // start or graze within a millimetre of a surface, or meet two colliders as near, are left out.
  struct Shape {
    Collider* collider;
    int kind;  // 0 a box, 1 a ball, 2 a post
    glm::dvec3 center, half{0}, axis{0};
    glm::dquat turn{1, 0, 0, 0};
    double radius = 0, length = 0;
    double Distance(const glm::dvec3& p) const {
      if (kind == 1) return glm::length(p - center) - radius;
      if (kind == 2) {
        double along = std::clamp(glm::dot(p - center, axis), -length, length);
        return glm::length(p - (center + axis * along)) - radius;
      }
      glm::dvec3 q = glm::abs(glm::inverse(turn) * (p - center)) - half;
      return glm::length(glm::max(q, 0.0)) + std::min(std::max({q.x, q.y, q.z}), 0.0);
    }
  };
  std::mt19937 random(11);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  const Vec3 middle(-100, 0, 100);
  auto somewhere = [&] { return middle + Vec3(uniform(-4, 4), uniform(0, 3), uniform(-4, 4)); };
  std::vector<Shape> shapes;
  for (int i = 0; i < 48; ++i) {
    int layer = i % 5 == 4 ? kTriggerLayer + 1 : 0;
    bool trigger = i % 3 == 0;
    Vec3 center = somewhere();
    Quat turn = Euler(uniform(-40, 40), uniform(0, 180), uniform(-40, 40));
    Shape shape;
    shape.kind = i % 3;
    shape.center = center;
    if (shape.kind == 0) {
      Vec3 size = i % 4 == 0 ? Vec3(uniform(4, 9), uniform(2, 4), uniform(4, 9)) : Vec3(uniform(0.3f, 2), 1, 1);
      auto* box = Box("crate", center, size, layer, trigger);
      box->GetObject().SetRotation(turn);
      shape.collider = box;
      shape.half = glm::dvec3(size) / 2.0;
      shape.turn = glm::dquat(box->GetObject().Rotation());
    } else if (shape.kind == 1) {
      float radius = uniform(0.2f, 1.5f);
      shape.collider = Sphere("ball", center, radius, layer, trigger);
      shape.radius = radius;
    } else {
      auto* post = Place("post", center, layer)->AddComponent<CapsuleCollider>();
      post->SetRadius(uniform(0.2f, 0.6f));
      post->SetHeight(uniform(1.5f, 4));
      post->SetTrigger(trigger);
      if (i % 2) post->SetDirection(CapsuleCollider::kX);
      post->GetObject().SetRotation(turn);
      shape.collider = post;
      shape.radius = post->Radius();
      shape.length = post->Height() / 2.0 - post->Radius();
      Vec3 axis{0};
      axis[post->Direction()] = 1;
      shape.axis = glm::dvec3(Rotate(post->GetObject().Rotation(), axis));
    }
    shapes.push_back(shape);
  }
  constexpr double kTolerance = 1e-3;
  int compared = 0, met = 0, fromInside = 0;
  for (int n = 0; n < 1500; ++n) {
    Vec3 from = somewhere(), direction = Normalized(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
    float reach = uniform(0.5f, 8);
    LayerMask mask = n % 4 == 3 ? LayerMask{1} : Physics::kAllLayers;
    QueryTriggers triggers = n % 2 ? QueryTriggers::Collide : QueryTriggers::Ignore;
    glm::dvec3 o(from), d(direction);
    std::vector<std::pair<double, Collider*>> expected;
    bool plain = true;
    for (const Shape& shape : shapes) {
      if (!(mask & (LayerMask{1} << shape.collider->GetObject().Layer()))) continue;
      if (triggers == QueryTriggers::Ignore && shape.collider->IsTrigger()) continue;
      auto along = [&](double t) { return shape.Distance(o + d * t); };
      double start = along(0);
      if (std::fabs(start) < kTolerance) plain = false;
      if (start < 0) {
        ++fromInside;
        continue;
      }
      double low = 0, high = reach;
      for (int i = 0; i < 200; ++i) {
        double a = low + (high - low) / 3, b = high - (high - low) / 3;
        if (along(a) < along(b))
          high = b;
        else
          low = a;
      }
      double nearestAt = (low + high) / 2, least = along(nearestAt);
      if (std::fabs(least) < kTolerance) plain = false;
      if (least > 0) continue;
      double out = 0, in = nearestAt;
      for (int i = 0; i < 200; ++i) (along((out + in) / 2) > 0 ? out : in) = (out + in) / 2;
      if (reach - in < kTolerance) plain = false;
      expected.emplace_back(in, shape.collider);
    }
    std::sort(expected.begin(), expected.end());
    for (std::size_t i = 1; i < expected.size(); ++i)
      if (expected[i].first - expected[i - 1].first < kTolerance) plain = false;
    if (!plain) continue;
    ++compared;
    auto hits = Physics::RaycastAll(from, direction, reach, mask, triggers);
    ASSERT_EQ(hits.size(), expected.size()) << "ray " << n;
    for (std::size_t i = 0; i < hits.size(); ++i) {
      EXPECT_EQ(hits[i].collider.Get(), expected[i].second) << "ray " << n << " hit " << i;
      EXPECT_NEAR(hits[i].distance, expected[i].first, kTolerance) << "ray " << n << " hit " << i;
    }
    met += static_cast<int>(hits.size());
  }
  EXPECT_GT(compared, 1300) << "most rays are plain enough to compare";
  EXPECT_GT(met, 900) << "and they meet enough to tell";
  EXPECT_GT(fromInside, 1000) << "many of them from inside colliders";
}

TEST_F(QueriesTest, RaysCastTogetherMeetWhatEachMeetsAlone) {
  // Turned crates, balls, standing and lying posts, rocks (convex hulls), ramps and ledges of triangles, and
  // triggers, scattered over the floor; groups of one to four rays near one another (mostly down, some slanting,
  // some up from under the ledges and ramps, which meet their backs, a few without an end, a few of no direction)
  // must each find, to the bit, what the ray finds alone.
  std::mt19937 random(5);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  auto somewhere = [&](float y) { return Vec3(uniform(-9, 9), y, uniform(-9, 9)); };
  for (int i = 0; i < 10; ++i) {
    auto* crate = Box("crate", somewhere(uniform(0.2f, 1.5f)), {uniform(0.3f, 2), uniform(0.2f, 1.5f), 1}, 0, i < 3);
    crate->GetObject().SetRotation(Euler(uniform(0, 30), uniform(0, 90), 0));
  }
  for (int i = 0; i < 6; ++i) Sphere("ball", somewhere(uniform(0.2f, 1.5f)), uniform(0.2f, 0.6f), 0, i == 0);
  for (int i = 0; i < 6; ++i) {
    auto* post = Place("post", somewhere(uniform(0.5f, 1)))->AddComponent<CapsuleCollider>();
    post->SetRadius(uniform(0.2f, 0.5f));
    post->SetHeight(uniform(1, 3));
    if (i % 2) post->SetDirection(CapsuleCollider::kX);
    post->GetObject().SetRotation(Euler(0, uniform(0, 180), 0));
  }
  for (int i = 0; i < 4; ++i) {
    auto rock = std::make_shared<CollisionMesh>();
    for (int p = 0; p < 12; ++p) rock->vertices.push_back(Vec3(uniform(-1, 1), uniform(0, 1.5f), uniform(-1, 1)));
    rock->indices = {0, 1, 2};
    auto* hull = Place("rock", somewhere(0))->AddComponent<MeshCollider>();
    hull->SetMesh(rock);
    hull->SetConvex(true);
  }
  for (int i = 0; i < 4; ++i) {
    auto* ramp = Place("ramp", somewhere(0))->AddComponent<MeshCollider>();
    ramp->SetMesh(i % 2 ? Ramp(2, 0, 3, 1.5f) : Square(2.5f, uniform(0.3f, 1.2f)));
    ramp->GetObject().SetRotation(Euler(0, uniform(0, 180), 0));
  }
  int met = 0, meshes = 0;
  for (int group = 0; group < 300; ++group) {
    Vec3 around = somewhere(uniform(1, 3));
    RayQuery rays[4];
    int count = 1 + group % 4;
    for (int i = 0; i < count; ++i) {
      rays[i].origin = around + Vec3(uniform(-0.8f, 0.8f), uniform(-0.5f, 0.5f), uniform(-0.8f, 0.8f));
      float roll = uniform(0, 1);
      rays[i].direction = roll < 0.6f    ? Vec3(0, -1, 0)
                          : roll < 0.9f  ? Vec3(uniform(-1, 1), uniform(-1, -0.2f), uniform(-1, 1))
                          : roll < 0.97f ? Vec3(uniform(-1, 1), uniform(0, 1), uniform(-1, 1))
                                         : Vec3(0);
      if (rays[i].direction.y > 0) rays[i].origin.y = uniform(0.05f, 0.3f);  // under the ledges and ramps
      rays[i].maxDistance = uniform(0, 1) < 0.1f ? Physics::kInfinity : uniform(0.2f, 4);
    }
    QueryTriggers triggers = group % 3 == 0 ? QueryTriggers::Collide : QueryTriggers::Ignore;
    Physics::RaycastEach(rays, count, Physics::kAllLayers, triggers);
    for (int i = 0; i < count; ++i) {
      RaycastHit alone;
      bool found = Physics::Raycast(rays[i].origin, rays[i].direction, alone, rays[i].maxDistance, Physics::kAllLayers,
                                    triggers);
      ASSERT_EQ(rays[i].found, found) << "group " << group << " ray " << i;
      if (!found) continue;
      ++met;
      meshes += alone.triangleIndex >= 0;
      EXPECT_EQ(rays[i].hit.collider.Get(), alone.collider.Get()) << "group " << group << " ray " << i;
      EXPECT_EQ(rays[i].hit.point, alone.point) << "group " << group << " ray " << i;
      EXPECT_EQ(rays[i].hit.normal, alone.normal) << "group " << group << " ray " << i;
      EXPECT_EQ(rays[i].hit.distance, alone.distance) << "group " << group << " ray " << i;
      EXPECT_EQ(rays[i].hit.triangleIndex, alone.triangleIndex) << "group " << group << " ray " << i;
    }
  }
  EXPECT_GT(met, 300) << "the rays meet enough to tell";
  EXPECT_GT(meshes, 20) << "and the triangles among it";
}

TEST_F(QueriesTest, RaysCastAgainFromMemoFindWhatTheyFindAfresh) {
  // Groups of three rays down, as under a character and its feet, each with a memo, over crates, balls and a ramp on
  // the layer they see, a few triggers there, and others on a layer they do not see; between the rounds the world
  // changes in one of many ways, and a group's rays often stay where they were. What each group finds with its memo
  // must be, to the bit, what the same rays find without one.
  std::mt19937 random(11);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  auto pick = [&](std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); };
  auto somewhere = [&](float y) { return Vec3(uniform(-3, 3), y, uniform(-3, 3)); };
  std::vector<Collider*> bodies;
  auto crate = [&](int layer, bool trigger) {
    auto* box = Box("crate", somewhere(uniform(0.2f, 1)), {uniform(0.3f, 1.5f), uniform(0.2f, 1), 1}, layer, trigger);
    box->GetObject().SetRotation(Euler(0, uniform(0, 90), 0));
    bodies.push_back(box);
  };
  for (int i = 0; i < 8; ++i) crate(0, false);
  for (int i = 0; i < 3; ++i) crate(0, true);
  for (int i = 0; i < 4; ++i) crate(kAnchorLayer, false);
  for (int i = 0; i < 3; ++i) bodies.push_back(Sphere("ball", somewhere(uniform(0.2f, 1)), uniform(0.2f, 0.5f)));
  auto* ramp = Place("ramp", {0, 0, -2})->AddComponent<MeshCollider>();
  ramp->SetMesh(Ramp(3, 0, 3, 1.2f));
  bodies.push_back(ramp);

  struct Group {
    RayQuery rays[3];
    RayMemo memo;
    LayerMask mask = 1;
    QueryTriggers triggers = QueryTriggers::Ignore;
  };
  Group groups[6];
  // Half the time, what some ray met last.
  auto some = [&]() -> Collider& {
    const RayQuery& ray = groups[pick(6)].rays[pick(3)];
    Collider* met = ray.found ? ray.hit.collider.Get() : nullptr;
    bool there = met && std::find(bodies.begin(), bodies.end(), met) != bodies.end();
    return there && uniform(0, 1) < 0.5f ? *met : *bodies[pick(bodies.size())];
  };
  int destroyed = 0;
  const std::function<void()> changes[] = {
      [&] { some().GetObject().SetPosition(somewhere(uniform(0.2f, 1))); },
      [&] {
        Object& object = some().GetObject();
        object.SetPosition(object.Position());  // where it stood
      },
      [&] { some().GetObject().SetRotation(Euler(0, uniform(0, 90), 0)); },
      [&] { some().GetObject().SetLayer(some().GetObject().Layer() == 0 ? kAnchorLayer : 0); },
      [&] {
        Collider& collider = some();
        collider.SetEnabled(false);
        if (uniform(0, 1) < 0.7f) collider.SetEnabled(true);
      },
      [&] {
        for (Collider* collider : bodies) collider->SetEnabled(true);
      },
      [&] {
        Collider& collider = some();
        if (&collider != ramp) collider.SetTrigger(!collider.IsTrigger());
      },
      [&] {
        if (auto* box = dynamic_cast<BoxCollider*>(&some())) box->SetSize({uniform(0.3f, 1.5f), uniform(0.2f, 2), 1});
      },
      [&] {
        // Going this frame: no query meets it, though it has not left the world yet.
        Collider& going = some();
        if (&going == ramp) return;
        Object::Destroy(&going.GetObject());
        std::erase(bodies, &going);
        ++destroyed;
      },
      [&] {
        for (; destroyed > 0; --destroyed) crate(uniform(0, 1) < 0.7f ? 0 : kAnchorLayer, uniform(0, 1) < 0.2f);
      },
      [&] { RunFrames(1); },  // what was destroyed leaves the world
      [] {},
  };
  groups[4].triggers = QueryTriggers::Collide;
  groups[5].mask = Physics::kAllLayers;
  auto aim = [&](Group& group) {
    Vec3 around = somewhere(uniform(1.5f, 3));
    for (RayQuery& ray : group.rays) {
      ray.origin = around + Vec3(uniform(-0.8f, 0.8f), 0, uniform(-0.8f, 0.8f));
      ray.maxDistance = uniform(1.5f, 3.5f);
    }
  };
  for (Group& group : groups) aim(group);
  int recalled = 0, met = 0;
  for (int round = 0; round < 400; ++round) {
    changes[pick(std::size(changes))]();
    for (int g = 0; g < 6; ++g) {
      Group& group = groups[g];
      bool aimed = uniform(0, 1) < 0.3f;
      if (aimed) aim(group);
      RayQuery fresh[3];
      std::copy(std::begin(group.rays), std::end(group.rays), fresh);
      std::uint64_t before = group.memo.changes;
      bool held = group.memo.count == 3;
      Physics::RaycastEach(group.rays, 3, group.mask, group.triggers, group.memo);
      recalled += held && !aimed && group.memo.changes == before;
      Physics::RaycastEach(fresh, 3, group.mask, group.triggers);
      for (int i = 0; i < 3; ++i) {
        std::string where =
            "round " + std::to_string(round) + " group " + std::to_string(g) + " ray " + std::to_string(i);
        ASSERT_EQ(group.rays[i].found, fresh[i].found) << where;
        if (!fresh[i].found) continue;
        ++met;
        EXPECT_EQ(group.rays[i].hit.collider.Get(), fresh[i].hit.collider.Get()) << where;
        EXPECT_TRUE(SameBits(group.rays[i].hit.point, fresh[i].hit.point)) << where;
        EXPECT_TRUE(SameBits(group.rays[i].hit.normal, fresh[i].hit.normal)) << where;
        EXPECT_TRUE(SameBits(group.rays[i].hit.distance, fresh[i].hit.distance)) << where;
        EXPECT_EQ(group.rays[i].hit.triangleIndex, fresh[i].hit.triangleIndex) << where;
      }
    }
  }
  EXPECT_GT(recalled, 300) << "enough rays are answered from their memo to tell";
  EXPECT_GT(met, 2000) << "and they meet enough";
}

TEST_F(QueriesTest, MeshTrianglesAreHitFromTheFrontOnly) {
  Place("ledge", {0, 6, 0})->AddComponent<MeshCollider>()->SetMesh(Square(2));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(NameOf(hit), "ledge");
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  EXPECT_GE(hit.triangleIndex, 0);
  EXPECT_FALSE(Physics::Raycast({0, 3, 0}, {0, 1, 0}, hit, 10)) << "from below the ray passes through";
}

TEST_F(QueriesTest, LinecastsStopAtTheirEnd) {
  RaycastHit hit;
  EXPECT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 6}, hit));
  EXPECT_EQ(NameOf(hit), "wall");
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4}));
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 0})) << "a line of no length meets nothing";
}

TEST_F(QueriesTest, QueriesSeeWhatIsThereNow) {
  Object* wall = Scenes::Find("wall");
  RaycastHit hit;
  wall->SetPosition({0, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 2.75f, 1e-3f) << "a teleport is seen by the next query";

  wall->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9)) << "a disabled collider is not there";
  wall->GetComponent<BoxCollider>()->SetEnabled(true);
  EXPECT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9));
  wall->SetActive(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9)) << "nor one on an inactive object";
  wall->SetActive(true);
  Object::Destroy(wall);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 9)) << "nor one destroyed this frame";

  Object* crate = &Box("crate", {0, 0, 0}, {1, 1, 1})->GetObject();
  Object* holder = Place("holder", {0, 1, 2});
  crate->SetParent(holder, false);
  holder->SetPosition({0, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(NameOf(hit), "crate") << "moving a parent moves the collider";
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  holder->SetLocalScale({1, 1, 3});
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << "and scaling it scales the collider";
}

TEST_F(QueriesTest, TheSyncBeforeAQueryMissesNoBodyThatChanged) {
  // A row of crates along x at z = 20, every third one under a carrier of its own, one with a second collider.
  constexpr int kCount = 30;
  std::vector<Object*> crates, carriers;
  for (int i = 0; i < kCount; ++i) {
    Object* crate = &Box("crate", {i * 2.0f, 1, 20}, {1, 1, 1})->GetObject();
    crates.push_back(crate);
    if (i % 3 == 0) {
      Object* carrier = Place("carrier", {i * 2.0f, 1, 20});
      crate->SetParent(carrier, true);
      carriers.push_back(carrier);
    }
  }
  auto* knob = crates[4]->AddComponent<SphereCollider>();
  knob->SetRadius(0.2f);
  knob->SetTrigger(true);
  auto& world = physics_detail::World::Get();
  RaycastHit hit;
  // A ray down onto where crate i should be, from above it; one that passes triggers by for a solid crate (its sync
  // leaves triggers for later).
  auto standsAt = [&](int i, Vec3 at) {
    bool trigger = crates[i]->GetComponent<BoxCollider>()->IsTrigger();
    return Physics::Raycast(at + Vec3(0, 5, 0), {0, -1, 0}, hit, 10, Physics::kAllLayers,
                            trigger ? QueryTriggers::Collide : QueryTriggers::Ignore) &&
           hit.GetObject() == crates[i];
  };
  ASSERT_TRUE(standsAt(1, {2, 1, 20}));
  EXPECT_EQ(world.SyncEvery(), 0u);

  struct Case {
    const char* what;
    std::function<Vec3(int)> change;  // changes crate i; returns where it now stands
  };
  const Case cases[] = {
      {"teleport",
       [&](int i) {
         return crates[i]->SetPosition({i * 2.0f, 1, 30}), Vec3(i * 2.0f, 1, 30);
       }},
      {"a carrier moves",
       [&](int i) {
         Object* carrier = crates[i]->Parent();
         if (!carrier) return crates[i]->Position();
         carrier->SetPosition(carrier->Position() + Vec3(0, 0, 3));
         return crates[i]->Position();
       }},
      {"reparent",
       [&](int i) {
         crates[i]->SetParent(carriers[(i + 1) % carriers.size()], false);
         crates[i]->SetLocalPosition({0, 0, 10 + i * 2.0f});
         return crates[i]->Position();
       }},
      {"disable and enable",
       [&](int i) {
         auto* box = crates[i]->GetComponent<BoxCollider>();
         box->SetEnabled(false);
         crates[i]->SetPosition({i * 2.0f, 1, 40});
         box->SetEnabled(true);
         return Vec3(i * 2.0f, 1, 40);
       }},
      {"resize",
       [&](int i) {
         return crates[i]->GetComponent<BoxCollider>()->SetSize({1, 3, 1}), crates[i]->Position();
       }},
      {"every other one made a trigger, and all moved",
       [&](int i) {
         if (i % 2) crates[i]->GetComponent<BoxCollider>()->SetTrigger(true);
         return crates[i]->SetPosition({i * 2.0f, 1, 50}), Vec3(i * 2.0f, 1, 50);
       }},
      {"moved again, the triggers among them",
       [&](int i) {
         return crates[i]->SetPosition({i * 2.0f, 1, 55}), Vec3(i * 2.0f, 1, 55);
       }},
      {"made solid again and moved",
       [&](int i) {
         crates[i]->GetComponent<BoxCollider>()->SetTrigger(false);
         return crates[i]->SetPosition({i * 2.0f, 1, 60}), Vec3(i * 2.0f, 1, 60);
       }},
  };
  for (const Case& c : cases) {
    std::vector<Vec3> at(kCount);
    for (int i = 0; i < kCount; ++i) at[i] = c.change(i);
    // Each ray syncs before it looks; a crate the sync passed by would still stand where it was. The solid crates
    // first, so that the triggers are looked for after the solid ones' syncs have passed them by.
    for (bool triggers : {false, true})
      for (int i = 0; i < kCount; ++i)
        if (crates[i]->GetComponent<BoxCollider>()->IsTrigger() == triggers && !standsAt(i, at[i]))
          ADD_FAILURE() << c.what << ": crate " << i << " not found where it now is";
    // Crate 4's trigger knob was left for later by the solid crates' rays; the crate moves on, and its solid box
    // must be seen where it now is.
    crates[4]->SetPosition(crates[4]->Position() + Vec3(0, 0, 1));
    if (!standsAt(4, crates[4]->Position())) ADD_FAILURE() << c.what << ": crate 4 not found after it moved on";
    world.SyncAll();
    EXPECT_EQ(world.SyncEvery(), 0u) << c.what << ": the queries' sync left bodies out of date";
  }
}

TEST_F(QueriesTest, ColliderSwitchedOffAndOnAgainAndAgainIsSeenWhereItIsAndFoundByItsId) {
  // A crate with a trigger knob above it, and a lone box beside it, as a weapon's hit box is switched on at each
  // swing: the world keeps what it held for them while they are out.
  auto* crate = Box("crate", {0, 1, 20}, {1, 1, 1});
  auto* knob = crate->GetObject().AddComponent<SphereCollider>();
  knob->SetRadius(0.2f);
  knob->SetCenter({0, 2, 0});
  knob->SetTrigger(true);
  auto* lone = Box("lone", {3, 1, 20}, {1, 1, 1}, kHitBoxLayer, true);
  Collider* colliders[] = {crate, knob, lone};
  auto& world = physics_detail::World::Get();
  RaycastHit hit;
  auto seen = [&](Collider* collider) {
    Vec3 above = collider->GetObject().Position() + Vec3(0, 6, 0);
    bool trigger = collider->IsTrigger();
    return Physics::Raycast(above, {0, -1, 0}, hit, 10, Physics::kAllLayers,
                            trigger ? QueryTriggers::Collide : QueryTriggers::Ignore) &&
           hit.collider.Get() == collider;
  };
  std::size_t blocksAfterFirstRound = 0;
  for (int round = 1; round < 16; ++round) {
    float z = 20.0f + static_cast<float>(round);
    // Some of them out, the last in first out; their objects moved while they are out, and once more before,
    // so that some leave while their object waits for the next sync.
    std::vector<Collider*> out;
    for (int i = 0; i < 3; ++i)
      if (round & (1 << i)) out.push_back(colliders[(i + round) % 3]);
    if (round & 8) crate->GetObject().SetPosition({0, 1, z - 0.5f});
    for (Collider* collider : out) collider->SetEnabled(false);
    crate->GetObject().SetPosition({0, 1, z});
    lone->GetObject().SetPosition({3, 1, z});
    for (Collider* collider : out) {
      EXPECT_FALSE(seen(collider)) << "round " << round << ": " << collider->GetObject().Name() << " is out";
      EXPECT_EQ(world.Find(collider->BodyRecord()->id), nullptr) << "round " << round;
    }
    for (auto at = out.rbegin(); at != out.rend(); ++at) (*at)->SetEnabled(true);
    for (Collider* collider : colliders) {
      EXPECT_TRUE(seen(collider)) << "round " << round << ": " << collider->GetObject().Name() << " back";
      EXPECT_EQ(world.Find(collider->BodyRecord()->id), collider->BodyRecord()) << "round " << round;
    }
    // Moved after the sync that saw them come back: their object's moves must still reach the world.
    crate->GetObject().SetPosition({0, 1, z + 0.25f});
    lone->GetObject().SetPosition({3, 1, z + 0.25f});
    for (Collider* collider : colliders)
      EXPECT_TRUE(seen(collider)) << "round " << round << ": " << collider->GetObject().Name() << " moved on";
    world.SyncAll();
    EXPECT_EQ(world.SyncEvery(), 0u) << "round " << round;
    // Bullet's filing of a collider that comes back takes the blocks its last leaving let go.
    if (round == 1) blocksAfterFirstRound = physics_detail::BulletBlocksMade();
  }
  if (physics_detail::BulletMemoryKept()) {
    EXPECT_EQ(physics_detail::BulletBlocksMade(), blocksAfterFirstRound);
  }
}

TEST_F(QueriesTest, ACollidersCentreAndTriggerChoiceTakeEffectAtTheNextQuery) {
  auto* wall = Scenes::Find("wall")->GetComponent<BoxCollider>();
  RaycastHit hit;
  struct Case {
    const char* what;
    Vec3 center;
    bool trigger;
    QueryTriggers triggers;
    float distance;  // 0: nothing hit
  };
  for (auto [what, center, trigger, triggers, distance] : {
           Case{"as it stands", {0, 0, 0}, false, QueryTriggers::Ignore, 4.75f},
           Case{"its centre moved nearer", {0, 0, -2}, false, QueryTriggers::Ignore, 2.75f},
           Case{"made a trigger, rays that pass triggers by miss it", {0, 0, -2}, true, QueryTriggers::Ignore, 0},
           Case{"and rays that see triggers meet it", {0, 0, -2}, true, QueryTriggers::Collide, 2.75f},
           Case{"the trigger's centre moved back", {0, 0, 0}, true, QueryTriggers::Collide, 4.75f},
           Case{"solid again", {0, 0, 0}, false, QueryTriggers::Ignore, 4.75f},
       }) {
    wall->SetCenter(center);
    wall->SetTrigger(trigger);
    bool met = Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 8, Physics::kAllLayers, triggers);
    EXPECT_EQ(met, distance > 0) << what;
    if (met && distance > 0) {
      EXPECT_EQ(NameOf(hit), "wall") << what;
      EXPECT_NEAR(hit.distance, distance, 1e-3f) << what;
    }
    EXPECT_EQ(Physics::CheckSphere({0, 1, 4.75f + center.z}, 0.1f, Physics::kAllLayers, triggers), distance > 0)
        << what;
  }
}

TEST_F(QueriesTest, SphereSweepsReportStartOverlapsOnlyWhenAllHitsAreAsked) {
  Sphere("inside", {20, 0.2f, 0}, 0.3f, kHitBoxLayer, true);
  Sphere("above", {20, 1.3f, 0}, 0.3f, kHitBoxLayer);
  Sphere("beyond", {20, 4, 0}, 0.3f, kHitBoxLayer);
  Sphere("elsewhere", {20, 0.2f, 0.5f}, 0.3f, kTriggerLayer);
  const LayerMask hitBoxes = LayerMask{1} << kHitBoxLayer;

  auto hits = Physics::SphereCastAll({20, 0, 0}, 0.5f, {0, 1, 0}, 1, hitBoxes);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(NameOf(hits[0]), "inside");
  EXPECT_EQ(hits[0].distance, 0);
  EXPECT_EQ(hits[0].point, Vec3(0)) << "a start overlap has no hit point";
  EXPECT_EQ(NameOf(hits[1]), "above");
  EXPECT_NEAR(hits[1].distance, 0.5f, 2e-3f);
  EXPECT_NEAR(hits[1].point.y, 1.0f, 2e-3f);

  auto solid = Physics::SphereCastAll({20, 0, 0}, 0.5f, {0, 1, 0}, 1, hitBoxes, QueryTriggers::Ignore);
  ASSERT_EQ(solid.size(), 1u);
  EXPECT_EQ(NameOf(solid[0]), "above");

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({20, 0, 0}, 0.5f, {0, 1, 0}, hit, 10, hitBoxes));
  EXPECT_EQ(NameOf(hit), "above") << "the nearest sweep passes over what it starts in";
  EXPECT_FALSE(Physics::SphereCast({20, 0, 0}, 0.5f, {0, 1, 0}, hit, 0.4f, hitBoxes));

  auto still = Physics::SphereCastAll({20, 0, 0}, 0.5f, {0, 0, 0}, 1, hitBoxes);
  ASSERT_EQ(still.size(), 1u);
  EXPECT_EQ(NameOf(still[0]), "inside");
}

TEST_F(QueriesTest, OverlapsListWhatTouchesTheVolume) {
  auto names = [](const std::vector<Collider*>& colliders) {
    std::vector<std::string> list;
    for (auto* collider : colliders) list.push_back(collider->GetObject().Name());
    std::sort(list.begin(), list.end());
    return list;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 4.5f}, 0.4f)), (std::vector<std::string>{"wall"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0.3f, 4.5f}, 0.4f)), (std::vector<std::string>{"floor", "wall"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1, -4.5f}, 0.1f, Physics::kAllLayers, QueryTriggers::Ignore)),
            (std::vector<std::string>{}));
  EXPECT_EQ(names(Physics::OverlapBox({0, 1, -4.5f}, {0.1f, 0.1f, 0.1f})), (std::vector<std::string>{"zone"}));
  // A box turned 45 degrees reaches the pillar that the same box unturned misses.
  EXPECT_TRUE(Physics::OverlapBox({3.9f, 1, 0}, {0.5f, 0.5f, 0.5f}).empty());
  EXPECT_EQ(names(Physics::OverlapBox({3.9f, 1, 0}, {0.5f, 0.5f, 0.5f}, Euler(0, 45, 0))),
            (std::vector<std::string>{"pillar"}));
  EXPECT_TRUE(Physics::CheckSphere({5, 1.4f, 0}, 0.2f));
  EXPECT_FALSE(Physics::CheckSphere({5, 1.8f, 0}, 0.2f));
}

TEST_F(QueriesTest, ClosestPointsLieOnEachKindOfCollider) {
  auto* hull = Place("hull", {30, 0, 0})->AddComponent<MeshCollider>();
  auto cube = std::make_shared<CollisionMesh>();
  for (float x : {-1.f, 1.f})
    for (float y : {-1.f, 1.f})
      for (float z : {-1.f, 1.f}) cube->vertices.push_back({x, y, z});
  cube->indices = {0, 1, 2};
  hull->SetMesh(cube);
  hull->SetConvex(true);
  Place("ramp", {40, 0, 0})->AddComponent<MeshCollider>()->SetMesh(Ramp(2, 0, 4, 2));
  struct Case {
    const char* collider;
    Vec3 point, expected;
  };
  const Case cases[] = {
      {"wall", {0, 1, 0}, {0, 1, 4.75f}},        {"wall", {3, 4, 5}, {2, 2, 5}},
      {"wall", {0.5f, 1, 5}, {0.5f, 1, 5}},      {"pillar", {5, 1, 3}, {5, 1, 0.5f}},
      {"pillar", {5, 1.1f, 0}, {5, 1.1f, 0}},    {"post", {-5, 1.5f, 3}, {-5, 1.5f, 0.5f}},
      {"post", {-3, 1.2f, 0}, {-4.5f, 1.2f, 0}}, {"hull", {33, 0, 0}, {31, 0, 0}},
      {"hull", {30.5f, 0, 0}, {30.5f, 0, 0}},    {"ramp", {40, 3, 2}, {40, 1.4f, 2.8f}},
      {"ramp", {43, 0, -1}, {41, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.collider);
    Collider* collider = Scenes::Find(c.collider)->GetComponent<Collider>();
    Vec3 found = Physics::ClosestPoint(c.point, *collider);
    EXPECT_NEAR(glm::length(found - c.expected), 0, 2e-3f) << found.x << " " << found.y << " " << found.z;
  }
}

TEST_F(QueriesTest, LayersAreNamedAndPairedFromTheirFile) {
  folder.Write("content/physics/layers.json", R"({
    "layers": ["Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "", "", "death",
               "", "", "", "", "camera", "hitBox", "wall", "", "streamTrigger"],
    "ignore": [["UI", "Default"], ["hitBox", "hitBox"], ["15", "2"]],
    "gravity": [0, -20, 0]})");
  ASSERT_TRUE(Physics::LoadSettings("physics/layers.json"));
  EXPECT_EQ(Physics::NameToLayer("streamTrigger"), 19);
  EXPECT_EQ(Physics::NameToLayer("UI"), 5);
  EXPECT_EQ(Physics::NameToLayer("missing"), -1);
  EXPECT_EQ(Physics::LayerToName(16), "hitBox");
  EXPECT_EQ(Physics::LayerToName(40), "");
  EXPECT_EQ(Physics::GetMask({"hitBox", "wall", "nothing"}), 0x30000u);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 5));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(5, 0));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(16, 16));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(2, 15));
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(2, 16));
  EXPECT_EQ(Physics::CollisionMask(5) & 1u, 0u);
  EXPECT_EQ(Physics::Gravity().y, -20);

  folder.Write("content/physics/broken.json", R"({"layers": [], "ignore": [["UI"]]})");
  EXPECT_FALSE(Physics::LoadSettings("physics/broken.json"));
  expectedErrors = 1;
}

}  // namespace

namespace {

/// A glTF file of one node, "Deck", holding a 2 m square that faces up, lifted 1 m by the node.
std::string DeckModel() {
  const float positions[] = {-1, 0, -1, 1, 0, -1, 1, 0, 1, -1, 0, 1};
  const std::uint16_t indices[] = {0, 3, 2, 0, 2, 1};
  std::string bytes(reinterpret_cast<const char*>(positions), sizeof positions);
  bytes.append(reinterpret_cast<const char*>(indices), sizeof indices);
  return fmt::format(R"({{"asset": {{"version": "2.0"}}, "scene": 0, "scenes": [{{"nodes": [0]}}],
    "nodes": [{{"name": "Deck", "mesh": 0, "translation": [0, 1, 0]}}],
    "meshes": [{{"name": "square", "primitives": [{{"attributes": {{"POSITION": 0}}, "indices": 1}}]}}],
    "buffers": [{{"byteLength": {}, "uri": "data:application/octet-stream;base64,{}"}}],
    "bufferViews": [{{"buffer": 0, "byteOffset": 0, "byteLength": 48}}, {{"buffer": 0, "byteOffset": 48, "byteLength": 12}}],
    "accessors": [{{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3", "min": [-1, 0, -1], "max": [1, 0, 1]}},
                  {{"bufferView": 1, "componentType": 5123, "count": 6, "type": "SCALAR"}}]}})",
                     bytes.size(), text::ToBase64(bytes));
}

TEST_F(QueriesTest, MeshCollidersReadTriangleListsAndModels) {
  folder.Write("content/meshes/deck.gltf", DeckModel());
  folder.Write("content/meshes/step.json",
               R"({"vertices": [[-1, 0, -1], [-1, 0, 1], [1, 0, 1]], "indices": [0, 1, 2]})");
  folder.Write("content/meshes/bad.json", R"({"vertices": [[0, 0, 0]], "indices": [0, 1, 2]})");
  struct Case {
    const char* path;
    bool loads;
    float top;
  };
  const Case cases[] = {{"meshes/deck.gltf", true, 1},        {"meshes/deck.gltf#Deck", true, 1},
                        {"meshes/deck.gltf#square", true, 0}, {"meshes/deck.gltf#None", false, 0},
                        {"meshes/step.json", true, 0},        {"meshes/bad.json", false, 0},
                        {"meshes/missing.json", false, 0}};
  float x = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    x += 5;
    auto* collider = Place("deck", {x, 2, 0})->AddComponent<MeshCollider>();
    EXPECT_EQ(collider->SetMeshPath(c.path), c.loads);
    RaycastHit hit;
    EXPECT_EQ(Physics::Raycast({x - 0.5f, 10, -0.2f}, {0, -1, 0}, hit, 20) && hit.GetObject()->Name() == "deck",
              c.loads);
    if (!c.loads) continue;
    EXPECT_NEAR(hit.point.y, 2 + c.top, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({x - 0.5f, 2 + c.top - 0.5f, -0.2f}, {0, 1, 0}, 5)) << "it faces up";
  }
  expectedErrors = 3;
}

}  // namespace

TEST_F(QueriesTest, QueriesOfNarrowMasksFindWhatAFullSyncFinds) {
  // Balls on three layers, half of them triggers, some with a small solid ball beside a trigger on the same object,
  // moved about a grid of cells while rays and overlap tests of narrow and wide masks look into the cells. A look
  // meets a ball exactly when its object stands in the cell, its layer is in the mask, and the look sees triggers or
  // the ball is solid: whatever the sync left for later must not show.
  constexpr int kCells = 8, kBalls = 30;
  const int layers[] = {20, 21, 22};
  auto cellAt = [](int cell) { return Vec3(40.0f + (cell % kCells) * 3.0f, 1, 40.0f + (cell / kCells) * 3.0f); };
  std::mt19937 random(7);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  struct Ball {
    Object* object;
    int cell;
  };
  std::vector<Ball> balls;
  for (int i = 0; i < kBalls; ++i) {
    int cell = pick(kCells * kCells);
    auto* ball = Sphere("ball", cellAt(cell), 0.5f, layers[i % 3], i % 2 == 1);
    if (i % 4 == 3) ball->GetObject().AddComponent<SphereCollider>()->SetRadius(0.2f);
    balls.push_back({&ball->GetObject(), cell});
  }
  auto& world = physics_detail::World::Get();
  const LayerMask masks[] = {LayerMask{1} << 20, LayerMask{1} << 21, LayerMask{1} << 22,
                             (LayerMask{1} << 20) | (LayerMask{1} << 22), Physics::kAllLayers};
  int last = 0;
  for (int round = 0; round < 3000; ++round) {
    // A move, now and then a change of layer (of the ball last moved, which a look may have left for later) or of
    // the trigger choice alone; then a look into the ball's cell, into the last moved one's and into any cell.
    int kind = pick(5);
    Ball& changed = balls[kind == 0 ? last : pick(kBalls)];
    switch (kind) {
      case 0: changed.object->SetLayer(layers[pick(3)]); break;
      case 1: {
        auto* sphere = changed.object->GetComponent<SphereCollider>();
        sphere->SetTrigger(!sphere->IsTrigger());
        break;
      }
      default:
        changed.cell = pick(kCells * kCells);
        changed.object->SetPosition(cellAt(changed.cell));
        last = static_cast<int>(&changed - balls.data());
    }
    for (int q = 0; q < 3; ++q) {
      int cell = q == 0 ? changed.cell : q == 1 ? balls[last].cell : pick(kCells * kCells);
      LayerMask mask = masks[pick(5)];
      QueryTriggers triggers = pick(3) ? QueryTriggers::Collide : QueryTriggers::Ignore;
      std::vector<const Collider*> expected;
      for (const Ball& ball : balls) {
        if (ball.cell != cell || !(mask & (LayerMask{1} << ball.object->Layer()))) continue;
        for (auto* sphere : ball.object->GetComponents<SphereCollider>())
          if (triggers == QueryTriggers::Collide || !sphere->IsTrigger()) expected.push_back(sphere);
      }
      // Rays and overlap tests by turns, each with the sync of its own.
      std::vector<const Collider*> found;
      bool overlap = (round + q) % 2 == 1;
      if (overlap) {
        for (Collider* inside : Physics::OverlapSphere(cellAt(cell), 0.6f, mask, triggers)) found.push_back(inside);
      } else {
        for (const RaycastHit& hit : Physics::RaycastAll(cellAt(cell) + Vec3(0, 5, 0), {0, -1, 0}, 10, mask, triggers))
          found.push_back(hit.collider.Get());
      }
      std::sort(expected.begin(), expected.end());
      std::sort(found.begin(), found.end());
      EXPECT_EQ(found, expected) << "round " << round << (overlap ? ", overlap " : ", ray ") << q << ", mask " << mask;
    }
    if (round % 500 == 499) {
      world.SyncAll();
      EXPECT_EQ(world.SyncEvery(), 0u) << "round " << round << ": a full sync left bodies out of date";
    }
  }
}

TEST_F(QueriesTest, ASolidsListServesOnlyWhileTheTreeStandsAsItWasGathered) {
  // A list gathered around a place; then, by the sync, a crate carried into it and another taken out of it: sweeps
  // given the list meet the first crate where it now is and pass where the other stood, as the tree's own walk does.
  auto* carried = Box("carried", {8, 0.5f, 8}, {1, 1, 1});
  auto* taken = Box("taken", {1, 0.5f, 3}, {1, 1, 1});
  auto& world = physics_detail::World::Get();
  world.SyncAll();
  physics_detail::NearSolids near;
  near.Gather(Vec3(-3, -1, -3), Vec3(3, 4, 4));
  carried->GetObject().SetPosition({-1, 0.5f, 0});
  Object::Destroy(&taken->GetObject());
  RunFrames(1);
  world.SyncAll();
  btCapsuleShape capsule(0.3f, 1);
  std::vector<physics_detail::SweepHit> hits;
  physics_detail::QueryFilter filter;
  filter.triggers = false;
  physics_detail::Sweep(capsule, {-1, 3, 0}, Quat(1, 0, 0, 0), {0, -1, 0}, 3, filter, true, hits, &near);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().body->collider, carried);
  physics_detail::Sweep(capsule, {1, 3, 3}, Quat(1, 0, 0, 0), {0, -1, 0}, 3, filter, true, hits, &near);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().body->collider->GetObject().Name(), "floor");
}

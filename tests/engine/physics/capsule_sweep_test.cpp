#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include "engine/physics/capsule_sweep.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;
using physics_detail::Body;
using physics_detail::SweepHit;

namespace {

/// The least of a function convex over `low`..`high`.
float Least(const std::function<float(float)>& f, float low, float high) {
  for (int i = 0; i < 80; ++i) {
    float m1 = low + (high - low) / 3, m2 = high - (high - low) / 3;
    if (f(m1) < f(m2))
      high = m2;
    else
      low = m1;
  }
  return f((low + high) / 2);
}

/// The closest points' distance of two segments, each `middle` ± `axis` * `half`: convex in the place along the
/// first, given the nearest place on the other.
float SegmentsApart(Vec3 a, Vec3 u, float ha, Vec3 b, Vec3 v, float hb) {
  return Least(
      [&](float s) {
        Vec3 p = a + u * s;
        return glm::length(p - (b + v * std::clamp(glm::dot(p - b, v), -hb, hb)));
      },
      -ha, ha);
}

/// The distance of a segment from a box of half extents `core` at the origin, all in the box's frame.
float SegmentFromBox(Vec3 a, Vec3 u, float ha, Vec3 core) {
  return Least([&](float s) { return glm::length(glm::max(glm::abs(a + u * s) - core, Vec3(0))); }, -ha, ha);
}

class CapsuleSweepTest : public PhysicsTest {};

TEST_F(CapsuleSweepTest, ClosedFormsMeetWhatTheGeneralCastMeets) {
  // Capsules swept at capsules and boxes, turned every way, small boxes among them (their margins are less than the
  // usual), from all around: what the closed forms find against what the general cast finds. The general cast stops
  // within a millimetre short of the contact; where the path grazes the body within that, the two may differ on
  // whether there is a hit at all.
  std::mt19937 random(17);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  auto turn = [&]() { return Normalized(Quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))); };
  struct Case {
    Collider* body;
    /// The body's own gap from the swept capsule's core, less the two margins, at a distance along the sweep.
    std::function<float(float)> gap;
    Vec3 from, direction;
    Quat rotation;
    float distance, radius, segment;
  };
  std::vector<Case> cases;
  for (int i = 0; i < 1500; ++i) {
    Vec3 at(static_cast<float>(i % 40 - 20) * 12, 0, static_cast<float>(i / 40 - 20) * 12);
    Case c;
    c.radius = uniform(0.2f, 0.6f);
    c.segment = i % 7 == 0 ? 0 : uniform(0.1f, 1.5f);
    c.rotation = i % 5 == 0 ? turn() : Quat(1, 0, 0, 0);
    Quat bodyTurn = i % 3 == 0 ? turn() : AngleAxis(uniform(0, 360), Vec3(0, 1, 0));
    Object* object = Place("body", at);
    object->SetRotation(bodyTurn);
    Vec3 aim = at;
    if (i % 2 == 0) {
      auto* capsule = object->AddComponent<CapsuleCollider>();
      capsule->SetRadius(uniform(0.1f, 0.6f));
      capsule->SetHeight(uniform(0.2f, 3));
      capsule->SetDirection(i % 4 == 0 ? CapsuleCollider::kY : static_cast<int>(uniform(0, 2.99f)));
      c.body = capsule;
    } else {
      auto* box = object->AddComponent<BoxCollider>();
      box->SetSize(i % 6 == 1 ? Vec3(uniform(0.02f, 0.15f), uniform(0.02f, 0.15f), uniform(0.02f, 0.15f))
                              : Vec3(uniform(0.1f, 4), uniform(0.1f, 3), uniform(0.1f, 4)));
      c.body = box;
      // Now and then at a corner, with the capsule's middle: its side meets the corner or an edge.
      Vec3 corner = box->Size() * 0.5f * Vec3(uniform(-1, 1) < 0 ? -1 : 1, uniform(-1, 1) < 0 ? -1 : 1, 1);
      if (i % 4 == 3) aim = at + Rotate(bodyTurn, corner);
      // Or with one of its ends.
      if (i % 8 == 1) aim = at + Rotate(bodyTurn, corner) - Rotate(c.rotation, Vec3(0, c.segment / 2, 0));
    }
    // Aimed near the body's middle, from a little way off.
    Vec3 off = Normalized(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))) * uniform(1.5f, 4);
    c.from = aim + off;
    c.direction = Normalized(-off + Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)) * uniform(0, 1.5f));
    if (i % 8 == 5) {  // dropped upright by the rim of a box's top, as a character steps off a ledge
      Vec3 top = Rotate(
          bodyTurn, c.body->GetObject().GetComponent<BoxCollider>()->Size() * Vec3(0.5f, 0.5f, uniform(-0.5f, 0.5f)));
      c.rotation = Quat(1, 0, 0, 0);
      c.from =
          at + top + Vec3(uniform(-0.5f, 0.5f), c.segment / 2 + c.radius + uniform(0.05f, 1), uniform(-0.5f, 0.5f));
      c.direction = Vec3(0, -1, 0);
    }
    c.distance = uniform(0.2f, 5);
    cases.push_back(c);
  }
  physics_detail::World::Get().SyncAll();
  int hits = 0, overshoots = 0, roughNormals = 0;
  for (Case& c : cases) {
    const Body& body = *c.body->BodyRecord();
    const physics_detail::ShapeSpec& spec = body.spec;
    Vec3 axis = Rotate(c.rotation, Vec3(0, 1, 0));
    float half = c.segment / 2;
    // A box's margin: a twentyfifth of a metre, or half its least half extent when that is less.
    float margin = std::min(0.04f, std::min({spec.halfExtents.x, spec.halfExtents.y, spec.halfExtents.z}) * 0.5f);
    if (spec.kind == physics_detail::ShapeKind::Capsule) {
      Vec3 other{0};
      other[spec.axis] = 1;
      other = Rotate(body.rotation, other);
      c.gap = [&, other](float t) {
        return SegmentsApart(c.from + c.direction * t, axis, half, body.origin, other, spec.segment / 2) - c.radius -
               spec.radius;
      };
    } else {
      Quat back = Inverse(body.rotation);
      c.gap = [&, back, margin](float t) {
        return SegmentFromBox(Rotate(back, c.from + c.direction * t - body.origin), Rotate(back, axis), half,
                              spec.halfExtents - Vec3(margin)) -
               c.radius - margin;
      };
    }
    std::vector<SweepHit> solved, general;
    auto sweep = [&](bool closed, std::vector<SweepHit>& into) {
      physics_detail::SweepsSolved() = closed;
      btCapsuleShape shape(c.radius, c.segment);
      physics_detail::Sweep(shape, c.from, c.rotation, c.direction, c.distance, physics_detail::QueryFilter{}, false,
                            into);
    };
    sweep(true, solved);
    sweep(false, general);
    physics_detail::SweepsSolved() = true;
    float closest = Least(c.gap, 0, c.distance);
    bool grazing = std::fabs(closest) <= 1.5e-3f;
    if (c.gap(0) <= 2e-3f) continue;  // starts touching: the general cast's alone
    if (!grazing) {
      ASSERT_EQ(solved.size(), general.size()) << "case " << (&c - cases.data()) << ", closest " << closest;
    }
    if (solved.empty() || general.empty()) continue;
    ++hits;
    const SweepHit &a = solved.front(), &b = general.front();
    EXPECT_EQ(a.body, b.body);
    float approach = -glm::dot(c.direction, b.normal);
    // The general cast stops short of the contact, by at most a millimetre along the normal; now and then its
    // last step of advancement passes the contact a little (seen against the distances worked out here).
    float early = (a.fraction - b.fraction) * c.distance;
    if (c.gap(b.fraction * c.distance) < -1e-4f) {
      ++overshoots;
      continue;
    }
    EXPECT_GT(early * approach, -1e-4f) << "case " << (&c - cases.data());
    EXPECT_LT(early * approach, 1.1e-3f) << "case " << (&c - cases.data());
    EXPECT_NEAR(c.gap(a.fraction * c.distance), 0, 1e-4f) << "case " << (&c - cases.data());
    if (grazing || approach < 0.05f) continue;
    // Where a side of the capsule lies along a face or a straight edge of the body, they touch along a line, and
    // either point on it will do.
    Vec3 line{0};
    bool box = spec.kind == physics_detail::ShapeKind::Box;
    if (std::fabs(glm::dot(axis, b.normal)) < 1e-3f && c.segment > 0)
      for (int k = 0; k < 3; ++k) {
        Vec3 side{0};
        side[k] = 1;
        side = Rotate(body.rotation, side);
        if ((box || k == spec.axis) && glm::length(glm::cross(side, axis)) < 1e-3f) line = axis;
        if (box && std::fabs(glm::dot(side, b.normal)) > 1 - 1e-6f) line = axis;
      }
    Vec3 apart = a.point - b.point;
    if (line != Vec3(0)) apart -= line * glm::dot(apart, line);
    // Stopping short across a round surface turns the normal, by the distance across over the sum of the margins.
    float across = std::max(early, 0.0f) * std::sqrt(std::max(1 - approach * approach, 0.0f));
    float margins = c.radius + (box ? margin : spec.radius);
    EXPECT_LT(glm::length(apart), 1e-3f + across) << "case " << (&c - cases.data()) << " approach " << approach;
    // The general cast's own normal is good to its test of convergence, about a thousandth.
    float turned = glm::length(a.normal - b.normal) - across / margins;
    EXPECT_LT(turned, 2e-3f) << "case " << (&c - cases.data()) << " approach " << approach;
    roughNormals += turned > 1e-3f;
  }
  EXPECT_GT(hits, 200);
  EXPECT_LT(overshoots, hits / 50);
  EXPECT_LT(roughNormals, hits / 100);
}

TEST_F(CapsuleSweepTest, ABoxsFarEdgesAndCornersPassedByChangeNoBit) {
  // The sweep against a box leaves out the edges and corners too far off to be met first or touched at the start:
  // capsules dropped onto floors and crates (by the rim too), slid along their tops a skin width up, swept at their
  // edges and corners and started within a few millimetres of them, upright and turned, must find what the sweep
  // through every piece finds, to the bit.
  std::mt19937 random(23);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  auto turn = [&]() { return Normalized(Quat(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))); };
  int contacts = 0, touching = 0, differ = 0;
  for (int i = 0; i < 4000; ++i) {
    physics_detail::RoundedBox box;
    Vec3 half = i % 4 == 0   ? Vec3(uniform(20, 100), uniform(0.1f, 1), uniform(20, 100))
                : i % 4 == 1 ? Vec3(uniform(0.01f, 0.08f), uniform(0.01f, 0.08f), uniform(0.01f, 0.08f))
                             : Vec3(uniform(0.1f, 2), uniform(0.1f, 1.5f), uniform(0.1f, 2));
    box.margin = std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f);
    box.core = half - Vec3(box.margin);
    box.center = Vec3(uniform(-50, 50), uniform(-2, 2), uniform(-50, 50));
    Quat boxTurn = i % 3 == 0 ? turn() : AngleAxis(i % 3 == 1 ? uniform(0, 360) : 0.0f, Vec3(0, 1, 0));
    for (int k = 0; k < 3; ++k) {
      Vec3 axis{0};
      axis[k] = 1;
      box.axes[k] = Rotate(boxTurn, axis);
    }
    physics_detail::CapsuleForm capsule;
    capsule.radius = uniform(0.2f, 0.6f);
    capsule.half = i % 7 == 0 ? 0 : uniform(0.05f, 0.75f);
    capsule.axis = i % 5 == 0 ? Rotate(turn(), Vec3(0, 1, 0)) : Vec3(0, 1, 0);
    // A point on the box's surface: on its top, by an edge, or at a corner.
    Vec3 local(uniform(-1, 1), 1, uniform(-1, 1));
    if (i % 6 == 2) local.x = local.x < 0 ? -1 : 1;
    if (i % 6 == 3) local = Vec3(local.x < 0 ? -1 : 1, uniform(-1, 1) < 0 ? -1 : 1, local.z < 0 ? -1 : 1);
    Vec3 surface = box.center + Rotate(boxTurn, local * half);
    Vec3 up = box.axes[1], out = Normalized(surface - box.center);
    float lift = capsule.half + capsule.radius;
    Vec3 direction{0};
    float distance = uniform(0.05f, 2);
    switch (i % 5) {
      case 0:  // a fall onto it
        capsule.center = surface + up * (lift + uniform(0, 0.5f));
        direction = Vec3(0, -1, 0);
        break;
      case 1:  // a slide along its top, a skin width up
        capsule.center = surface + up * (lift + uniform(0, 0.03f));
        direction = Normalized(Vec3(uniform(-1, 1), 0, uniform(-1, 1)));
        break;
      case 2:  // started within a few millimetres, going anywhere
        capsule.center = surface + out * (lift + uniform(0, 0.004f));
        direction = Normalized(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
        break;
      default:  // from a little way off, toward it
        capsule.center = surface + Normalized(Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1))) * uniform(1, 3);
        direction = Normalized(surface - capsule.center + Vec3(uniform(-0.3f, 0.3f)));
        distance = uniform(0.5f, 4);
        break;
    }
    physics_detail::SweepContact far, every;
    physics_detail::PassesFarPiecesBy() = true;
    auto a = physics_detail::SweepAgainst(capsule, direction, distance, box, far);
    physics_detail::PassesFarPiecesBy() = false;
    auto b = physics_detail::SweepAgainst(capsule, direction, distance, box, every);
    physics_detail::PassesFarPiecesBy() = true;
    contacts += b == physics_detail::SweepMeets::Contact;
    touching += b == physics_detail::SweepMeets::Touching;
    bool same = a == b && (a != physics_detail::SweepMeets::Contact ||
                           (std::memcmp(&far.distance, &every.distance, sizeof(float)) == 0 &&
                            std::memcmp(&far.point, &every.point, sizeof(Vec3)) == 0 &&
                            std::memcmp(&far.normal, &every.normal, sizeof(Vec3)) == 0));
    differ += !same;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(contacts, 1200) << "enough sweeps meet the box";
  EXPECT_GT(touching, 600) << "and enough start touching it";
}

}  // namespace

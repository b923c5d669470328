#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/core/time.hpp"
#include "engine/physics/physics_queries.hpp"
#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;

namespace {

/// Walks its controller each physics step, as the game's movers do.
struct Walker : Component {
  Vec3 speed{0};
  bool simple = true;
  Vec3 motion{0};
  /// Moves back and forth by `motion`, step by step.
  bool rocks = false;
  void FixedUpdate() override {
    auto* controller = GetObject().GetComponent<CharacterController>();
    if (simple) {
      controller->SimpleMove(speed);
    } else {
      controller->Move(motion);
      if (rocks) motion = -motion;
    }
  }
};

class CharacterControllerTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("floor", {0, -0.5f, 0}, {200, 1, 200});
  }
  /// A character standing with its feet at `feet`: a 2 m capsule centred 1 m above its origin.
  CharacterController* Character(Vec3 feet) {
    Object* object = Place("hero", feet);
    auto* controller = object->AddComponent<CharacterController>();
    controller->SetCenter({0, 1, 0});
    walker = object->AddComponent<Walker>();
    return controller;
  }
  Walker* walker = nullptr;
};

TEST_F(CharacterControllerTest, SimpleMoveFallsLandsAndStaysGrounded) {
  auto* hero = Character({0, 3, 0});
  Object& body = hero->GetObject();
  RunFrames(1);
  EXPECT_FALSE(hero->IsGrounded());
  EXPECT_LT(hero->Velocity().y, 0) << "gravity acts at speed 0";
  RunFrames(100);
  EXPECT_TRUE(hero->IsGrounded());
  EXPECT_NEAR(body.Position().y, 0, hero->SkinWidth() + 1e-3f);
  EXPECT_NEAR(hero->Velocity().y, 0, 1e-3f);
  float rest = body.Position().y;
  RunFrames(50);
  EXPECT_NEAR(body.Position().y, rest, 1e-5f) << "standing still does not creep";
  EXPECT_TRUE(hero->IsGrounded());

  walker->speed = {2, 0, 0};
  RunFrames(50);
  EXPECT_NEAR(body.Position().x, 2, 0.05f);
  EXPECT_NEAR(hero->Velocity().x, 2, 1e-3f);
  EXPECT_TRUE(hero->IsGrounded());

  // Walking off a ledge falls.
  body.SetPosition({99.5f, 0, 0});
  walker->speed = {3, 0, 0};
  RunFrames(45);
  EXPECT_FALSE(hero->IsGrounded());
  EXPECT_LT(body.Position().y, -0.5f);
}

TEST_F(CharacterControllerTest, StepsUpToTheStepOffsetAndNoHigher) {
  struct Case {
    float step;
    bool climbed;
  };
  const Case cases[] = {{0.1f, true}, {0.25f, true}, {0.45f, false}, {1.0f, false}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    z += 10;
    Box("step", {0, c.step / 2, z + 4}, {4, c.step, 6});
    auto* hero = Character({0, 0, z});
    walker->speed = {0, 0, 2};
    RunFrames(100);
    float top = hero->GetObject().Position().y;
    if (c.climbed) {
      EXPECT_NEAR(top, c.step, hero->SkinWidth() + 1e-3f);
      EXPECT_GT(hero->GetObject().Position().z, z + 1.5f);
    } else {
      EXPECT_NEAR(top, 0, hero->SkinWidth() + 1e-3f);
      EXPECT_LT(hero->GetObject().Position().z, z + 1.0f - hero->Radius() + 0.1f);
    }
    EXPECT_TRUE(hero->IsGrounded());
    Object::Destroy(&hero->GetObject());
  }
}

TEST_F(CharacterControllerTest, WalksUpWalkableSlopesAndSlidesDownSteepOnes) {
  struct Case {
    float degrees;
    bool climbs;
  };
  const Case cases[] = {{20, true}, {40, true}, {60, false}, {75, false}};
  float x = -15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    x += 8;
    float rise = std::tan(c.degrees * kDegToRad) * 6;
    Place("slope", {x, 0, 2})->AddComponent<MeshCollider>()->SetMesh(Ramp(4, 0, 6, rise));
    auto* hero = Character({x, 0, 0});
    walker->speed = {0, 0, 2};
    RunFrames(150);
    Vec3 at = hero->GetObject().Position();
    if (c.climbs) {
      // A sphere resting on a slope stands off it by (r + skin) / cos - r below its middle.
      float cosine = std::cos(c.degrees * kDegToRad);
      float standOff = (hero->Radius() + hero->SkinWidth()) / cosine - hero->Radius();
      EXPECT_GT(at.y, 1.0f);
      EXPECT_NEAR(at.y, std::tan(c.degrees * kDegToRad) * (at.z - 2) + standOff, 0.02f) << "on the surface";
    } else {
      EXPECT_LT(at.y, 0.35f);
      EXPECT_LT(at.z, 2.5f);
    }
    Object::Destroy(&hero->GetObject());
  }
}

TEST_F(CharacterControllerTest, PushingIntoACornerDoesNotJitter) {
  struct Case {
    const char* what;
    float wallDegrees;
  };
  // Two walls meeting at the origin's far corner: square, and a narrow wedge.
  const Case cases[] = {{"square corner", 90}, {"narrow wedge", 35}};
  float x = -10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    x += 10;
    Object* left = &Box("left", {0, 1, 0}, {0.4f, 2, 6})->GetObject();
    left->SetPosition({x - 1.5f, 1, 3});
    Object* right = &Box("right", {0, 1, 0}, {0.4f, 2, 6})->GetObject();
    // The right wall leaves the far end of the left one at the corner's angle.
    right->SetRotation(Euler(0, 180 - c.wallDegrees, 0));
    right->SetPosition(Vec3(x - 1.5f, 1, 6) + Rotate(right->Rotation(), Vec3(0, 0, 3)));
    auto* hero = Character({x, 0, 1});
    walker->speed = {-2, 0, 4};
    RunFrames(120);
    std::vector<Vec3> trail;
    for (int i = 0; i < 40; ++i) {
      RunFrames(1);
      trail.push_back(hero->GetObject().Position());
    }
    float spread = 0;
    for (const Vec3& at : trail) spread = std::max(spread, glm::length(at - trail.back()));
    EXPECT_LT(spread, 1e-3f) << "the capsule settles in the corner";
    EXPECT_LT(glm::length(hero->Velocity()), 0.05f);
    EXPECT_TRUE(hero->IsGrounded());
    // Still inside both walls.
    EXPECT_GT(trail.back().x, x - 1.5f);
    Object::Destroy(left);
    Object::Destroy(right);
    Object::Destroy(&hero->GetObject());
  }
}

TEST_F(CharacterControllerTest, NoSpeedPassesThroughAThinWall) {
  const float speeds[] = {6, 12, 30, 80};
  float x = -18;
  for (float speed : speeds) {
    SCOPED_TRACE(speed);
    x += 9;
    Box("pane", {x, 1, 3}, {4, 2, 0.05f});
    auto* hero = Character({x, 0, 0});
    walker->speed = {0, 0, speed};
    RunFrames(60);
    EXPECT_LT(hero->GetObject().Position().z, 3 - hero->Radius()) << "it stops before the wall";
    EXPECT_GT(hero->GetObject().Position().z, 3 - hero->Radius() - 0.1f);
    EXPECT_TRUE(hero->Flags() & kCollidedSides);
    // A glancing dash along the wall slides without crossing it.
    walker->speed = {speed * 0.3f, 0, speed};
    RunFrames(2);
    EXPECT_LT(hero->GetObject().Position().z, 3 - hero->Radius());
    Object::Destroy(&hero->GetObject());
  }
}

TEST_F(CharacterControllerTest, DirectWritesStickAndTheCapsuleChangesLive) {
  auto* hero = Character({0, 0, 0});
  RunFrames(5);
  hero->GetObject().SetPosition({5, 0, 5});
  RunFrames(1);
  EXPECT_NEAR(hero->GetObject().Position().x, 5, 1e-4f);
  EXPECT_NEAR(hero->GetObject().Position().z, 5, 1e-4f);

  hero->SetCenter({0, 0.6f, 0});
  hero->SetHeight(1.2f);
  EXPECT_EQ(hero->Center(), Vec3(0, 0.6f, 0));
  EXPECT_EQ(hero->Height(), 1.2f);
  Bounds bounds = hero->GetBounds();
  EXPECT_NEAR(bounds.Max().y, 1.2f + hero->GetObject().Position().y, 1e-3f);
  // A shorter capsule passes under a beam that stops a taller one.
  Box("beam", {5, 1.8f, 7}, {4, 0.6f, 0.5f});
  walker->speed = {0, 0, 3};
  RunFrames(60);
  EXPECT_GT(hero->GetObject().Position().z, 7.5f);
  hero->SetCenter({0, 1, 0});
  hero->SetHeight(2);
  walker->speed = {0, 0, -3};
  RunFrames(60);
  EXPECT_GT(hero->GetObject().Position().z, 7.25f) << "the full height is stopped by the beam";

  hero->SetEnabled(false);
  Vec3 before = hero->GetObject().Position();
  EXPECT_EQ(hero->Move({1, 0, 0}), kCollidedNone);
  EXPECT_EQ(hero->GetObject().Position(), before) << "a disabled controller does not move";
}

TEST_F(CharacterControllerTest, TheCapsuleFiresTriggersAndIsSeenByQueries) {
  std::vector<std::string> log;
  auto* zone = Box("zone", {0, 1, 4}, {4, 2, 1}, 0, true);
  zone->GetObject().AddComponent<TriggerLog>()->log = &log;
  auto* hero = Character({0, 0, 0});
  walker->speed = {0, 0, 3};
  RunFrames(80);
  EXPECT_EQ(log, (std::vector<std::string>{"zone enter hero"}));
  EXPECT_GT(hero->GetObject().Position().z, 4) << "triggers do not block";
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-3, 1, hero->GetObject().Position().z}, {1, 0, 0}, hit, 10, Physics::kAllLayers,
                               QueryTriggers::Ignore));
  EXPECT_EQ(hit.GetObject(), &hero->GetObject());
}

TEST_F(CharacterControllerTest, TwoCharactersBlockEachOther) {
  auto* first = Character({0, 0, 0});
  Walker* pusher = walker;
  auto* second = Character({0, 0, 3});
  pusher->speed = {0, 0, 3};
  RunFrames(60);
  float gap = second->GetObject().Position().z - first->GetObject().Position().z;
  EXPECT_GT(gap, first->Radius() + second->Radius() - 1e-3f);
  EXPECT_LT(gap, first->Radius() + second->Radius() + 0.1f);
}

TEST_F(CharacterControllerTest, AmongManyBodiesMovesAndSweepsEndAsTheFullCastHasThem) {
  // Sweeps, and the push out of overlaps at the end of a move, pass by the bodies plainly clear of the capsule before
  // the full cast or contact test, and walk the solids gathered near the move; the moves and sweeps through a crowd of
  // turned boxes (low steps among them), balls, standing characters and lying logs, now and then starting deep in one
  // of them, must come out the same, to the last bit, as when every body in reach is cast against and tested.
  std::mt19937 random(11);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  auto somewhere = [&](float y) { return Vec3(uniform(-5, 5), y, uniform(-5, 5)); };
  std::vector<Vec3> obstacles;
  for (int i = 0; i < 12; ++i) {
    float height = i < 4 ? uniform(0.1f, 0.3f) : uniform(0.5f, 2);
    auto* box = Box("box", somewhere(height / 2), {uniform(0.3f, 2), height, uniform(0.3f, 2)});
    box->GetObject().SetRotation(Euler(0, uniform(0, 90), 0));
    obstacles.push_back(box->GetObject().Position());
  }
  for (int i = 0; i < 8; ++i) {
    obstacles.push_back(somewhere(uniform(0.2f, 1.5f)));
    Sphere("ball", obstacles.back(), uniform(0.2f, 0.6f));
  }
  for (int i = 0; i < 8; ++i) {
    obstacles.push_back(somewhere(0));
    auto* other = Place("other", obstacles.back())->AddComponent<CharacterController>();
    other->SetCenter({0, 1, 0});
    other->SetRadius(uniform(0.3f, 0.5f));
  }
  for (int i = 0; i < 4; ++i) {
    auto* log = Place("log", somewhere(0.3f))->AddComponent<CapsuleCollider>();
    log->SetRadius(0.3f);
    log->SetHeight(3);
    log->SetDirection(CapsuleCollider::kX);
    log->GetObject().SetRotation(Euler(0, uniform(0, 180), 0));
  }
  struct Step {
    Vec3 motion, teleport, from, direction;
    float radius, length;
  };
  std::vector<Step> steps;
  for (int i = 0; i < 400; ++i) {
    Step step;
    step.motion = Vec3(uniform(-0.3f, 0.3f), uniform(-0.15f, 0.05f), uniform(-0.3f, 0.3f));
    if (i % 50 == 0) {
      step.teleport = somewhere(0);
    } else if (i % 9 == 0) {  // into the side of something, to be pushed out
      Vec3 at = obstacles[static_cast<std::size_t>(uniform(0, static_cast<float>(obstacles.size()) - 0.01f))];
      step.teleport = Vec3(at.x + uniform(-0.7f, 0.7f), 0, at.z + uniform(-0.7f, 0.7f));
    } else {
      step.teleport = Vec3(0);
    }
    step.from = somewhere(uniform(0.2f, 2.5f));
    step.direction =
        i % 3 == 0 ? Vec3(0, -1, 0) : Normalized(Vec3(uniform(-1, 1), uniform(-0.3f, 0.3f), uniform(-1, 1)));
    step.radius = uniform(0.1f, 0.6f);
    step.length = uniform(0.05f, 4);
    steps.push_back(step);
  }
  struct Seen {
    Vec3 at;
    CollisionFlags flags;
    std::vector<RaycastHit> hits;
  };
  // The same walk twice, by a fresh character each time: first with every body in reach cast against.
  auto& world = physics_detail::World::Get();
  auto walk = [&](bool passBy) {
    world.sweepsPassBy = passBy;
    world.sweepsNear = passBy;
    auto* hero = Character({0, 0, 0});
    hero->SetRadius(0.4f);
    std::vector<Seen> seen;
    for (const Step& step : steps) {
      if (step.teleport != Vec3(0)) hero->GetObject().SetPosition(step.teleport);
      CollisionFlags flags = hero->Move(step.motion);
      seen.push_back({hero->GetObject().Position(), flags,
                      Physics::SphereCastAll(step.from, step.radius, step.direction, step.length)});
    }
    Object::Destroy(&hero->GetObject());
    RunFrames(1);
    return seen;
  };
  std::vector<Seen> full = walk(false), passing = walk(true);
  int blocked = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_EQ(passing[i].at, full[i].at) << "move " << i;
    ASSERT_EQ(passing[i].flags, full[i].flags) << "move " << i;
    blocked += (full[i].flags & kCollidedSides) != 0;
    ASSERT_EQ(passing[i].hits.size(), full[i].hits.size()) << "sweep " << i;
    for (std::size_t h = 0; h < full[i].hits.size(); ++h) {
      const RaycastHit &a = passing[i].hits[h], &b = full[i].hits[h];
      EXPECT_TRUE(a.collider.Get() == b.collider.Get() || a.GetObject()->Name() == "hero") << "sweep " << i;
      EXPECT_EQ(a.distance, b.distance) << "sweep " << i;
      EXPECT_EQ(a.point, b.point) << "sweep " << i;
    }
  }
  world.sweepsPassBy = true;
  world.sweepsNear = true;
  EXPECT_GT(blocked, 40) << "the walk meets enough to tell";
}

}  // namespace

namespace {

TEST_F(CharacterControllerTest, MovesAskedAgainAmongBodiesAsTheyStoodEndAsWorkedOut) {
  // A ring of characters presses toward its middle and against two walls, some stand still, one rocks back and
  // forth; a ball rolls through them, one wall creeps and then grows thicker, a crate comes and goes, a post comes
  // before the rocker and a box beside one who stands, one wall turns to a layer the characters pass through, and
  // a character is now and then put back where it stood: every move ends, to the bit, as when each is worked out.
  constexpr int kWalls = 2;
  struct Seen {
    Vec3 at;
    CollisionFlags flags;
  };
  auto play = [&](bool repeat) {
    CharacterController::SetRepeatsKnownMoves(repeat);
    Physics::IgnoreLayerCollision(0, 5);
    std::vector<CharacterController*> ring;
    for (int i = 0; i < 10; ++i) {
      float angle = static_cast<float>(i) * 36.0f * kDegToRad;
      auto* character = Character({std::cos(angle) * 1.6f, 0, std::sin(angle) * 1.6f});
      character->SetRadius(0.35f + 0.02f * static_cast<float>(i % 3));
      walker->speed = i % 4 == 3 ? Vec3(0) : Vec3(-std::cos(angle), 0, -std::sin(angle)) * 2.0f;
      ring.push_back(character);
    }
    BoxCollider* walls[kWalls];
    for (int i = 0; i < kWalls; ++i) {
      float x = i == 0 ? 4.2f : -4.2f;
      walls[i] = Box("wall", {x, 1, 0}, {1, 2, 3});
      auto* pusher = Character({i == 0 ? 3.2f : -3.2f, 0, 0.3f});
      walker->speed = Vec3(i == 0 ? 1.5f : -1.5f, 0, 0);
      ring.push_back(pusher);
    }
    ring.push_back(Character({0, 0, -6}));  // stands
    ring.push_back(Character({0, 0, -9}));
    walker->simple = false;
    walker->rocks = true;
    walker->motion = {0.5f, 0, 0};
    auto* crate = Box("crate", {0.2f, 0.2f, 1.1f}, {0.6f, 0.4f, 0.6f});
    auto* post = Box("post", {1.15f, 1, -9}, {0.5f, 2, 0.5f});
    auto* beside = Box("beside", {0.55f, 0.5f, -6}, {0.5f, 1, 0.5f});
    for (BoxCollider* box : {crate, post, beside}) box->GetObject().SetActive(false);
    auto* ball = Sphere("ball", {-3, 0.4f, -3}, 0.4f);
    std::vector<Seen> seen;
    for (int step = 0; step < 400; ++step) {
      if (step % 40 == 20) walls[0]->GetObject().SetPosition(walls[0]->GetObject().Position() - Vec3(0.01f, 0, 0));
      if (step == 120 || step == 260) crate->GetObject().SetActive(step == 120);
      if (step == 300) walls[1]->GetObject().SetLayer(5);
      if (step == 350) walls[0]->SetSize({1.3f, 2, 3});
      if (step == 200) beside->GetObject().SetActive(true);
      if (step == 230) post->GetObject().SetActive(true);
      if (step % 50 == 49) ring[3]->GetObject().SetPosition(ring[3]->GetObject().Position() + Vec3(0, 0, 0.02f));
      if (step >= 150 && step < 350)
        ball->GetObject().SetPosition(ball->GetObject().Position() + Vec3(0.02f, 0, 0.02f));
      RunFrames(1);
      for (CharacterController* character : ring)
        seen.push_back({character->GetObject().Position(), character->Flags()});
    }
    for (CharacterController* character : ring) Object::Destroy(&character->GetObject());
    for (BoxCollider* wall : walls) Object::Destroy(&wall->GetObject());
    for (BoxCollider* box : {crate, post, beside}) Object::Destroy(&box->GetObject());
    Object::Destroy(&ball->GetObject());
    RunFrames(1);
    Physics::IgnoreLayerCollision(0, 5, false);
    return seen;
  };
  play(false);  // the first play in a fresh world is left out: its last bits differ from every later play's, the full
                // one too
  std::vector<Seen> full = play(false);
  std::uint64_t before = CharacterController::MovesRepeated();
  std::vector<Seen> repeated = play(true);
  std::uint64_t taken = CharacterController::MovesRepeated() - before;
  ASSERT_EQ(repeated.size(), full.size());
  for (std::size_t i = 0; i < full.size(); ++i) {
    ASSERT_EQ(std::memcmp(&repeated[i].at, &full[i].at, sizeof(Vec3)), 0)
        << "character " << i % 14 << " at step " << i / 14 << ": " << repeated[i].at.x << " " << repeated[i].at.z
        << " against " << full[i].at.x << " " << full[i].at.z;
    ASSERT_EQ(repeated[i].flags, full[i].flags) << "character " << i % 14 << " at step " << i / 14;
  }
  EXPECT_GT(taken, full.size() / 3) << "enough moves are taken from the last to tell";
  EXPECT_LT(taken, full.size()) << "and not all of them";
}

}  // namespace

namespace {

TEST_F(CharacterControllerTest, ACapsuleGivenTheFiguresItHasStandsAsItStoodAndAnyOtherReshapesIt) {
  // The foot placement sets the centre at every step, mostly to what it was: such a write leaves the body as it
  // stood, not counted as moved. A figure one float away still reshapes the capsule, exactly as a capsule made
  // with it from the start.
  struct Case {
    const char* name;
    Vec3 center;
    float height, radius;
  };
  const Case cases[] = {
      {"the same", {0, 1, 0}, 2, 0.5f},
      {"centre one float up", {0, std::nextafter(1.0f, 2.0f), 0}, 2, 0.5f},
      {"centre one float aside", {std::nextafter(0.0f, 1.0f), 1, 0}, 2, 0.5f},
      {"height one float down", {0, 1, 0}, std::nextafter(2.0f, 0.0f), 0.5f},
      {"radius one float up", {0, 1, 0}, 2, std::nextafter(0.5f, 1.0f)},
  };
  auto& world = physics_detail::World::Get();
  for (const Case& c : cases) {
    auto* character = Character({0, 0, 0});
    auto* fresh = Character({0, 0, 3});
    fresh->SetCenter(c.center);
    fresh->SetHeight(c.height);
    fresh->SetRadius(c.radius);
    RunFrames(2);
    physics_detail::Body& body = *character->BodyRecord();
    ASSERT_FALSE(body.moved) << c.name;
    character->SetCenter(c.center);
    character->SetHeight(c.height);
    character->SetRadius(c.radius);
    bool same = std::strcmp(c.name, "the same") == 0;
    EXPECT_EQ(body.moved, !same) << c.name;
    world.SyncAll(false);
    const physics_detail::Body& made = *fresh->BodyRecord();
    EXPECT_TRUE(body.spec == made.spec) << c.name;
    Vec3 wanted = character->GetObject().Position() + made.spec.offset;
    EXPECT_EQ(std::memcmp(&body.origin, &wanted, sizeof wanted), 0) << c.name;
    Object::Destroy(&character->GetObject());
    Object::Destroy(&fresh->GetObject());
    RunFrames(1);
  }
}

}  // namespace

namespace {

TEST_F(CharacterControllerTest, ACrowdsSweepsOverTheSolidsNearItFindWhatTheWholeTreeFinds) {
  // Each move gathers the solids around it once, and its sweeps, push out of overlaps and looks walk that list in
  // place of the tree. A crowd walks toward its middle over tiles laid edge to edge (boxes, and squares of two
  // triangles, so that a capsule meets two at once), up a ramp, against crates, a ball and a low step; some are
  // thrown up now and then, some leave, others come, one is switched off and on. Every sweep of every move finds, to
  // the bit, what the same sweep over the whole tree finds (which body, where, the normal, the triangle, in the same
  // order), and the whole play ends as one worked out without the lists.
  std::mt19937 random(5);
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      Vec3 at(-3 + 2.0f * static_cast<float>(i), 0, -3 + 2.0f * static_cast<float>(j));
      if ((i + j) % 2 == 0)
        Box("tile", at + Vec3(0, 0.05f, 0), {2, 0.1f, 2});
      else
        Place("tile", at + Vec3(0, 0.1f, 0))->AddComponent<MeshCollider>()->SetMesh(Square(2));
    }
  auto* ramp = Box("ramp", {4.5f, 0.3f, 0}, {3, 0.2f, 2});
  ramp->GetObject().SetRotation(Euler(0, 0, 12));
  Box("step", {0, 0.2f, 4.5f}, {3, 0.2f, 1});
  for (int i = 0; i < 5; ++i) {
    auto* crate = Box("crate", {uniform(-3, 3), 0.4f, uniform(-3, 3)}, {0.6f, 0.6f, 0.6f});
    crate->GetObject().SetRotation(Euler(0, uniform(0, 90), 0));
  }
  Sphere("ball", {1, 0.5f, -1}, 0.4f);
  struct Seen {
    Vec3 at;
    CollisionFlags flags;
  };
  auto& world = physics_detail::World::Get();
  auto play = [&](bool near) {
    world.sweepsNear = near;
    std::mt19937 moves(9);
    auto pick = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(moves); };
    std::vector<CharacterController*> crowd;
    auto come = [&]() {
      auto* character = Character({pick(-4.5f, 4.5f), pick(0.2f, 1), pick(-4.5f, 4.5f)});
      character->SetRadius(pick(0.3f, 0.5f));
      Vec3 toward = -character->GetObject().Position();
      walker->speed = Normalized(Vec3(toward.x, 0, toward.z)) * pick(1, 3);
      crowd.push_back(character);
    };
    for (int i = 0; i < 14; ++i) come();
    std::vector<Seen> seen;
    for (int step = 0; step < 300; ++step) {
      if (step % 17 == 5) {
        Object& thrown = crowd[static_cast<std::size_t>(step) % crowd.size()]->GetObject();
        thrown.SetPosition(thrown.Position() + Vec3(0, pick(0.3f, 1.2f), 0));
      }
      if (step % 45 == 30) {
        Object::Destroy(&crowd.front()->GetObject());
        crowd.erase(crowd.begin());
        come();
      }
      if (step % 60 == 10 || step % 60 == 20) crowd[3]->GetObject().SetActive(step % 60 == 20);
      RunFrames(1);
      for (CharacterController* character : crowd)
        seen.push_back({character->GetObject().Position(), character->Flags()});
    }
    for (CharacterController* character : crowd) Object::Destroy(&character->GetObject());
    RunFrames(1);
    world.sweepsNear = true;
    return seen;
  };
  int sweeps = 0, hits = 0, differ = 0;
  physics_detail::WatchSweeps() = [&](const std::vector<physics_detail::SweepHit>& near,
                                      const std::vector<physics_detail::SweepHit>& whole) {
    ++sweeps;
    hits += !whole.empty();
    bool same = near.size() == whole.size();
    for (std::size_t i = 0; same && i < near.size(); ++i)
      same = near[i].body == whole[i].body && near[i].triangleIndex == whole[i].triangleIndex &&
             std::memcmp(&near[i].fraction, &whole[i].fraction, sizeof(float)) == 0 &&
             std::memcmp(&near[i].point, &whole[i].point, sizeof(Vec3)) == 0 &&
             std::memcmp(&near[i].normal, &whole[i].normal, sizeof(Vec3)) == 0;
    differ += !same;
  };
  play(false);  // the first play in a fresh world is left out, as its last bits differ from every later play's
  std::vector<Seen> whole = play(false);
  std::vector<Seen> near = play(true);
  physics_detail::WatchSweeps() = nullptr;
  EXPECT_EQ(differ, 0) << "of " << sweeps << " sweeps";
  EXPECT_GT(sweeps, 5000) << "the crowd sweeps enough to tell";
  EXPECT_GT(hits, sweeps / 3) << "and meets enough";
  ASSERT_EQ(near.size(), whole.size());
  for (std::size_t i = 0; i < whole.size(); ++i) {
    ASSERT_EQ(std::memcmp(&near[i].at, &whole[i].at, sizeof(Vec3)), 0) << "seen " << i;
    ASSERT_EQ(near[i].flags, whole[i].flags) << "seen " << i;
  }
}

}  // namespace

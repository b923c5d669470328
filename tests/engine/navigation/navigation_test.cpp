#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/navigation/nav_mesh.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/mesh_collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/physics/rigidbody.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

using namespace engine;

namespace {

/// A 20 m floor with a 12 m wall across its middle, a ramp up to a platform in one corner, and a pedestal that no
/// ramp reaches in another.
class NavigationTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    NavMesh::Install();
    NavMesh::Settings() = NavMeshBuildSettings{};
    NavMesh::SetCacheFolder(folder / "cache");
    Box("floor", {0, -0.5f, 0}, {20, 1, 20});
    wall = Box("wall", {0, 1, 0}, {12, 2, 0.5f});
    auto ramp = std::make_shared<CollisionMesh>();
    ramp->vertices = {{-1.5f, 0, 0}, {-1.5f, 1.5f, 5}, {1.5f, 1.5f, 5}, {1.5f, 0, 0}};
    ramp->indices = {0, 1, 2, 0, 2, 3};
    Object* rampObject = Object::Create("ramp");
    rampObject->SetPosition({-8, 0, -2});
    rampObject->AddComponent<MeshCollider>()->SetMesh(ramp);
    Box("platform", {-8, 0.75f, 5}, {3, 1.5f, 4});
    Box("pedestal", {7, 1.5f, 7}, {3, 3, 3});
  }
  void TearDown() override {
    NavMesh::Clear();
    SceneTest::TearDown();
  }
  static Object* Box(const char* name, Vec3 position, Vec3 size) {
    Object* object = Object::Create(name);
    object->SetPosition(position);
    object->AddComponent<BoxCollider>()->SetSize(size);
    return object;
  }
  NavMeshAgent* Agent(Vec3 at, const char* name = "mob") {
    Object* object = Object::Create(name);
    object->SetPosition(at);
    return object->AddComponent<NavMeshAgent>();
  }
  /// Ten agents, some with a stopping distance, sent every frame after targets (two shared) that stand, walk, and
  /// jump from spot to spot, one of them off the mesh, one taken by hand now and then, round posts, on a mesh baked
  /// again halfway with the wall moved; their places, paths' corners and destinations, frame by frame, with `mode` set
  /// to `on`.
  std::vector<Vec3> Chase(void (*mode)(bool), bool on) {
    mode(on);
    // Posts in the way, so that paths turn at corners close together.
    std::vector<Object*> posts;
    for (int i = 0; i < 8; ++i)
      posts.push_back(Box("post", {-7 + 2 * static_cast<float>(i), 0.5f, i % 2 ? -3.5f : 3}, {0.4f, 1, 0.4f}));
    EXPECT_TRUE(NavMesh::Bake());
    std::vector<NavMeshAgent*> agents;
    std::vector<Object*> targets;
    for (int i = 0; i < 8; ++i) {
      agents.push_back(Agent({-6 + 1.5f * static_cast<float>(i), 0, -6}));
      agents.back()->SetStoppingDistance(0.6f * static_cast<float>(i % 3));
      targets.push_back(Object::Create("target"));
      targets.back()->SetPosition({-6 + 1.7f * static_cast<float>(i), 0, i % 2 ? 6.0f : -2.0f});
    }
    targets[7]->SetPosition({40, 0, 40});  // off the mesh
    // Two more share a target with others, one that stands and one that walks, as mobs after one fighter do.
    for (int i = 8; i < 10; ++i) agents.push_back(Agent({-5 + 2.5f * static_cast<float>(i - 8), 0, -4.5f}));
    constexpr std::size_t kChased[] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2};
    std::vector<Vec3> track;
    for (int frame = 0; frame < 240; ++frame) {
      if (frame == 120) {
        wall->SetPosition({2, 1, 1});
        EXPECT_TRUE(NavMesh::Bake());
      }
      for (int i = 2; i < 4; ++i)  // walking
        targets[static_cast<std::size_t>(i)]->SetPosition(targets[static_cast<std::size_t>(i)]->Position() +
                                                          Vec3(0.03f, 0, 0));
      if (frame % 30 == 15)  // jumping
        for (int i = 4; i < 6; ++i)
          targets[static_cast<std::size_t>(i)]->SetPosition({frame % 60 == 15 ? -7.0f : 8.0f, 0, 3.0f + i});
      if (frame % 50 == 25) agents[1]->GetObject().SetPosition(agents[1]->GetObject().Position() + Vec3(0, 0, 1.5f));
      for (std::size_t i = 0; i < agents.size(); ++i) agents[i]->SetDestination(targets[kChased[i]]->Position());
      RunFrames(1);
      for (auto* agent : agents) {
        track.push_back(agent->GetObject().Position());
        for (const Vec3& corner : agent->Path().corners) track.push_back(corner);
        track.push_back(agent->Destination());
      }
    }
    for (auto* agent : agents) Object::Destroy(&agent->GetObject());
    for (auto* target : targets) Object::Destroy(target);
    for (auto* post : posts) Object::Destroy(post);
    wall->SetPosition({0, 1, 0});
    EXPECT_TRUE(NavMesh::Bake());
    RunFrames(1);
    mode(true);
    return track;
  }
  static void ExpectSameTracks(const std::vector<Vec3>& tried, const std::vector<Vec3>& full) {
    ASSERT_EQ(tried.size(), full.size());
    for (std::size_t i = 0; i < tried.size(); ++i)
      ASSERT_EQ(std::memcmp(&tried[i], &full[i], sizeof(Vec3)), 0) << "at " << i;
    EXPECT_GT(Distance(tried[tried.size() - 1], tried[0]), 1) << "the agents walked";
  }
  /// Runs frames until the agent stops short of its goal or the time runs out; returns the frames run.
  int WalkUntilArrived(NavMeshAgent* agent, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      RunFrames(1);
      if (agent->RemainingDistance() <= agent->StoppingDistance() + 0.05f) return i + 1;
    }
    return frames;
  }
  Object* wall = nullptr;
};

TEST_F(NavigationTest, TheMeshIsBakedFromStaticCollidersAndCachedByContent) {
  ASSERT_TRUE(NavMesh::Bake());
  EXPECT_TRUE(NavMesh::IsBuilt());
  EXPECT_FALSE(NavMesh::LoadedFromCache());
  std::uint64_t hash = NavMesh::ContentHash();
  int cached = 0;
  for (auto& entry : std::filesystem::directory_iterator(folder / "cache"))
    cached += entry.path().extension() == ".bin";
  EXPECT_EQ(cached, 1);

  // Nothing that moves or only reports changes the mesh: the bake comes from the cache.
  Object* crate = Box("crate", {3, 0.5f, 3}, {1, 1, 1});
  crate->AddComponent<Rigidbody>();
  Box("zone", {-3, 0.5f, 3}, {2, 1, 2})->GetComponent<BoxCollider>()->SetTrigger(true);
  Box("marked", {-3, 0.5f, -3}, {2, 1, 2})->AddComponent<NavMeshSource>()->mode = NavMeshSource::kIgnore;
  std::uint64_t generation = NavMesh::Generation();
  ASSERT_TRUE(NavMesh::Bake());
  EXPECT_TRUE(NavMesh::LoadedFromCache());
  EXPECT_EQ(NavMesh::ContentHash(), hash);
  EXPECT_GT(NavMesh::Generation(), generation);

  // An inactive object's colliders are part of the scene's ground; moving the wall makes a new mesh.
  wall->SetActive(false);
  wall->SetPosition({0, 1, 1});
  ASSERT_TRUE(NavMesh::Bake());
  EXPECT_FALSE(NavMesh::LoadedFromCache());
  EXPECT_NE(NavMesh::ContentHash(), hash);
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_GT(path.Length(), 12) << "the inactive wall still stands in the mesh";
}

TEST_F(NavigationTest, ASceneIsBakedWhenItHasLoaded) {
  folder.Write("content/scenes/yard.json", R"({"objects": [
      {"name": "ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [8, 1, 8]}}]}]})");
  NavMesh::Clear();
  Scenes::Load("yard");
  RunFrames(2);
  ASSERT_TRUE(NavMesh::IsBuilt());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::SamplePosition({3, 0.2f, 3}, hit, 1));
  EXPECT_FALSE(NavMesh::SamplePosition({-8, 0, 0}, hit, 1)) << "the old scene's floor is gone";
}

TEST_F(NavigationTest, SamplePositionFindsTheNearestPointWithinReach) {
  ASSERT_TRUE(NavMesh::Bake());
  struct Case {
    const char* what;
    Vec3 source;
    float reach;
    bool found;
    Vec3 expected;
  };
  const Case cases[] = {
      {"above the floor", {3, 1, -4}, 2, true, {3, 0, -4}},
      {"too far above", {3, 3, -4}, 2, false, {}},
      {"on the wall, beside it", {0, 2, 0}, 3, true, {0, 0, -1.0f}},
      {"on the platform", {-8, 2, 5}, 1, true, {-8, 1.5f, 5}},
      {"off the floor", {15, 0, 0}, 2, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NavMeshHit hit;
    ASSERT_EQ(NavMesh::SamplePosition(c.source, hit, c.reach), c.found);
    EXPECT_EQ(hit.hit, c.found);
    if (!c.found) continue;
    EXPECT_NEAR(hit.position.y, c.expected.y, 0.15f);
    EXPECT_NEAR(glm::length(Vec3(hit.position.x - c.expected.x, 0, hit.position.z - c.expected.z)), 0, 0.3f);
    EXPECT_NEAR(hit.distance, Distance(c.source, hit.position), 1e-4f);
  }
}

TEST_F(NavigationTest, PathsGoAroundWallsUpRampsAndEndShortOfWhatCannotBeReached) {
  ASSERT_TRUE(NavMesh::Bake());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().z, -5, 0.1f);
  EXPECT_NEAR(path.corners.back().z, 5, 0.1f);
  for (const Vec3& corner : path.corners) {
    if (std::fabs(corner.z) < 0.5f) {
      EXPECT_GT(std::fabs(corner.x), 6) << "the path rounds the wall's end";
    }
  }
  EXPECT_GT(path.Length(), 15);

  ASSERT_TRUE(NavMesh::CalculatePath({-4, 0, -6}, {-8, 1.5f, 6}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
  EXPECT_NEAR(path.corners.back().y, 1.5f, 0.15f);

  ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {7, 3, 7}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "the pedestal has no way up";
  EXPECT_LT(path.corners.back().y, 0.3f);

  EXPECT_FALSE(NavMesh::CalculatePath({0, 40, -5}, {0, 0, 5}, NavMesh::kAllAreas, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
  EXPECT_TRUE(path.corners.empty());
}

TEST_F(NavigationTest, RaysOnTheMeshStopAtItsEdges) {
  ASSERT_TRUE(NavMesh::Bake());
  NavMeshHit hit;
  EXPECT_TRUE(NavMesh::Raycast({0, 0, -5}, {0, 0, 5}, hit));
  EXPECT_NEAR(hit.position.z, -1.0f, 0.25f) << "an agent radius short of the wall";
  EXPECT_NEAR(hit.normal.z, -1, 0.05f);
  EXPECT_FALSE(NavMesh::Raycast({-3, 0, -5}, {3, 0, -5}, hit));
  EXPECT_NEAR(hit.position.x, 3, 1e-3f);
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;
  NavMesh::Triangulate(vertices, indices);
  EXPECT_GT(indices.size(), 0u);
  for (std::size_t i = 0; i < indices.size(); i += 3)
    EXPECT_GE(
        glm::cross(vertices[indices[i + 1]] - vertices[indices[i]], vertices[indices[i + 2]] - vertices[indices[i]]).y,
        0);
}

TEST_F(NavigationTest, AnAgentWalksItsPathFacingAlongItWithinItsSpeed) {
  ASSERT_TRUE(NavMesh::Bake());
  auto* agent = Agent({0, 0, -5});
  agent->SetSpeed(4);
  agent->SetAngularSpeed(360);
  agent->SetStoppingDistance(0.5f);
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
  float remaining = agent->RemainingDistance();
  EXPECT_GT(remaining, 15);
  Object& body = agent->GetObject();
  Vec3 last = body.Position();
  int aligned = 0, moving = 0;
  for (int i = 0; i < 400 && agent->RemainingDistance() > 0.55f; ++i) {
    RunFrames(1);
    Vec3 now = body.Position();
    Vec3 step(now.x - last.x, 0, now.z - last.z);
    EXPECT_LE(glm::length(step), 4 * Time::kFixedStep + 1e-3f);
    if (glm::length(step) > 1e-3f) {
      ++moving;
      aligned += glm::dot(body.Forward(), Normalized(step)) > 0.9f;
    }
    EXPECT_LE(agent->RemainingDistance(), remaining + 1e-3f);
    remaining = agent->RemainingDistance();
    last = now;
  }
  EXPECT_LE(agent->RemainingDistance(), 0.55f);
  EXPECT_NEAR(body.Position().z, 5, 0.6f);
  EXPECT_GT(aligned, moving * 8 / 10) << "it faces the way it goes, but for the turns at corners";
  EXPECT_TRUE(agent->HasPath()) << "an arrived agent keeps its path";
  RunFrames(10);
  EXPECT_LT(glm::length(agent->Velocity()), 1e-3f);
}

TEST_F(NavigationTest, AnAgentKeepsItsPathWhenRepositionedStoppedOrWarped) {
  ASSERT_TRUE(NavMesh::Bake());
  auto* agent = Agent({0, 0, -5});
  agent->SetSpeed(5);
  agent->SetAcceleration(50);
  ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
  Object& body = agent->GetObject();
  RunFrames(20);

  // Stopped: it holds still and does not turn, keeping its path.
  agent->SetStopped(true);
  Vec3 held = body.Position();
  Quat facing = body.Rotation();
  RunFrames(30);
  EXPECT_EQ(body.Position(), held);
  EXPECT_EQ(body.Rotation(), facing);
  EXPECT_TRUE(agent->HasPath());
  agent->SetStopped(false);

  // Written each frame from outside, as a mob's body writes it: the path holds.
  for (int i = 0; i < 10; ++i) {
    agent->SetNextPosition(agent->NextPosition() + Vec3(0.02f, 0, 0));
    RunFrames(1);
  }
  EXPECT_TRUE(agent->HasPath());

  // Moved by hand across the map and warped: still bound for the same place.
  body.SetPosition({-6, 0, 8});
  RunFrames(1);
  EXPECT_TRUE(agent->HasPath());
  EXPECT_NEAR(agent->Destination().z, 5, 0.1f);
  EXPECT_TRUE(agent->Warp({8, 0, -8}));
  EXPECT_NEAR(body.Position().x, 8, 0.2f);
  EXPECT_TRUE(agent->HasPath());
  WalkUntilArrived(agent);
  EXPECT_NEAR(glm::length(Vec3(body.Position().x, 0, body.Position().z - 5)), 0, 0.2f);

  agent->ResetPath();
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->RemainingDistance(), std::numeric_limits<float>::infinity());
  held = body.Position();
  RunFrames(10);
  EXPECT_EQ(body.Position(), held);
}

TEST_F(NavigationTest, TurningIsLimitedByTheAngularSpeed) {
  ASSERT_TRUE(NavMesh::Bake());
  auto* agent = Agent({0, 0, -5});
  agent->GetObject().SetRotation(LookRotation({0, 0, -1}));
  agent->SetAngularSpeed(90);
  agent->SetSpeed(0.5f);
  ASSERT_TRUE(agent->SetDestination({0, 0, -8}));
  agent->GetObject().SetRotation(LookRotation({0, 0, 1}));
  Quat before = agent->GetObject().Rotation();
  RunFrames(1);
  EXPECT_NEAR(Angle(before, agent->GetObject().Rotation()), 90 * Time::kFixedStep, 0.05f);
  RunFrames(150);
  EXPECT_GT(glm::dot(agent->GetObject().Forward(), Vec3(0, 0, -1)), 0.99f) << "it came round in the end";
}

TEST_F(NavigationTest, AnAgentOffTheMeshWaitsHarmlesslyUntilItStandsOnIt) {
  ASSERT_TRUE(NavMesh::Bake());
  auto* agent = Agent({0, 40, 0});
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
  EXPECT_FALSE(agent->Warp({0, 40, 0}));
  agent->SetNextPosition({1, 40, 1});
  agent->SetSpeed(-3);
  EXPECT_EQ(agent->Speed(), 0) << "a negative speed counts as none";
  agent->SetSpeed(3);
  RunFrames(3);
  EXPECT_FALSE(agent->HasPath());
  agent->GetObject().SetPosition({5, 0, -5});
  RunFrames(1);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_TRUE(agent->HasPath()) << "the destination asked for meanwhile is planned";
  WalkUntilArrived(agent);
  EXPECT_NEAR(agent->GetObject().Position().z, 5, 0.2f);

  NavMesh::Clear();
  EXPECT_FALSE(agent->IsOnNavMesh());
  RunFrames(2);
  ASSERT_TRUE(NavMesh::Bake());
  RunFrames(1);
  EXPECT_TRUE(agent->IsOnNavMesh()) << "a new mesh takes the agent back";
}

TEST_F(NavigationTest, AvoidingAgentsKeepApartWhereOthersPassThrough) {
  ASSERT_TRUE(NavMesh::Bake());
  auto closest = [&](ObstacleAvoidance avoidance) {
    auto* a = Agent({-4, 0, -6}, "a");
    auto* b = Agent({4, 0, -6.05f}, "b");
    for (auto* agent : {a, b}) {
      agent->SetAvoidance(avoidance);
      agent->SetSpeed(3);
      agent->SetRadius(0.5f);
    }
    a->SetDestination({4, 0, -6});
    b->SetDestination({-4, 0, -6});
    float nearest = 100;
    for (int i = 0; i < 250; ++i) {
      RunFrames(1);
      nearest = std::min(nearest, Distance(a->GetObject().Position(), b->GetObject().Position()));
    }
    EXPECT_LT(Distance(a->GetObject().Position(), Vec3(4, 0, -6)), 0.5f);
    Object::Destroy(&a->GetObject());
    Object::Destroy(&b->GetObject());
    RunFrames(1);
    return nearest;
  };
  EXPECT_LT(closest(ObstacleAvoidance::None), 0.3f);
  EXPECT_GT(closest(ObstacleAvoidance::HighQuality), 0.8f);
}

/// Eighty agents (and thirty, too few for cells) of several sizes, priorities and look-aheads cross the floor in both
/// directions through each other, a few of them taken by hand now and then next to one far off, some crowding one
/// spot; their moves are the same to the bit whether the keeping apart reads the copy of the pass and looks at the
/// agents of the cells around each, or reads every agent itself.
TEST_F(NavigationTest, KeepingApartByCellsMovesTheAgentsAsLookingAtEveryAgentDoes) {
  ASSERT_TRUE(NavMesh::Bake());
  auto walk = [&](bool byCells, int count) {
    NavMeshAgent::SetSeparationByCells(byCells);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < count; ++i) {
      float x = -9 + 0.45f * static_cast<float>(i % 40), z = i % 2 ? -8.0f : (i < 40 ? -3.5f : -5.5f);
      if (i % 7 == 0) x = 2, z = -6;  // several start on one spot
      auto* agent = Agent({x, 0, z});
      agent->SetRadius(0.3f + 0.1f * static_cast<float>(i % 4));
      agent->SetSpeed(2 + 0.25f * static_cast<float>(i % 5));
      agent->SetAvoidance(static_cast<ObstacleAvoidance>(i % 5));
      agent->SetAvoidancePriority(i % 3 == 0 ? 50 : 10 + 7 * (i % 11));
      agent->SetDestination({-x * 0.9f, 0, z < -5 ? -3.5f : -8.0f});
      agents.push_back(agent);
    }
    std::vector<Vec3> track;
    for (int frame = 0; frame < 160; ++frame) {
      // moved by hand, far, next to an agent later in the list, which must then keep apart from it
      if (frame % 40 == 20)
        agents[frame % 13]->GetObject().SetPosition(agents.back()->GetObject().Position() + Vec3(0.2f, 0, 0));
      RunFrames(1);
      for (auto* agent : agents) track.push_back(agent->GetObject().Position());
    }
    for (auto* agent : agents) Object::Destroy(&agent->GetObject());
    RunFrames(1);
    NavMeshAgent::SetSeparationByCells(true);
    return track;
  };
  for (int count : {80, 30}) {
    auto byCells = walk(true, count);
    auto everyAgent = walk(false, count);
    ASSERT_EQ(byCells.size(), everyAgent.size());
    int differing = 0;
    for (std::size_t i = 0; i < byCells.size(); ++i)
      differing +=
          byCells[i].x != everyAgent[i].x || byCells[i].y != everyAgent[i].y || byCells[i].z != everyAgent[i].z;
    EXPECT_EQ(differing, 0) << count << " agents";
    float spread = 0;
    auto agents = static_cast<std::size_t>(count);
    for (std::size_t i = byCells.size() - agents; i < byCells.size(); ++i)
      spread = std::max(spread, Distance(byCells[i], byCells[i - agents * 100]));
    EXPECT_GT(spread, 1) << "the agents walked";
  }
}

/// Mobs sent every frame after targets that stand, walk, and jump from spot to spot, one of them off the mesh, two
/// of them shared, some of the mobs taken by hand now and then, on a mesh baked again halfway with a wall moved:
/// their paths and moves are the same to the bit whether the agents take a goal found by any of them and their own
/// last path again, when asked the same, or search every time.
TEST_F(NavigationTest, AgentsAskedTheSameTakeTheSameAnswersAsASearch) {
  ASSERT_TRUE(NavMesh::Bake());
  auto searched = Chase(&NavMeshAgent::SetKeepsKnownAnswers, false);
  auto kept = Chase(&NavMeshAgent::SetKeepsKnownAnswers, true);
  ExpectSameTracks(kept, searched);
}

TEST_F(NavigationTest, AGoalFoundOnAMeshBakedAgainIsSearchedAnewForAnAgentThatNeverAsked) {
  // The kept goals are shared by all agents: one found on the old mesh, under where the wall now stands, must not
  // answer an agent asking the same after the mesh is baked again.
  ASSERT_TRUE(NavMesh::Bake());
  Object* target = Object::Create("target");
  target->SetPosition({2, 0, 1});
  Agent({2, 0, -6})->SetDestination(target->Position());
  RunFrames(1);
  wall->SetPosition({2, 1, 1});
  ASSERT_TRUE(NavMesh::Bake());
  NavMeshAgent* second = Agent({2, 0, 6});
  second->SetDestination(target->Position());
  RunFrames(1);
  Vec3 kept = second->Destination();
  NavMeshAgent::SetKeepsKnownAnswers(false);
  NavMeshAgent* third = Agent({2, 0, 6}, "third");
  third->SetDestination(target->Position());
  RunFrames(1);
  Vec3 searched = third->Destination();
  NavMeshAgent::SetKeepsKnownAnswers(true);
  EXPECT_EQ(std::memcmp(&kept, &searched, sizeof kept), 0) << kept.x << "," << kept.y << "," << kept.z << " against "
                                                           << searched.x << "," << searched.y << "," << searched.z;
}

/// The same chase: the agents' moves are the same to the bit whether each step reads its remaining distance and
/// the corner it heads for from one search of the path's corners or searches for each.
TEST_F(NavigationTest, AgentsFindingTheirCornersOnceMoveAsWhenTheySearchForEach) {
  ASSERT_TRUE(NavMesh::Bake());
  auto each = Chase(&NavMeshAgent::SetFindsCornersOnce, false);
  auto once = Chase(&NavMeshAgent::SetFindsCornersOnce, true);
  ExpectSameTracks(once, each);
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>

#include "engine/physics/physics_world.hpp"
#include "tests/engine/physics/physics_fixture.hpp"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

class TriggersTest : public PhysicsTest {
 protected:
  template <class C>
  C* Logged(C* collider) {
    collider->GetObject().template AddComponent<TriggerLog>()->log = &log;
    return collider;
  }
  void CrowdAgainstFullTest(const struct Motion& motion);
  /// What a full overlap query finds in the box of a range, as it stands now.
  static std::vector<Collider*> InRange(const BoxCollider* range) {
    return Physics::OverlapBox(range->GetObject().Position(), range->Size() * 0.5f, range->GetObject().Rotation(),
                               Physics::kAllLayers, QueryTriggers::Collide);
  }
  Lines Take() {
    Lines taken;
    taken.swap(log);
    return taken;
  }
  /// After a step: whether `range` holds `ball` as its reports since the last step tell (`inside`, the reports
  /// counted in `changes`) exactly where a full overlap test finds it, on layers that meet.
  ::testing::AssertionResult RangeAgrees(const BoxCollider* range, const Collider* ball, bool& inside, int& changes) {
    for (const std::string& line : Take()) {
      if (line == "range enter ball") inside = true, ++changes;
      if (line == "range exit ball") inside = false, ++changes;
    }
    auto found = InRange(range);
    bool meets = !Physics::GetIgnoreLayerCollision(range->GetObject().Layer(), ball->GetObject().Layer());
    if (inside == (meets && std::find(found.begin(), found.end(), ball) != found.end()))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << (inside ? "told inside, found out" : "told out, found inside");
  }
  /// Takes both away, and what they told as they went.
  void Remove(Collider* first, Collider* second) {
    Object::Destroy(&first->GetObject());
    Object::Destroy(&second->GetObject());
    RunFrames(1);
    Take();
  }
  Lines log;
};

TEST_F(TriggersTest, EnterAndExitReachBothSidesAtTheNextStep) {
  auto* zone = Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* ball = Logged(Sphere("ball", {5, 0, 0}, 0.25f));
  RunFrames(1);
  EXPECT_EQ(Take(), Lines{});

  ball->GetObject().SetPosition({0.5f, 0, 0});
  EXPECT_EQ(Take(), Lines{}) << "nothing is reported outside the step";
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));
  RunFrames(3);
  EXPECT_EQ(Take(), Lines{}) << "staying inside reports nothing more";

  ball->GetObject().SetPosition({5, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit ball", "ball exit zone"}));

  // A trigger that moves without any body meets a standing solid.
  zone->GetObject().SetPosition({5, 0.5f, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));
}

/// Answers the exit alone, through a class of its own between it and `Component`.
struct ExitBase : Component {
  std::vector<std::string>* log = nullptr;
  void OnTriggerExit(Collider& other) override {
    log->push_back(GetObject().Name() + " leaves " + other.GetObject().Name());
  }
};
struct ExitLog : ExitBase {};
/// Answers none of the meetings.
struct Quiet : Component {
  void Update() override {}
};
struct Registered : ExitBase {};
TARNMAIN_COMPONENT(Registered);
struct RegisteredQuiet : Quiet {};
TARNMAIN_COMPONENT(RegisteredQuiet);

TEST_F(TriggersTest, MeetingsReachTheComponentsWhoseClassesAnswerThemWhereverTheyAreMadeAndOnly) {
  EXPECT_FALSE(Component::AnswersContactsOf<Component>());
  EXPECT_FALSE(Component::AnswersContactsOf<Quiet>());
  EXPECT_TRUE(Component::AnswersContactsOf<ExitLog>());
  EXPECT_TRUE(Component::AnswersContactsOf<TriggerLog>());

  auto* zone = Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* quiet = zone->GetObject().AddComponent<Quiet>();
  auto* exits = zone->GetObject().AddComponent<ExitLog>();
  auto* named = dynamic_cast<Registered*>(zone->GetObject().AddComponent("Registered"));
  ASSERT_NE(named, nullptr);
  EXPECT_FALSE(quiet->AnswersContacts());
  EXPECT_TRUE(exits->AnswersContacts());
  EXPECT_TRUE(named->AnswersContacts());
  EXPECT_FALSE(zone->GetObject().AddComponent("RegisteredQuiet")->AnswersContacts());
  std::vector<std::string> leaves;
  exits->log = named->log = &leaves;

  auto* ball = Sphere("ball", {0.5f, 0, 0}, 0.25f);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball"}));
  ball->GetObject().SetPosition({5, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit ball"}));
  EXPECT_EQ(leaves, (std::vector<std::string>{"zone leaves ball", "zone leaves ball"}));
}

TEST_F(TriggersTest, AWideTriggerHoldsWhatMovesDeepInsideAndMeetsWhatReachesItsEdge) {
  // A wide trigger around a character, as an aggro range is, with bodies of each kind moving about inside it.
  Logged(Sphere("range", {0, 0, 0}, 9, 0, true));
  auto* ball = Logged(Sphere("ball", {1, 0, 0}, 0.5f));
  auto* crate = Logged(Box("crate", {0, 0, 2}, {1, 1, 1}));
  auto* body = Logged(Place("body", {-2, 0, 0})->AddComponent<CapsuleCollider>());
  body->SetRadius(0.4f);
  body->SetHeight(1.8f);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range enter ball", "ball enter range", "range enter crate", "crate enter range",
                           "range enter body", "body enter range"}));
  for (int i = 0; i < 5; ++i) {
    ball->GetObject().SetPosition({1, 0, 0.5f * i});
    crate->GetObject().SetPosition({-0.4f * i, 0, 2});
    body->GetObject().SetPosition({-2, 0, -0.3f * i});
    RunFrames(1);
  }
  EXPECT_EQ(Take(), Lines{}) << "moving deep inside reports nothing";

  // At the edge: a little way out is no meeting, a little way in is one.
  struct Case {
    Vec3 from;
    const char* what;
  };
  for (auto [at, what] : {Case{{9.6f, 0, 0}, "apart"}, Case{{9.4f, 0, 0}, "in"}}) {
    ball->GetObject().SetPosition(at);
    RunFrames(1);
    Lines seen = Take();
    if (std::string(what) == "apart")
      EXPECT_EQ(seen, (Lines{"range exit ball", "ball exit range"})) << what;
    else
      EXPECT_EQ(seen, (Lines{"range enter ball", "ball enter range"})) << what;
  }
  // A standing body beside the range and above it, where the end of its core decides.
  for (auto [at, what] : {Case{{9.5f, 0, 0}, "apart"}, Case{{9.3f, 0, 0}, "in"}, Case{{0, 10.0f, 0}, "apart"},
                          Case{{0, 9.8f, 0}, "in"}}) {
    body->GetObject().SetPosition(at);
    RunFrames(1);
    Lines seen = Take();
    if (std::string(what) == "apart")
      EXPECT_EQ(seen, (Lines{"range exit body", "body exit range"})) << what << " at " << at.x << ", " << at.y;
    else
      EXPECT_EQ(seen, (Lines{"range enter body", "body enter range"})) << what << " at " << at.x << ", " << at.y;
  }
  crate->GetObject().SetPosition({0, 0, 9.6f});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range exit crate", "crate exit range"})) << "a box's face 0.1 m beyond the edge";
  crate->GetObject().SetPosition({0, 0, 9.4f});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range enter crate", "crate enter range"})) << "a box's face 0.1 m within the edge";
}

TEST_F(TriggersTest, EnablingReportsWhatIsAlreadyInsideAndDisablingSendsNoExit) {
  auto* zone = Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* ball = Logged(Sphere("ball", {0, 0, 0}, 0.25f));
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));

  // The side that does not report (a solid without a rigidbody) off and on again: the pair was forgotten too.
  ball->SetEnabled(false);
  ball->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));

  zone->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(Take(), Lines{}) << "no exit on disabling";
  zone->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));

  // Off and on again within one frame reports everything inside once more.
  zone->SetEnabled(false);
  zone->SetEnabled(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));

  zone->GetObject().SetActive(false);
  zone->GetObject().SetActive(true);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"})) << "the same for the object";

  // A trigger made around a standing collider reports it.
  Logged(Sphere("bubble", {0, 0.1f, 0}, 1, 0, true));
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"ball enter bubble", "bubble enter ball"}));

  Object::Destroy(&zone->GetObject());
  RunFrames(2);
  EXPECT_EQ(Take(), Lines{}) << "no exit on destruction";
}

TEST_F(TriggersTest, AWideRangeMeetsWhatComesBackInsideIt) {
  // The ball was met while the range was narrow; widened, the range keeps a list of what is near it but not met.
  auto* range = Logged(Box("range", {0, 0, 0}, {3, 2, 3}, 0, true));
  auto* ball = Logged(Sphere("ball", {0.5f, 0, 0}, 0.25f));
  Logged(Sphere("near", {4, 0, 0}, 0.25f));
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range enter ball", "ball enter range"}));
  range->SetSize({12, 2, 12});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range enter near", "near enter range"}));
  for (int again = 0; again < 2; ++again) {
    ball->SetEnabled(false);
    RunFrames(1);
    ball->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"range enter ball", "ball enter range"})) << "switched on again, time " << again;
  }
  Object::Destroy(&ball->GetObject());
  RunFrames(1);
  ball = Logged(Sphere("ball", {1, 0, 0}, 0.25f));
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"range enter ball", "ball enter range"})) << "made anew where one was destroyed";
}

TEST_F(TriggersTest, ARangeMeetsEachColliderThatComesWhereOthersLeftWhileItsPartnersStay) {
  // A range holds a row of balls; at each step one goes (destroyed, or switched off and on again) and another comes
  // inside. What comes takes what a collider that left held in the world, never what one of the range's partners
  // holds: each is met, and nothing else is told.
  Logged(Box("range", {0, 0, 0}, {12, 2, 12}, 0, true));
  std::vector<SphereCollider*> balls;
  std::vector<std::string> names;
  for (int i = 0; i < 16; ++i) names.push_back("ball" + std::to_string(i));
  for (int i = 0; i < 8; ++i) balls.push_back(Logged(Sphere(names[i].c_str(), {-4.0f + i, 0, 0}, 0.25f)));
  RunFrames(1);
  EXPECT_EQ(Take().size(), 16u);
  for (int step = 0; step < 8; ++step) {
    SCOPED_TRACE(step);
    Lines expected;
    if (step % 2 == 0) {
      Object::Destroy(&balls.front()->GetObject());
      balls.erase(balls.begin());
    } else {
      // Switched on again, it is met anew, before the newer one.
      balls.front()->SetEnabled(false);
      RunFrames(1);
      EXPECT_EQ(Take(), Lines{}) << "a collider switched off leaves quietly";
      balls.front()->SetEnabled(true);
      const std::string& back = balls.front()->GetObject().Name();
      expected = {"range enter " + back, back + " enter range"};
    }
    const std::string& name = names[8 + step];
    balls.push_back(Logged(Sphere(name.c_str(), {-4.0f + static_cast<float>(step), 0, 3}, 0.25f)));
    expected.push_back("range enter " + name);
    expected.push_back(name + " enter range");
    RunFrames(1);
    EXPECT_EQ(Take(), expected);
  }
  for (auto* ball : balls) ball->GetObject().SetPosition(ball->GetObject().Position() + Vec3(0, 5, 0));
  RunFrames(1);
  EXPECT_EQ(Take().size(), 2 * balls.size()) << "every ball held is told to leave";
}

TEST_F(TriggersTest, ARangeWithManyPartnersMeetsABladeOnceWhicheverLooksFirst) {
  // The blade, made first, looks first and finds the range, or the range finds it; while both move about inside
  // each other, neither meets the other again, and they part once.
  for (bool bladeFirst : {true, false}) {
    SCOPED_TRACE(bladeFirst);
    SphereCollider* blade = nullptr;
    auto makeBlade = [&] {
      blade = Logged(Sphere("blade", {0, 0, 6}, 0.3f, 0, true));
      blade->GetObject().AddComponent<Rigidbody>()->SetKinematic(true);
    };
    if (bladeFirst) makeBlade();
    // On a body of its own, as a character's range is, it looks among the triggers too.
    auto* range = Logged(Box("range", {0, 0, 0}, {8, 2, 8}, 0, true));
    range->GetObject().AddComponent<Rigidbody>()->SetKinematic(true);
    std::vector<Collider*> balls;
    for (int i = 0; i < 4; ++i) balls.push_back(Logged(Sphere("ball", {-1.5f + i, 0, 0}, 0.25f)));
    if (!bladeFirst) makeBlade();
    RunFrames(1);
    EXPECT_EQ(Take().size(), 8u);
    blade->GetObject().SetPosition({0, 0, 2});
    RunFrames(1);
    Lines met =
        bladeFirst ? Lines{"blade enter range", "range enter blade"} : Lines{"range enter blade", "blade enter range"};
    EXPECT_EQ(Take(), met);
    for (int step = 0; step < 6; ++step) {
      blade->GetObject().SetPosition({0.3f * static_cast<float>(step % 3), 0, 2});
      range->GetObject().SetPosition({0, 0.1f * static_cast<float>(step % 2), 0});
      RunFrames(1);
      EXPECT_EQ(Take(), Lines{}) << "at step " << step;
    }
    blade->GetObject().SetPosition({0, 0, 6});
    RunFrames(1);
    Lines parted =
        bladeFirst ? Lines{"blade exit range", "range exit blade"} : Lines{"range exit blade", "blade exit range"};
    EXPECT_EQ(Take(), parted);
    Remove(blade, range);
    for (Collider* ball : balls) Object::Destroy(&ball->GetObject());
    RunFrames(1);
    Take();
  }
}

TEST_F(TriggersTest, ANarrowTriggerMeetsWhatItComesToOnTheLayersItMeetsWhileOthersMove) {
  // A small trigger walks along a row of balls on two layers, one it cannot meet, whose balls shift at every step;
  // then one of those moves to a layer it meets, where it stands.
  Physics::IgnoreLayerCollision(8, 9);
  auto* walker = Logged(Sphere("walker", {-3, 0, 0}, 0.2f, 9, true));
  std::vector<SphereCollider*> balls;
  for (int i = 0; i < 5; ++i)
    balls.push_back(Sphere(("ball" + std::to_string(i)).c_str(), {float(i - 2), 0, 0}, 0.2f, i % 2 ? 8 : 10));
  for (int step = 0; step <= 120; ++step) {
    walker->GetObject().SetPosition({-3 + 0.05f * float(step), 0, 0});
    for (int i = 1; i < 5; i += 2) balls[i]->GetObject().SetPosition({float(i - 2), 0.001f * float(step % 2), 0});
    RunFrames(1);
  }
  EXPECT_EQ(Take(), (Lines{"walker enter ball0", "walker exit ball0", "walker enter ball2", "walker exit ball2",
                           "walker enter ball4", "walker exit ball4"}));
  walker->GetObject().SetPosition({1, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), Lines{});
  balls[3]->GetObject().SetLayer(10);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"walker enter ball3"}));
}

TEST_F(TriggersTest, ABoxMeetsARockTwoOfWhoseCornersLieInsideIt) {
  // A pose where the general distance solver stops short and finds the two 0.22 m apart.
  auto* box = Logged(Box("box", {0x1.1e4edep+0f, 0x1.499e42p-1f, -0x1.ecadc6p+2f},
                         {0x1.a677fp+2f, 0x1.aabb74p+1f, 0x1.dc8176p+1f}, 0, true));
  box->GetObject().SetRotation(Quat(0x1.db07c8p-1f, 0, 0x1.7e0c3cp-2f, 0));
  auto rock = std::make_shared<CollisionMesh>();
  rock->vertices = {
      {0x1.2c4594p-1f, 0x1.5d4d7cp-9f, 0x1.0968c4p+0f},   {-0x1.b813c2p-3f, -0x1.527b56p-1f, 0x1.fd2d1cp-1f},
      {-0x1.2e7d92p-1f, 0x1.c577dcp-3f, -0x1.2c18ccp+0f}, {0x1.d7deccp-2f, 0x1.d0445ep-5f, 0x1.ccd6c4p-3f},
      {0x1.60af1cp-6f, -0x1.4b0068p-1f, 0x1.6e6ebep-4f},  {0x1.a1e736p-1f, -0x1.855e5cp-2f, 0x1.26fa3cp-1f},
      {0x1.c3db04p-2f, 0x1.38ce36p-3f, -0x1.297e3ep+0f},  {0x1.42d234p-2f, -0x1.2fd6b6p-4f, -0x1.ffdf16p-2f},
      {-0x1.a76e4ep-3f, 0x1.40402ap-2f, 0x1.c37a32p-1f},  {-0x1.4a9f64p-1f, -0x1.766cfcp-1f, 0x1.790014p-2f},
      {-0x1.b1dfecp-1f, 0x1.6589a6p-1f, -0x1.a9a9e4p-1f}, {-0x1.1a545ep-3f, -0x1.580ba6p-2f, 0x1.1255fep+0f}};
  rock->indices = {0, 1, 2};
  auto* hull = Place("rock", {0x1.4403dcp+0f, 0x1.1c2a54p-2f, -0x1.039f6cp+2f})->AddComponent<MeshCollider>();
  hull->SetMesh(rock);
  hull->SetConvex(true);
  hull->GetObject().SetRotation(Quat(0x1.fdb1p-1f, 0x1.2ee4bep-4f, 0x1.e555p-5f, -0x1.206ae2p-8f));
  RunFrames(1);
  auto inside = InRange(box);
  ASSERT_EQ(std::count(inside.begin(), inside.end(), hull), 1) << "the full overlap query finds them touching";
  EXPECT_EQ(Take(), Lines{"box enter rock"});
}

TEST_F(TriggersTest, AMeshColliderWithoutItsMeshMeetsNothingUntilItHasOne) {
  // A model that failed to load leaves its collider with no triangles; so does a mesh taken away.
  auto* zone = Logged(Box("zone", {0, 0, 0}, {4, 4, 4}, 0, true));
  Logged(Sphere("ball", {0.5f, 0, 0}, 0.25f));
  auto* rock = Logged(Place("rock", {-0.5f, 0, 0})->AddComponent<MeshCollider>());
  rock->SetConvex(true);
  auto cube = std::make_shared<CollisionMesh>();
  for (float x : {-0.3f, 0.3f})
    for (float y : {-0.3f, 0.3f})
      for (float z : {-0.3f, 0.3f}) cube->vertices.push_back({x, y, z});
  cube->indices = {0, 1, 2};
  RunFrames(2);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));

  rock->SetMesh(cube);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter rock", "rock enter zone"}));

  // Its shape is freed: the passes after must neither read it nor count the rock as still inside.
  rock->SetMesh(nullptr);
  RunFrames(2);
  zone->GetObject().SetPosition({0.1f, 0, 0});
  rock->GetObject().SetPosition({-0.4f, 0, 0});
  RunFrames(2);
  Lines taken = Take();
  EXPECT_EQ(std::count(taken.begin(), taken.end(), "zone enter rock"), 0);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({-0.4f, 5, 0}, {0, -1, 0}, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                                QueryTriggers::Ignore))
      << "a collider without a shape is hit by no ray";

  rock->SetMesh(cube);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter rock", "rock enter zone"}));
  ASSERT_TRUE(Physics::Raycast({-0.4f, 5, 0}, {0, -1, 0}, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers,
                               QueryTriggers::Ignore));
  EXPECT_EQ(hit.collider.Get(), rock);
}

TEST_F(TriggersTest, TwoTriggersMeetOnlyWhenOneHasABody) {
  Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* probe = Logged(Sphere("probe", {0, 0, 0}, 0.25f, 0, true));
  RunFrames(2);
  EXPECT_EQ(Take(), Lines{});
  probe->GetObject().AddComponent<Rigidbody>();
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter probe", "probe enter zone"}));
}

TEST_F(TriggersTest, TheLayerMatrixKeepsLayersApart) {
  auto* zone = Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* ball = Logged(Sphere("ball", {0, 0, 0}, 0.25f, 9));
  Physics::IgnoreLayerCollision(0, 9);
  RunFrames(2);
  EXPECT_EQ(Take(), Lines{});
  Physics::IgnoreLayerCollision(9, 0, false);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));
  Physics::IgnoreLayerCollision(0, 10);
  RunFrames(1);
  EXPECT_EQ(Take(), Lines{});
  ball->GetObject().SetLayer(10);  // a change of layer alone, where it stands
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit ball", "ball exit zone"})) << "moving to an ignored layer is leaving";
  ball->GetObject().SetLayer(9);
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"})) << "and back, meeting again";
  // The trigger itself moves to an ignored layer, and a ray that passes triggers by syncs before the step does: it
  // leaves the trigger for later, and the step must still find it on its new layer.
  Physics::IgnoreLayerCollision(11, 9);
  zone->GetObject().SetLayer(11);
  EXPECT_FALSE(Physics::Raycast({5, 5, 5}, {0, -1, 0}, 1, Physics::kAllLayers, QueryTriggers::Ignore));
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit ball", "ball exit zone"})) << "a trigger's change of layer alone";
}

TEST_F(TriggersTest, SwitchingOffInsideACallbackCancelsWhatWasQueuedForIt) {
  // Switched off, or off and on again (an entry of its own, which meets the balls anew at the next step and is
  // switched again at its first enter): what was queued for the entry it left is never told.
  struct Case {
    bool onAgain;
    Lines told;
  };
  for (const Case& c : {Case{false, {"blade enter first"}}, Case{true, {"blade enter first", "blade enter first"}}}) {
    SCOPED_TRACE(c.onAgain);
    auto* blade = Logged(Box("blade", {0, 0, 0}, {3, 1, 1}, 0, true));
    blade->GetObject().AddComponent<Rigidbody>();
    blade->GetObject().GetComponent<TriggerLog>()->onEnter = [blade, &c](Collider&) {
      blade->SetEnabled(false);
      if (c.onAgain) blade->SetEnabled(true);
    };
    auto* first = Logged(Sphere("first", {-1, 0, 0}, 0.3f));
    auto* second = Logged(Sphere("second", {0, 0, 0}, 0.3f));
    auto* third = Logged(Sphere("third", {1, 0, 0}, 0.3f));
    RunFrames(2);
    EXPECT_EQ(Take(), c.told);
    blade->GetObject().GetComponent<TriggerLog>()->onEnter = nullptr;
    Remove(blade, first);
    Remove(second, third);
  }
}

TEST_F(TriggersTest, TeleportsAreSeenAtTheNextStep) {
  auto* ball = Logged(Sphere("ball", {0, 0, 0}, 0.25f));
  Logged(Box("near", {0, 0, 0}, {1, 1, 1}, 0, true));
  Logged(Box("far", {100, 0, 0}, {1, 1, 1}, 0, true));
  RunFrames(1);
  Take();
  ball->GetObject().SetPosition({100, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"ball exit near", "near exit ball", "ball enter far", "far enter ball"}));
}

TEST_F(TriggersTest, ASleepingBodyKeepsItsOverlapsUntilWoken) {
  auto* early = Sphere("early", {20, 0, 0}, 0.25f);
  Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  auto* ball = Logged(Sphere("ball", {0, 0, 0}, 0.25f));
  auto* body = ball->GetObject().AddComponent<Rigidbody>();
  // Kinematic, it is only met; dynamic, it reports and looks for what it meets too.
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "dynamic");
    body->SetKinematic(kinematic);
    ball->GetObject().SetPosition({0, 0, 0});
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));
    body->Sleep();
    ball->GetObject().SetPosition({5, 0, 0});
    RunFrames(2);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f)) << "queries still see it";
    body->WakeUp();
    RunFrames(1);
    EXPECT_EQ(Take(), (Lines{"zone exit ball", "ball exit zone"}));
  }

  // A collider made before both leaves while the ball sleeps inside the zone: woken and moved a little, the ball is
  // still known to be inside.
  ball->GetObject().SetPosition({0, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter ball", "ball enter zone"}));
  body->Sleep();
  Object::Destroy(&early->GetObject());
  RunFrames(2);
  body->WakeUp();
  ball->GetObject().SetPosition({0.1f, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), Lines{});
}

TEST_F(TriggersTest, AWokenRigidbodyWakesTheBodiesUnderItAndNoOthers) {
  // Two carriers ride sleeping rigidbodies, each with a ball under it and one with a ball two levels down; all sit
  // in a zone and move out of it while asleep. Waking one tells of every ball under it leaving, the other's staying.
  Logged(Box("zone", {0, 0, 0}, {4, 4, 4}, 0, true));
  Object* first = Place("first", {0, 0, 0});
  Object* second = Place("second", {0, 0, 0});
  auto* firstBody = first->AddComponent<Rigidbody>();
  auto* secondBody = second->AddComponent<Rigidbody>();
  auto* near = Logged(Sphere("near", {0.5f, 0, 0}, 0.2f));
  near->GetObject().SetParent(first, true);
  Object* arm = Place("arm", {0, 0.5f, 0});
  arm->SetParent(first, true);
  auto* deep = Logged(Sphere("deep", {0, 0.5f, 0.5f}, 0.2f));
  deep->GetObject().SetParent(arm, true);
  auto* other = Logged(Sphere("other", {-0.5f, 0, 0}, 0.2f));
  other->GetObject().SetParent(second, true);
  RunFrames(1);
  EXPECT_EQ(Take().size(), 6u) << "three balls enter the zone, told both ways";
  firstBody->Sleep();
  secondBody->Sleep();
  first->SetPosition({20, 0, 0});
  second->SetPosition({-20, 0, 0});
  RunFrames(2);
  EXPECT_EQ(Take(), Lines{});
  firstBody->WakeUp();
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit near", "near exit zone", "zone exit deep", "deep exit zone"}));
  secondBody->WakeUp();
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone exit other", "other exit zone"}));
}

TEST_F(TriggersTest, EventsReachEveryComponentAndTheBodysObject) {
  auto* zone = Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  zone->GetObject().AddComponent<TriggerLog>()->log = &log;
  Object* rider = Place("rider", {5, 0, 0});
  rider->AddComponent<Rigidbody>();
  rider->AddComponent<TriggerLog>()->log = &log;
  auto* foot = Sphere("foot", {0, 0, 0}, 0.2f);
  foot->GetObject().SetParent(rider, false);
  rider->SetPosition({0.5f, 0, 0});
  RunFrames(1);
  EXPECT_EQ(Take(), (Lines{"zone enter foot", "zone enter foot", "rider enter zone"}));
}

TEST_F(TriggersTest, ANonKinematicBodyTellsOfNewContacts) {
  Logged(Box("ground", {0, -0.5f, 0}, {10, 1, 10}));
  auto* crate = Logged(Box("crate", {0, 2, 0}, {1, 1, 1}));
  crate->GetObject().AddComponent<Rigidbody>()->SetKinematic(false);
  RunFrames(1);
  EXPECT_EQ(Take(), Lines{});
  crate->GetObject().SetPosition({0, 0.45f, 0});
  RunFrames(3);
  EXPECT_EQ(Take(), (Lines{"ground touch crate", "crate touch ground"}));
}

TEST_F(TriggersTest, ABoxRisingOffAnotherLeavesItWhenAFullOverlapTestNoLongerFindsIt) {
  // A range over a crate, face over face, turned about the upright or tipped onto an edge, rising by a few
  // millimetres a step from deep inside it to clear of it and sinking back: most steps of it are passed by on the
  // strength of the last test, so each must end where the full test does.
  struct Case {
    const char* what;
    Quat turn;
    float from;
  };
  const Case cases[] = {
      {"face over face", Quat(1, 0, 0, 0), 0.5f},
      {"turned about the upright", Quat(Vec3(0, 0.4f, 0)), 0.5f},
      {"tipped onto an edge", Quat(Vec3(0.5f, 0.2f, 0.3f)), 1.0f},
  };
  for (const Case& c : cases) {
    auto* crate = Logged(Box("crate", {0, 0, 0}, {2, 1, 2}));
    auto* range = Logged(Box("range", {0, 0, 0}, {1.5f, 1, 1.5f}, 0, true));
    range->GetObject().SetRotation(c.turn);
    bool inside = false;
    int changes = 0;
    for (int step = 0; step < 140; ++step) {
      float rise = 0.01f * static_cast<float>(step < 70 ? step : 140 - step);
      range->GetObject().SetPosition({0.1f, c.from + rise, 0});
      RunFrames(1);
      for (const std::string& line : Take()) {
        if (line == "range enter crate") inside = true, ++changes;
        if (line == "range exit crate") inside = false, ++changes;
      }
      auto found = InRange(range);
      bool met = std::find(found.begin(), found.end(), crate) != found.end();
      ASSERT_EQ(inside, met) << c.what << ", at step " << step;
    }
    EXPECT_EQ(changes, 3) << c.what << ": in, out and in again";
    Object::Destroy(&crate->GetObject());
    Object::Destroy(&range->GetObject());
    RunFrames(1);
    Take();
  }
}

TEST_F(TriggersTest, ATurningSquareRangeHoldsWhatLiesInItsUprightCylinderAndLetsGoWhatItsCornersLeave) {
  // Small balls and standing capsules at every distance from the centre line of a square range, from well within
  // the cylinder its turn leaves in place to beyond its corners, while the range turns a full turn about its upright,
  // creeping aside, or with its upright tipping to and fro: after every step the range holds exactly what a full
  // overlap test finds in it.
  struct Case {
    const char* what;
    float tip;
  };
  for (const Case& c : {Case{"turning about its upright", 0}, Case{"turning with its upright tipping", 0.15f}}) {
    auto* range = Logged(Box("range", {0, 0, 0}, {6, 4, 6}, 0, true));
    std::vector<Collider*> things;
    for (int i = 0; i < 90; ++i) {
      float distance = 2.6f + 0.02f * static_cast<float>(i), angle = 2.4f * static_cast<float>(i);
      const float heights[] = {0, 1, 1.6f, 1.9f};
      Vec3 at(distance * std::cos(angle), heights[i % 4], distance * std::sin(angle));
      std::string name = "thing" + std::to_string(i);
      if (i % 2) {
        things.push_back(Sphere(name.c_str(), at, 0.05f));
      } else {
        auto* capsule = Place(name.c_str(), at)->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.05f);
        capsule->SetHeight(1);
        things.push_back(capsule);
      }
    }
    std::set<std::string> inside;
    int changes = 0;
    for (int step = 0; step < 210; ++step) {
      float turn = 0.03f * static_cast<float>(step), tip = c.tip * std::sin(0.2f * static_cast<float>(step));
      range->GetObject().SetRotation(Quat(Vec3(tip, turn, 0)));
      range->GetObject().SetPosition({0.002f * static_cast<float>(step), 0, 0});
      RunFrames(1);
      for (const std::string& line : Take()) {
        if (line.starts_with("range enter ")) inside.insert(line.substr(12)), ++changes;
        if (line.starts_with("range exit ")) inside.erase(line.substr(11)), ++changes;
      }
      auto found = InRange(range);
      std::set<std::string> met;
      for (Collider* collider : found)
        if (collider != range) met.insert(collider->GetObject().Name());
      ASSERT_EQ(inside, met) << c.what << ", at step " << step;
    }
    EXPECT_GT(changes, 200) << c.what << ": the corners pass over what lies beyond the cylinder";
    Object::Destroy(&range->GetObject());
    for (Collider* thing : things) Object::Destroy(&thing->GetObject());
    RunFrames(1);
    Take();
  }
}

TEST_F(TriggersTest, AWideRangeMeetsWhatCreepsUpToItAtTheStepAFullOverlapTestFirstFindsIt) {
  // A wide range passes by what a test found apart from it while the two have gone too little to meet: a ball
  // creeping up to a face or a corner and back, and a ball that the range reaches as it turns, must come in
  // and go out at the steps where the full overlap test says so.
  struct Case {
    const char* what;
    Vec3 ball, creep;
    float turn, spin;
  };
  const Case cases[] = {
      {"a ball at a face", {6.9f, 0, 1}, {-0.003f, 0, 0}, 0, 0},
      {"a ball at a corner", {6.6f, 0, 6.6f}, {-0.002f, 0, -0.002f}, 0, 0},
      {"a ball from above", {1, 2.3f, -2}, {0, -0.003f, 0}, 0.3f, 0},
      {"a face turning at a ball", {7.3f, 0, 0}, {0, 0, 0}, 0, 0.004f},
  };
  for (const Case& c : cases) {
    auto* range = Logged(Box("range", {0, 0, 0}, {12, 3, 12}, 0, true));
    range->GetObject().SetRotation(Quat(Vec3(0, c.turn, 0)));
    auto* ball = Logged(Sphere("ball", c.ball, 0.5f));
    bool inside = false;
    int changes = 0;
    for (int step = 0; step < 360; ++step) {
      float along = static_cast<float>(step < 180 ? step : 360 - step);
      ball->GetObject().SetPosition(c.ball + c.creep * along);
      range->GetObject().SetRotation(Quat(Vec3(0, c.turn + c.spin * along, 0)));
      RunFrames(1);
      ASSERT_TRUE(RangeAgrees(range, ball, inside, changes)) << c.what << ", at step " << step;
    }
    EXPECT_EQ(changes, 2) << c.what << ": in and out again";
    Remove(ball, range);
  }
}

TEST_F(TriggersTest, AWideRangeMeetsWhatItPartedFromOnATreeOrLayerItDoesNotLookAtOnceThatComesBack) {
  // A range without a body looks among solids on the layers it meets alone. A ball goes out of it, or is moved to a
  // layer it does not meet, as a trigger carried on a body (a blade); it waits beside the range, turns into a solid
  // or comes back to a layer the range meets, and creeps in, too slowly for the range to look in the trees again.
  Physics::IgnoreLayerCollision(9, 10);
  struct Case {
    const char* what;
    /// A trigger on a kinematic body, made a solid where it waits; else a solid moved to layer 10 and back.
    bool blade;
  };
  const Case cases[] = {{"a blade made a solid", true}, {"a ball moved to a layer the range does not meet", false}};
  for (const Case& c : cases) {
    auto* range = Logged(Box("range", {0, 0, 0}, {12, 3, 12}, 9, true));
    auto* ball = Logged(Sphere("ball", {5.5f, 0, 0}, 0.5f, 9, c.blade));
    if (c.blade) ball->GetObject().AddComponent<Rigidbody>()->SetKinematic(true);
    bool inside = false;
    int changes = 0;
    for (int step = 0; step < 120; ++step) {
      // Out to 6.8 (clear of the range's face at 6, within the box its list is made for) by step 26; back in from
      // step 50.
      float x = step < 50 ? 5.5f + 0.05f * static_cast<float>(std::min(step, 26))
                          : 6.8f - 0.02f * static_cast<float>(std::min(step - 50, 65));
      ball->GetObject().SetPosition({x, 0, 0});
      if (!c.blade && step == 10) ball->GetObject().SetLayer(10);
      if (step == 40) {
        if (c.blade)
          ball->SetTrigger(false);
        else
          ball->GetObject().SetLayer(9);
      }
      RunFrames(1);
      ASSERT_TRUE(RangeAgrees(range, ball, inside, changes)) << c.what << ", at step " << step;
    }
    EXPECT_EQ(changes, 3) << c.what << ": in, out and in again";
    Remove(ball, range);
  }
}

TEST_F(TriggersTest, APairLeftAloneWhileItsSlackLastsIsLookedAtAgainByEitherBodysTravelOrAChangeOfForm) {
  // One body of each pair keeps still while the other goes, a step at a time, from deep inside to beyond the edge:
  // the one alone spends the pair's slack. Or neither moves and one changes its size where it stands, deep inside
  // or at the edge. After every step the range holds exactly what a full overlap test finds in it.
  struct Case {
    const char* what;
    Vec3 ballAt, ballStep, rangeStep;
    /// What the ball's radius and the range's width become half way.
    float ballRadius, rangeSize;
  };
  const Case cases[] = {
      {"a ball going out of a range that keeps still", {1, 0, 0}, {0.03f, 0, 0.01f}, {0, 0, 0}, 0.5f, 12},
      {"a range going away from a ball that keeps still", {1, 0, 0}, {0, 0, 0}, {-0.03f, 0, -0.01f}, 0.5f, 12},
      {"a range shrinking around a ball deep inside it", {4, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.5f, 6},
      {"a ball shrinking at the range's edge", {6.3f, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0.1f, 12},
  };
  for (const Case& c : cases) {
    auto* range = Logged(Box("range", {0, 0, 0}, {12, 3, 12}, 0, true));
    auto* ball = Logged(Sphere("ball", c.ballAt, 0.5f));
    bool inside = false;
    int changes = 0;
    for (int step = 0; step < 300; ++step) {
      ball->GetObject().SetPosition(ball->GetObject().Position() + c.ballStep);
      range->GetObject().SetPosition(range->GetObject().Position() + c.rangeStep);
      if (step == 150) {
        ball->SetRadius(c.ballRadius);
        range->SetSize({c.rangeSize, 3, c.rangeSize});
      }
      RunFrames(1);
      ASSERT_TRUE(RangeAgrees(range, ball, inside, changes)) << c.what << ", at step " << step;
    }
    EXPECT_EQ(changes, 2) << c.what << ": in, and out once";
    Remove(ball, range);
  }
}

TEST(BodyDuesTest, ADueGivesBackItsTimeToTheBitAndItsMeasureAtZeroInfinityAndBetween) {
  // A due keeps its measure (travel or upright travel) in the sign of its time: a pair due at once, never due, or at
  // any travel a long game adds up comes back as it was put, by either measure.
  for (double at : {0.0, 5e-324, 0.125, 1e6 + 0.37, std::numeric_limits<double>::infinity()}) {
    for (bool upright : {false, true}) {
      auto due = physics_detail::Body::Due::Of(at, upright);
      EXPECT_EQ(due.Upright(), upright) << at;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(due.At()), std::bit_cast<std::uint64_t>(at)) << at << ", " << upright;
    }
  }
}

/// How a crowd moves at each step: the share of its colliders that jump anywhere, and that move by up to `move`
/// (across; two fifths of it up and down); whether each box turns at random now and then, or all of them steadily by
/// `turn` a step (as the ranges around characters turn with them). Now and then a box or sphere changes size. With a
/// `stride`, the wide boxes stand still and everything else walks straight on by that much a step, turning back at
/// the crowd's edge.
struct Motion {
  float jump, moving, move;
  bool steady;
  float turn;
  int enough;
  float stride = 0;
  /// How often a collider is switched off for a step: its pairs end quietly, and those it makes again are told.
  float blink = 0;
  /// How often a collider moves to another of three layers, where it stands: the first two never meet, nor does the
  /// third with itself.
  float relayer = 0;
};

TEST_F(TriggersTest, ACrowdMovingAboutMeetsWhatAFullOverlapTestFindsAtEveryStep) {
  // Wide turned boxes, spheres and triggers on bodies among standing and lying capsules, balls, crates and rocks, most
  // of them moving a little at every step, some now and then far. After each step, every trigger's volume is tested
  // against the world whole (the queries' own overlap test); the pass must have told exactly what that test's
  // meetings gained and lost since the step before, exits first, each kind in the order the colliders were made.
  CrowdAgainstFullTest(Motion{0.02f, 0.7f, 0.5f, false, 0, 200});
}

TEST_F(TriggersTest, ACreepingCrowdOfSteadilyTurningRangesMeetsWhatAFullOverlapTestFindsAtEveryStep) {
  // Most pairs end a little less deep or a little nearer at each step, and the wide boxes' corners sweep slowly
  // through what stands still, as the ranges around characters turn with them.
  CrowdAgainstFullTest(Motion{0.002f, 0.6f, 0.06f, true, 0.03f, 60});
}

TEST_F(TriggersTest, ACrowdWalkingThroughStandingRangesMeetsWhatAFullOverlapTestFindsAtEveryStep) {
  // What walks into a wide box that keeps still comes from beyond where the box looked some steps before.
  CrowdAgainstFullTest(Motion{0.01f, 0, 0, false, 0, 60, 0.15f});
}

TEST_F(TriggersTest, ACrowdWhoseCollidersGoAndComeMeetsWhatAFullOverlapTestFindsAtEveryStep) {
  // Each collider switched off leaves the world and comes back after the others made before it, which moves the
  // bodies that came after it, and the pairs it left, to other places.
  CrowdAgainstFullTest(Motion{0.02f, 0.7f, 0.5f, false, 0, 40, 0, 0.04f});
}

TEST_F(TriggersTest, ACrowdOnLayersThatDoNotAllMeetMeetsWhatAFullOverlapTestFindsAtEveryStep) {
  // A trigger passes by what lies on a layer it cannot meet, until that moves to one it can.
  CrowdAgainstFullTest(Motion{0.002f, 0.03f, 0.3f, true, 0, 20, 0, 0, 0.05f});
}

void TriggersTest::CrowdAgainstFullTest(const Motion& motion) {
  std::mt19937 random(7);
  constexpr int kFirstLayer = 8;
  if (motion.relayer > 0) {
    Physics::IgnoreLayerCollision(kFirstLayer, kFirstLayer + 1);
    Physics::IgnoreLayerCollision(kFirstLayer + 2, kFirstLayer + 2);
  }
  auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  struct Thing {
    Collider* collider;
    std::string name;
    bool trigger, body;
  };
  std::vector<Thing> things;
  auto somewhere = [&] { return Vec3(uniform(-8, 8), uniform(-1, 1), uniform(-8, 8)); };
  auto add = [&](Collider* collider, bool body) {
    Logged(collider);
    if (body) collider->GetObject().AddComponent<Rigidbody>();
    if (motion.relayer > 0) collider->GetObject().SetLayer(kFirstLayer + static_cast<int>(things.size() % 3));
    things.push_back({collider, collider->GetObject().Name(), collider->IsTrigger(), body});
  };
  std::vector<std::string> names;
  for (int i = 0; i < 52; ++i) names.push_back("thing" + std::to_string(i));
  int next = 0;
  for (int i = 0; i < 6; ++i) {
    auto* range = Box(names[next++].c_str(), somewhere(), {uniform(3, 8), uniform(2, 4), uniform(3, 8)}, 0, true);
    range->GetObject().SetRotation(Quat(Vec3(0, uniform(0, 3), 0)));
    add(range, false);
  }
  for (int i = 0; i < 6; ++i) add(Sphere(names[next++].c_str(), somewhere(), uniform(0.5f, 2.5f), 0, true), i >= 4);
  for (int i = 0; i < 20; ++i) {
    auto* capsule = Place(names[next++].c_str(), somewhere())->AddComponent<CapsuleCollider>();
    capsule->SetRadius(uniform(0.3f, 0.5f));
    capsule->SetHeight(uniform(1.6f, 2));
    if (i % 5 == 0) capsule->SetDirection(CapsuleCollider::kX);
    add(capsule, false);
  }
  for (int i = 0; i < 8; ++i) add(Sphere(names[next++].c_str(), somewhere(), uniform(0.2f, 0.6f)), i >= 6);
  for (int i = 0; i < 8; ++i) {
    auto* crate = Box(names[next++].c_str(), somewhere(), {uniform(0.4f, 1.2f), uniform(0.4f, 1.2f), 0.6f});
    crate->GetObject().SetRotation(Quat(Vec3(uniform(0, 1), uniform(0, 3), 0)));
    add(crate, false);
  }
  for (int i = 0; i < 4; ++i) {  // rocks: convex hulls of a dozen points
    auto rock = std::make_shared<CollisionMesh>();
    Vec3 size(uniform(0.5f, 2), uniform(0.5f, 1.5f), uniform(0.5f, 2));
    for (int p = 0; p < 12; ++p) rock->vertices.push_back(size * Vec3(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)));
    rock->indices = {0, 1, 2};
    auto* hull = Place(names[next++].c_str(), somewhere())->AddComponent<MeshCollider>();
    hull->SetMesh(rock);
    hull->SetConvex(true);
    hull->GetObject().SetRotation(Quat(Vec3(uniform(0, 1), uniform(0, 3), 0)));
    add(hull, false);
  }

  std::map<const Collider*, int> index;
  for (int i = 0; i < static_cast<int>(things.size()); ++i) index[things[i].collider] = i;
  auto meetings = [&] {
    std::set<std::pair<int, int>> met;
    for (int i = 0; i < static_cast<int>(things.size()); ++i) {
      if (!things[i].trigger || !things[i].collider->Enabled()) continue;
      Object& object = things[i].collider->GetObject();
      std::vector<Collider*> inside;
      if (auto* box = dynamic_cast<BoxCollider*>(things[i].collider))
        inside = Physics::OverlapBox(object.Position(), box->Size() * 0.5f, object.Rotation(), Physics::kAllLayers,
                                     QueryTriggers::Collide);
      else
        inside = Physics::OverlapSphere(object.Position(), static_cast<SphereCollider*>(things[i].collider)->Radius(),
                                        Physics::kAllLayers, QueryTriggers::Collide);
      for (Collider* collider : inside) {
        int other = index.at(collider);
        if (other == i || (things[other].trigger && !things[i].body && !things[other].body)) continue;
        if (Physics::GetIgnoreLayerCollision(object.Layer(), collider->GetObject().Layer())) continue;
        met.insert({std::min(i, other), std::max(i, other)});
      }
    }
    return met;
  };
  auto told = [&](const std::set<std::pair<int, int>>& pairs, const char* what) {
    Lines lines;
    for (auto [low, high] : pairs) {
      lines.push_back(things[low].name + " " + what + " " + things[high].name);
      lines.push_back(things[high].name + " " + what + " " + things[low].name);
    }
    return lines;
  };

  std::vector<Vec3> heading(things.size(), Vec3(0));
  if (motion.stride > 0)
    for (auto& ahead : heading)
      ahead = motion.stride * glm::normalize(Vec3(uniform(-1, 1), uniform(-0.1f, 0.1f), uniform(-1, 1)));

  std::set<std::pair<int, int>> before;
  int enters = 0, exits = 0;
  for (int step = 0; step < 150; ++step) {
    if (step > 0) {
      for (std::size_t i = 0; i < things.size(); ++i) {
        auto& thing = things[i];
        Object& object = thing.collider->GetObject();
        if (motion.blink > 0) {
          bool off = thing.collider->Enabled() && uniform(0, 1) < motion.blink;
          thing.collider->SetEnabled(!off);
          if (off) std::erase_if(before, [&](auto pair) { return pair.first == int(i) || pair.second == int(i); });
        }
        if (motion.relayer > 0 && uniform(0, 1) < motion.relayer)
          object.SetLayer(kFirstLayer + static_cast<int>(uniform(0, 2.99f)));
        float roll = uniform(0, 1), move = motion.move;
        Vec3 ahead = object.Position() + heading[i];
        if (motion.stride > 0 && i < 6) {
          object.SetPosition(object.Position());
          continue;
        }
        if (roll < motion.jump) {
          object.SetPosition(somewhere());
        } else if (motion.stride > 0) {
          if (glm::any(glm::greaterThan(glm::abs(ahead), Vec3(9, 1.5f, 9)))) heading[i] = -heading[i];
          object.SetPosition(object.Position() + heading[i]);
        } else if (roll < motion.moving) {
          Vec3 at = object.Position() + Vec3(uniform(-move, move), uniform(-move, move) * 0.4f, uniform(-move, move));
          object.SetPosition(glm::clamp(at, Vec3(-9, -1.5f, -9), Vec3(9, 1.5f, 9)));
        } else {
          object.SetPosition(object.Position());  // told of a pose, the one it had: only a turn below moves it
        }
        if (uniform(0, 1) < 0.03f) {  // now and then a collider grows or shrinks where it stands
          if (auto* box = dynamic_cast<BoxCollider*>(thing.collider))
            box->SetSize(glm::clamp(box->Size() * uniform(0.7f, 1.3f), Vec3(0.3f), Vec3(16)));
          else if (auto* sphere = dynamic_cast<SphereCollider*>(thing.collider))
            sphere->SetRadius(std::clamp(sphere->Radius() * uniform(0.7f, 1.3f), 0.2f, 3.0f));
        }
        if (!dynamic_cast<BoxCollider*>(thing.collider) && !dynamic_cast<MeshCollider*>(thing.collider)) continue;
        if (motion.steady)
          object.SetRotation(Quat(Vec3(0, motion.turn, 0)) * object.Rotation());
        else if (uniform(0, 1) < 0.3f)
          object.SetRotation(Quat(Vec3(0, uniform(0, 6.3f), 0)) * object.Rotation());
      }
    }
    RunFrames(1);
    auto now = meetings();
    std::set<std::pair<int, int>> gone, came;
    std::set_difference(before.begin(), before.end(), now.begin(), now.end(), std::inserter(gone, gone.end()));
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::inserter(came, came.end()));
    Lines expected = told(gone, "exit");
    Lines entering = told(came, "enter");
    expected.insert(expected.end(), entering.begin(), entering.end());
    ASSERT_EQ(Take(), expected) << "at step " << step;
    enters += static_cast<int>(came.size());
    exits += static_cast<int>(gone.size());
    before = now;
  }
  EXPECT_GT(enters, motion.enough) << "the crowd meets often enough to tell";
  EXPECT_GT(exits, motion.enough);
}

}  // namespace

TEST_F(TriggersTest, ATriggerRidesOnTheRigidbodyItsLineOfParentsHoldsAfterEveryChange) {
  // Two triggers meet only while one rides on a rigidbody: on its own object or on one of its parents, whichever
  // the line of parents meets first, through additions, destructions and moves in the line.
  Logged(Box("zone", {0, 0, 0}, {2, 2, 2}, 0, true));
  Object* carrier = Place("carrier", {0, 0, 0});
  Object* rider = Place("rider", {0, 0, 0});
  rider->AddComponent<Rigidbody>();
  auto* probe = Logged(Sphere("probe", {0, 0, 0}, 0.25f, 0, true));
  Object& self = probe->GetObject();
  self.SetParent(carrier);
  Rigidbody* outer = nullptr;
  Rigidbody* own = nullptr;
  const Lines enter{"zone enter probe", "probe enter zone"}, exit{"zone exit probe", "probe exit zone"}, none{};
  struct Step {
    const char* change;
    std::function<void()> make;
    Lines told;
  } steps[] = {
      {"nothing to ride on", [] {}, none},
      {"the parent takes a rigidbody", [&] { outer = carrier->AddComponent<Rigidbody>(); }, enter},
      {"its own object takes one too", [&] { own = self.AddComponent<Rigidbody>(); }, none},
      {"the parent's goes: its own holds it", [&] { Object::Destroy(outer); }, none},
      {"its own goes as well", [&] { Object::Destroy(own); }, exit},
      {"it moves under a parent that has one", [&] { self.SetParent(rider); }, enter},
      {"back under the bare parent", [&] { self.SetParent(carrier); }, exit},
      {"the bare parent moves under the one that has one", [&] { carrier->SetParent(rider); }, enter},
      {"moving about changes nothing",
       [&] {
         rider->SetPosition({0.5f, 0, 0});
       },
       none},
      {"the line above is cut", [&] { carrier->SetParent(nullptr); }, exit},
  };
  for (auto& step : steps) {
    step.make();
    RunFrames(2);
    EXPECT_EQ(Take(), step.told) << step.change;
  }
}

TEST_F(TriggersTest, ABodysTravelGrowsByWhatItsCoreWentAtEachPassAndNotAtAllWhileItKeepsStill) {
  // The pass keeps a pair while neither body travelled past its slack: a body whose move the pass missed would keep a
  // pair that ended. Each change below, made between two passes, and the steps after it with nothing changed: the
  // travel grows at least by how far the core went, or by a jump for a change of size, and not at all while the
  // body keeps still. A hull's core is not known, so it counts as changed at every pass, still or not.
  auto travelOf = [](const Collider* collider) {
    for (const physics_detail::Body* body : physics_detail::World::Get().Bodies())
      if (body->collider == collider) return body->travel;
    ADD_FAILURE() << "no body";
    return 0.0;
  };
  auto hullMesh = std::make_shared<CollisionMesh>();
  hullMesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  hullMesh->indices = {0, 1, 2, 0, 2, 3};
  struct Case {
    const char* what;
    const char* kind;
    std::function<void(Collider&)> change;
    /// The least and most the travel grows at the pass after the change.
    double least, most;
  };
  auto moveBy = [](Vec3 by) { return [by](Collider& c) { c.GetObject().SetPosition(c.GetObject().Position() + by); }; };
  const Case cases[] = {
      {"a ball left alone", "ball", [](Collider&) {}, 0, 0},
      {"a ball set where it stands", "ball", moveBy({0, 0, 0}), 0, 0},
      {"a ball moved", "ball", moveBy({0.25f, 0, 0}), 0.25 - 1e-6, 0.25 + 1e-6},
      {"a ball whose parent moved", "ball",
       [](Collider& c) { c.GetObject().Parent()->SetPosition(c.GetObject().Parent()->Position() + Vec3(0, 0.5f, 0)); },
       0.5 - 1e-6, 0.5 + 1e-6},
      {"a ball grown where it stands", "ball", [](Collider& c) { static_cast<SphereCollider&>(c).SetRadius(0.75f); },
       1e6, 1e7},
      {"a box left alone", "box", [](Collider&) {}, 0, 0},
      {"a box turned where it stands", "box", [](Collider& c) { c.GetObject().SetRotation(Quat(Vec3(0, 0.3f, 0))); },
       1e-3, 10},
      {"a box grown where it stands", "box",
       [](Collider& c) {
         static_cast<BoxCollider&>(c).SetSize({2, 2, 2});
       },
       1e6, 1e7},
      {"a hull left alone", "hull", [](Collider&) {}, 1e6, 1e7},
  };
  for (const Case& c : cases) {
    Object* holder = Place("holder", {3, 0, 0});
    Collider* body = nullptr;
    if (std::string(c.kind) == "ball") {
      body = Sphere("ball", {3, 0, 0}, 0.5f);
    } else if (std::string(c.kind) == "box") {
      body = Box("box", {3, 0, 0}, {1, 1, 1});
    } else {
      auto* hull = Place("hull", {3, 0, 0})->AddComponent<MeshCollider>();
      hull->SetMesh(hullMesh);
      hull->SetConvex(true);
      body = hull;
    }
    body->GetObject().SetParent(holder);
    RunFrames(2);
    double before = travelOf(body);
    c.change(*body);
    RunFrames(1);
    double grew = travelOf(body) - before;
    EXPECT_GE(grew, c.least) << c.what;
    EXPECT_LE(grew, c.most) << c.what;
    for (int step = 0; step < 3; ++step) {
      before = travelOf(body);
      RunFrames(1);
      if (std::string(c.kind) == "hull")
        EXPECT_GE(travelOf(body) - before, 1e6) << c.what << ", still, at step " << step;
      else
        EXPECT_EQ(travelOf(body), before) << c.what << ", still, at step " << step;
    }
    Object::Destroy(holder);
    RunFrames(1);
  }
}

TEST_F(TriggersTest, AStillTriggerMeetsWhatComesAndAMovedOneWhereItWentWhetherOrNotItLookedMeanwhile) {
  // A trigger that looked at the last step and kept still looks with the box it had; one that moved, or did not look
  // at the last step (it rode on a rigidbody that slept, and was moved meanwhile), works its box out anew. At each
  // step its reports agree with where it stands.
  auto* zone = Logged(Box("zone", {0, 0, 0}, {1, 1, 1}, 0, true));
  auto* carrier = zone->GetObject().AddComponent<Rigidbody>();
  carrier->SetKinematic(true);
  auto* ball = Sphere("ball", {5, 0, 0}, 0.25f);
  Object& self = zone->GetObject();
  struct Step {
    const char* what;
    std::function<void()> make;
    Lines told;
  } steps[] = {
      {"both keep apart", [] {}, {}},
      {"the ball comes into the still zone",
       [&] {
         ball->GetObject().SetPosition({0.2f, 0, 0});
       },
       {"zone enter ball"}},
      {"both keep still", [] {}, {}},
      {"the zone goes away from the ball",
       [&] {
         self.SetPosition({3, 0, 0});
       },
       {"zone exit ball"}},
      {"the zone keeps still where it went", [] {}, {}},
      {"the ball comes to it there",
       [&] {
         ball->GetObject().SetPosition({3.2f, 0, 0});
       },
       {"zone enter ball"}},
      {"the zone's rigidbody sleeps", [&] { carrier->Sleep(); }, {}},
      {"the zone moves back while it sleeps",
       [&] {
         self.SetPosition({0, 0, 0});
       },
       {}},
      {"it keeps still asleep", [] {}, {}},
      {"it wakes, away from the ball", [&] { carrier->WakeUp(); }, {"zone exit ball"}},
      {"it keeps still awake", [] {}, {}},
      {"the ball comes to it once more",
       [&] {
         ball->GetObject().SetPosition({-0.2f, 0, 0});
       },
       {"zone enter ball"}},
  };
  for (auto& step : steps) {
    step.make();
    RunFrames(1);
    EXPECT_EQ(Take(), step.told) << step.what;
  }
}

// The rules of the movers, the animator driver, the camera and the gamepad quantiser, on plain objects.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/animation/animator.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/physics/character_controller.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/tween/tween.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/camera/camera_states.hpp"
#include "game/motion/camera/possible_targets_handler.hpp"
#include "game/motion/cotrollable_movement_component.hpp"
#include "game/motion/input/gamepad_input_systems.hpp"
#include "tests/game/support/game_fixture.hpp"

using engine::Object;
using engine::Vec3;

namespace {

// Adds nothing to GameTest: a test here that needs physics, tweens or an animator controller
// installs or builds it itself, or uses AnimatorDriver below.
class MotionRules : public GameTest {};

TEST_F(MotionRules, GamepadQuantisesTheMoveStickToWalkAndRunSteps) {
  struct Case {
    float forward, side;
    bool locked;
    float wantForward, wantSide;
  };
  const Case cases[] = {
      {0.8f, 0.2f, false, 1, 0.2f},    {0.8f, 0.2f, true, 1, 0.5f}, {0.2f, 0.25f, false, 0.2f, 0.5f},
      {0.2f, 0.25f, true, 0.5f, 0.5f}, {0.05f, 0.05f, false, 0, 0}, {-0.9f, 0, false, -1, 0},
  };
  for (const Case& c : cases) {
    XboxInputSystem pad;
    pad.CustomBool = c.locked;
    // The forward part starts at 9, which no row expects, so a RebuildDelta that sent nothing
    // fails even in the row that wants zeros.
    engine::Vec2 sent{9};
    pad.DeltaPosition.Add([&sent](float forward, float side) { sent = {forward, side}; });
    pad.calcDelta = {c.forward, c.side};
    // RebuildDelta is called directly, so the test fills in both the signed stick and its
    // magnitudes; the two must describe the same stick position.
    pad.absDeltas = {std::abs(c.forward), std::abs(c.side)};
    pad.RebuildDelta();
    EXPECT_FLOAT_EQ(sent.x, c.wantForward) << c.forward << ", " << c.side << " locked " << c.locked;
    // The side axis is compared by magnitude only, while the forward axis above is compared with
    // its sign: -0.9 must come out as -1.
    EXPECT_FLOAT_EQ(std::abs(sent.y), std::abs(c.wantSide)) << c.forward << ", " << c.side << " locked " << c.locked;
  }
}

// One state and no transitions: nothing in this graph can use up a trigger or move on, so a test
// reads back just what the driver wrote.
constexpr const char* kDriverGraph = R"({
  "parameters": [{"name": "STATE", "type": "int"}, {"name": "VERTICAL", "type": "float"},
                 {"name": "HORIZONTAL", "type": "float"}, {"name": "VELOCITY_MOVEMENT", "type": "float"},
                 {"name": "FLOAT_STATE", "type": "float"}, {"name": "DEATH", "type": "trigger"},
                 {"name": "ForceRes", "type": "trigger"}, {"name": "RESSURECTION", "type": "trigger"},
                 {"name": "DISBALANCE", "type": "trigger"}, {"name": "DISBALANCE_FORWARD", "type": "trigger"},
                 {"name": "disbalanceDif", "type": "float"}, {"name": "DeadByAffect", "type": "bool"}],
  "layers": [{"name": "Base", "states": [{"name": "Idle"}]}]})";

// Puts a driver on a bare animator with the small graph above, without a model. Tests act through
// driver and read the effect through body, the same animator the driver holds.
class AnimatorDriver : public MotionRules {
 protected:
  void SetUp() override {
    MotionRules::SetUp();
    // The turn in place runs on a tween, which has to advance with the frames for the turn to end.
    engine::Tweens::Install();
    std::string error;
    auto graph = engine::AnimatorController::Parse(kDriverGraph, "animators/driver_test.json", error);
    // A fatal failure in SetUp makes gtest skip the test body, so a graph that fails to parse
    // never leads to a test using a null driver.
    ASSERT_TRUE(graph) << error;
    body = Object::Create("Body")->AddComponent<engine::Animator>();
    body->SetController(graph);
    driver = std::make_unique<AnimatorComponent>(body);
  }
  engine::Animator* body = nullptr;
  std::unique_ptr<AnimatorComponent> driver;
};

TEST_F(AnimatorDriver, SnapsTheMinorAxisAndSetsTheMovementState) {
  struct Case {
    float vertical, horizontal;
    bool locked;
    float wantVertical, wantHorizontal;
    int wantState;
  };
  const Case cases[] = {{1, 0.3f, false, 1, 1, 2},
                        {0.3f, -1, false, 1, -1, 2},
                        {0.5f, 0.5f, false, 0.5f, 0.5f, 2},
                        {0, 0, false, 0, 0, 0},
                        {0, 0.7f, true, 0, 0.7f, 1}};
  for (const Case& c : cases) {
    // One driver serves all rows, so the lock is set in each of them, and before the move values,
    // whose snapping and state depend on it.
    driver->SetLockTarget(c.locked);
    driver->SetMoveValues(c.vertical, c.horizontal);
    EXPECT_FLOAT_EQ(driver->getVerticalTilt, c.wantVertical) << c.vertical << ", " << c.horizontal;
    EXPECT_FLOAT_EQ(driver->getHorizontalTilt, c.wantHorizontal) << c.vertical << ", " << c.horizontal;
    EXPECT_EQ(body->GetInteger(CharacterStaticInfo::TRANSITION_STATE), c.wantState);
  }
}

// The calls build on each other: no frame runs between them, so a trigger stays pending until a
// later driver call resets it.
TEST_F(AnimatorDriver, FiresTheProtocolsTriggers) {
  driver->ExecuteDisbalanced(true, 0.4f);
  EXPECT_TRUE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_DISBALANCE));
  EXPECT_FALSE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_DISBALANCEFWD));
  EXPECT_FLOAT_EQ(body->GetFloat(CharacterStaticInfo::HASHCODE_DISBALANCEVAL), 0.4f);

  // The disbalance trigger is still pending from the call above, so finding it unset afterwards
  // shows that death cleared it.
  driver->ExecuteDeath();
  EXPECT_FALSE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_DISBALANCE)) << "death resets the action triggers";
  EXPECT_TRUE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_DEATH));
  // The death trigger is pending as well at this point. Revival has to withdraw it, since a
  // trigger left set could still take the revived body into its death.
  driver->ExecuteRessurection(true);
  EXPECT_FALSE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_DEATH));
  EXPECT_TRUE(body->IsTriggerSet(CharacterStaticInfo::HASHCODE_FORCERES));
  EXPECT_FALSE(body->GetBool(CharacterStaticInfo::HASHCODE_DEADBYAFFECT));
}

// Frames last 0.02 s: after 20 of them 0.4 s have passed and the 0.65 s turn still holds the
// mover, after 40 it is 0.8 s and the turn is over.
TEST_F(AnimatorDriver, TurnInPlaceBlocksTheMoverUntilItsTweenEnds) {
  driver->RotateWhenMoving(170, true);
  EXPECT_TRUE(driver->BlockByRootMotion);
  RunFrames(20);
  EXPECT_TRUE(driver->BlockByRootMotion);
  RunFrames(20);
  EXPECT_FALSE(driver->BlockByRootMotion) << "a turn lasts 0.65 s";
  // The turn's clock stops at its full length and does not run on to the 0.8 s that have passed.
  EXPECT_FLOAT_EQ(driver->curRotateTime, driver->rotateTimeWhenRun);
}

// Seen from the navigator the target lies 10 to the side, 1 ahead and at the same height. The
// sideways part is cut to 3.5, the forward part of 1 is within its range and passes unchanged, and
// the height comes out at -0.5.
TEST_F(MotionRules, LockCameraClampsTheLookVector) {
  Object* rig = Object::Create("Rig");
  Object* navigator = Object::Create("Navigator");
  Object* player = Object::Create("Player");
  Object* target = Object::Create("Target");
  navigator->SetPosition({0, 1.65f, 0});
  target->SetPosition({10, 1.65f, 1});
  CameraLockState state(rig, navigator, player, target);
  state.Execute(3);
  EXPECT_FLOAT_EQ(state.temporary.x, 3.5f);
  EXPECT_FLOAT_EQ(state.temporary.y, -0.5f);
  EXPECT_FLOAT_EQ(state.temporary.z, 1);
}

// The drag is inverted: a large positive one ends at minYAngle and a large negative one at
// maxYAngle.
TEST_F(MotionRules, FreeCameraPitchStopsAtItsBounds) {
  Object* rig = Object::Create("Rig");
  Object* navigator = Object::Create("Navigator");
  Object* player = Object::Create("Player");
  for (float drag : {1000.0f, -1000.0f}) {
    // A new state for each drag, so the second does not start from the bound that the first one
    // reached.
    CameraFreeState state(rig, navigator, player);
    state.RotateCamera(0, drag);
    state.Execute(3);
    EXPECT_FLOAT_EQ(state.xAngleToApplyRotation,
                    drag > 0 ? CameraFollowState::minYAngle : CameraFollowState::maxYAngle);
  }
}

TEST_F(MotionRules, ZoomAfterTheLobbyDistanceUsesTheFullViewRow) {
  auto* camera = CameraProccesor::Current();
  camera->ClearCamera();
  camera->SetDistance(CameraProccesor::DefaultDistance);
  // The step of -10 is meant to overshoot, so the offset has to stop at a limit. Only z is changed
  // here, yet y must come from the same row of minlimitations: the two belong together as one
  // view.
  camera->SetDistanceDelta({0, 0, -10});
  Vec3 offset = camera->GetMainCameraTransform()->LocalPosition();
  EXPECT_FLOAT_EQ(offset.z, camera->minlimitations[1].z);
  EXPECT_FLOAT_EQ(offset.y, camera->minlimitations[1].y);
}

TEST_F(MotionRules, TheCreatorShowsTheWholeHeroBesideItsPanelAndTheCloseViewItsFace) {
  auto* camera = CameraProccesor::Current();
  camera->SetOnReady(engine::Action<>([] {}));
  camera->EnterGameState();
  camera->CharacterCreationState();
  auto* hero = Object::Create("Preview");
  camera->SetPreview(hero);
  // Gives the place on the screen of a point at that height on the hero's axis. Viewport
  // coordinates run from 0 to 1 with y counted from the bottom. The two frames let the camera take
  // up the distance set just before.
  auto seen = [&](float height) {
    RunFrames(2);
    return CameraProccesor::Camera()->WorldToViewportPoint(Vec3(0, height, 0));
  };
  // The bounds lowest and highest are viewport heights, while height is in world units. A distance
  // of 1 is the view of the whole hero and 0 the close one.
  struct Case {
    float distance, height, lowest, highest;
    const char* what;
  };
  // Heights on a hero of 1.7 to 1.8: the feet, the crown, the eyes. The panel covers the left 42 % of the screen.
  for (Case c :
       {Case{1, 0.0f, 0.02f, 0.2f, "the feet stand in view"}, Case{1, 1.81f, 0.8f, 0.98f, "the crown stays in view"},
        Case{0, 1.62f, 0.35f, 0.65f, "the close view centres the eyes"},
        Case{0, 1.1f, -10, 0, "and leaves the body out"}}) {
    camera->SetDistance(c.distance);
    Vec3 at = seen(c.height);
    EXPECT_GT(at.y, c.lowest) << c.what;
    EXPECT_LT(at.y, c.highest) << c.what;
    // A row whose upper bound is 0 wants its point below the screen, where its sideways place
    // means nothing. For the others 0.45 leaves a small margin beside the panel's 42 %.
    if (c.highest > 0) {
      EXPECT_GT(at.x, 0.45f) << c.what << ", clear of the panel";
    }
  }
}

// Each enter adds an entry, even for a collider already listed: far once and near twice make 3.
// One exit of near leaves 2, and near is still among them, but the lock on it is cancelled all the
// same.
TEST_F(MotionRules, LockCandidatesAreListedOncePerEntryAndPickedByDistance) {
  Object* rig = Object::Create("Rig");
  PossibleTargetsHandler handler(rig);
  int cancelled = 0;
  handler.AddCancelTarget([&cancelled] { ++cancelled; });
  auto* far = Object::Create("Far")->AddComponent<engine::SphereCollider>();
  auto* near = Object::Create("Near")->AddComponent<engine::SphereCollider>();
  far->GetObject().SetPosition({0, 0, 12});
  near->GetObject().SetPosition({0, 0, 5});
  handler.OnEnter(*far);
  handler.OnEnter(*near);
  handler.OnEnter(*near);
  EXPECT_EQ(handler.GetCountPossibleTarget(), 3);
  // This call makes the pick, at 5 units over 12, and GetNearestTarget then only reads it, so the
  // order of the two matters.
  ASSERT_TRUE(handler.GetPossibleNearestTarget());
  EXPECT_EQ(handler.GetNearestTarget(), &near->GetObject());
  handler.OnExit(*near);
  EXPECT_EQ(handler.GetCountPossibleTarget(), 2) << "one exit removes one entry";
  EXPECT_FALSE(handler.CheckValidate()) << "the pick left the volume";
  EXPECT_EQ(cancelled, 1);
}

TEST_F(MotionRules, ALongBodysSolidShapesGoOnAndOffWithItsMovementCollision) {
  // A beast: the upright controller, a solid haunch beside it and a hit box, which is no part of its movement.
  Object* beast = Object::Create("Beast");
  auto* controller = beast->AddComponent<engine::CharacterController>();
  auto* haunch = Object::Create("Haunch", beast)->AddComponent<engine::CapsuleCollider>();
  auto* hitBox = Object::Create("HitBody", beast)->AddComponent<engine::BoxCollider>();
  // Both shapes are children of the beast. A trigger reports overlaps without blocking anything,
  // which is why the mover has to leave this one alone when it switches movement collision.
  hitBox->SetTrigger(true);
  MovementComponent mover(controller, 0);
  // Switches the controller and the solid child together. If the haunch stayed solid, the beast
  // would still block others with its movement collision off.
  mover.SetCCEnabled(false);
  EXPECT_FALSE(controller->Enabled());
  EXPECT_FALSE(haunch->Enabled()) << "a walker passes its haunch as it passes its middle";
  EXPECT_TRUE(hitBox->Enabled()) << "blows still land";
  mover.SetCCEnabled(true);
  EXPECT_TRUE(controller->Enabled());
  EXPECT_TRUE(haunch->Enabled());
}

TEST_F(MotionRules, AWallPullsTheCameraInAndHidesALockedTargetForFiveSecondsAtMost) {
  // A wall on layer 17 three units behind the point the camera orbits, then between the rig and a target.
  auto wall = [](Vec3 at) {
    auto* box = Object::Create("Wall")->AddComponent<engine::BoxCollider>();
    box->GetObject().SetLayer(17);
    box->GetObject().SetPosition(at);
    // Wide and high enough to cross each sight line used here, and 0.2 thick: centred at -3.1, the
    // side facing the navigator lies at -3.0.
    box->SetSize({20, 20, 0.2f});
    return box;
  };
  Object* rig = Object::Create("Rig");
  Object* navigator = Object::Create("Navigator");
  Object* player = Object::Create("Player");
  navigator->SetPosition({0, 1.65f, 0});
  // The rig stands behind the wall, so the line from the navigator back to it has to cross the
  // box.
  rig->SetPosition({0, 1.65f, -5.8f});
  auto* behind = wall({0, 1.65f, -3.1f});
  // A frame runs after each wall is put up or taken away, so that the queries which follow see the
  // change.
  RunFrames(1);
  CameraFreeState state(rig, navigator, player);
  // The camera stops about 0.17 short of the wall's face at -3.0 and not on it.
  EXPECT_NEAR(state.CorrectedByCollision().z, -2.8255f, 0.01f);
  Object::Destroy(&behind->GetObject());
  RunFrames(1);

  PossibleTargetsHandler handler(rig);
  int cancelled = 0;
  handler.AddCancelTarget([&cancelled] { ++cancelled; });
  auto* ahead = Object::Create("Ahead")->AddComponent<engine::SphereCollider>();
  auto* left = Object::Create("Left")->AddComponent<engine::SphereCollider>();
  auto* right = Object::Create("Right")->AddComponent<engine::SphereCollider>();
  // From the rig at z -5.8 this one is 10.8 away and the two at the sides about 12.5, so it is the
  // first pick.
  ahead->GetObject().SetPosition({0, 1.65f, 5});
  left->GetObject().SetPosition({-4, 1.65f, 6});
  right->GetObject().SetPosition({4, 1.65f, 6});
  // The right one enters before the left one, so choosing a side cannot succeed by simply taking
  // the next entry in the list.
  for (auto* candidate : {ahead, right, left}) handler.OnEnter(*candidate);
  ASSERT_TRUE(handler.GetPossibleNearestTarget());
  ASSERT_EQ(handler.GetNearestTarget(), &ahead->GetObject());
  ASSERT_TRUE(handler.CheckValidate());
  Object* side = nullptr;
  // Success also moves the pick to the left candidate; that is why the same call finds nothing
  // further on that side the second time.
  EXPECT_TRUE(handler.TrySelectSide(-1, side));
  EXPECT_EQ(side, &left->GetObject()) << "a flick to the left takes the neighbour on that side";
  EXPECT_FALSE(handler.TrySelectSide(-1, side)) << "nothing lies further left";
  // The pick is now the left candidate at (-4, 6). The line to it from the rig passes z 0 at x -4
  // * 5.8 / 11.8, about -1.97, so the wall stands right across it.
  auto* between = wall({-2, 1.65f, 0});
  RunFrames(1);
  // Counts the calls of CheckValidate that report the target as hidden. No frame runs in the loop:
  // each call stands for one fixed step of hidden time, so with a step of 0.02 s the lock goes
  // after about 250 calls. The bound of 1000 ends the loop if the lock is never cancelled.
  int steps = 0;
  while (!handler.CheckValidate() && cancelled == 0 && steps < 1000) ++steps;
  EXPECT_NEAR(steps * engine::Time::kFixedStep, 5, 0.05f) << "a hidden target keeps the lock for 5 s";
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(handler.GetCountPossibleTarget(), 3) << "and stays a candidate";
  Object::Destroy(&between->GetObject());
}

TEST_F(MotionRules, ALockOnAFoeBeforeTheHeroHoldsWhenAWallBehindPullsTheCameraIn) {
  // A foe's lock collider 0.6 m before the hero, in plain sight; once the lock is taken, a standing stone (layer 19)
  // comes up a metre behind the hero and the camera comes in to a hand's breadth behind its head.
  engine::Physics::Install();
  auto* camera = CameraProccesor::Current();
  camera->SetOnReady(engine::Action<>([] {}));
  camera->EnterGameState();
  camera->SetENABLED(true);
  Object* hero = Object::Create("Hero");
  camera->SetTargetForFollow(hero, true);
  auto* foe = Object::Create("LockPoint")->AddComponent<engine::SphereCollider>();
  foe->GetObject().SetLayer(13);
  foe->GetObject().SetPosition({0, 1.2f, 0.6f});
  foe->SetRadius(0.3f);
  foe->SetTrigger(true);
  // Gives the lock-on volume time to take in the foe; without a candidate there is nothing for
  // TryTargetLock to lock on to.
  RunFrames(10);
  ASSERT_TRUE(camera->lockAvailable) << "the foe is in the lock-on volume";
  camera->TryTargetLock();
  RunFrames(5);
  ASSERT_TRUE(camera->targetLocked);
  // Comes up only after the lock is taken, so the test is about keeping a lock and not about
  // getting one. The box is 0.4 deep around z -1, which puts its face 0.8 behind the hero.
  auto* stone = Object::Create("Stone")->AddComponent<engine::BoxCollider>();
  stone->GetObject().SetLayer(19);
  stone->GetObject().SetPosition({0, 1.65f, -1});
  stone->SetSize({4, 4, 0.4f});
  int held = 0;
  // Watches for 50 frames, one second, and stops at the first one without the lock, so held tells
  // when it was lost.
  for (; held < 50 && camera->targetLocked; ++held) RunFrames(1);
  // Shows that the stone really moved the camera; without that, a lock that holds would say
  // nothing about the case.
  EXPECT_LT(engine::Distance(camera->CameraTransform->Position(), camera->NavigatorTransform->Position()), 1)
      << "the stone pulls the camera in";
  EXPECT_TRUE(camera->targetLocked) << "the lock let go after " << held << " steps";
  Object::Destroy(&stone->GetObject());
}

// The stick's range has three parts here: 0.1 stands still, 0.3 up to and including 0.5 takes the
// first speed, and 0.51 already takes the second. The third speed is not reached by the factor
// alone in these rows.
TEST_F(MotionRules, MoverSpeedFollowsTheStickAndNearTargetsTurnIntoCircling) {
  // No controller is needed, as only the speed choice and the axes are asked for; the transform is
  // set by hand further down.
  CotrollableMovementComponent mover(nullptr, 0);
  mover.SetBaseMoveSpeed({1.45f, 4, 5.6f});
  struct Case {
    float factor, speed;
  };
  for (const Case& c : {Case{0.1f, 0}, Case{0.3f, 1.45f}, Case{0.5f, 1.45f}, Case{0.51f, 4}}) {
    mover.movementFactor = c.factor;
    EXPECT_FLOAT_EQ(mover.GetMoveSpeedByDirections(), c.speed) << c.factor;
  }

  Object* self = Object::Create("Self");
  Object* target = Object::Create("Target");
  target->SetPosition({0, 0, 1});
  mover.cashedTransform = self;
  mover.lockTarget = target;
  mover.TargetLocked = FunctorHandlerStruct<bool>([] { return true; });
  // The stick points straight ahead, yet with a locked target 1 unit away most of it turns into a
  // sideways move.
  mover.SetMovementDeltas(1, 0);
  // The distance of 1 over 1.57 is about 0.637, and its fourth power about 0.165: that is what
  // remains of the full forward push. The side axis has length 1, to either side.
  float a = 1 / 1.57f;
  EXPECT_NEAR(mover.vertAxis, a * a * a * a, 1e-5f);
  EXPECT_FLOAT_EQ(std::abs(mover.horAxis), 1);
}

// What a getter captures lies in the getter and is owned as the capture says: copies share it, a move hands it on, a
// cleared or replaced getter lets it go, and a getter copied over one that holds its own record keeps it alive.
TEST(MoverGetters, KeepTheirCaptureInPlaceAndOwnItAsACopyWould) {
  // Answers with its own address, which shows where the getter keeps the callable it was given.
  struct Here {
    std::shared_ptr<int> held;
    std::uintptr_t operator()() const { return reinterpret_cast<std::uintptr_t>(this); }
  };
  auto record = std::make_shared<int>(7);
  FunctorHandlerStruct<std::uintptr_t> here(Here{record});
  auto at = reinterpret_cast<std::uintptr_t>(&here);
  EXPECT_GE(here.Value(), at);
  EXPECT_LT(here.Value(), at + sizeof here) << "the capture is kept inside the getter";
  // One owner is the local record, the other the capture in the getter; the temporary it was built
  // from must have let go.
  EXPECT_EQ(record.use_count(), 2);

  // Here owners counts the local flag too, so 1 means that no getter holds the capture any longer.
  struct Case {
    const char* name;
    std::function<void(FunctorHandlerStruct<bool>&, FunctorHandlerStruct<bool>&)> act;
    long owners;
    bool firstSet, secondSet;
  };
  auto flag = std::make_shared<bool>(true);
  // Before each act two own the flag: the local and first. A copy makes it 3 and a move leaves it
  // at 2, while clearing or replacing first brings it down to 1. Assigning a getter to itself must
  // not release the capture before taking it back.
  for (const Case& c : {
           Case{"copied", [](auto&a, auto&b) { b = a; }, 3, true, true},
           Case{"moved", [](auto&a, auto&b) { b = std::move(a); }, 2, false, true},
           Case{"cleared", [](auto&a, auto&) { a = {}; }, 1, false, false},
           Case{"copied onto itself", [](auto&a, auto&) { a = *&a; }, 2, true, false},
           Case{"replaced", [](auto&a, auto&) { a = FunctorHandlerStruct<bool>([] { return false; }); }, 1, true,
                false},
       }) {
    {
      // Both getters live in the inner block, so the count checked after it shows whether their
      // destructors released what they held.
      FunctorHandlerStruct<bool> first([flag] { return *flag; });
      FunctorHandlerStruct<bool> second;
      c.act(first, second);
      EXPECT_EQ(flag.use_count(), c.owners) << c.name;
      EXPECT_EQ(!first.Empty(), c.firstSet) << c.name;
      EXPECT_EQ(!second.Empty(), c.secondSet) << c.name;
      // With the flag true, a set second answers true and an empty one false, so the answer has to
      // equal secondSet in each row.
      EXPECT_EQ(second.Value(), c.secondSet) << c.name << ": an empty getter answers the default";
    }
    EXPECT_EQ(flag.use_count(), 1) << c.name << ": every copy let go";
  }

  // The getter that alone holds a record is replaced by a copy of a getter kept in that very record.
  struct Box {
    FunctorHandlerStruct<bool> inner;
  };
  auto box = std::make_shared<Box>();
  box->inner = FunctorHandlerStruct<bool>([flag] { return *flag; });
  Box* kept = box.get();
  std::weak_ptr<Box> watch = box;
  // This getter owns the box; after the reset below it is the only owner. The pointer kept and the
  // weak watch do not keep the box alive.
  FunctorHandlerStruct<bool> outer([box] { return box->inner.Value(); });
  box.reset();
  // Releasing the old capture destroys the box, and with it the getter being copied from. The
  // assignment therefore has to take its copy first and release afterwards.
  outer = kept->inner;
  EXPECT_TRUE(watch.expired());
  EXPECT_TRUE(outer.Value()) << "the copy was taken before the record it lay in went";
  // The local flag and outer own it; the inner getter's share went with the box.
  EXPECT_EQ(flag.use_count(), 2);
}

}  // namespace

/*
 * Checks the scene system: the order of calls in a frame, activity, poses and their versions,
 * child lists, look-ups, templates, data assets and the freeing of destroyed objects. Recorder
 * components write their calls to a log that the fixture installs for each test, and frames are
 * run by hand, so a log can be compared line by line. Where the engine keeps an answer between
 * changes, a test works it out afresh from a walk or a plain list and compares the two. Destroyed
 * objects can still be read until a frame has freed them.
 */
#include "engine/scene/scene.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <random>

#include "engine/assets/data_assets.hpp"
#include "engine/scene/scene_calls.hpp"
#include "engine/scene/template.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

using namespace engine;

namespace {

// Recorder writes here and stays silent while this is null. The loop hooks have a pointer of their
// own, since they stay installed after their test and must add nothing to the logs of others.
std::vector<std::string>* gLog = nullptr;
std::vector<std::string>* gHookLog = nullptr;

// Logs each lifecycle call as its label and a word. The first Update also starts a routine whose
// waits are logged in the same way.
struct Recorder : Component {
  std::string label = "r";
  Ref<Object> other;
  Ref<Recorder> partner;
  // The names given here are the keys used in template files. `waitStarted` is not among them, so
  // it is not read from a file.
  void Fields(FieldVisitor& v) override {
    v("label", label);
    v("other", other);
    v("partner", partner);
  }
  void Say(const char* what) {
    if (gLog) gLog->push_back(label + " " + what);
  }
  void OnCreate() override { Say("create"); }
  void OnEnable() override { Say("enable"); }
  void Start() override { Say("start"); }
  void FixedUpdate() override { Say("step"); }
  void Update() override {
    Say("frame");
    // The flag makes this happen once for each component, so each wait shows up in the log a
    // single time.
    if (!waitStarted) {
      waitStarted = true;
      StartRoutine(Waiter());
    }
  }
  void LateUpdate() override { Say("after"); }
  void OnDisable() override { Say("disable"); }
  void OnDestroy() override { Say("destroy"); }
  // Its waits end at different points: the first in the frame after it started, following Update;
  // the second at the end of that same frame, after drawing; the third after the physics step of
  // the frame that follows.
  Routine Waiter() {
    co_await NextFrame();
    Say("frame waiter");
    co_await EndOfFrame();
    Say("end of frame");
    co_await NextPhysicsStep();
    Say("step waiter");
  }
  bool waitStarted = false;
};
// Makes the class known by its name, so a template can ask for "type": "Recorder".
TARNMAIN_COMPONENT(Recorder);

class SceneCallsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    gLog = &log;
  }
  void TearDown() override {
    // Cleared before the base class unloads the scenes, so the calls of that clean-up are not
    // logged.
    gLog = nullptr;
    SceneTest::TearDown();
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(SceneCallsTest, CallsComeInTheFrameOrder) {
  // The hooks are added once and stay for the rest of the process. Without the static flag a
  // repeated run of this test would add them again and log each stage twice.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    SceneLoop::AddHook(Stage::StepSimulate, [] {
      if (gHookLog) gHookLog->push_back("simulate");
    });
    SceneLoop::AddHook(Stage::Draw, [] {
      if (gHookLog) gHookLog->push_back("draw");
    });
  }
  gHookLog = &log;
  Object* object = Object::Create("a");
  object->AddComponent<Recorder>();
  EXPECT_EQ(log, (std::vector<std::string>{"r create", "r enable"}));
  log.clear();
  // A frame of 0.02 s holds one physics step, so "step" and "simulate" appear once in each frame's
  // log.
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r start", "r step", "simulate", "r frame", "r after", "draw"}));
  log.clear();
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r step", "simulate", "r frame", "r frame waiter", "r after", "draw",
                                           "r end of frame"}));
  log.clear();
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r step", "simulate", "r step waiter", "r frame", "r after", "draw"}));
  log.clear();
  // The disable call comes from inside SetActive, ahead of anything the frame logs, and no further
  // call follows while the object is inactive.
  object->SetActive(false);
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r disable", "simulate", "draw"}));
  log.clear();
  Object::Destroy(object);
  // Destroying an object just marks it; its OnDestroy comes at the end of the next frame, after
  // drawing. It was disabled already, so no second "disable" appears.
  EXPECT_TRUE(log.empty());
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"simulate", "draw", "r destroy"}));
  // The hooks outlive this test and its log, so they must be cut off from it here.
  gHookLog = nullptr;
}

TEST_F(SceneCallsTest, InactiveObjectsWaitForTheirFirstActivation) {
  Object* parent = Object::Create("parent");
  // An inactive parent holds back even OnCreate for components added below it. Both calls then
  // come inside the parent's SetActive(true), with no frame needed.
  parent->SetActive(false);
  Object* child = Object::Create("child", parent);
  child->AddComponent<Recorder>();
  RunFrames(2);
  EXPECT_TRUE(log.empty());
  parent->SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"r create", "r enable"}));
}

TEST_F(SceneCallsTest, ActivityInTheHierarchyFollowsEveryChangeReadBetweenThem) {
  Object* root = Object::Create("root");
  Object* middle = Object::Create("middle", root);
  Object* leaf = Object::Create("leaf", middle);
  Object* other = Object::Create("other");
  auto* component = leaf->AddComponent<Recorder>();
  struct Step {
    const char* change;
    std::function<void()> make;
    // True when the leaf and everything above it are active after the change. A destroyed parent
    // counts as inactive.
    bool leafActive;
  } steps[] = {
      {"nothing yet", [] {}, true},
      {"the root goes inactive", [&] { root->SetActive(false); }, false},
      {"the leaf moves to an active parent", [&] { leaf->SetParent(other, true); }, true},
      {"that parent goes inactive", [&] { other->SetActive(false); }, false},
      {"the leaf moves back", [&] { leaf->SetParent(middle, true); }, false},
      {"the root comes back", [&] { root->SetActive(true); }, true},
      {"the middle goes inactive", [&] { middle->SetActive(false); }, false},
      {"the middle comes back", [&] { middle->SetActive(true); }, true},
      {"the middle is destroyed", [&] { Object::Destroy(middle); }, false},
  };
  for (auto& step : steps) {
    // Activity is read after every change, so each step starts from an answer that has been given
    // before and may be kept. The second read of the leaf asks for such an answer.
    step.make();
    EXPECT_EQ(leaf->ActiveInHierarchy(), step.leafActive) << step.change;
    EXPECT_EQ(component->IsActiveAndEnabled(), step.leafActive) << step.change;
    EXPECT_EQ(leaf->ActiveInHierarchy(), step.leafActive) << step.change << ", asked again";
  }
}

TEST_F(SceneCallsTest, EachTreeReadsAnActivityOfItsOwnThatMovesWithItsChangesAlone) {
  Object* first = Object::Create("first");
  Object* second = Object::Create("second");
  EXPECT_NE(first->TreeActivityVersion(), second->TreeActivityVersion()) << "two trees nothing happened to";
  Object* leaf = Object::Create("leaf", first);
  EXPECT_EQ(leaf->TreeActivityVersion(), first->TreeActivityVersion()) << "one tree, one reading";
  // Read after the leaf was made, so that making it is not mistaken for one of the changes under
  // test.
  std::uint64_t ofFirst = first->TreeActivityVersion(), ofSecond = second->TreeActivityVersion();
  second->SetActive(false);
  EXPECT_EQ(first->TreeActivityVersion(), ofFirst) << "the other tree's change";
  EXPECT_NE(second->TreeActivityVersion(), ofSecond);
  leaf->SetParent(second);
  EXPECT_NE(first->TreeActivityVersion(), ofFirst) << "an object left";
  EXPECT_NE(first->TreeActivityVersion(), second->TreeActivityVersion());
}

TEST_F(SceneCallsTest, RefsReadNullAfterDestructionAndAfterASceneChange) {
  folder.Write("content/scenes/next.json", R"({"objects": [{"name": "fresh"}]})");
  Object* object = Object::Create("a");
  auto* recorder = object->AddComponent<Recorder>();
  Ref<Object> objectRef(object);
  Ref<Recorder> componentRef(recorder);
  Object::Destroy(object);
  // Both references read null at once, the component's along with its object's, although no frame
  // has freed anything yet.
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);

  Object* kept = Object::Create("kept");
  // Two objects go into the scene change side by side; the one marked here comes through and the
  // other does not.
  Object::KeepAlive(kept);
  Ref<Object> keptRef(kept);
  Ref<Object> goneRef(Object::Create("gone"));
  auto load = Scenes::Load("next");
  EXPECT_FALSE(load->IsDone()) << "a load never completes inside its request";
  // The change of scene takes place within this frame: the load completes, the old objects go, and
  // those of the file can be found.
  RunFrames(1);
  EXPECT_TRUE(load->IsDone());
  EXPECT_FALSE(load->Failed());
  EXPECT_FALSE(goneRef);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(Scenes::Active().Name(), "next");
  EXPECT_NE(Scenes::Find("fresh"), nullptr);
}

namespace {
// Destroys another object when it is itself freed.
struct Taker : Recorder {
  void OnDestroy() override {
    // The base logs first, so the taker's own line stands ahead of any that its victim causes.
    Recorder::OnDestroy();
    Object::Destroy(other.Get());
  }
};
}  // namespace

TEST_F(SceneCallsTest, TheDestroyedAreFreedAtTheEndOfTheirFrameWhateverCameBefore) {
  auto make = [](const char* label) {
    auto* recorder = Object::Create(label)->AddComponent<Recorder>();
    recorder->label = label;
    return recorder;
  };
  Recorder* lone = make("lone");
  Recorder* kept = make("kept");
  Object::KeepAlive(&kept->GetObject());
  auto* taker = Object::Create("taker")->AddComponent<Taker>();
  taker->label = "taker";
  taker->other = &kept->GetObject();
  // Empties the log as it reads, so each call tells what was freed since the call before.
  auto freed = [this] {
    std::vector<std::string> found;
    for (const auto& line : log)
      if (line.ends_with(" destroy")) found.push_back(line);
    log.clear();
    return found;
  };
  RunFrames(3);
  EXPECT_TRUE(freed().empty());
  Object::Destroy(lone);  // a component on its own, after frames that freed nothing
  RunFrames(1);
  EXPECT_EQ(freed(), std::vector<std::string>{"lone destroy"});
  RunFrames(2);
  EXPECT_TRUE(freed().empty());
  // Freeing one scene destroys an object of the other, which has been looked through already in that frame.
  Object::Destroy(&taker->GetObject());
  RunFrames(1);
  EXPECT_EQ(freed(), std::vector<std::string>{"taker destroy"});
  // The kept object was destroyed while the taker was being freed, and so waits for this second
  // frame. When taker and victim are in the same scene, as in the test of the retiring order, both
  // go in one frame.
  RunFrames(1);
  EXPECT_EQ(freed(), std::vector<std::string>{"kept destroy"});
}

TEST_F(SceneCallsTest, EachDestroyedThingIsFreedOnceHoweverItWasMarked) {
  auto make = [](const char* label, Object* parent) {
    auto* recorder = Object::Create(label, parent)->AddComponent<Recorder>();
    recorder->label = label;
    return recorder;
  };
  Recorder* parent = make("parent", nullptr);
  Recorder* child = make("child", &parent->GetObject());
  Recorder* pair = make("pair", nullptr);
  auto* second = pair->GetObject().AddComponent<Recorder>();
  second->label = "second";
  Recorder* keptChild = make("kept child", nullptr);
  Object::KeepAlive(&keptChild->GetObject());
  Recorder* stays = make("stays", nullptr);
  RunFrames(1);
  log.clear();
  Object::Destroy(&child->GetObject());  // the child first, then its parent
  Object::Destroy(&parent->GetObject());
  Object::Destroy(second);  // a component on its own, then its whole object
  Object::Destroy(&pair->GetObject());
  // This destroys the component alone; the object that carries it stays among the kept-alive ones.
  Object::Destroy(keptChild);  // one alone in the other scene
  RunFrames(1);
  std::vector<std::string> freed;
  for (const auto& line : log)
    if (line.ends_with(" destroy")) freed.push_back(line);
  // Sorted because the order is another test's concern. Here each name must appear exactly once,
  // even where a thing was marked both by itself and through its object or parent.
  std::sort(freed.begin(), freed.end());
  EXPECT_EQ(freed, (std::vector<std::string>{"child destroy", "kept child destroy", "pair destroy", "parent destroy",
                                             "second destroy"}));
  auto names = [](const Scene& scene) {
    std::vector<std::string> found;
    for (Object* object : scene.Objects()) found.emplace_back(object->Name());
    return found;
  };
  EXPECT_EQ(names(Scenes::Active()), std::vector<std::string>{"stays"}) << "and the rest keep their order";
  EXPECT_EQ(stays->GetObject().GetComponents<Recorder>().size(), 1u);
}

TEST_F(SceneCallsTest, AMissingSceneFailsLaterAndSaysSo) {
  // The failed load logs one error, which the fixture would otherwise hold against the test.
  expectedErrors = 1;
  auto load = Scenes::Load("nowhere");
  bool completed = false;
  load->OnCompleted([&] { completed = true; });
  // A failure is reported like a success, in a frame after the request, so a caller has time to
  // add its callback.
  EXPECT_FALSE(completed);
  RunFrames(1);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(load->Failed());
}

TEST_F(SceneCallsTest, TemplateReferencesPointIntoTheCopy) {
  folder.Write("content/templates/base.json", R"({
    "name": "Base",
    "components": [{"type": "Recorder", "fields": {"label": "root", "other": {"object": "Arm/Hand"},
                                                    "partner": {"object": "Arm", "component": "Recorder"}}}],
    "children": [{"name": "Arm", "position": [1, 0, 0],
                  "components": [{"type": "Recorder", "fields": {"label": "arm"}},
                                 {"type": "Recorder", "enabled": false, "fields": {"label": "resting"}}],
                  "children": [{"name": "Hand"}]}]})");
  // The derived file changes parts of the included one by their path. The references in the base
  // are paths too, and must still lead to Arm and Arm/Hand after the overrides.
  folder.Write("content/templates/derived.json", R"({
    "include": "templates/base.json", "name": "Derived",
    "overrides": {"Arm": {"position": [2, 0, 0], "components": {"Recorder": {"label": "long arm"}}}}})");
  Object* first = Templates::Instantiate("templates/derived.json");
  // Two copies of one file: each root must refer to the hand of its own copy and not to the
  // other's.
  Object* second = Templates::Instantiate("templates/derived.json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Name(), "Derived");
  auto* root = first->GetComponent<Recorder>();
  EXPECT_EQ(root->other.Get(), first->Find("Arm/Hand"));
  // Arm carries two Recorders. The reference leads to the first of them, and so does the override,
  // which is why the partner's label reads "long arm".
  EXPECT_EQ(root->partner.Get(), first->Find("Arm")->GetComponent<Recorder>());
  EXPECT_EQ(root->partner->label, "long arm");
  auto arms = first->Find("Arm")->GetComponents<Recorder>();
  ASSERT_EQ(arms.size(), 2u);
  EXPECT_FALSE(arms[1]->Enabled());
  EXPECT_EQ(std::count(log.begin(), log.end(), "resting enable"), 0) << "a disabled component is created, not enabled";
  EXPECT_EQ(first->Find("Arm")->LocalPosition(), Vec3(2, 0, 0));
  EXPECT_EQ(second->GetComponent<Recorder>()->other.Get(), second->Find("Arm/Hand"));
  // Creation calls ran inside instantiation, after every field was in place.
  EXPECT_EQ(std::count(log.begin(), log.end(), "root create"), 2);

  // Cloning a live object turns references inside it the same way: the copy's root refers to the
  // copy's hand.
  Object* copy = Templates::Clone(*first);
  EXPECT_EQ(copy->GetComponent<Recorder>()->other.Get(), copy->Find("Arm/Hand"));
}

TEST_F(SceneCallsTest, BadTemplatesNameTheFileAndThePlace) {
  std::vector<std::string> errors;
  Log::SetListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  // One file with mistakes at several depths. Reading goes on past a mistake, so several are
  // reported from one attempt, each with its path from the top, such as children[1].layer.
  folder.Write(
      "content/templates/bad.json",
      R"({"name": "Bad", "components": [{"type": "Recorder", "fields": {"labell": "x", "other": {"object": "Arm"}}},
                                                   {"type": "Nope"}],
          "children": [{"name": "A"}, {"name": "B", "layer": 40, "children": [{"name": "C", "components": [
            {"type": "Recorder", "fields": {"label": 3}}, {"type": "Recorder", "fields": {"sizes": 1}}]}]}]})");
  folder.Write("content/templates/broken.json", R"({"name": )");
  Templates::Instantiate("templates/bad.json");
  // A file that cannot be parsed, like a path that leads out of the content folders, gives null
  // and not a half-made object.
  EXPECT_EQ(Templates::Instantiate("templates/broken.json"), nullptr);
  EXPECT_EQ(Templates::Instantiate("../outside.json"), nullptr);
  // The listener writes to a local list, so it is removed before the first assertion that can
  // leave the test early.
  Log::SetListener(nullptr);
  // The number is taken from what the listener caught, so the fixture's count agrees; the messages
  // themselves are checked below.
  expectedErrors = static_cast<int>(errors.size());
  ASSERT_GE(errors.size(), 5u);
  auto has = [&](const std::string& part) {
    return std::any_of(errors.begin(), errors.end(), [&](auto& e) { return e.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("templates/bad.json: components[0].fields.labell: there is no field of this name"));
  EXPECT_TRUE(has("templates/bad.json: components[1]: there is no component class named Nope"));
  EXPECT_TRUE(has("templates/bad.json: components[0].fields.other: no object of this copy has the path 'Arm'"));
  EXPECT_TRUE(has("templates/bad.json: children[1].layer: expected a layer number from 0 to 31"));
  EXPECT_TRUE(has("templates/bad.json: children[1].children[0].components[1].fields.sizes: there is no field"));
  EXPECT_TRUE(has("templates/broken.json: line 1"));
  EXPECT_TRUE(has("not a path inside the content folders"));

  json::Report report;
  // A check puts its problems in the report and does not log them, so the number of expected
  // errors set above still holds.
  EXPECT_FALSE(Templates::Check("templates/bad.json", report));
  EXPECT_EQ(report.Problems().size(), 5u) << report.Text();

  // A scene checked reports a file it cannot read or parse as a template does.
  folder.Write("content/scenes/broken.json", R"({"objects": )");
  json::Report scenes;
  EXPECT_FALSE(Templates::CheckScene("scenes/broken.json", scenes));
  EXPECT_FALSE(Templates::CheckScene("scenes/missing.json", scenes));
  // One report takes in the problems of both files, one from each.
  ASSERT_EQ(scenes.Problems().size(), 2u) << scenes.Text();
  EXPECT_NE(scenes.Text().find("scenes/broken.json: line 1"), std::string::npos) << scenes.Text();
  EXPECT_NE(scenes.Text().find("scenes/missing.json"), std::string::npos) << scenes.Text();
}

namespace {

/// An object's world rotation and matrix as a walk up its parents gives them, for the kept ones to be held against.
Quat WalkedRotation(const Object& object) {
  // The result is compared for equality, so the steps matter as well as the outcome: parent before
  // local, normalized after every product. Another grouping could round differently.
  return object.Parent() ? Normalized(WalkedRotation(*object.Parent()) * object.LocalRotation())
                         : object.LocalRotation();
}
Mat4 WalkedWorld(const Object& object) {
  // Uses no kept matrix: the local one is built afresh at every level and the recursion ends at an
  // object without a parent.
  Mat4 local = TRS(object.LocalPosition(), object.LocalRotation(), object.LocalScale());
  return object.Parent() ? WalkedWorld(*object.Parent()) * local : local;
}

/// A forest of objects made at random (every `rootEvery`th a root, the others under one made before them), and the
/// draws the tests go on to take from the same generator.
struct RandomForest {
  // The shape of the forest and all later draws come from this one generator with a fixed seed, so
  // a failure at a given change comes again on the next run.
  std::mt19937 random;
  std::vector<Object*> objects;
  RandomForest(unsigned seed, int count, int rootEvery) : random(seed) {
    // With `rootEvery` 3, objects 0, 3, 6 and so on are roots. The others go under one made
    // earlier, so no loop can arise.
    for (int i = 0; i < count; ++i)
      objects.push_back(Object::Create("o", i > 0 && i % rootEvery ? objects[Pick(objects.size())] : nullptr));
  }
  // The distribution includes both ends, hence `count - 1`. `count` must be at least 1, since zero
  // would wrap around to the largest number.
  std::size_t Pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random); }
  float Angle() { return std::uniform_real_distribution<float>(-180, 180)(random); }
};

}  // namespace

TEST_F(SceneCallsTest, KeptActivityAndWorldRotationsMatchAWalkUpTheParentsAfterEveryChange) {
  // A forest of objects is switched on and off, reparented (kept in place or not), turned, moved, set to what they
  // hold or to a zero of the other sign, destroyed and read in a random order; after each change every object must
  // answer as a walk up its parents would, to the bit.
  RandomForest forest(7, 24, 3);
  std::vector<Object*>& objects = forest.objects;
  auto pick = [&forest](std::size_t count) { return forest.Pick(count); };
  auto angle = [&forest] { return forest.Angle(); };
  auto walkedActive = [](const Object& object) {
    for (const Object* at = &object; at; at = at->Parent())
      if (!at->ActiveSelf() || at->IsDestroyed()) return false;
    return true;
  };
  for (int change = 0; change < 600; ++change) {
    Object* object = objects[pick(objects.size())];
    Object* other = objects[pick(objects.size())];
    switch (pick(8)) {
      case 0: object->SetActive(!object->ActiveSelf()); break;
      case 6:
        // Sets all three values to what they are already; the answers after it must be the same as
        // those of the walk.
        object->SetLocalPosition(object->LocalPosition());
        object->SetLocalRotation(object->LocalRotation());
        object->SetLocalScale(object->LocalScale());
        break;
      // About half of these moves put -0 into y. It equals 0 in a comparison but has other bits,
      // so a setter that took it for no change would fail the byte comparison below.
      case 7: object->SetLocalPosition(Vec3(angle(), pick(2) ? 0.0f : -0.0f, angle())); break;
      case 1:
        // A parent from below the object would close a loop, and a destroyed one is not used
        // either; the round then changes nothing.
        if (!other->IsDestroyed() && !other->IsChildOf(*object)) object->SetParent(other, pick(2) == 0);
        break;
      case 2: object->SetParent(nullptr, pick(2) == 0); break;
      case 3: object->SetLocalEulerAngles(Vec3(angle(), angle(), angle())); break;
      case 4: object->SetPosition(Vec3(angle(), angle(), angle())); break;
      case 5:
        // An eighth of an eighth of the changes, some nine in 600, destroy an object. No frame
        // runs in this test, so the destroyed can still be read by the walks.
        if (pick(8) == 0) Object::Destroy(object);
        break;
    }
    for (const Object* at : objects) {
      ASSERT_EQ(at->ActiveInHierarchy(), walkedActive(*at)) << "after change " << change;
      Quat expected = WalkedRotation(*at), kept = at->Rotation();
      ASSERT_TRUE(kept.w == expected.w && kept.x == expected.x && kept.y == expected.y && kept.z == expected.z)
          << "after change " << change;
      Mat4 world = WalkedWorld(*at);
      ASSERT_EQ(std::memcmp(&world, &at->LocalToWorld(), sizeof(Mat4)), 0) << "after change " << change;
    }
  }
}

TEST_F(SceneCallsTest, PosesReadInPartsMatchAWalkUpTheParentsAndMoveTheirVersions) {
  // As a game reads them: after each move or turn of a forest, some objects are read for their matrix, some for
  // their rotation, the rest not at all, so that marks meet children left dirty, children read for one of the two
  // and children read for both. What is read must be what a walk up the parents gives, to the bit, and an object
  // whose walked pose changed since it was last read must show a new version.
  RandomForest forest(11, 32, 4);
  std::vector<Object*>& objects = forest.objects;
  auto pick = [&forest](std::size_t count) { return forest.Pick(count); };
  auto angle = [&forest] { return forest.Angle(); };
  // What an object showed when its matrix was last read. The zero matrix differs from every world
  // matrix, which has a 1 in its last corner, so the first read asks for a version other than 0.
  struct Read {
    std::uint64_t version = 0;
    Mat4 world{0};
  };
  std::vector<Read> reads(objects.size());
  for (int change = 0; change < 1500; ++change) {
    Object* object = objects[pick(objects.size())];
    Object* other = objects[pick(objects.size())];
    switch (pick(5)) {
      case 0:
        if (!other->IsChildOf(*object)) object->SetParent(other, pick(2) == 0);
        break;
      case 1: object->SetParent(nullptr, pick(2) == 0); break;
      case 2: object->SetLocalEulerAngles(Vec3(angle(), angle(), angle())); break;
      case 3: object->SetLocalPosition(Vec3(angle(), angle(), angle())); break;
      case 4: object->SetRotation(Euler(0, angle(), 0)); break;
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const Object& at = *objects[i];
      switch (pick(4)) {
        case 0: {
          Mat4 world = WalkedWorld(at);
          ASSERT_EQ(std::memcmp(&world, &at.LocalToWorld(), sizeof(Mat4)), 0) << "after change " << change;
          // Checked in one direction: another matrix calls for another version, but an equal
          // matrix may come with a new version too, for instance after a move away and back.
          if (std::memcmp(&world, &reads[i].world, sizeof(Mat4)) != 0) {
            ASSERT_NE(at.PoseVersion(), reads[i].version) << "after change " << change;
          }
          reads[i] = {at.PoseVersion(), world};
          break;
        }
        case 1: {
          Quat expected = WalkedRotation(at), kept = at.Rotation();
          ASSERT_TRUE(kept.w == expected.w && kept.x == expected.x && kept.y == expected.y && kept.z == expected.z)
              << "after change " << change;
          break;
        }
        default: break;
      }
    }
  }
}

TEST_F(SceneCallsTest, TransformsComposeWithScale) {
  Object* parent = Object::Create("parent");
  parent->SetLocalScale(Vec3(2));
  parent->SetPosition(Vec3(1, 0, 0));
  Object* child = Object::Create("child", parent);
  child->SetLocalPosition(Vec3(0, 0, 1));
  // The parent's scale doubles the local (0, 0, 1) to (0, 0, 2), and its position adds (1, 0, 0).
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
  EXPECT_EQ(parent->InverseTransformPoint(Vec3(1, 0, 2)), Vec3(0, 0, 1));
  // Called without a second argument, SetParent keeps the object's place in the world; its local
  // position takes up what the parent's scale and position gave.
  child->SetParent(nullptr);
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
  expectedErrors = 1;
  // A position that is not a number is turned down with one logged error, and the object stays
  // where it was.
  child->SetPosition(Vec3(std::nanf(""), 0, 0));
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
}

TEST_F(SceneCallsTest, PoseVersionsGrowWithEveryMoveAndOnlyThen) {
  Object* parent = Object::Create("parent");
  Object* child = Object::Create("child", parent);
  std::uint64_t own = child->PoseVersion(), all = Object::GlobalPoseVersion();
  // Reads of a child and a parent stand between the two looks at the versions, and must leave both
  // the object's and the global one as they are.
  child->Position();
  parent->LocalToWorld();
  EXPECT_EQ(child->PoseVersion(), own) << "reading moves nothing";
  EXPECT_EQ(Object::GlobalPoseVersion(), all);
  parent->SetRotation(Euler(0, 30, 0));
  EXPECT_GT(child->PoseVersion(), own) << "a parent's turn moves its children";
  EXPECT_GT(Object::GlobalPoseVersion(), all);
  all = Object::GlobalPoseVersion();
  Object::Create("other")->SetLocalScale(Vec3(2));
  EXPECT_GT(Object::GlobalPoseVersion(), all) << "any object's change counts";
  // The values an object holds, set again, move nothing; a zero of the other sign is another pose.
  child->SetLocalPosition(Vec3(1, 0, 2));
  // Of unit length, since 0.8 and 0.6 squared add up to 1, and with x exactly 0, so the sign of
  // that zero can be turned further down.
  child->SetLocalRotation(Quat(0.8f, 0, 0.6f, 0));
  child->SetLocalScale(Vec3(1, 3, 1));
  // Taken again after the three real changes above, so the calls that follow are measured by
  // themselves.
  own = child->PoseVersion();
  all = Object::GlobalPoseVersion();
  child->SetLocalPosition(child->LocalPosition());
  child->SetLocalRotation(child->LocalRotation());
  child->SetLocalScale(child->LocalScale());
  parent->SetLocalRotation(parent->LocalRotation());
  EXPECT_EQ(child->PoseVersion(), own) << "set as it was";
  EXPECT_EQ(Object::GlobalPoseVersion(), all);
  // -0 and 0 are equal as floats, so a setter comparing with == would miss this change; the
  // version shows that the bits count.
  child->SetLocalPosition(Vec3(1, -0.0f, 2));
  EXPECT_GT(child->PoseVersion(), own) << "-0 for 0";
  own = child->PoseVersion();
  Quat flipped = child->LocalRotation();
  flipped.x = -flipped.x;
  child->SetLocalRotation(flipped);
  EXPECT_GT(child->PoseVersion(), own) << "-0 for 0";
  EXPECT_TRUE(std::signbit(child->LocalRotation().x));
}

TEST_F(SceneCallsTest, AChainPosedFromTheRootPlacesEveryBoneAndMovesEachVersionReadSince) {
  // A skeleton's bones are posed root first, each move before anything reads a pose: every bone must still end
  // where its chain puts it, and a bone read since must show a new version at the next move above it.
  std::vector<Object*> bones{Object::Create("root")};
  for (int i = 1; i < 6; ++i) bones.push_back(Object::Create("bone", bones.back()));
  for (auto* bone : bones) bone->SetLocalPosition(Vec3(0, 1, 0));
  // Six bones, each one unit above the last, put the tip at 6. This read also brings the chain up
  // to date, so the turns below have poses to make old.
  EXPECT_EQ(bones.back()->Position(), Vec3(0, 6, 0));
  std::uint64_t tip = bones.back()->PoseVersion(), middle = bones[3]->PoseVersion();
  const Quat turn = Euler(0, 0, 30);
  for (auto* bone : bones) bone->SetLocalRotation(turn);
  EXPECT_GT(bones.back()->PoseVersion(), tip);
  EXPECT_GT(bones[3]->PoseVersion(), middle);
  // The root stays at (0, 1, 0), as its turn moves just what hangs from it. `above` is the world
  // rotation of the bone before: bone 1 is set off at 30 degrees, bone 2 at 60, and so on.
  Vec3 expected(0, 1, 0);
  Quat above = turn;
  for (int i = 1; i < 6; ++i) {
    expected += above * Vec3(0, 1, 0);
    above = above * turn;
    EXPECT_NEAR(glm::length(bones[i]->Position() - expected), 0, 1e-4f) << "bone " << i;
  }
  tip = bones.back()->PoseVersion();
  // The root stood at (0, 1, 0), so every bone shifts by 10 along x and keeps its rotation.
  bones[0]->SetPosition(Vec3(10, 1, 0));
  EXPECT_GT(bones.back()->PoseVersion(), tip) << "the tip was read since; the root's move reaches it again";
  EXPECT_NEAR(glm::length(bones.back()->Position() - (expected + Vec3(10, 0, 0))), 0, 1e-4f);
}

namespace {
std::vector<std::intptr_t>* gMarks = nullptr;
// The hook is a plain function and carries no state of its own, so it reaches the current list
// through the global pointer.
void RecordMark(void* watch) { gMarks->push_back(reinterpret_cast<std::intptr_t>(watch)); }
/// Lists the watches that marks tell, while it lasts (nothing else in these tests follows the poses).
struct MarkRecorder {
  std::vector<std::intptr_t> marks;
  MarkRecorder() {
    // The list is in place before the hook is set, and the destructor removes the hook before it
    // clears the pointer, so a mark finds a list for as long as the hook is installed.
    gMarks = &marks;
    Object::SetPoseHook(&RecordMark);
  }
  // A copy would remove the hook when it ends, while the first recorder still counts on it.
  MarkRecorder(const MarkRecorder&) = delete;
  MarkRecorder& operator=(const MarkRecorder&) = delete;
  ~MarkRecorder() {
    Object::SetPoseHook(nullptr);
    gMarks = nullptr;
  }
};
}  // namespace

TEST_F(SceneCallsTest, AMoveMarksTheChildrenReadSinceInTheirOrderThroughEveryChangeToTheList) {
  // Each case changes the children of one object step by step: children made under it, brought in from another tree,
  // sent away, made roots, put in another place among their siblings, put under a sibling, destroyed and freed. After
  // each step its children must be those a plain list given the same steps holds, in its order. Then some of them
  // (and all of the grandchildren) are read and the object is moved: the marks must reach the objects read (and those
  // above them) in the order of a walk over the lists, each once, and every matrix must be what a walk up the parents
  // gives, to the bit.
  enum Kind { kMake, kBringIn, kSendAway, kMakeRoot, kPlace, kPutUnder, kFree };
  // For kMake `at` is the number of children to make, and kBringIn uses neither number. Otherwise
  // `at` is an index among the children as they stand at that step, and `to` is the place to take
  // or the sibling to go under.
  struct Step {
    Kind kind;
    int at = 0;
    int to = 0;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases{
      {"one child", {{kMake, 1}}},
      {"many children", {{kMake, 12}}},
      {"the first, the middle and the last sent away", {{kMake, 6}, {kSendAway, 0}, {kSendAway, 2}, {kSendAway, 3}}},
      {"all gone and made again", {{kMake, 3}, {kMakeRoot, 2}, {kSendAway, 0}, {kFree, 0}, {kMake, 2}}},
      {"many, down to one and up again",
       {{kMake, 10},
        {kSendAway, 9},
        {kMakeRoot, 0},
        {kFree, 4},
        {kSendAway, 1},
        {kSendAway, 1},
        {kFree, 0},
        {kSendAway, 0},
        {kMakeRoot, 1},
        {kSendAway, 0},
        {kBringIn},
        {kMake, 8},
        {kBringIn}}},
      {"placed first, last, past the end, before the start and where it is",
       {{kMake, 5}, {kPlace, 3, 0}, {kPlace, 0, 4}, {kPlace, 2, 9}, {kPlace, 4, -3}, {kPlace, 2, 2}, {kPlace, 1, 3}}},
      {"put under a sibling, which is then placed", {{kMake, 4}, {kPutUnder, 0, 2}, {kPutUnder, 2, 1}, {kPlace, 1, 0}}},
      {"the first, the middle and the last freed", {{kMake, 5}, {kFree, 0}, {kFree, 3}, {kFree, 1}, {kMake, 1}}},
      {"brought in and placed among its new siblings", {{kBringIn}, {kMake, 2}, {kBringIn}, {kPlace, 3, 1}}},
  };
  MarkRecorder recorder;
  std::vector<std::intptr_t>& marks = recorder.marks;
  // Watches are opaque pointers to the engine; here they are numbers, from 1 up so that none is
  // null. They run on through all cases, so a mark for an object of an earlier case would match
  // nothing.
  std::intptr_t tokens = 0;
  std::map<const Object*, std::intptr_t> tokenOf;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Object* top = Object::Create("top");
    top->SetLocalPosition(Vec3(1, 2, 3));
    top->SetLocalEulerAngles(Vec3(10, 20, 30));
    Object* object = Object::Create("object", top);
    object->SetLocalScale(Vec3(1, 2, 0.5f));
    Object* elsewhere = Object::Create("elsewhere");
    elsewhere->SetLocalEulerAngles(Vec3(0, 45, 0));
    std::vector<Object*> expected;
    auto watch = [&](Object* at) {
      at->SetPoseWatch(reinterpret_cast<void*>(++tokens));
      tokenOf[at] = tokens;
    };
    auto made = [&](Object* parent) {
      Object* child = Object::Create("child", parent);
      // Position and turn grow with the number of watches given out, so siblings differ and one
      // taken for another shows in its matrix.
      child->SetLocalPosition(Vec3(static_cast<float>(tokens), 1, 0));
      child->SetLocalEulerAngles(Vec3(0, 7.0f * static_cast<float>(tokens), 0));
      watch(child);
      Object* grandchild = Object::Create("grandchild", child);
      grandchild->SetLocalPosition(Vec3(0, 0, 1));
      watch(grandchild);
      return child;
    };
    for (const Step& step : test.steps) {
      switch (step.kind) {
        case kMake:
          for (int i = 0; i < step.at; ++i) expected.push_back(made(object));
          break;
        case kBringIn:
          expected.push_back(made(elsewhere));
          expected.back()->SetParent(object, true);
          break;
        case kSendAway:
          // The second argument changes with the index, so children leave by both ways of
          // reparenting.
          expected[step.at]->SetParent(elsewhere, step.at % 2 == 0);
          expected.erase(expected.begin() + step.at);
          break;
        case kMakeRoot:
          expected[step.at]->SetParent(nullptr);
          expected.erase(expected.begin() + step.at);
          break;
        case kPlace: {
          Object* moved = expected[step.at];
          moved->SetSiblingIndex(step.to);
          expected.erase(expected.begin() + step.at);
          // Clamped after the object has been taken out: with five children four are left, so 9
          // becomes 4, the last place, and -3 becomes 0.
          int index = std::clamp(step.to, 0, static_cast<int>(expected.size()));
          expected.insert(expected.begin() + index, moved);
          break;
        }
        case kPutUnder:
          // Both indices refer to the list before the erase, which moves every later entry down by
          // one.
          expected[step.at]->SetParent(expected[step.to], false);
          expected.erase(expected.begin() + step.at);
          break;
        case kFree:
          Object::Destroy(expected[step.at]);
          // The frame frees the child, so the lists are compared after it has really left and not
          // just been marked.
          RunFrames(1);
          expected.erase(expected.begin() + step.at);
          break;
      }
      ASSERT_EQ(object->Children(), expected);
    }
    // A move above leaves everything below dirty; then the children at even places are read for their matrix, and
    // the children of every other child at an odd place for their rotation, which works out their parent's on the
    // way; the rest stay dirty, and a move must pass them by.
    top->SetLocalPosition(top->LocalPosition() + Vec3(0, 1, 0));
    std::vector<std::intptr_t> wanted;
    // Of six children, 0, 2 and 4 are read for their matrix, 1 and 5 are reached through their own
    // children, and 3 is not read. The wanted marks go in with a child ahead of what lies below
    // it.
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (i % 2 == 0) {
        expected[i]->LocalToWorld();
        wanted.push_back(tokenOf[expected[i]]);
      } else if (i % 4 == 1) {
        wanted.push_back(tokenOf[expected[i]]);
        for (const Object* below : expected[i]->Children()) {
          below->Rotation();
          wanted.push_back(tokenOf[below]);
        }
      }
    }
    // Building the case and moving the top gave marks of their own; the comparison is about the
    // single move that follows.
    marks.clear();
    object->SetLocalPosition(Vec3(0, 0, 2));
    EXPECT_EQ(marks, wanted);
    // Goes over everything below, the objects that were neither read nor marked included, since
    // those must be right as well when they are asked.
    std::vector<const Object*> pending(expected.begin(), expected.end());
    while (!pending.empty()) {
      const Object* at = pending.back();
      pending.pop_back();
      Mat4 world = WalkedWorld(*at);
      ASSERT_EQ(std::memcmp(&world, &at->LocalToWorld(), sizeof(Mat4)), 0) << at->Path();
      pending.insert(pending.end(), at->Children().begin(), at->Children().end());
    }
  }
}

TEST_F(SceneCallsTest, LookUpsOnSelfParentsChildrenAndAcrossTheScene) {
  Object* root = Object::Create("root");
  Object* arm = Object::Create("arm", root);
  Object* hand = Object::Create("hand", arm);
  auto* top = root->AddComponent<Recorder>();
  auto* low = hand->AddComponent<Recorder>();
  EXPECT_EQ(hand->GetComponentInParent<Recorder>(), low) << "self first";
  EXPECT_EQ(arm->GetComponentInParent<Recorder>(), top);
  EXPECT_EQ(root->Find("arm/hand"), hand);
  EXPECT_EQ(root->Find("hand"), nullptr) << "a path starts at the children";
  EXPECT_EQ(root->FindDeep("hand"), hand);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), top);
  EXPECT_EQ(arm->GetComponentInChildren<Recorder>(), low);
  hand->SetTag("Grip");
  EXPECT_EQ(Scenes::FindWithTag("Grip"), std::vector<Object*>{hand});
  EXPECT_TRUE(hand->CompareTag("Grip"));
  root->SetLayerRecursively(5);
  EXPECT_EQ(hand->Layer(), 5);
  hand->SetLayer(40);
  EXPECT_EQ(hand->Layer(), 31) << "there are 32 layers";

  // This takes the hand out of the hierarchy's activity through its parent alone. The look-ups
  // then pass it by unless they are called with true.
  arm->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(), std::vector<Recorder*>{top});
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(Scenes::Find("hand"), nullptr) << "inactive objects are not found across the scene";
  EXPECT_EQ(Scenes::FindAll<Recorder>(), std::vector<Recorder*>{top});
  EXPECT_EQ(Scenes::FindAll<Recorder>(true).size(), 2u);
  arm->SetActive(true);
  EXPECT_EQ(Scenes::Find("hand"), hand);
  EXPECT_EQ(Scenes::FindFirst<Recorder>(), top);
}

TEST_F(SceneCallsTest, LookUpsAcrossTheScenesTakeKeptAliveObjectsFirstSkipTheDestroyedAndCopyNothing) {
  Object* early = Object::Create("twin");
  early->SetTag("Pair");
  auto* earlyRecorder = early->AddComponent<Recorder>();
  // Made after its twin and then kept alive, so coming first in the results cannot be due to the
  // order of creation.
  Object* kept = Object::Create("twin");
  kept->SetTag("Pair");
  auto* keptRecorder = kept->AddComponent<Recorder>();
  Object::KeepAlive(kept);
  Object* gone = Object::Create("gone");
  gone->AddComponent<Recorder>();
  for (int i = 0; i < 200; ++i) Object::Create("crowd");
  Object::Destroy(gone);

  // Just look-ups stand between the two readings of the counter. Their results are held in
  // variables and checked afterwards, because the checks may allocate too.
  std::uint64_t before = engine_test::AllocationsSoFar();
  Object* twin = Scenes::Find("twin");
  Recorder* first = Scenes::FindFirst<Recorder>();
  bool goneFound = Scenes::Find("gone") != nullptr;
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(engine_test::AllocationsSoFar() - before, 0u) << "a look-up by name or class copies no list";
  }
  EXPECT_EQ(twin, kept) << "kept-alive objects come first";
  EXPECT_EQ(first, keptRecorder);
  EXPECT_FALSE(goneFound) << "destroyed, though not yet freed";
  EXPECT_EQ(Scenes::FindWithTag("Pair"), (std::vector<Object*>{kept, early}));
  EXPECT_EQ(Scenes::FindAll<Recorder>(), (std::vector<Recorder*>{keptRecorder, earlyRecorder}));
  // Inactive, the kept-alive twin gives way to the one in the scene, unless inactive objects are
  // asked for.
  kept->SetActive(false);
  EXPECT_EQ(Scenes::Find("twin"), early);
  EXPECT_EQ(Scenes::FindFirst<Recorder>(true), keptRecorder) << "inactive ones when asked";
}

namespace {
// A plain struct with a Fields method can be loaded as a data asset; its initial values stand for
// keys the file leaves out.
struct Blade {
  int damage = 0;
  float reach = 1;
  void Fields(FieldVisitor& v) {
    v("damage", damage);
    v("reach", reach);
  }
};
}  // namespace

TEST_F(SceneCallsTest, DataAssetsCompleteInALaterFrameAlsoWhenTheyFail) {
  folder.Write("content/data/blades/short.json", R"({"damage": 3})");
  folder.Write("content/data/blades/bent.json", R"({"damage": "three"})");
  std::vector<std::string> errors;
  Log::SetListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  auto good = DataAssets::Load<Blade>("blades/short");
  auto bent = DataAssets::Load<Blade>("blades/bent");
  auto missing = DataAssets::Load<Blade>("blades/none");
  auto outside = DataAssets::Load<Blade>("../../secret");
  // The reading is over after this, and still no load is done: completion waits for a frame, for
  // failures as well as for the good file.
  DataAssets::WaitAll();
  for (auto* load : {good.get(), bent.get(), missing.get(), outside.get()})
    EXPECT_FALSE(load->IsDone()) << "a load completes on the main thread, in a frame";
  RunFrames(1);
  Log::SetListener(nullptr);
  for (auto* load : {good.get(), bent.get(), missing.get(), outside.get()}) EXPECT_TRUE(load->IsDone());
  ASSERT_FALSE(good->Failed()) << good->Error();
  EXPECT_EQ(good->Result()->damage, 3);
  EXPECT_EQ(good->Result()->reach, 1) << "an absent field keeps its default";
  EXPECT_NE(bent->Error().find("data/blades/bent.json"), std::string::npos) << bent->Error();
  EXPECT_NE(bent->Error().find("damage"), std::string::npos) << bent->Error();
  EXPECT_TRUE(missing->Failed());
  EXPECT_NE(outside->Error().find("not a path inside the content folders"), std::string::npos) << outside->Error();
  // Three of the four loads fail, and each failure logs one error.
  expectedErrors = static_cast<int>(errors.size());
  EXPECT_EQ(errors.size(), 3u);
}

namespace {

// A crowd of components that switch one another on and off from inside their own calls, each call checked against
// what a walk over every tracked component, in order, would have done at that moment.
struct Churn;
// The model the engine is held against. `all` mirrors the list of tracked components, while
// `reached` and `atStart` tell how far the current pass has come and where it has to stop.
// Component calls come in through Reach, loop hooks close each pass with EndPass, and Change
// alters the crowd both from inside calls and between frames.
struct ChurnWorld {
  std::mt19937 random{7};
  std::vector<Churn*> all;  // in tracking order
  std::vector<Object*> objects;
  int pass = -1;            // 0 step, 1 frame, 2 after the frame; -1 between passes
  std::size_t reached = 0;  // how far into `all` the pass has come
  std::size_t atStart = 0;  // components that were tracked when the pass began
  // The components that could be called when the last frame was drawn. They must have started by
  // the first step call of the next, unless they were switched off or removed since.
  std::vector<Churn*> dueAtFrameStart;
  int calls = 0, changes = 0, faults = 0;
  std::vector<std::string> faultLines;
  void Fault(std::string line) {
    ++faults;
    // All faults are counted, but the text of just the first ten is kept for the failure message.
    if (faultLines.size() < 10) faultLines.push_back(std::move(line));
  }
  void Reach(int kind, Churn* caller);
  void EndPass(int kind);
  void Change();
};
// Null outside the test. Hooks and components last longer than the world they report to, so hooks
// and the component destructor test it first.
ChurnWorld* gChurn = nullptr;

struct Churn : Component {
  bool started = false;
  int calls = 0;  // a bit per call its class has: step, frame, after the frame
  // Joins the model's list on construction, so `all` is in the order the components were made. The
  // world must be set by then.
  explicit Churn(int callsOfClass) : calls(callsOfClass) { gChurn->all.push_back(this); }
  ~Churn() override {
    if (gChurn) std::erase(gChurn->all, this);
  }
  // True when the class has this call, Start has run and the component is active now. For the
  // frame pass, kind 1, the bit tested is 2: ChurnAll with 7 has it, and so has ChurnFrame with 2.
  bool Due(int kind) const { return (calls & (1 << kind)) && started && IsActiveAndEnabled(); }
  void Start() override {
    if (!IsActiveAndEnabled()) gChurn->Fault("started while it may not be called");
    started = true;
  }
};
struct ChurnAll : Churn {
  ChurnAll() : Churn(7) {}
  void FixedUpdate() override { gChurn->Reach(0, this); }
  void Update() override { gChurn->Reach(1, this); }
  void LateUpdate() override { gChurn->Reach(2, this); }
};
// Classes that leave calls out, which the passes learn to pass by.
struct ChurnFrame : Churn {
  ChurnFrame() : Churn(2) {}
  void Update() override { gChurn->Reach(1, this); }
};
// No pass calls it, yet it is tracked and started like the rest, so passes meet entries they have
// to go by.
struct ChurnNone : Churn {
  ChurnNone() : Churn(0) {}
};

void AddChurn(Object& object, int which) {
  if (which % 3 == 0) object.AddComponent<ChurnAll>();
  if (which % 3 == 1) object.AddComponent<ChurnFrame>();
  if (which % 3 == 2) object.AddComponent<ChurnNone>();
}

// Checks one call against the walk. The first call of a pass opens it; after that the caller must
// not lie behind the place reached or among those tracked since the pass began, and nobody due may
// stand between. About one call in four then ends in a random change, made while the engine is
// still in the middle of its pass.
void ChurnWorld::Reach(int kind, Churn* caller) {
  ++calls;
  if (pass != kind) {
    // The step pass comes first in a frame, so this is the earliest moment to look at the starts.
    // A component is asked only if it is still in `all`, since the others may have been freed.
    if (kind == 0)
      for (Churn* c : dueAtFrameStart)
        if (std::find(all.begin(), all.end(), c) != all.end() && c->IsActiveAndEnabled() && !c->started)
          Fault("a component due since the last frame did not start");
    pass = kind;
    reached = 0;
    // Components added while the pass runs land at or past this index, and their first call
    // belongs to a later pass.
    atStart = all.size();
  }
  std::size_t at = std::find(all.begin(), all.end(), caller) - all.begin();
  if (at >= atStart) Fault("called in the pass that tracked it");
  if (at < reached) Fault("called out of order");
  // Asked as things stand now: a component ahead that an earlier call switched on counts as due,
  // and one it switched off does not.
  for (std::size_t j = reached; j < at && j < atStart; ++j)
    if (all[j]->Due(kind)) Fault("skipped a component that was due when the pass reached it");
  reached = at + 1;
  // The change comes last, so all checks above see the crowd as it was when the engine made this
  // call.
  if (std::uniform_int_distribution<int>(0, 3)(random) == 0) Change();
}

// Run by a hook after each pass. If the pass called somebody, the rest of the list from `reached`
// on must hold nobody due; if it called nobody, the whole list must not.
void ChurnWorld::EndPass(int kind) {
  if (pass == kind)
    for (std::size_t j = reached; j < atStart && j < all.size(); ++j)
      if (all[j]->Due(kind)) Fault("skipped a component after the last one called");
  // A pass that called nobody: everything was not due.
  if (pass != kind) {
    for (Churn* c : all)
      if (c->Due(kind)) Fault("a pass called nobody while a component was due");
  }
  // Closes the pass, so the first call of the next frame opens a new one even if it is of the same
  // kind.
  pass = -1;
}

// Makes one random change. Of ten draws three switch an object and three a component; reparenting,
// adding a component, destroying and making an object have one each. A quarter of the destroying
// draws take a whole object, the others a single component.
void ChurnWorld::Change() {
  ++changes;
  auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
  // The destroyed are dropped before a pick, since a pointer kept beyond the end of the frame
  // would lead to freed memory.
  std::erase_if(objects, [](Object* o) { return o->IsDestroyed(); });
  if (objects.empty()) return;
  Object* object = objects[pick(objects.size())];
  switch (pick(10)) {
    case 0:
    case 1:
    case 2: object->SetActive(!object->ActiveSelf()); break;
    case 3:
    case 4:
    case 5:
      if (!all.empty()) {
        Churn* c = all[pick(all.size())];
        if (!c->GetObject().IsDestroyed()) c->SetEnabled(!c->Enabled());
      }
      break;
    case 6: {
      Object* parent = objects[pick(objects.size())];
      if (pick(3) == 0) parent = nullptr;
      // A parent from below the object would close a loop; null makes the object a root.
      if (!parent || !parent->IsChildOf(*object)) object->SetParent(parent);
      break;
    }
    case 7: AddChurn(*object, static_cast<int>(pick(3))); break;
    case 8:
      if (pick(4) == 0) {
        Object::Destroy(object);
      } else if (!all.empty()) {
        Object::Destroy(all[pick(all.size())]);
      }
      break;
    default: objects.push_back(Object::Create("late", pick(2) ? object : nullptr)); break;
  }
}

}  // namespace

TEST_F(SceneCallsTest, PassesCallWhatAWalkOverEveryComponentWouldWhileCallsSwitchOneAnotherOnAndOff) {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // Each hook stands after the pass it closes: the step calls, the frame calls and the calls
    // after the frame. They stay installed when the test is over and do nothing while `gChurn` is
    // null.
    SceneLoop::AddHook(Stage::StepAnimate, [] {
      if (gChurn) gChurn->EndPass(0);
    });
    SceneLoop::AddHook(Stage::Tweens, [] {
      if (gChurn) gChurn->EndPass(1);
    });
    SceneLoop::AddHook(Stage::Draw, [] {
      if (!gChurn) return;
      gChurn->EndPass(2);
      // The destroyed are freed after this.
      std::erase_if(gChurn->objects, [](Object* o) { return o->IsDestroyed(); });
      // Filled again at the end of each frame. Components switched on after this point are not
      // held to have started by the next step.
      gChurn->dueAtFrameStart.clear();
      for (Churn* c : gChurn->all)
        if (c->IsActiveAndEnabled()) gChurn->dueAtFrameStart.push_back(c);
    });
  }
  ChurnWorld world;
  gChurn = &world;
  for (int i = 0; i < 40; ++i) {
    Object* parent = i % 3 && !world.objects.empty() ? world.objects[(i * 7) % world.objects.size()] : nullptr;
    Object* object = Object::Create("o", parent);
    world.objects.push_back(object);
    // One to four components for each object, with the classes in turn: object 6 gets three, a
    // ChurnAll, a ChurnFrame and a ChurnNone.
    for (int k = 0; k < 1 + i % 4; ++k) AddChurn(*object, i + k);
  }
  for (int frame = 0; frame < 300; ++frame) {
    RunFrames(1, 0.02f);
    // Changes between frames too, and the crowd kept from dying out.
    for (int k = 0; k < 3; ++k) world.Change();
    // Below 30 components or 20 objects, one is added each frame, which makes up for what the
    // random changes destroy.
    if (world.all.size() < 30) AddChurn(*Object::Create("fresh"), frame);
    if (world.objects.size() < 20) world.objects.push_back(Object::Create("fresh"));
  }
  // Cleared while `world` still exists. The fixture unloads the scenes after the test, and the
  // component destructors that run then must not reach for it.
  gChurn = nullptr;
  EXPECT_EQ(world.faults, 0) << ::testing::PrintToString(world.faultLines);
  // No faults would mean little if hardly anything had been called, so the numbers of calls and
  // changes need a lower bound.
  EXPECT_GT(world.calls, 3000) << "the crowd kept being called";
  EXPECT_GT(world.changes, 1000);
}

TEST_F(SceneCallsTest, TheFreedRetireInTheSceneOrderWhateverOrderTheyWereDestroyedIn) {
  // Objects first, in the order they stand in the scene (a parent made after its child included), then components
  // destroyed on their own, object by object in the same order; and what the retiring destroys goes in that frame.
  struct Case {
    const char* name;
    std::vector<int> order;  // which of the six to destroy, in that order; 3 and 4 are lone components
  } cases[] = {
      {"in the scene's order", {0, 1, 2, 3, 4, 5}},
      {"backwards", {5, 4, 3, 2, 1, 0}},
      {"mixed", {3, 0, 5, 4, 2, 1}},
      {"components only", {4, 3}},
      {"a child, then its parent", {1, 2}},
  };
  for (const auto& c : cases) {
    log.clear();
    std::vector<Recorder*> made;
    std::vector<std::string> labels;  // read after the frame that frees them
    auto make = [&](const char* label, Object* parent) {
      auto* recorder = Object::Create(label, parent)->AddComponent<Recorder>();
      recorder->label = label;
      made.push_back(recorder);
      labels.emplace_back(label);
      return recorder;
    };
    make("a", nullptr);
    Recorder* child = make("b", nullptr);  // made before the parent it is moved under
    Recorder* parent = make("c", nullptr);
    child->GetObject().SetParent(&parent->GetObject());
    make("d", nullptr);
    make("e", nullptr);
    auto* taker = Object::Create("f")->AddComponent<Taker>();
    taker->label = "f";
    made.push_back(taker);
    labels.emplace_back("f");
    Recorder* victim = make("g", nullptr);
    // Destroying f destroys g as well, from inside f's OnDestroy.
    taker->other = &victim->GetObject();
    RunFrames(1);
    log.clear();
    for (int which : c.order) {
      if (which == 3 || which == 4) {
        Object::Destroy(made[static_cast<std::size_t>(which)]);
      } else {
        Object::Destroy(&made[static_cast<std::size_t>(which)]->GetObject());
      }
    }
    RunFrames(1);
    std::vector<std::string> expected;
    // Tells whether the case destroys this one itself. The child goes with its parent too, which
    // `childDies` adds: 2 alone takes 1 with it.
    auto dies = [&](int which) { return std::find(c.order.begin(), c.order.end(), which) != c.order.end(); };
    bool childDies = dies(1) || dies(2);
    // Builds the lines in the scene's order, whatever order the case used: whole objects 0, 1, 2
    // and 5 first, then the lone components 3 and 4. For {1, 2} that gives b's disable and
    // destroy, then c's.
    for (int which : {0, 1, 2, 5})
      if (dies(which) || (which == 1 && childDies)) {
        expected.push_back(labels[static_cast<std::size_t>(which)] + " disable");
        expected.push_back(labels[static_cast<std::size_t>(which)] + " destroy");
        // The victim retires right after its taker and ahead of the lone components.
        if (which == 5) {
          expected.push_back("g disable");
          expected.push_back("g destroy");
        }
      }
    for (int which : {3, 4})
      if (dies(which)) {
        expected.push_back(labels[static_cast<std::size_t>(which)] + " disable");
        expected.push_back(labels[static_cast<std::size_t>(which)] + " destroy");
      }
    std::vector<std::string> retired;
    // The frame logs steps and updates of the living too; just the lines of the retiring are
    // compared.
    for (const auto& line : log)
      if (line.ends_with(" disable") || line.ends_with(" destroy")) retired.push_back(line);
    EXPECT_EQ(retired, expected) << c.name;
    // Clears what the case left standing, such as g when f was not destroyed, so that the next one
    // starts from an empty scene.
    Scenes::UnloadAll();
    RunFrames(1);
  }
}

namespace {
struct Ticker : Component {
  // Shared by all tickers of a case, so the sum tells how many were called; the counter must
  // outlive their last Update.
  int* updates = nullptr;
  void Update() override { ++*updates; }
};
}  // namespace

TEST_F(SceneCallsTest, TheTrackListClosesUpOnlyOnceMoreThanHalfOfItIsGoneAndTheRestAreStillCalled) {
  struct Case {
    const char* name;
    int made, destroyed;
    bool closesUp;
  } cases[] = {
      {"most gone", 100, 80, true},
      {"a quarter gone", 100, 25, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenes::UnloadAll();
    RunFrames(2);
    auto emptyEntries = [] {
      // A freed component leaves a null in its place in the tracked list. Counting the nulls
      // therefore tells whether the list has closed up.
      return static_cast<std::size_t>(std::count(SceneCalls::Tracked().begin(), SceneCalls::Tracked().end(), nullptr));
    };
    // Empty entries may be left from before this case, so the check for a list that stays open
    // counts from here.
    std::size_t emptyBefore = emptyEntries();
    int updates = 0;
    std::vector<Object*> objects;
    for (int i = 0; i < c.made; ++i) {
      objects.push_back(Object::Create("ticker"));
      objects.back()->AddComponent<Ticker>()->updates = &updates;
    }
    RunFrames(1);
    for (int i = 0; i < c.destroyed; ++i) Object::Destroy(objects[static_cast<std::size_t>(i)]);
    RunFrames(1);
    // Set back after the frame that freed the tickers, so one whole frame is counted: 20 calls in
    // the first case, 75 in the second.
    updates = 0;
    RunFrames(1);
    EXPECT_EQ(updates, c.made - c.destroyed) << "every one left is called once";
    // What the list holds beyond the live: nothing once it closed up, the destroyed while it did not.
    EXPECT_EQ(emptyEntries(), c.closesUp ? 0u : emptyBefore + static_cast<std::size_t>(c.destroyed));
  }
}

namespace {
// Reads its object as it goes: the rest of the object must outlast its components.
struct LastLook : Component {
  std::string* seen = nullptr;
  // Reads the name, the tag, the children and the pose in the destructor, later than OnDestroy, so
  // each of them must still be there when the components go.
  ~LastLook() override {
    Object& object = GetObject();
    *seen = object.Name() + "/" + object.Tag() + "/" + std::to_string(object.ChildCount()) + "/" +
            std::to_string(object.Position().x);
  }
};
}  // namespace

TEST_F(SceneCallsTest, ObjectsMadeInARowLieInARowAndTheirComponentsGoFirst) {
  Object* root = Object::Create("a figure with a name longer than any kept in place");
  std::vector<Object*> parts{root};
  // Each part goes under the one before, so the root has a single child; that is the 1 in the text
  // expected at the end.
  for (int i = 0; i < 12; ++i) parts.push_back(Object::Create("part", parts.back()));
  // Every object must begin at an address that is a multiple of 64.
  for (Object* part : parts) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(part) % 64, 0u);
  std::string seen;
  root->SetTag("a tag as long as the name, so that it too lies outside the object");
  // An x of 3 appears as 3.000000, since std::to_string writes six decimals. It shows that the
  // pose too can be read while the components go.
  root->SetLocalPosition({3, 0, 0});
  root->AddComponent<LastLook>()->seen = &seen;
  Object::Destroy(root);
  RunFrames(1);
  EXPECT_EQ(seen,
            "a figure with a name longer than any kept in place/a tag as long as the name, so that it too lies "
            "outside the object/1/3.000000");
}

#include "engine/scene/scene.hpp"

#include <functional>

#include "engine/assets/data_assets.hpp"
#include "engine/scene/template.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

using namespace engine;

namespace {

std::vector<std::string>* gLog = nullptr;
std::vector<std::string>* gHookLog = nullptr;

struct Recorder : Component {
  std::string label = "r";
  Ref<Object> other;
  Ref<Recorder> partner;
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
    if (!waitStarted) {
      waitStarted = true;
      StartRoutine(Waiter());
    }
  }
  void LateUpdate() override { Say("after"); }
  void OnDisable() override { Say("disable"); }
  void OnDestroy() override { Say("destroy"); }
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
TARNMAIN_COMPONENT(Recorder);

class SceneCallsTest : public SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    gLog = &log;
  }
  void TearDown() override {
    gLog = nullptr;
    SceneTest::TearDown();
  }
  std::vector<std::string> log;
};

}  // namespace

TEST_F(SceneCallsTest, CallsComeInTheFrameOrder) {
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
  object->SetActive(false);
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"r disable", "simulate", "draw"}));
  log.clear();
  Object::Destroy(object);
  EXPECT_TRUE(log.empty());
  RunFrames(1, 0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"simulate", "draw", "r destroy"}));
  gHookLog = nullptr;
}

TEST_F(SceneCallsTest, InactiveObjectsWaitForTheirFirstActivation) {
  Object* parent = Object::Create("parent");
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
    step.make();
    EXPECT_EQ(leaf->ActiveInHierarchy(), step.leafActive) << step.change;
    EXPECT_EQ(component->IsActiveAndEnabled(), step.leafActive) << step.change;
    EXPECT_EQ(leaf->ActiveInHierarchy(), step.leafActive) << step.change << ", asked again";
  }
}

TEST_F(SceneCallsTest, RefsReadNullAfterDestructionAndAfterASceneChange) {
  folder.Write("content/scenes/next.json", R"({"objects": [{"name": "fresh"}]})");
  Object* object = Object::Create("a");
  auto* recorder = object->AddComponent<Recorder>();
  Ref<Object> objectRef(object);
  Ref<Recorder> componentRef(recorder);
  Object::Destroy(object);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);

  Object* kept = Object::Create("kept");
  Object::KeepAlive(kept);
  Ref<Object> keptRef(kept);
  Ref<Object> goneRef(Object::Create("gone"));
  auto load = Scenes::Load("next");
  EXPECT_FALSE(load->IsDone()) << "a load never completes inside its request";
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
  Object::Destroy(keptChild);  // one alone in the other scene
  RunFrames(1);
  std::vector<std::string> freed;
  for (const auto& line : log)
    if (line.ends_with(" destroy")) freed.push_back(line);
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
  expectedErrors = 1;
  auto load = Scenes::Load("nowhere");
  bool completed = false;
  load->OnCompleted([&] { completed = true; });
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
  folder.Write("content/templates/derived.json", R"({
    "include": "templates/base.json", "name": "Derived",
    "overrides": {"Arm": {"position": [2, 0, 0], "components": {"Recorder": {"label": "long arm"}}}}})");
  Object* first = Templates::Instantiate("templates/derived.json");
  Object* second = Templates::Instantiate("templates/derived.json");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Name(), "Derived");
  auto* root = first->GetComponent<Recorder>();
  EXPECT_EQ(root->other.Get(), first->Find("Arm/Hand"));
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

  Object* copy = Templates::Clone(*first);
  EXPECT_EQ(copy->GetComponent<Recorder>()->other.Get(), copy->Find("Arm/Hand"));
}

TEST_F(SceneCallsTest, BadTemplatesNameTheFileAndThePlace) {
  std::vector<std::string> errors;
  Log::SetListener([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Error) errors.emplace_back(line);
  });
  folder.Write(
      "content/templates/bad.json",
      R"({"name": "Bad", "components": [{"type": "Recorder", "fields": {"labell": "x", "other": {"object": "Arm"}}},
                                                   {"type": "Nope"}]})");
  folder.Write("content/templates/broken.json", R"({"name": )");
  Templates::Instantiate("templates/bad.json");
  EXPECT_EQ(Templates::Instantiate("templates/broken.json"), nullptr);
  EXPECT_EQ(Templates::Instantiate("../outside.json"), nullptr);
  Log::SetListener(nullptr);
  expectedErrors = static_cast<int>(errors.size());
  ASSERT_GE(errors.size(), 5u);
  auto has = [&](const std::string& part) {
    return std::any_of(errors.begin(), errors.end(), [&](auto& e) { return e.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("templates/bad.json: components[0].fields.labell: there is no field of this name"));
  EXPECT_TRUE(has("templates/bad.json: components[1]: there is no component class named Nope"));
  EXPECT_TRUE(has("templates/bad.json: components[0].fields.other: no object of this copy has the path 'Arm'"));
  EXPECT_TRUE(has("templates/broken.json: line 1"));
  EXPECT_TRUE(has("not a path inside the content folders"));

  json::Report report;
  EXPECT_FALSE(Templates::Check("templates/bad.json", report));
  EXPECT_EQ(report.Problems().size(), 3u) << report.Text();
}

TEST_F(SceneCallsTest, TransformsComposeWithScale) {
  Object* parent = Object::Create("parent");
  parent->SetLocalScale(Vec3(2));
  parent->SetPosition(Vec3(1, 0, 0));
  Object* child = Object::Create("child", parent);
  child->SetLocalPosition(Vec3(0, 0, 1));
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
  EXPECT_EQ(parent->InverseTransformPoint(Vec3(1, 0, 2)), Vec3(0, 0, 1));
  child->SetParent(nullptr);
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
  expectedErrors = 1;
  child->SetPosition(Vec3(std::nanf(""), 0, 0));
  EXPECT_EQ(child->Position(), Vec3(1, 0, 2));
}

TEST_F(SceneCallsTest, PoseVersionsGrowWithEveryMoveAndOnlyThen) {
  Object* parent = Object::Create("parent");
  Object* child = Object::Create("child", parent);
  std::uint64_t own = child->PoseVersion(), all = Object::GlobalPoseVersion();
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
}

TEST_F(SceneCallsTest, AChainPosedFromTheRootPlacesEveryBoneAndMovesEachVersionReadSince) {
  // A skeleton's bones are posed root first, each move before anything reads a pose: every bone must still end
  // where its chain puts it, and a bone read since must show a new version at the next move above it.
  std::vector<Object*> bones{Object::Create("root")};
  for (int i = 1; i < 6; ++i) bones.push_back(Object::Create("bone", bones.back()));
  for (auto* bone : bones) bone->SetLocalPosition(Vec3(0, 1, 0));
  EXPECT_EQ(bones.back()->Position(), Vec3(0, 6, 0));
  std::uint64_t tip = bones.back()->PoseVersion(), middle = bones[3]->PoseVersion();
  const Quat turn = Euler(0, 0, 30);
  for (auto* bone : bones) bone->SetLocalRotation(turn);
  EXPECT_GT(bones.back()->PoseVersion(), tip);
  EXPECT_GT(bones[3]->PoseVersion(), middle);
  Vec3 expected(0, 1, 0);
  Quat above = turn;
  for (int i = 1; i < 6; ++i) {
    expected += above * Vec3(0, 1, 0);
    above = above * turn;
    EXPECT_NEAR(glm::length(bones[i]->Position() - expected), 0, 1e-4f) << "bone " << i;
  }
  tip = bones.back()->PoseVersion();
  bones[0]->SetPosition(Vec3(10, 1, 0));
  EXPECT_GT(bones.back()->PoseVersion(), tip) << "the tip was read since; the root's move reaches it again";
  EXPECT_NEAR(glm::length(bones.back()->Position() - (expected + Vec3(10, 0, 0))), 0, 1e-4f);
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

namespace {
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
  expectedErrors = static_cast<int>(errors.size());
  EXPECT_EQ(errors.size(), 3u);
}

// The small scene components: the blend-shape pulse, the groups that callers switch, and the step trigger.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/motion/scenery/render_mesh_shape.hpp"
#include "game/motion/scenery/segment_changer.hpp"
#include "game/motion/scenery/step_collision.hpp"
#include "game/motion/skin_component.hpp"
#include "tests/game/support/game_fixture.hpp"

using engine::Object;

namespace {

class SceneryTest : public GameTest {};

TEST_F(SceneryTest, PulsesStartAfterPausesThatAlternateByASecond) {
  auto* shape = Object::Create("face")->AddComponent<RenderMeshShape>();
  std::vector<int> starts;
  bool pulsing = false;
  for (int frame = 0; frame < 800; ++frame) {
    RunFrames(1);
    const bool now = shape->reversedTime > 0;
    if (now && !pulsing) starts.push_back(frame);
    pulsing = now;
  }
  ASSERT_GE(starts.size(), 3u);
  // Frames of 0.02 s: the first pause ends after 2.653 s, the next after a pulse and 3.653 s, then 2.653 s again.
  EXPECT_NEAR(starts[0] * 0.02f, 2.653f, 0.03f);
  EXPECT_NEAR((starts[1] - starts[0]) * 0.02f, 0.18f + 3.653f, 0.05f);
  EXPECT_NEAR((starts[2] - starts[1]) * 0.02f, 0.18f + 2.653f, 0.05f);
}

TEST_F(SceneryTest, TheLocalPlayerEnteringACallerShowsThenHidesItsGroups) {
  std::vector<Object*> groups;
  for (const char* name : {"hall", "cellar", "tower"}) groups.push_back(Object::Create(name));
  auto* caller = Object::Create("door")->AddComponent<SegmentCaller>();
  caller->wantedSegmentIndex = {0, 1};
  caller->disableSegmentIndex = {1, 2, 9};
  auto* changer = Object::Create("changer")->AddComponent<SegmentChanger>();
  changer->callers = {engine::Ref<SegmentCaller>(caller)};
  for (auto* group : groups) changer->parentDisableGroup.emplace_back(group);
  changer->SubscribeAll();
  groups[0]->SetActive(false);

  auto* stranger = Object::Create("stranger");
  stranger->AddComponent<HumanoidWrapper>()->OwnerGUID = "someone else";
  auto* strangerBox = stranger->AddComponent<engine::BoxCollider>();
  caller->OnTriggerEnter(*strangerBox);
  EXPECT_FALSE(groups[0]->ActiveSelf()) << "another character changes nothing";

  auto* player = Object::Create("player");
  player->AddComponent<HumanoidWrapper>()->OwnerGUID = PlayerEntity::MainCharacterGUID();
  caller->OnTriggerEnter(*player->AddComponent<engine::BoxCollider>());
  EXPECT_TRUE(groups[0]->ActiveSelf());
  EXPECT_FALSE(groups[1]->ActiveSelf()) << "a group in both lists ends hidden";
  EXPECT_FALSE(groups[2]->ActiveSelf());
  changer->ClearCaller();
  groups[2]->SetActive(true);
  caller->OnTriggerEnter(*player->GetComponent<engine::BoxCollider>());
  EXPECT_TRUE(groups[2]->ActiveSelf()) << "a caller with no changer does nothing";
}

TEST_F(SceneryTest, AStepOnATaggedSurfaceSpawnsItsSoundOnceUntilSomethingLeaves) {
  folder.Write("content/templates/step.json", R"({"name": "Step", "components": [{"type": "EffectObject",
      "fields": {"ID": 0, "lifeTime": 0.5}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  app->subjectEntityStorage->ObjectPathes = {"templates/step.json"};
  EntityObjectsSystem::Current()->Init();
  auto* templateObject = Object::Create("step template");
  auto* stepTemplate = templateObject->AddComponent<EffectObject>();
  stepTemplate->ID = 0;
  auto* foot = Object::Create("foot");
  foot->SetPosition({1, 0, 2});
  auto* step = foot->AddComponent<StepCollision>();
  step->stepVieha.Reset(stepTemplate);
  auto surface = [](const char* tag) {
    auto* ground = Object::Create(tag);
    ground->SetTag(tag);
    return ground->AddComponent<engine::BoxCollider>();
  };
  auto spawned = [] {
    int count = 0;
    for (auto* effect : engine::Scenes::FindAll<EffectObject>(false))
      count += effect->ID == 0 && effect->enableSoundKey != "";
    return count;
  };
  auto* untagged = surface("Untagged");
  auto* grass = surface("grass");
  step->OnTriggerEnter(*untagged);
  step->OnTriggerEnter(*grass);
  EXPECT_EQ(spawned(), 0) << "disarmed by the untagged touch";
  step->OnTriggerExit(*untagged);
  step->OnTriggerEnter(*grass);
  step->OnTriggerEnter(*surface("stone"));
  ASSERT_EQ(spawned(), 1);
  for (auto* effect : engine::Scenes::FindAll<EffectObject>(false))
    if (effect->enableSoundKey != "") {
      EXPECT_EQ(effect->enableSoundKey, "grass");
      EXPECT_EQ(effect->GetObject().Position(), engine::Vec3(1, 0, 2));
    }
}

}  // namespace

namespace {

class LookTest : public GameTest {};

TEST_F(LookTest, ABlendShapeIndexNoFaceHasIsReadWithoutIt) {
  auto record = std::make_shared<CharacterWrapperData>();
  SkinComponent look(record);
  struct Case {
    int index;
    std::size_t wantSize;
  };
  for (Case c : {Case{3, 4}, Case{-1, 4}, Case{SkinComponent::kMaxBlendShapes, 4}, Case{2000000000, 4},
                 Case{SkinComponent::kMaxBlendShapes - 1, SkinComponent::kMaxBlendShapes}}) {
    look.SetBlendShape(c.index, 40);
    EXPECT_EQ(record->BlendShapes.size(), c.wantSize) << c.index;
  }
  EXPECT_FLOAT_EQ(record->BlendShapes[3], 40);
}

}  // namespace

namespace {

class FootstepTest : public GameTest {};

TEST_F(FootstepTest, StepsCycleThroughTheThreeVariantsOfTheGroundsArticle) {
  folder.Write("content/templates/step.json", R"({"name": "Step", "components": [{"type": "EffectObject",
      "fields": {"ID": 0, "lifeTime": 5}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  app->subjectEntityStorage->ObjectPathes = {"templates/step.json"};
  EntityObjectsSystem::Current()->Init();
  auto* body = Object::Create("body")->AddComponent<HumanoidWrapper>();
  body->stepVieha = 0;
  body->ArticleSoundFootSfx = "grass_";
  std::vector<std::string> sounds;
  std::set<EffectObject*> seen;
  for (int step = 0; step < 5; ++step) {
    body->StepVSfx(engine::Vec3(0));
    for (auto* effect : engine::Scenes::FindAll<EffectObject>(false))
      if (seen.insert(effect).second) sounds.push_back(effect->enableSoundKey);
  }
  EXPECT_EQ(sounds, (std::vector<std::string>{"foot_step_grass_0", "foot_step_grass_1", "foot_step_grass_2",
                                              "foot_step_grass_1", "foot_step_grass_2"}));
}

}  // namespace

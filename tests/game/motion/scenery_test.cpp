// The small scene components: the blend-shape pulse, the groups that callers switch, and the step trigger.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/physics/collider.hpp"
#include "engine/scene/object.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/appearance/hair_storage.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/appearance/body_pieces.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/motion/scenery/render_mesh_shape.hpp"
#include "game/motion/scenery/segment_changer.hpp"
#include "game/motion/scenery/step_collision.hpp"
#include "game/motion/skin_component.hpp"
#include "tests/game/support/game_fixture.hpp"

using engine::Object;

namespace {

class SceneryTest : public GameTest {};

// Runs 16 s of frames. The starts are due at about 2.65, 6.5 and 9.3 s, so the three that the
// checks need fit in with room to spare.
TEST_F(SceneryTest, PulsesStartAfterPausesThatAlternateByASecond) {
  auto* shape = Object::Create("face")->AddComponent<RenderMeshShape>();
  std::vector<int> starts;
  bool pulsing = false;
  for (int frame = 0; frame < 800; ++frame) {
    RunFrames(1);
    const bool now = shape->reversedTime > 0;
    // Only the change from rest to pulse counts, so a pulse that spans several frames is noted
    // once, at its first.
    if (now && !pulsing) starts.push_back(frame);
    pulsing = now;
  }
  ASSERT_GE(starts.size(), 3u);
  // Frames of 0.02 s: the first pause ends after 2.653 s, the next after a pulse and 3.653 s, then 2.653 s again.
  EXPECT_NEAR(starts[0] * 0.02f, 2.653f, 0.03f);
  // From one start to the next there is a whole pulse of 0.18 s and then the pause.
  EXPECT_NEAR((starts[1] - starts[0]) * 0.02f, 0.18f + 3.653f, 0.05f);
  EXPECT_NEAR((starts[2] - starts[1]) * 0.02f, 0.18f + 2.653f, 0.05f);
}

TEST_F(SceneryTest, TheLocalPlayerEnteringACallerShowsThenHidesItsGroups) {
  std::vector<Object*> groups;
  for (const char* name : {"hall", "cellar", "tower"}) groups.push_back(Object::Create(name));
  auto* caller = Object::Create("door")->AddComponent<SegmentCaller>();
  caller->wantedSegmentIndex = {0, 1};
  // Index 1 is in both lists and gets shown, then hidden. Index 9 lies beyond the three groups and
  // has to be passed over without harm to the others.
  caller->disableSegmentIndex = {1, 2, 9};
  auto* changer = Object::Create("changer")->AddComponent<SegmentChanger>();
  changer->callers = {engine::Ref<SegmentCaller>(caller)};
  for (auto* group : groups) changer->parentDisableGroup.emplace_back(group);
  // Comes after the callers and groups are filled in, as it connects the changer to the callers it
  // finds in its list.
  changer->SubscribeAll();
  // The hall starts hidden and the other two shown, so each change made by the caller can be seen.
  groups[0]->SetActive(false);

  auto* stranger = Object::Create("stranger");
  stranger->AddComponent<HumanoidWrapper>()->OwnerGUID = "someone else";
  auto* strangerBox = stranger->AddComponent<engine::BoxCollider>();
  caller->OnTriggerEnter(*strangerBox);
  EXPECT_FALSE(groups[0]->ActiveSelf()) << "another character changes nothing";

  auto* player = Object::Create("player");
  // The owner's GUID is what tells the local player from the stranger; both carry the same
  // components.
  player->AddComponent<HumanoidWrapper>()->OwnerGUID = PlayerEntity::MainCharacterGUID();
  caller->OnTriggerEnter(*player->AddComponent<engine::BoxCollider>());
  EXPECT_TRUE(groups[0]->ActiveSelf());
  EXPECT_FALSE(groups[1]->ActiveSelf()) << "a group in both lists ends hidden";
  EXPECT_FALSE(groups[2]->ActiveSelf());
  changer->ClearCaller();
  // The tower was hidden by the first entry. It is shown again so that a caller still connected
  // would be caught hiding it.
  groups[2]->SetActive(true);
  caller->OnTriggerEnter(*player->GetComponent<engine::BoxCollider>());
  EXPECT_TRUE(groups[2]->ActiveSelf()) << "a caller with no changer does nothing";
}

// Any touch disarms the step, even one on an untagged surface that makes no sound, and an exit
// arms it again. So the first grass is silent, the second sounds, and the stone is silent because
// nothing has left since.
TEST_F(SceneryTest, AStepOnATaggedSurfaceSpawnsItsSoundOnceUntilSomethingLeaves) {
  folder.Write("content/templates/step.json", R"({"name": "Step", "components": [{"type": "EffectObject",
      "fields": {"ID": 0, "lifeTime": 0.5}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  app->subjectEntityStorage->ObjectPathes = {"templates/step.json"};
  // The template file and the storage's path list have to be in place before Init, which sets up
  // the pool from them.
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
    // The step template in the scene is an EffectObject with ID 0 as well, so the ID alone would
    // count it; the sound key sets the spawned effects apart.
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
      // The effect appears where the foot is, not at the origin or at the surface's object.
      EXPECT_EQ(effect->GetObject().Position(), engine::Vec3(1, 0, 2));
    }
}

}  // namespace

namespace {

// Builds a pool small enough that each kind of piece has a single template, so giving one back and
// taking the next goes through the same pooled pieces.
class LookTest : public GameTest {
 protected:
  /// A pool of one body (id 0), one hair (id 1) and a helmet that hides the hair (id 2); two hair styles of it.
  void SetUpPieces() {
    folder.Write("content/templates/body.json",
                 R"({"name": "Body", "components": [{"type": "HumanoidWrapper", "fields": {"ID": 0}}]})");
    folder.Write("content/templates/hair.json",
                 R"({"name": "Hair", "components": [{"type": "CharacterHairObject", "fields": {"ID": 1}}]})");
    folder.Write("content/templates/helmet.json", R"({"name": "Helmet", "components": [{"type": "SkinWearObject",
        "fields": {"ID": 2, "slotIndex": 2, "CustomMark": true}}]})");
    app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
    app->subjectEntityStorage->ObjectPathes = {"templates/body.json", "templates/hair.json", "templates/helmet.json"};
    app->characterViewData = std::make_shared<CharacterViewDataStorage>();
    // Both entries lead to the one body, template 0.
    app->characterViewData->Characters = {0, 0};
    app->hrStorage = std::make_shared<HairStorage>();
    for (int style = 0; style < 2; ++style) {
      auto hair = std::make_shared<MetaHair>(style, 0);
      // Both styles use template 1, so a change of style gives back and takes a piece of the same
      // kind.
      hair->TemplateID = 1;
      app->hrStorage->Hairs.push_back(hair);
    }
    EntityObjectsSystem::Current()->Init();
  }
  // A missing piece counts as not shown, just like one whose object is inactive.
  static bool Shown(const engine::Ref<CharacterHairObject>& hair) { return hair && hair->SceneObject().ActiveSelf(); }
};

TEST_F(LookTest, HairComesBackShownFromThePoolUnlessAMarkedHelmetHidesIt) {
  SetUpPieces();
  SkinComponent look(std::make_shared<CharacterWrapperData>());
  ASSERT_TRUE(look.currentHr);
  EXPECT_TRUE(Shown(look.currentHr));
  // Switching styles gives the piece back and takes the parked one again: it must not come back hidden.
  for (int style : {1, 0, 1}) {
    look.SetHair(style);
    EXPECT_TRUE(Shown(look.currentHr)) << style;
  }
  look.SetWear(2);
  EXPECT_FALSE(Shown(look.currentHr)) << "a marked helmet hides the hair";
  // The new style brings in a piece from the pool, which is normally shown on its way out, so the
  // helmet's rule has to be applied again.
  look.SetHair(0);
  EXPECT_FALSE(Shown(look.currentHr)) << "a new style stays hidden under it";
  look.UnEquipWear(2);
  EXPECT_TRUE(Shown(look.currentHr)) << "taking the helmet off shows it";
}

// The constructor mends the indices and writes the result back into the record it was given: style
// 99 of two becomes 0, and special 40 becomes -1, which leaves that element unset.
TEST_F(LookTest, AStoredOrSentLookWithIndicesNoCatalogHasFallsBackToWhatExists) {
  SetUpPieces();
  auto record = std::make_shared<CharacterWrapperData>();
  record->Gender = 7;
  record->HrID = 99;
  record->FirstSpecial_ID = 40;
  record->SecondSpecial_ID = -5;
  SkinComponent look(record);
  EXPECT_EQ(look.gender, 0);
  ASSERT_NE(look.GetWrapper(), nullptr) << "the first body stands in for an unknown gender";
  EXPECT_TRUE(Shown(look.currentHr));
  EXPECT_EQ(record->HrID, 0) << "an unknown style falls back to the first";
  EXPECT_EQ(record->FirstSpecial_ID, -1);
  EXPECT_FALSE(look.firstSpecialHeadElement);
  // The first call has to drop the references it gives back; otherwise the second would hand the
  // same pieces to the pool again.
  look.ReturnUnusedPool();
  look.ReturnUnusedPool();
  EXPECT_EQ(look.GetWrapper(), nullptr) << "giving back twice gives back nothing the second time";
}

// The list grows to the index plus one, and the rows share one record, so their order matters.
// Index 3 makes it 4 long; -1, the maximum itself and two billion are refused and leave it at 4;
// the last allowed index brings it to kMaxBlendShapes.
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
  // The value set by the first row is still there after the refused indices and the growth to full
  // length.
  EXPECT_FLOAT_EQ(record->BlendShapes[3], 40);
}

}  // namespace

namespace {

class FootstepTest : public GameTest {};

TEST_F(FootstepTest, StepsCycleThroughTheThreeVariantsOfTheGroundsArticle) {
  // No frame runs in this test, so the effects do not age and each step's effect stays in the
  // scene beside the earlier ones.
  folder.Write("content/templates/step.json", R"({"name": "Step", "components": [{"type": "EffectObject",
      "fields": {"ID": 0, "lifeTime": 5}}]})");
  app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
  app->subjectEntityStorage->ObjectPathes = {"templates/step.json"};
  EntityObjectsSystem::Current()->Init();
  auto* body = Object::Create("body")->AddComponent<HumanoidWrapper>();
  // The number is the ID of the effect template written above.
  body->stepVieha = 0;
  body->ArticleSoundFootSfx = "grass_";
  std::vector<std::string> sounds;
  // Remembers the effects already noted, so each pass adds only the one its step has spawned, and
  // the sounds end up in step order.
  std::set<EffectObject*> seen;
  for (int step = 0; step < 5; ++step) {
    body->StepVSfx(engine::Vec3(0));
    for (auto* effect : engine::Scenes::FindAll<EffectObject>(false))
      if (seen.insert(effect).second) sounds.push_back(effect->enableSoundKey);
  }
  // The article goes between the fixed prefix and the variant's number. Variant 0 is heard only on
  // the first step; after that 1 and 2 take turns.
  EXPECT_EQ(sounds, (std::vector<std::string>{"foot_step_grass_0", "foot_step_grass_1", "foot_step_grass_2",
                                              "foot_step_grass_1", "foot_step_grass_2"}));
}

}  // namespace

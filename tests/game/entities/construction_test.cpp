// A siege gate built from a definition and a pooled body: its waiting time, its health and its fall.
#include <gtest/gtest.h>

#include "engine/physics/physics.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/construction_entity.hpp"
#include "game/entities/effect_object.hpp"
#include "game/motion/skin_component.hpp"
#include "game/world/interactive/interactive_construction.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

// Turns seconds into frame counts for RunFrames: 3 * 50 - 2 is 148 frames, just short of three
// seconds.
constexpr int kStepsPerSecond = 50;

class GateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Physics::Install();
    folder.Write("content/templates/gate.json", R"({"name": "Gate", "layer": 2,
      "components": [{"type": "InteractiveConstruction", "fields": {"ID": 0, "bloodDamage": [1],
        "LockCollider": {"object": "lock", "component": "BoxCollider"},
        "lockTargets": [{"object": "lock"}, {"object": "top"}]}}],
      "children": [{"name": "lock", "components": [{"type": "BoxCollider"}]}, {"name": "top"}]})");
    folder.Write("content/templates/blood.json", R"({"name": "Blood", "components": [{"type": "EffectObject",
      "fields": {"ID": 1, "lifeTime": 0.5}}]})");
    app->subjectEntityStorage = std::make_shared<SubjectEntityStorage>();
    // Positions in this list match the ID fields of the templates: the gate is 0, as in data->ID,
    // and the blood is 1, the number that bloodDamage names. Reordering the paths breaks that
    // link.
    app->subjectEntityStorage->ObjectPathes = {"templates/gate.json", "templates/blood.json"};
    EntityObjectsSystem::Current()->Init();
    auto data = std::make_shared<NPCData>();
    data->Key = "northGate";
    data->ID = 0;
    AIParam scheme;
    scheme.Hp = 100;
    scheme.Stamina = 40;
    // The first two numbers end up as the gate's Defence and the third as its balance maximum, so
    // {12, 7, 300} gives {12, 7} and 300.
    scheme.Defence = {12, 7, 300};
    data->AiParamScheme = {scheme};
    gate = EntityManager::Current()->CreateControlledEntities<ConstructionEntity>("northGate");
    gate->InfoComponent->GUID = "northGate";
    gate->SetData(data);
  }

  float Health() const { return gate->StatComponent->BaseTickElements[StatComponent::kHealth]->Current; }

  ConstructionEntity* gate = nullptr;
};

TEST_F(GateTest, TheGateTakesItsValuesFromTheFirstSchemeAndWaitsBeforeItCanBeHurt) {
  auto& values = gate->StatComponent->BaseTickElements;
  EXPECT_EQ(values[StatComponent::kHealth]->Max, 100);
  // The scheme sets no mana, so 500 does not come from the test data.
  EXPECT_EQ(values[StatComponent::kMana]->Max, 500);
  EXPECT_EQ(values[StatComponent::kStamina]->Max, 40);
  EXPECT_EQ(values[StatComponent::kBalance]->Max, 300);
  EXPECT_EQ(gate->StatComponent->Defence, (std::array<int, 2>{12, 7}));
  ASSERT_TRUE(gate->construction);
  EXPECT_EQ(gate->construction->OwnerGUID, "northGate");
  EXPECT_TRUE(gate->InfoComponent->Local);
  ASSERT_NE(gate->GetLockCollider(), nullptr);
  EXPECT_EQ(gate->GetLockCollider()->Name(), "lock");

  gate->GettedDamage("hero", 30, 0, engine::Vec3(0), false);
  // One hit lands at frame 0 and the next at frame 148, both inside the 150 frames of waiting. The
  // three frames that follow make 151, which is past it.
  RunFrames(3 * kStepsPerSecond - 2);
  gate->GettedDamage("hero", 30, 0, engine::Vec3(0), false);
  EXPECT_EQ(Health(), 100) << "hits during the first 3 s change nothing";
  RunFrames(3);
  // The full 30 comes off despite a Defence of {12, 7}, and neither the 90 nor the true flag adds
  // to it. The hit for 0 then changes nothing: 100 - 30 - 0 = 70.
  gate->GettedDamage("hero", 30, 90, engine::Vec3(0), true);
  gate->GettedDamage("hero", 0, 0, engine::Vec3(0), false);
  EXPECT_EQ(Health(), 70);
}

TEST_F(GateTest, HealthOfOneOrLessFellsTheGateAndTakesItsLockPointsAway) {
  struct Case {
    int damage;
    bool falls;
  };
  RunFrames(3 * kStepsPerSecond + 1);
  int fallen = 0;
  gate->Destroyed = [&fallen] { ++fallen; };
  // Both cases hit the same gate, so their order matters: 100 - 98 leaves 2 and it stands, then 2
  // - 1 leaves 1 and it falls.
  for (Case c : {Case{98, false}, Case{1, true}}) {
    gate->GettedDamage("hero", c.damage, 0, engine::Vec3(0, 1, 2), false);
    EXPECT_EQ(gate->disabled, c.falls) << c.damage;
  }
  EXPECT_EQ(fallen, 1);
  EXPECT_EQ(Health(), 1);
  EXPECT_FALSE(gate->dead) << "a fallen gate stays registered";
  for (auto& target : gate->construction->lockTargets) EXPECT_FALSE(target->ActiveSelf()) << target->Name();
  // Health must stay at 1 through both calls; a counted hit of 50 would take it below zero.
  gate->ForceDead();
  gate->GettedDamage("hero", 50, 0, engine::Vec3(0), false);
  EXPECT_EQ(Health(), 1) << "a fallen gate ignores further hits";
}

TEST_F(GateTest, AHitAtAPointSpillsBloodThereAndNoneWithoutOne) {
  RunFrames(3 * kStepsPerSecond + 1);
  // A zero vector means that the hit has no point: it costs health but makes no effect object. The
  // 90 checked below proves that this hit counted, since 100 - 5 - 5 = 90.
  gate->GettedDamage("hero", 5, 0, engine::Vec3(0), false);
  EXPECT_EQ(engine::Scenes::FindFirst<EffectObject>(true), nullptr);
  gate->GettedDamage("hero", 5, 0, engine::Vec3(1, 2, 3), false);
  EXPECT_EQ(Health(), 90);
  auto* blood = engine::Scenes::FindFirst<EffectObject>(false);
  ASSERT_NE(blood, nullptr);
  EXPECT_EQ(blood->GetObject().Position(), engine::Vec3(1, 2, 3));
}

}  // namespace

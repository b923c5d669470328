// The authored effect and gate templates, taken from the pool as the game takes them: each is the kind its users
// expect, with the parts its behaviour reads.
#include <gtest/gtest.h>

#include "engine/assets/content.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/object.hpp"
#include "game/data/pool/subject_entity_storage.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/area_repetable_hit.hpp"
#include "game/entities/arm_box_behaviour.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/nuke_behaviour.hpp"
#include "game/motion/appearance/humanoid_wrapper.hpp"
#include "game/world/interactive/interactive_construction.hpp"
#include "tests/game/support/game_fixture.hpp"

namespace {

// Reads the real entity list and templates instead of ones written by the test, so a wrong kind, a
// lost part or a changed id in the authored content fails here.
class AuthoredEffects : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Content::SetFolders(TARNMAIN_CONTENT_DIR, TARNMAIN_GENERATED_DIR);
    engine::Physics::Install();
    auto storage = std::make_shared<SubjectEntityStorage>();
    // A failed read ends SetUp at this line, so the pool is not built from a storage that was only
    // partly filled.
    ASSERT_NO_FATAL_FAILURE(ReadContentAsset(*storage, "data/subject_entities.json"));
    app->subjectEntityStorage = storage;
    EntityObjectsSystem::Current()->Init();
  }

  template <class T>
  T* Take(int id) {
    // The cast gives null for an object of another kind. That is reported without ending the test,
    // so callers assert the pointer before they use it.
    auto* made = dynamic_cast<T*>(EntityObjectsSystem::Current()->Pop(id));
    EXPECT_NE(made, nullptr) << "pool id " << id;
    if (made) {
      EXPECT_EQ(made->ID, id);
    }
    return made;
  }
};

TEST_F(AuthoredEffects, TheArrowWaitsInTheHandAndFliesOnceShot) {
  auto* arrow = Take<NukeBehaviour>(66);
  ASSERT_TRUE(arrow && arrow->nukeCollider && arrow->audioSource);
  arrow->MASTER_BEHAVIOUR = true;
  arrow->Enable();
  arrow->SetPosition(engine::Vec3(0));
  RunFrames(5);
  EXPECT_EQ(arrow->GetObject().Position(), engine::Vec3(0));
  // Until now the arrow was enabled but still held, and five frames left it at the origin.
  // Unparent_all is what lets it go; the 50 frames after it are one second at 0.02 each, so it
  // covers about 30 along z.
  arrow->Enable();
  arrow->Unparent_all();
  RunFrames(50);
  EXPECT_NEAR(arrow->GetObject().Position().z, 30, 1) << "twice its speed, held and shot";
}

TEST_F(AuthoredEffects, TheAreaTheHandBoxTheMarkersAndTheBloodAreWhatTheirUsersTake) {
  auto* ring = Take<AreaRepetableHit>(68);
  ASSERT_TRUE(ring && ring->nukeCollider);
  EXPECT_GT(ring->lifeTime, ring->startDELAY + ring->pingTime) << "its life must outlast its pinging";
  auto* blaze = Take<ArmBoxBehaviour>(69);
  ASSERT_TRUE(blaze && blaze->HitboxCollider && blaze->trail);
  // The value is a mask, not a layer number: bit 16 selects layer 16, the same layer the gate's
  // struck collider is on.
  EXPECT_EQ(blaze->hitBoxLayer, 1 << 16) << "sweeps must see the hit boxes";
  for (int id : {5, 6, 7}) {
    auto* marker = Take<EffectObject>(id);
    ASSERT_TRUE(marker);
    EXPECT_TRUE(marker->OnHead);
  }
  for (int id : {8, 9, 64, 65, 70}) {
    auto* effect = Take<EffectObject>(id);
    ASSERT_TRUE(effect && effect->audioSource && effect->pSystem) << id;
  }
  auto* body = Take<HumanoidWrapper>(0);
  ASSERT_TRUE(body);
  // These two ids are also in the list taken as effects above, so the blood a body asks for is
  // known to exist with its sound and particles.
  EXPECT_EQ(body->bloodDamage, (std::vector<std::int32_t>{64, 65}));
}

TEST_F(AuthoredEffects, TheGateHasAPlaceToLockOntoAndPlanksToStrike) {
  auto* gate = Take<InteractiveConstruction>(71);
  ASSERT_TRUE(gate && gate->LockCollider && gate->Animator);
  ASSERT_EQ(gate->lockTargets.size(), 2u) << "its lock-on point and its planks go when it falls";
  EXPECT_EQ(gate->lockTargets[0].Get(), &gate->LockCollider->GetObject());
  ASSERT_EQ(gate->HitCollisions.size(), 1u);
  EXPECT_EQ(gate->HitCollisions[0]->GetObject().Layer(), 16);
}

// A stun, silence or slow takes its power from the definition's first value; the authored ones are meant to hold on
// a body without resistance, as the resistance roll reads it.
TEST(AuthoredSpells, EveryControlEffectTakesHoldOfABodyWithoutResistance) {
  engine::Content::SetFolders(TARNMAIN_CONTENT_DIR, TARNMAIN_GENERATED_DIR);
  SpellsStorage spells;
  ASSERT_NO_FATAL_FAILURE(ReadContentAsset(spells, "data/spells.json"));
  // Counts the checked effects, because loops that matched nothing would otherwise pass without
  // testing anything.
  int found = 0;
  for (const auto& spell : spells.Spells)
    for (const auto& level : spell->metaSpellLevel)
      for (const auto& define : level.SpellDefine)
        for (int type : define.tNumeric) {
          if (type < StatusComponent::kStun || type > StatusComponent::kSlow) continue;
          ++found;
          ASSERT_FALSE(define.iNumeric.empty());
          // With this formula a power of 90 gives 99 and fails, while 91 gives 100.1 and passes,
          // so 91 is the lowest whole power an authored control effect may have.
          float threshold = 110 * static_cast<float>(define.iNumeric[0]) * 0.01f;
          EXPECT_GE(threshold, 100.0f) << spell->Name << ": effect " << type << " with power " << define.iNumeric[0];
        }
  EXPECT_GT(found, 0);
}

}  // namespace

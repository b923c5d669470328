/*
 * Checks the entity registry: creating entities under a GUID, looking them up, stepping them,
 * tearing them down and clearing the whole registry, as well as pairing online streams with
 * entities and mirroring a worn shield into the info record. The tests share the registry that the
 * fixture takes from EntityManager::Current() and mostly fill it with Recorder entities, which log
 * the calls they receive. Most checks call the registry directly and read its public lists back;
 * frames are run where the result depends on the registry's own update pass.
 */
#include <regex>

#include "engine/core/text.hpp"
#include "engine/scene/object.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/pool/subject_entity.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/online/stream_component.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "tests/game/app/registry_fixture.hpp"

namespace {

TEST_F(RegistryTest, AGuidIsRegisteredOnceAndNeverAsAnotherKind) {
  auto& first = Register("a");
  EXPECT_EQ(registry->CreateControlledEntities<Recorder>("a"), &first);
  EXPECT_EQ(registry->CreateControlledEntities<CharacterEntity>("a"), &first) << "a base kind finds it too";
  // The existing entity is a Recorder and not a MainCharacterEntity, so the request gives null; it
  // neither replaces the entity nor adds a second one under the same GUID.
  EXPECT_EQ(registry->CreateControlledEntities<MainCharacterEntity>("a"), nullptr);
  EXPECT_EQ(
      registry->CreateControlledEntities<MainCharacterEntity>("a", std::make_shared<CharacterWrapperData>(), true),
      nullptr);
  EXPECT_TRUE(first.calls.empty()) << "a look sent for another kind reaches nothing";
  registry->CreateControlledEntities<Recorder>("a", std::make_shared<CharacterWrapperData>(), false);
  EXPECT_EQ(first.calls, std::vector<std::string>{"look"}) << "the look is applied again to the entity that exists";
  EXPECT_EQ(registry->controlledEntities.size(), 1u);
  EXPECT_EQ(registry->CharacterEntities().size(), 1u);
  // One entity accounts for four ticker entries. Five further requests for the same GUID came
  // before this line, and a second registration by one of them would raise the count.
  EXPECT_EQ(registry->regenTicker.Count(), 4u);
}

TEST_F(RegistryTest, AGuidThatIsNotRegisteredIsNeverAnError) {
  // The empty GUID is treated like an unknown one: queries answer with neutral values, such as the
  // origin or a null pointer, and commands have no effect.
  for (const char* guid : {"", "nobody"}) {
    EXPECT_FALSE(registry->ENTITY_EXIST(guid));
    EXPECT_EQ(registry->GetCharacterEntityPosition(guid), engine::Vec3(0));
    EXPECT_TRUE(registry->Local(guid));
    EXPECT_EQ(registry->GetSkinComponent(guid), nullptr);
    EXPECT_EQ(registry->SetWear(guid, 1, 0, false), nullptr);
    EXPECT_EQ(registry->GetDefence(guid), (std::array<int, 2>{0, 0}));
    registry->SetDamage(guid, "x", 10, 1, engine::Vec3(0), false);
    registry->LockTarget(guid, "noTm");
    registry->RemoveControlledEntity(guid);
  }
  // SetWear, SetDamage and the other calls must not create an entry for the GUID as a side effect.
  EXPECT_TRUE(registry->controlledEntities.empty());
}

TEST_F(RegistryTest, NpcGuidsAreTheKeyTheKeyWithANumberOrTheKeyWithBoss) {
  auto* boss = registry->CreateMob("Wolf", engine::Vec3(0), engine::Vec3(0));
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->InfoComponent->GUID, "Wolfboss");
  EXPECT_EQ(boss->InfoComponent->Team, 1);
  // With these flags the key is used unchanged as the GUID and the result has no working brain, so
  // it is requested as a ControllableCharacter. The similar request for an AIEntity further down
  // gives null.
  auto* body = registry->CreateNPC<ControllableCharacter>("Wolf", 2, false, false, engine::Vec3(0), engine::Vec3(0),
                                                          false, false);
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->InfoComponent->GUID, "Wolf");
  EXPECT_TRUE(body->InfoComponent->Local);
  EXPECT_TRUE(body->brainDead);
  auto* many = registry->CreateNPC<AIEntity>("Wolf", 1, true, true, engine::Vec3(0), engine::Vec3(0), true, false);
  ASSERT_NE(many, nullptr);
  std::smatch number;
  // The pattern admits a minus sign, so a negative draw would still be parsed and then judged by
  // the range check below, where the low bound is included and the high bound is not.
  ASSERT_TRUE(std::regex_match(many->InfoComponent->GUID, number, std::regex("Wolf(-?[0-9]+)")))
      << many->InfoComponent->GUID;
  int drawn = *engine::text::ToInt(number[1].str());
  EXPECT_GE(drawn, EntityManager::kMultyLow);
  EXPECT_LT(drawn, EntityManager::kMultyHigh);
  EXPECT_EQ(registry->CreateNPC<AIEntity>("Wolf", 1, false, false, engine::Vec3(0), engine::Vec3(0), false, false),
            nullptr)
      << "a body without a brain is no mob";
  // The fixture's catalog holds only Wolf, so looking up Bear reports an error, which is declared
  // here as expected.
  expectedErrors = 1;
  EXPECT_EQ(registry->CreateMob("Bear", engine::Vec3(0), engine::Vec3(0)), nullptr) << "a key the catalog lacks";
}

TEST_F(RegistryTest, StreamsWaitForTheirEntityAndALivingOneIsKeptFirst) {
  auto stream = [](const char* name) { return engine::Object::Create(name)->AddComponent<StreamComponent>(); };
  auto* first = stream("first");
  auto* second = stream("second");
  // A stream that comes before its entity waits in queueStreamers under the GUID. A later stream
  // does not displace it while it lives, but takes the place once the first one's object is
  // destroyed.
  registry->SetStreamComponentForCharacter("ghost", first);
  registry->SetStreamComponentForCharacter("ghost", second);
  EXPECT_EQ(registry->queueStreamers["ghost"].Get(), first);
  engine::Object::Destroy(&first->GetObject());
  registry->SetStreamComponentForCharacter("ghost", second);
  EXPECT_EQ(registry->queueStreamers["ghost"].Get(), second);

  auto& known = Register("known");
  auto* mine = stream("mine");
  registry->InsertStreamersQueue("known", mine);
  registry->StreamersForViewerSetted = false;
  // This step hands the waiting stream to its entity and marks the entity as synchronised. The
  // queue ends up empty, so the entry for ghost goes too, although no entity of that name was
  // registered.
  registry->ReadyForSetup();
  EXPECT_EQ(known.StreamComponent.Get(), mine);
  EXPECT_TRUE(known.InfoComponent->sync);
  EXPECT_TRUE(registry->queueStreamers.empty());
  EXPECT_TRUE(registry->StreamersForViewerSetted);
}

TEST_F(RegistryTest, DisposingEmptiesTheRegistryTheTickerAndTheMovingObjects) {
  auto& a = Register("a");
  Register("b");
  auto* moving = engine::Object::Create("effect")->AddComponent<SubjectEntity>();
  // The reference turns false when the object is destroyed, which shows that Dispose destroys a
  // moving object and does not merely drop it from the list.
  engine::Ref<engine::Object> movingObject(&moving->GetObject());
  registry->AddSubjectForFixedMove(moving);
  registry->SetOnReady(nullptr);
  registry->Dispose();
  EXPECT_TRUE(registry->controlledEntities.empty());
  EXPECT_TRUE(registry->CharacterEntities().empty());
  EXPECT_EQ(registry->regenTicker.Count(), 0u);
  EXPECT_TRUE(registry->updatableSubjectEntities.empty());
  EXPECT_FALSE(movingObject);
  EXPECT_EQ(a.destroys, 1);
  // One more frame passes over the emptied registry; an entry left behind would be stepped or
  // ticked here after its teardown.
  RunFrames(1);
}

TEST_F(RegistryTest, AnEntityMayRemoveItselfInsideItsStepAndItsTeardownFindsItSelf) {
  auto& leaving = Register("leaving");
  auto& next = Register("next");
  auto& last = Register("last");
  bool foundItselfWhileLeaving = false;
  leaving.onUpdate = [this](Recorder&) { registry->RemoveControlledEntity("leaving"); };
  // Teardown runs while the entity is still registered, so it can look itself up. Its repeated
  // removal request must not start a second teardown, hence the single destroy counted below.
  leaving.onDestroy = [this, &foundItselfWhileLeaving](Recorder&) {
    foundItselfWhileLeaving = registry->GetCharacterEntity("leaving") != nullptr;
    registry->RemoveControlledEntity("leaving");  // asked again by its own teardown
  };
  // The list starts as leaving, next, last. The removal at index 0 shifts it to next, last, so
  // index 1 is now last, and next has to wait for the following frame.
  RunFrames(1);
  EXPECT_EQ(leaving.destroys, 1);
  EXPECT_TRUE(foundItselfWhileLeaving);
  EXPECT_FALSE(registry->ENTITY_EXIST("leaving"));
  EXPECT_EQ(next.updates, 0) << "the pass goes on at the next index, as the list shrank under it";
  EXPECT_EQ(last.updates, 1);
  RunFrames(1);
  EXPECT_EQ(next.updates, 1);
}

TEST_F(RegistryTest, AShieldBecomesTheShieldRecordAndOtherSlotsLeaveIt) {
  // Hands back its own piece whatever it is asked to wear, so the test decides through slotIndex
  // which slot the registry takes as filled.
  class Wearer : public Recorder {
   public:
    SkinWearObject piece;
    SkinWearObject* EquipWear(std::uint32_t, int, bool) override { return &piece; }
    void UnEquip(int slot) override { calls.push_back("off " + std::to_string(slot)); }
  };
  auto* wearer = registry->CreateControlledEntities<Wearer>("w");
  wearer->piece.slotIndex = 5;
  // The piece sits in slot 5, and the record made for it carries the item id 3301 and the state 3
  // passed here.
  registry->SetWear("w", 3301, 3, false);
  ASSERT_NE(wearer->InfoComponent->ShieldInfo, nullptr);
  EXPECT_EQ(wearer->InfoComponent->ShieldInfo->State, 3);
  EXPECT_EQ(wearer->InfoComponent->ShieldInfo->MetaID(), 3301u);
  // Both removals reach the entity's UnEquip, but the shield record is dropped only when the slot
  // matches the one the shield was put in: slot 2 keeps it, slot 5 clears it.
  registry->UnEquipWear("w", 2);
  EXPECT_NE(wearer->InfoComponent->ShieldInfo, nullptr);
  registry->UnEquipWear("w", 5);
  EXPECT_EQ(wearer->InfoComponent->ShieldInfo, nullptr);
  EXPECT_EQ(wearer->calls, (std::vector<std::string>{"off 2", "off 5"}));
}

}  // namespace

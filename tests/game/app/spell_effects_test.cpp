/*
 * Checks how the registry applies the segments of a spell to the bodies it hit: whom a segment
 * reaches, what amounts arrive, and what invulnerability, dodging or death prevents. Segment() and
 * Spell() build a spell with one level, Body() makes a hit body that names its owner by GUID, and
 * ApplyDefinitionSpell carries the effects to the registered entities. Recorder entities log the
 * outcome: damage appears in the caster's log together with the target's GUID, while healing, mana
 * burn, hate and revival are recorded on the target.
 */
#include "engine/scene/object.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "tests/game/app/registry_fixture.hpp"

namespace {

class SpellEffectsTest : public RegistryTest {
 protected:
  /// A hit body of a registered character.
  engine::Ref<EntityWrapper> Body(const std::string& guid, int team) {
    auto* body = engine::Object::Create(guid + " body")->AddComponent<EntityWrapper>();
    body->OwnerGUID = guid;
    // The body carries a team of its own next to the owner's GUID; the tests pass the one its
    // owner was registered with.
    body->Team = team;
    return engine::Ref<EntityWrapper>(body);
  }
  static SpellDefine Segment(SpellDefinition effect, TargetType target, std::vector<std::pair<int, int>> values) {
    SpellDefine segment;
    segment.S_Definition = effect;
    segment.TargetType = target;
    // A pair is split over two parallel lists, its type and its amount. For damage, type 0 is the
    // damage, 1 the mana burned and 2 the disbalance; for a restore, the type is the index into
    // the three restored amounts.
    for (auto [type, value] : values) {
      segment.tNumeric.push_back(type);
      segment.iNumeric.push_back(value);
    }
    return segment;
  }
  static std::shared_ptr<MetaSpell> Spell(std::vector<SpellDefine> segments, SpellType kind = SpellType::Physical) {
    auto spell = std::make_shared<MetaSpell>(3);
    spell->SpellType = kind;
    spell->metaSpellLevel.resize(1);
    spell->metaSpellLevel[0].SpellDefine = std::move(segments);
    return spell;
  }
};

TEST_F(SpellEffectsTest, EachSegmentReachesItsSideAndASelfSegmentRunsOnceOnTheCaster) {
  auto& caster = Register("caster", 0);
  auto& foeA = Register("foeA", 1);
  auto& foeB = Register("foeB", 1);
  auto& friendly = Register("friend", 0);
  auto spell = Spell({Segment(SpellDefinition::Damage, TargetType::Enemy, {{0, 120}, {1, 30}, {2, 5}}),
                      Segment(SpellDefinition::Restore, TargetType::Allies, {{0, 40}}),
                      Segment(SpellDefinition::Restore, TargetType::Self, {{1, 15}})});
  // The friend stands between the two foes, so a segment has to pass over a body of the wrong side
  // and still go on to the next.
  std::vector<engine::Ref<EntityWrapper>> bodies = {Body("foeA", 1), Body("friend", 0), Body("foeB", 1)};
  registry->ApplyDefinitionSpell("caster", 0, 0, bodies, spell);
  EXPECT_TRUE(bodies.empty()) << "the list form empties the caller's list";
  std::vector<std::string> dealt;
  // The caster's log also holds the restore from its own segment, so only the damage calls are
  // compared.
  for (auto& call : caster.calls)
    if (call.starts_with("physical")) dealt.push_back(call);
  EXPECT_EQ(dealt, (std::vector<std::string>{"physical foeA 120 5", "physical foeB 120 5"}));
  EXPECT_EQ(foeA.manaBurned, 30);
  EXPECT_EQ(foeB.manaBurned, 30);
  EXPECT_EQ(friendly.restored, (std::array<int, 3>{40, 0, 0}));
  EXPECT_EQ(caster.restored, (std::array<int, 3>{0, 15, 0}));
  // Three bodies were hit, yet the self segment ran once; running it for each body would give
  // three restores.
  EXPECT_EQ(std::count(caster.calls.begin(), caster.calls.end(), "restore"), 1);
  EXPECT_EQ(std::count(foeA.calls.begin(), foeA.calls.end(), "effect"), 0) << "damage shows no hit effect here";
}

TEST_F(SpellEffectsTest, InvulnerableTargetsFeelNothingAndDodgingOnesOnlyEscapeHarm) {
  Register("caster", 0);
  auto& shielded = Register("shielded", 1);
  auto& dodging = Register("dodging", 1);
  shielded.InfoComponent->Invulnerable = true;
  dodging.InfoComponent->Dodge = true;
  auto harm = Spell({Segment(SpellDefinition::Damage, TargetType::Enemy, {{0, 50}, {1, 10}})});
  registry->ApplyDefinitionSpell("caster", 0, 0, Body("shielded", 1).Get(), harm);
  registry->ApplyDefinitionSpell("caster", 0, 0, Body("dodging", 1).Get(), harm);
  EXPECT_TRUE(shielded.calls.empty());
  EXPECT_EQ(dodging.manaBurned, 0);
  // This spell aims at enemies as well, so the target side stays the same and only the kind of
  // effect differs from the harmful one.
  auto heal = Spell({Segment(SpellDefinition::Restore, TargetType::Enemy, {{0, 20}})});
  registry->ApplyDefinitionSpell("caster", 0, 0, Body("shielded", 1).Get(), heal);
  registry->ApplyDefinitionSpell("caster", 0, 0, Body("dodging", 1).Get(), heal);
  EXPECT_TRUE(shielded.calls.empty());
  EXPECT_EQ(dodging.calls, (std::vector<std::string>{"effect", "restore"}));
}

TEST_F(SpellEffectsTest, DamageByMissingHealthScalesByThePercentMissing) {
  struct Case {
    float health;
    const char* expected;
  };
  // At 40 of 100 health, 60 percent is missing and the amount of 25 grows to 150, six times
  // itself. At full health nothing is missing and the damage is 0. The disbalance of 7 is not
  // scaled in either case.
  for (Case c : {Case{0.4f, "magical foe 150 7"}, Case{1.0f, "magical foe 0 7"}}) {
    auto& caster = Register("caster", 0);
    Register("foe", 1);
    auto& health = *caster.StatComponent->BaseTickElements[StatComponent::kHealth];
    health.Max = 100;
    health.Current = static_cast<int>(100 * c.health);
    auto spell = Spell({Segment(SpellDefinition::DamageByPercentHP, TargetType::Enemy, {{0, 25}, {1, 99}, {2, 7}})},
                       SpellType::Magical);
    registry->ApplyDefinitionSpell("caster", 0, 0, Body("foe", 1).Get(), spell);
    EXPECT_EQ(caster.calls.back(), c.expected);
    // Both GUIDs are registered again in the next pass; without the removal, that would return the
    // old entities with their earlier calls.
    registry->RemoveControlledEntity("caster");
    registry->RemoveControlledEntity("foe");
  }
}

TEST_F(SpellEffectsTest, RevivalReachesOnlyTheDeadAndTheRestOnlyTheLiving) {
  Register("caster", 0);
  auto& living = Register("living", 0);
  auto& fallen = Register("fallen", 0);
  fallen.dead = true;
  auto revive = Spell({Segment(SpellDefinition::Ressurect, TargetType::Allies, {})});
  auto hate = Spell({Segment(SpellDefinition::Hate, TargetType::Allies, {{0, 9}})});
  // Both targets get both spells, so each spell meets one target it works on and one it does not.
  for (const char* guid : {"living", "fallen"}) {
    registry->ApplyDefinitionSpell("caster", 0, 0, Body(guid, 0).Get(), revive);
    registry->ApplyDefinitionSpell("caster", 0, 0, Body(guid, 0).Get(), hate);
  }
  // The hit effect is shown for all four casts, even where the segment then does nothing: the
  // revival leaves only an effect on the living, and the hate only an effect on the fallen.
  EXPECT_EQ(living.calls, (std::vector<std::string>{"effect", "effect", "hate caster 9"}));
  EXPECT_EQ(fallen.calls, (std::vector<std::string>{"effect", "ressurect", "effect"}));
}

TEST_F(SpellEffectsTest, FaithHealingUsesTheCastersBoostAndTheAmountsAreTheTargetsOwnCopy) {
  auto& caster = Register("caster", 0);
  auto& target = Register("target", 0);
  caster.faith = 7;
  // The boost is asked of the caster, whose faith is 7, and not of the target, whose faith is 0:
  // 30 + 7 = 37. The amount of type 2 stays at 4, without a boost.
  auto spell = Spell({Segment(SpellDefinition::RestoreFaith, TargetType::Allies, {{0, 30}, {2, 4}})});
  registry->ApplyDefinitionSpell("caster", 0, 0, Body("target", 0).Get(), spell);
  EXPECT_EQ(target.restored, (std::array<int, 3>{37, 0, 4}));
  // The first argument picks the rule for the two numbers after it: with 1 they have to be equal,
  // while with 0 a differing pair is accepted.
  EXPECT_TRUE(EntityManager::CheckTarget(1, 2, 2));
  EXPECT_TRUE(EntityManager::CheckTarget(0, 2, 3));
  EXPECT_FALSE(EntityManager::CheckTarget(1, 2, 3));
}

}  // namespace

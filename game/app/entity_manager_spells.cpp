// The realisation of spell effects: which hit bodies a segment reaches, and what it does to each.
#include "engine/core/math.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/online/stream_component.hpp"

namespace {
/// The value of a segment's entries of that type, the last one when several have it; 0 when none has.
int ValueOf(const SpellDefine& segment, int type) {
  // With iNumeric {50, 10, 70} and tNumeric {0, 2, 0}, type 0 gives 70, type 2 gives 10 and type 1
  // gives 0. A missing entry and a stored 0 look the same to the caller.
  int value = 0;
  // The two arrays are read in parallel, and the shorter one ends the loop, so a value without a
  // type is ignored.
  for (std::size_t j = 0; j < segment.iNumeric.size() && j < segment.tNumeric.size(); ++j)
    if (segment.tNumeric[j] == type) value = segment.iNumeric[j];
  return value;
}

// This ignores the entry's type, so it suits segments that carry a single number, such as Hate or
// AddEnergy.
int FirstValue(const SpellDefine& segment) { return segment.iNumeric.empty() ? 0 : segment.iNumeric[0]; }

// The pointer leads into the spell's own vector and holds only while that vector is unchanged;
// both callers copy the segments before they apply any.
const MetaSpellLevel* LevelOf(const MetaSpell* spell, int level) {
  // A spell with three levels accepts 0 to 2; level 3 gives null.
  if (!spell || level < 0 || level >= static_cast<int>(spell->metaSpellLevel.size())) return nullptr;
  return &spell->metaSpellLevel[level];
}
}  // namespace

// Type 1 asks for the same team and type 0 for a different one: type 1 with teams 3 and 3 passes,
// type 1 with teams 3 and 4 fails. Self segments are handled before this test.
bool EntityManager::CheckTarget(int targetType, int casterTeam, int targetTeam) {
  return targetType == (casterTeam == targetTeam ? 1 : 0);
}

void EntityManager::ApplyDefinitionSpell(const std::string& caster, int casterTeam, int level, EntityWrapper* body,
                                         std::shared_ptr<MetaSpell> spell) {
  const MetaSpellLevel* spellLevel = LevelOf(spell.get(), level);
  if (!spellLevel || !body) return;
  // The raw pointer is wrapped because an early segment may destroy the body. Once it is gone the
  // remaining segments are skipped, Self ones included.
  engine::Ref<EntityWrapper> hit(body);
  auto segments = spellLevel->SpellDefine;  // a segment's effect may change the catalog's owner of this level
  for (std::size_t j = 0; j < segments.size(); ++j) {
    if (auto* alive = hit.Get())
      RealiseSpellDefine(caster, casterTeam, segments[j], *alive, spell, static_cast<int>(j), level);
  }
}

void EntityManager::ApplyDefinitionSpell(const std::string& caster, int casterTeam, int level,
                                         std::vector<engine::Ref<EntityWrapper>>& bodies,
                                         std::shared_ptr<MetaSpell> spell) {
  const MetaSpellLevel* spellLevel = LevelOf(spell.get(), level);
  if (spellLevel) {
    auto segments = spellLevel->SpellDefine;
    auto hits = bodies;  // bodies may die, and the list may be changed, while the effects land
    for (std::size_t j = 0; j < segments.size(); ++j) {
      // A Self segment lands once per cast, even when the list is empty. Sent through the body
      // loop it would land on the caster once per body, so three bodies would mean three heals.
      if (segments[j].TargetType == TargetType::Self) {
        RealiseSpellDefineSegment(caster, segments[j], caster, spell, static_cast<int>(j), level);
        continue;
      }
      for (auto& hit : hits)
        if (auto* body = hit.Get())
          RealiseSpellDefine(caster, casterTeam, segments[j], *body, spell, static_cast<int>(j), level);
    }
  }
  // The caller's list is emptied even when the spell or level doesn't exist, so the same hits
  // can't be applied twice.
  bodies.clear();
}

void EntityManager::RealiseSpellDefine(const std::string& caster, int casterTeam, const SpellDefine& segment,
                                       EntityWrapper& body, const std::shared_ptr<MetaSpell>& spell, int segmentIndex,
                                       int level) {
  if (segment.TargetType == TargetType::Self) {
    RealiseSpellDefineSegment(caster, segment, caster, spell, segmentIndex, level);
    return;
  }
  // The team is taken from the body, not from its owner's entity, so the body's Team must be kept
  // up to date.
  if (!CheckTarget(static_cast<int>(segment.TargetType), casterTeam, body.Team)) return;
  std::string target = body.OwnerGUID;  // the body may go back to the pool while the effect lands
  RealiseSpellDefineSegment(caster, segment, target, spell, segmentIndex, level);
}

void EntityManager::RestoreTarget(const std::string& target, std::array<int, 3> amounts) {
  auto* entity = GetCharacterEntity(target);
  if (!entity) return;
  entity->Restore(amounts);  // a copy: the entity may add its own healing bonus to what it receives
  auto* stream = entity->StreamComponent.Get();
  // The amounts are also sent when the entity is synchronised but its stream belongs to another
  // client. An entity owned here gets the local Restore alone.
  if (entity->InfoComponent->Sync() && stream && !stream->IsMine()) stream->SendRestore(amounts);
}

// Both branches carry the collision template id with the hit, which is why a Damage segment can
// skip the separate SetCollisionEffect step.
void EntityManager::DealSpellDamage(CharacterEntity& caster, const std::string& target, const MetaSpell& spell,
                                    int damage, int disbalance) {
  if (spell.SpellType == SpellType::Physical) {
    caster.ExecutePhysicSpellDamage(target, damage, disbalance, spell.CollisedTemplateId);
  } else {
    caster.ExecuteMagicSpellDamage(target, damage, disbalance, spell.CollisedTemplateId);
  }
}

void EntityManager::RealiseSpellDefineSegment(const std::string& caster, const SpellDefine& segment,
                                              const std::string& target, const std::shared_ptr<MetaSpell>& spell,
                                              int segmentIndex, int level) {
  auto* casterEntity = GetCharacterEntity(caster);
  auto* targetEntity = GetCharacterEntity(target);
  // Caster and target must both still be registered. Invulnerability stops helpful segments as
  // well as harmful ones, including those a caster aims at itself.
  if (!spell || !casterEntity || !targetEntity || targetEntity->InfoComponent->Invulnerable) return;
  if (segment.S_Definition != SpellDefinition::Damage) {
    SetCollisionEffect(target, spell->CollisedTemplateId);
    auto* stream = casterEntity->StreamComponent.Get();
    if (casterEntity->InfoComponent->Sync() && stream && stream->IsMine())
      stream->SetCollisionEffect(target, spell->CollisedTemplateId);
    // The target is looked up again because the effect just set may have removed it, which would
    // leave the earlier pointer dangling.
    targetEntity = GetCharacterEntity(target);
    if (!targetEntity) return;
  }
  bool alive = !targetEntity->dead;
  // Dodging avoids damage, statuses, the shield block and energy, while segments that test only
  // for life, such as Restore, still land.
  bool reachable = alive && !targetEntity->InfoComponent->Dodge;
  switch (segment.S_Definition) {
    case SpellDefinition::Restore:
      if (alive) RestoreTarget(target, {ValueOf(segment, 0), ValueOf(segment, 1), ValueOf(segment, 2)});
      break;
    case SpellDefinition::Damage: {
      if (!reachable) break;
      // In a Damage segment type 0 is the damage, type 1 the mana burn and type 2 the loss of
      // balance.
      int manaBurn = ValueOf(segment, 1);
      DealSpellDamage(*casterEntity, target, *spell, ValueOf(segment, 0), ValueOf(segment, 2));
      // The damage may have removed the target, hence the new lookup; a burn below 1 is skipped.
      if (auto* hit = GetCharacterEntity(target); hit && manaBurn >= 1) hit->ManaBurn(manaBurn);
      break;
    }
    case SpellDefinition::Hate:
      if (alive) targetEntity->AddHateVal(caster, FirstValue(segment));
      break;
    case SpellDefinition::Ressurect:
      // This is the one case that requires a dead target.
      if (!alive) targetEntity->AddRessurect();
      break;
    case SpellDefinition::Buff:
    case SpellDefinition::DeBuff:
    case SpellDefinition::Dot:
    case SpellDefinition::Regen:
      if (reachable) targetEntity->AddStackStatusSh(spell, segmentIndex, level, caster);
      break;
    case SpellDefinition::Trick:
      if (alive) targetEntity->DropLockTarget();
      break;
    // Only the type 0 amount is scaled by the caster's faith; the other two are restored as
    // stored.
    case SpellDefinition::RestoreFaith:
      if (alive)
        RestoreTarget(target,
                      {casterEntity->GetFaithMult(ValueOf(segment, 0)), ValueOf(segment, 1), ValueOf(segment, 2)});
      break;
    case SpellDefinition::Teleport:
      if (alive) targetEntity->Teleport();
      break;
    case SpellDefinition::DecreaseExp: targetEntity->DecreaseExp(FirstValue(segment)); break;
    case SpellDefinition::Invade:
      if (alive) targetEntity->BeginInvade();
      break;
    case SpellDefinition::BlueGuard:
      if (alive) targetEntity->BeginBlueGuard();
      break;
    case SpellDefinition::DamageByPercentHP: {
      if (!reachable) break;
      // The share is the caster's own health, not the target's, so the spell grows stronger as its
      // caster weakens.
      float health = casterEntity->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent();
      float missing = (1 - health) * 100;
      // The value is made a float before the division, which keeps tenths: value 25 at half health
      // gives 2.5 * 50 = 125, where whole-number division would give 100. At full health the
      // damage is 0.
      int damage = engine::TruncToInt(static_cast<float>(ValueOf(segment, 0)) / 10 * missing);
      DealSpellDamage(*casterEntity, target, *spell, damage, ValueOf(segment, 2));
      break;
    }
    case SpellDefinition::ExecuteBlockShield:
      if (reachable) targetEntity->ShieldBlockSpell();
      break;
    case SpellDefinition::AddEnergy:
      if (reachable) targetEntity->BoostEnergy(FirstValue(segment));
      break;
    case SpellDefinition::BeginSearchWorldsAlly:
      if (alive) targetEntity->BeginSearchWorldAlly();
      break;
    case SpellDefinition::BeginSearchWorldsInvader:
      if (alive) targetEntity->BeginSearchWorldInvader();
      break;
  }
}

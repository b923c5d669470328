/*
 * Carries out a mob's swings, sealed spells and casts, and works out the damage it deals and
 * takes. Starting an action sets CurrentlyEventsLocked, and AfterAttack clears it again. A hit
 * dealt is computed from the mob's statuses and the target's defence, applied through
 * EntityManager and then sent on the stream if this client owns it. A hit taken goes to the hate
 * list first, so that RecalcMobAgr chooses the target from the new points before the base class
 * handles the damage.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/physics/collider.hpp"
#include "engine/physics/physics.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/spells/spells_storage.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {

/// The shortest pause after a spent combo, seconds.
constexpr float kMinRestore = 3;
/// How hard the parrying client's camera shakes, and for how long.
constexpr float kParryShakeTime = 0.1f, kParryShakePower = 0.2f;
/// The boost indices of a mob's physical and magical critical hits, and the intelligence of its spells.
constexpr int kMobCritBoost = 24, kMobMagicBoost = 25, kMobIntelligence = 5;

/// The share of a hit that reaches a mob in a room of that many players.
float NetScale() {
  // GettedDamage divides by this result, so 1 leaves a hit whole, while a scale of 4 turns a hit
  // of 100 into 25.
  if (!PhotonManager::WeAreInRoom()) return 1;
  auto* photon = PhotonManager::Current();
  return photon ? photon->GetNetScale() : 1;
}

}  // namespace

// Spends one hit of the combo per swing and does nothing once the combo is spent. The swing that
// brings the counter to 0 still goes out, and it also draws the pause.
void AIEntity::ExecuteAttack() {
  if (hitCounter <= 0) return;
  hitCounter -= 1;
  // GettedDamage takes one off this value for each hit that it passes on to the base class, so a
  // mob under attack has a shorter pause.
  if (hitCounter == 0) restoreHitCounter = engine::Random::Range(kMinRestore, _timeRestoreHitCounter);
  ControllableCharacter::ExecuteAttack();
  SetCollision(true);
}

void AIEntity::ExecuteAttackNumber(int number) {
  InfoComponent->ShieldBlock = false;
  // The lock holds until AfterAttack lifts it.
  InfoComponent->CurrentlyEventsLocked = true;
  SimpleAttack(number);
  SetCollision(true);
}

void AIEntity::CallSpecialSealed(int number) {
  // a special number from the network is checked before it indexes the specials
  if (number < 0 || number >= static_cast<int>(_sealedSpells.ComboHits.size())) return;
  // Copies run this too, so the steps down to the ownership check show the spell on each client.
  // Only the owner then locks events, runs AttackRoutine and streams the number; a copy runs
  // Net_AttackRoutine and sends nothing on.
  latestSealedSpell = number;
  executionEventPQ = 5;
  InfoComponent->ShieldBlock = false;
  if (AnimatorComponent) AnimatorComponent->ExecuteSealedSpell(number);
  if (BrainExecutable()) SetCollision(true);
  if (OwnedHere()) {
    InfoComponent->CurrentlyEventsLocked = true;
    // The slot holds one routine. The old one is stopped before its handle is overwritten, since
    // afterwards it could no longer be stopped through the slot.
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent =
        EntityManager::Current()->StartRoutine(AttackRoutine(SwingCopy(_sealedSpells.ComboHits[number])));
    if (InfoComponent->Sync() && StreamComponent) StreamComponent->ExecuteSealedSpell(number);
  } else {
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent =
        EntityManager::Current()->StartRoutine(Net_AttackRoutine(SwingCopy(_sealedSpells.ComboHits[number])));
  }
}

// Returns true once the cooldown is started and the cast is requested. ExecuteCastSpell can still
// turn the cast down, for example under silence, and the cooldown is spent all the same.
bool AIEntity::ExecuteCastSPAI(int ind) {
  if (ind < 0 || ind >= static_cast<int>(SpellsId.size())) return false;
  // The spell lists run parallel to SpellsId but may be shorter, and a missing entry takes the
  // fallback. With three ids and two ranges, spell 2 gets range 0, so if it needs a lock it is
  // refused at any distance.
  auto at = [ind](const auto& values, auto fallback) {
    return ind < static_cast<int>(values.size()) ? values[ind] : fallback;
  };
  int arch = at(SpellsArch, 0);
  auto& cooldowns = *CooldownComponent;
  // Two cooldowns must be over: the pause shared by all casts, which AfterCastSpell starts, and
  // the one kept under the spell's arch. Spells with the same arch therefore block each other.
  if (cooldowns.CheckCD(kCastPauseIndex) || cooldowns.CheckCD(arch)) return false;
  if (at(spellsLock, false)) {
    if (!InfoComponent->TargetLocked && AI_Behaviour) AI_Behaviour->ReverseLock();
    if (!MovementComponent->GetLockTargetTransform()) return false;
    // The negated comparison also refuses a distance that is not a number. A distance equal to the
    // range is already too far.
    if (!(MovementComponent->CheckDistanceToTarget() < at(SpellsRange, 0.0f))) return false;
  }
  cooldowns.SetToRender(arch, at(SpellsCD, 0.0f));
  ExecuteCastSpell(SpellsId[ind], 1, at(SpellsLvls, 0), nullptr);
  return true;
}

// The unnamed float and spell arguments are ignored: the base class gets 1 and the spell looked up
// by id. Only the owner applies the locks and silences, so a copy passes a streamed cast straight
// on.
void AIEntity::ExecuteCastSpell(int metaSpellID, float, int lvlspell, std::shared_ptr<MetaSpell>) {
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellID);
  if (OwnedHere()) {
    if (ChangePositionAndEventsLocked()) return;
    // A spell that the lookup does not find passes both silence checks and goes to the base class
    // as null.
    if (spell && spell->SpellType == SpellType::Physical && InfoComponent->PhysicalSilence) return;
    if (spell && spell->SpellType == SpellType::Magical && InfoComponent->MagicalSilence) return;
    InfoComponent->CurrentlyEventsLocked = true;
  }
  ControllableCharacter::ExecuteCastSpell(metaSpellID, 1, lvlspell, spell);
}

void AIEntity::AfterCastSpell() {
  // The shared pause starts here, not at the start of the cast, so a long cast does not use it up.
  CooldownComponent->SetToRender(kCastPauseIndex, kCastPause);
  ControllableCharacter::AfterCastSpell();
}

void AIEntity::AfterAttack() {
  SetCollision(SkinComponent->Renderable);
  // Cleared before the behaviour is told, so that whatever it starts next does not find events
  // locked by the finished attack.
  InfoComponent->CurrentlyEventsLocked = false;
  if (AI_Behaviour) AI_Behaviour->AfterAttack();
}

void AIEntity::CustomRotation(float time) {
  if (!BrainExecutable()) return;
  ControllableCharacter::CustomRotation(time);
  AI_Behaviour->AttackRotation();
}

float AIEntity::CorrectXcor() {
  if (InfoComponent->TargetLocked) return MovementComponent->GetXcorBase();
  auto* body = SkinComponent->GetTransformWrapper();
  return body ? body->LocalEulerAngles().x : 0;
}

void AIEntity::ExecutePhysDamage(const std::string& ownerGuid, engine::Vec3 closedPoint, bool ignoreShield,
                                 bool forceCrit) {
  auto* registry = EntityManager::Current();
  auto* target = registry->GetCharacterEntity(ownerGuid);
  if (!target) return;
  // A forced critical gets through Invulnerable but not through CollectUndead.
  if ((target->InfoComponent->Invulnerable && !forceCrit) || target->StatusComponent->CollectUndead()) return;
  // A parry ends the blow before any damage is computed: the target loses nothing and the mob
  // itself is thrown off balance. Only ignoreShield gets past it; a forced critical can still be
  // parried.
  if (!ignoreShield && target->InfoComponent->CanParry) {
    CameraProccesor::Current()->ShakeCamera(kParryShakeTime, kParryShakePower, 0);
    ExecuteDisbalanced(100, true, false);
    return;
  }
  auto& statuses = *StatusComponent;
  int rate = statuses.CollectPAR(_attackRate, 0, -1, -1);
  // The cast drops the fraction: a rate of 25 with MultDamage 1.5 gives 37.
  int attack = static_cast<int>(InfoComponent->MultDamage * static_cast<float>(rate));
  bool critical = false;
  int damage = CharacterCalculator::CalculateDamageWithBoostCR(
      target->StatComponent->Defence[0], attack, statuses.CollectPhysicalCritChance_Percent(kMobCritBoost, -1),
      statuses.CollectPhysicalCritPower_Percent(kMobCritBoost, -1), critical, forceCrit);
  if (critical && !forceCrit && InfoComponent->CriticalEffect) CritEffectTrigger(target->Body());
  int balance = static_cast<int>(InfoComponent->MultDisbalance * static_cast<float>(_disbalanceAttack));
  // A balance of 10 becomes 20 on a rolled critical, stays 10 on a plain hit and is 0 on a forced
  // critical.
  int dealtBalance = forceCrit ? 0 : (critical ? balance * 2 : balance);
  registry->SetDamage(ownerGuid, InfoComponent->GUID, damage, dealtBalance, closedPoint, critical);
  // the others hear the plain balance damage, neither doubled nor dropped
  if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine())
    StreamComponent->SimpleDamage(ownerGuid, damage, balance, closedPoint, critical);
}

// Common path of physical and magic spell hits. With a spellDamage of 0 the calculation is skipped
// and damage stays 0, but the balance damage and the collision effect are still applied and
// streamed.
void AIEntity::DealSpellHit(const std::string& ownerGuid, bool magical, int spellDamage, int disbalance,
                            int collEffect) {
  auto* registry = EntityManager::Current();
  auto* target = registry->GetCharacterEntity(ownerGuid);
  if (!target || target->InfoComponent->Invulnerable || target->StatusComponent->CollectUndead()) return;
  auto& statuses = *StatusComponent;
  bool critical = false;
  int damage = 0;
  if (spellDamage != 0 && !magical) {
    damage = CharacterCalculator::CalculatePhysSpellDamage(
        target->StatComponent->Defence[0], statuses.CollectPAR(_attackRate, 0, -1, -1), spellDamage, critical, 0, 0);
  } else if (spellDamage != 0) {
    // Magic is set against Defence[1], physical spells against Defence[0], in the order
    // DefenceChanged fills them. Both start from the same _attackRate and differ in the status
    // collector that adjusts it.
    damage = CharacterCalculator::CalculateMagicSpellDamage(
        target->StatComponent->Defence[1], statuses.CollectMAR(_attackRate, 0, -1, -1), kMobIntelligence, spellDamage,
        critical, statuses.CollectMagicalCritChance_Percent(kMobMagicBoost, -1),
        statuses.CollectMagicalCritPower_Percent(kMobMagicBoost, -1));
  }
  // A spell hit brings no contact point, so one is placed one unit above the target's position.
  engine::Vec3 point = registry->GetCharacterEntityPosition(ownerGuid) + engine::axis::kUp;
  registry->SetDamage(ownerGuid, InfoComponent->GUID, damage, disbalance, point, critical);
  registry->SetCollisionEffect(ownerGuid, collEffect);
  if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine())
    StreamComponent->Damage(ownerGuid, damage, disbalance, collEffect, point, critical);
}

void AIEntity::ExecutePhysicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) {
  DealSpellHit(ownerGuid, false, spellDamage, disbalance, collEffect);
}

void AIEntity::ExecuteMagicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) {
  DealSpellHit(ownerGuid, true, spellDamage, disbalance, collEffect);
}

int AIEntity::GetFaithMult(int healvalue) {
  // A healvalue of 100 gives 120 + 156.96, cut to 276. Because of the added 20, a healvalue of 0
  // still gives 26.
  float value = static_cast<float>(healvalue) * 1.2f + static_cast<float>(healvalue + 20) * 1.308f;
  return static_cast<int>(value);
}

void AIEntity::GettedDamage(const std::string& sender, int damaged, int disBalance, engine::Vec3 closedPoint,
                            bool critical) {
  if (dead) return;
  // A hit on a mob whose brain is not running costs no health and adds no hate. On the owning
  // client it only wakes the brain, so the next hit can count.
  if (!BrainExecutable()) {
    if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine()) Brain(true);
    return;
  }
  // Hate takes the full damage, before the network scale, and copies record it as well, so that a
  // client that inherits the mob has a list to go on with.
  int index = HateIndex(sender);
  if (index >= 0)
    net_hateDictionary.Points(static_cast<std::size_t>(index)) += damaged;
  else
    net_hateDictionary.Add(sender, damaged);
  if (!OwnedHere()) return;
  // Must follow the update of the points. With A at 50 and B at 40, a hit of 20 by B makes 60, and
  // the mob turns to B at once.
  RecalcMobAgr(sender);
  float scale = PlayerEntityOperator::IsNet ? NetScale() : 1;
  ControllableCharacter::GettedDamage(sender, static_cast<int>(static_cast<float>(damaged) / scale), disBalance,
                                      closedPoint, critical);
  restoreHitCounter -= 1;
  // The base class may have destroyed the mob while handling the hit; its health is then not
  // reported.
  if (destroyed) return;
  EntityManager::Current()->HPChanged(InfoComponent->GUID,
                                      StatComponent->BaseTickElements[StatComponent::kHealth]->Percent());
}

void AIEntity::Net_OneSideDamage(const std::string& sender, int damaged, int disBalance, engine::Vec3 closedPoint,
                                 bool critical) {
  if (AI_Behaviour) AI_Behaviour->BeginDrawUIBAR();
  // Past this point only a remote copy goes on: it shows the hit and passes it to the stream,
  // leaving the hate list alone.
  if (!RemoteCopy()) return;
  DamageView(damaged, closedPoint, critical);
  StreamComponent->SimpleDamageAsOther(sender, damaged, disBalance, closedPoint, critical);
}

void AIEntity::DefenceChanged() {
  // Computed each time from the base values in defence, never from the previous result, so
  // repeated calls do not add up. The base class is called once the new values are in place.
  StatComponent->Defence = {StatusComponent->CollectPD(defence[0], -1, -1),
                            StatusComponent->CollectMD(defence[1], -1, -1)};
  ControllableCharacter::DefenceChanged();
}

// Gathers the wrappers whose hit boxes the sphere meets. The wrapper is looked for on the direct
// parent of the collider's object, and a collider without such a parent is skipped.
std::vector<engine::Ref<EntityWrapper>> AIEntity::SphereCastWrappers(engine::Vec3 point, float radius) {
  std::vector<engine::Ref<EntityWrapper>> found;
  for (const auto& hit :
       engine::Physics::SphereCastAll(point, radius, engine::axis::kUp, 1, CharacterStaticInfo::HitBoxLayers)) {
    auto* collider = hit.collider.Get();
    if (!collider) continue;
    auto* parent = collider->GetObject().Parent();
    auto* wrapper = parent ? parent->GetComponent<EntityWrapper>() : nullptr;
    // Several hit boxes can share one parent; without this search a character would be listed once
    // per box.
    if (wrapper && std::find(found.begin(), found.end(), engine::Ref<EntityWrapper>(wrapper)) == found.end())
      found.emplace_back(wrapper);
  }
  return found;
}

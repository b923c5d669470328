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

/// The share of a hit that reaches a mob in a room of that many players.
float NetScale() {
  if (!PhotonManager::WeAreInRoom()) return 1;
  engine::Unbuilt("PhotonManager::GetNetScale");
  return 1;
}

}  // namespace

void AIEntity::ExecuteAttack() {
  if (hitCounter <= 0) return;
  hitCounter -= 1;
  if (hitCounter == 0) restoreHitCounter = engine::Random::Range(kMinRestore, _timeRestoreHitCounter);
  ControllableCharacter::ExecuteAttack(0);
  SetCollision(true);
}

void AIEntity::ExecuteAttackNumber(int number) {
  InfoComponent->ShieldBlock = false;
  InfoComponent->CurrentlyEventsLocked = true;
  SimpleAttack(number);
  SetCollision(true);
}

void AIEntity::CallSpecialSealed(int number) {
  // a special number from the network is checked before it indexes the specials
  if (number < 0 || number >= static_cast<int>(_sealedSpells.ComboHits.size())) return;
  latestSealedSpell = number;
  executionEventPQ = 5;
  InfoComponent->ShieldBlock = false;
  if (BrainExecutable()) SetCollision(true);
  if (OwnedHere()) {
    InfoComponent->CurrentlyEventsLocked = true;
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent =
        EntityManager::Current()->StartRoutine(AttackRoutine(_sealedSpells.ComboHits[number]));
    if (InfoComponent->Sync()) engine::Unbuilt("StreamComponent::ExecuteSealedSpell");
  } else {
    InfoComponent->RoutineCurrentEvent.Stop();
    InfoComponent->RoutineCurrentEvent =
        EntityManager::Current()->StartRoutine(Net_AttackRoutine(_sealedSpells.ComboHits[number]));
  }
}

bool AIEntity::ExecuteCastSPAI(int ind) {
  if (ind < 0 || ind >= static_cast<int>(SpellsId.size())) return false;
  auto at = [ind](const auto& values, auto fallback) {
    return ind < static_cast<int>(values.size()) ? values[ind] : fallback;
  };
  int arch = at(SpellsArch, 0);
  auto& cooldowns = *CooldownComponent;
  if (cooldowns.CheckCD(kCastPauseIndex) || cooldowns.CheckCD(arch)) return false;
  if (at(spellsLock, false)) {
    if (!InfoComponent->TargetLocked && AI_Behaviour) AI_Behaviour->ReverseLock();
    if (!MovementComponent->GetLockTargetTransform()) return false;
    if (!(MovementComponent->CheckDistanceToTarget() < at(SpellsRange, 0.0f))) return false;
  }
  cooldowns.SetToRender(arch, at(SpellsCD, 0.0f));
  ExecuteCastSpell(SpellsId[ind], 1, at(SpellsLvls, 0), nullptr);
  return true;
}

void AIEntity::ExecuteCastSpell(int metaSpellID, float, int lvlspell, std::shared_ptr<MetaSpell>) {
  auto spell = EntityObjectsSystem::Current()->GetMetaSpell(metaSpellID);
  if (OwnedHere()) {
    if (ChangePositionAndEventsLocked()) return;
    if (spell && spell->SpellType == SpellType::Physical && InfoComponent->PhysicalSilence) return;
    if (spell && spell->SpellType == SpellType::Magical && InfoComponent->MagicalSilence) return;
    InfoComponent->CurrentlyEventsLocked = true;
  }
  ControllableCharacter::ExecuteCastSpell(metaSpellID, 1, lvlspell, spell);
}

void AIEntity::AfterCastSpell() {
  CooldownComponent->SetToRender(kCastPauseIndex, kCastPause);
  ControllableCharacter::AfterCastSpell();
}

void AIEntity::AfterAttack() {
  SetCollision(SkinComponent->Renderable);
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
  if (target->InfoComponent->Invulnerable && !forceCrit) return;
  if (!ignoreShield && target->InfoComponent->CanParry) {
    CameraProccesor::Current()->ShakeCamera(kParryShakeTime, kParryShakePower, 0);
    ExecuteDisbalanced(100, true, false);
    return;
  }
  int attack = static_cast<int>(InfoComponent->MultDamage * static_cast<float>(_attackRate));
  bool critical = false;
  int damage = CharacterCalculator::CalculateDamageWithBoostCR(target->StatComponent->Defence[0], attack, 0, 0,
                                                               critical, forceCrit);
  int balance = static_cast<int>(InfoComponent->MultDisbalance * static_cast<float>(_disbalanceAttack));
  int dealtBalance = forceCrit ? 0 : (critical ? balance * 2 : balance);
  registry->SetDamage(ownerGuid, InfoComponent->GUID, damage, dealtBalance, closedPoint, critical);
  if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine())
    engine::Unbuilt("StreamComponent::SimpleDamage");
}

void AIEntity::ExecutePhysicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) {
  auto* registry = EntityManager::Current();
  auto* target = registry->GetCharacterEntity(ownerGuid);
  if (!target || target->InfoComponent->Invulnerable) return;
  bool critical = false;
  int damage = spellDamage == 0 ? 0
                                : CharacterCalculator::CalculatePhysSpellDamage(
                                      target->StatComponent->Defence[0], _attackRate, spellDamage, critical, 0, 0);
  engine::Vec3 point = registry->GetCharacterEntityPosition(ownerGuid) + engine::axis::kUp;
  registry->SetDamage(ownerGuid, InfoComponent->GUID, damage, disbalance, point, critical);
  registry->SetCollisionEffect(ownerGuid, collEffect);
  if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine()) engine::Unbuilt("StreamComponent::Damage");
}

void AIEntity::ExecuteMagicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) {
  auto* registry = EntityManager::Current();
  auto* target = registry->GetCharacterEntity(ownerGuid);
  if (!target || target->InfoComponent->Invulnerable) return;
  bool critical = false;
  constexpr int kMobIntelligence = 5;
  int damage = spellDamage == 0
                   ? 0
                   : CharacterCalculator::CalculateMagicSpellDamage(target->StatComponent->Defence[1], _attackRate,
                                                                    kMobIntelligence, spellDamage, critical, 0, 0);
  engine::Vec3 point = registry->GetCharacterEntityPosition(ownerGuid) + engine::axis::kUp;
  registry->SetDamage(ownerGuid, InfoComponent->GUID, damage, disbalance, point, critical);
  registry->SetCollisionEffect(ownerGuid, collEffect);
  if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine()) engine::Unbuilt("StreamComponent::Damage");
}

int AIEntity::GetFaithMult(int healvalue) {
  float value = static_cast<float>(healvalue) * 1.2f + static_cast<float>(healvalue + 20) * 1.308f;
  return static_cast<int>(value);
}

void AIEntity::GettedDamage(const std::string& sender, int damaged, int disBalance, engine::Vec3 closedPoint,
                            bool critical) {
  if (dead) return;
  if (!BrainExecutable()) {
    if (InfoComponent->Sync() && StreamComponent && StreamComponent->IsMine()) Brain(true);
    return;
  }
  int index = HateIndex(sender);
  if (index >= 0)
    net_hateDictionary[index].second += damaged;
  else
    net_hateDictionary.emplace_back(sender, damaged);
  if (!OwnedHere()) return;
  RecalcMobAgr(sender);
  float scale = PlayerEntityOperator::IsNet ? NetScale() : 1;
  ControllableCharacter::GettedDamage(sender, static_cast<int>(static_cast<float>(damaged) / scale), disBalance,
                                      closedPoint, critical);
  restoreHitCounter -= 1;
  if (destroyed) return;
  EntityManager::Current()->HPChanged(InfoComponent->GUID,
                                      StatComponent->BaseTickElements[StatComponent::kHealth]->Percent());
}

void AIEntity::Net_OneSideDamage(const std::string&, int damaged, int, engine::Vec3 closedPoint, bool critical) {
  if (AI_Behaviour) AI_Behaviour->BeginDrawUIBAR();
  if (!RemoteCopy()) return;
  DamageView(damaged, closedPoint, critical);
  engine::Unbuilt("StreamComponent::SimpleDamageAsOther");
}

void AIEntity::DefenceChanged() {
  // statuses change the defence through the entity's status component once it has one
  StatComponent->Defence = {defence[0], defence[1]};
  ControllableCharacter::DefenceChanged();
}

std::vector<EntityWrapper*> AIEntity::SphereCastWrappers(engine::Vec3 point, float radius) {
  std::vector<EntityWrapper*> found;
  for (const auto& hit :
       engine::Physics::SphereCastAll(point, radius, engine::axis::kUp, 1, CharacterStaticInfo::HitBoxLayers)) {
    auto* collider = hit.collider.Get();
    if (!collider) continue;
    auto* parent = collider->GetObject().Parent();
    auto* wrapper = parent ? parent->GetComponent<EntityWrapper>() : nullptr;
    if (wrapper && std::find(found.begin(), found.end(), wrapper) == found.end()) found.push_back(wrapper);
  }
  return found;
}

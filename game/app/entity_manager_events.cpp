// The verbs that apply an event to one entity known by its GUID; an unregistered GUID is ignored.
#include "engine/core/math.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/appearance/skin_wear_object.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"

namespace {
/// The equipment slot of a shield.
constexpr int kShieldSlot = 5;
/// The text that stands for "no target".
constexpr const char* kNoTarget = "noTm";
}  // namespace

// The pointer lives for this one statement and the GUID is looked up afresh on each call, since
// RemoveControlledEntity may take the entity away between two events. The void return leaves a
// caller unable to tell a parry that reached an entity from one that was dropped.
void EntityManager::ExecuteParry(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Parry();
}
void EntityManager::ExecuteRoll(const std::string& guid, float forward, float side) {
  // Both axes are handed on as given, with no clamping or normalising here, so (2.0, 0.5) reaches
  // the entity as (2.0, 0.5).
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteRoll(forward, side);
}
void EntityManager::ExecuteAttack(const std::string& guid, int attackNum) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteAttack(attackNum);
}
void EntityManager::ExecuteSealedSpell(const std::string& guid, int attackNum) {
  if (auto* entity = GetCharacterEntity(guid)) entity->CallSpecialSealed(attackNum);
}
void EntityManager::ExecuteWallBreak(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->WallBreak();
}
// A second name for the same event: a change to ExecuteWallBreak changes this verb too.
void EntityManager::WalkBreaked(const std::string& guid) { ExecuteWallBreak(guid); }
void EntityManager::ExecuteSprintAttack(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteSprintAttack();
}
void EntityManager::ExecuteDodgeAttack(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteDodgeAttack();
}
void EntityManager::ExecuteBlock(const std::string& guid, bool enabled) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteBlock(enabled);
}
void EntityManager::ExecuteBackStab(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteBackStab();
}
// The caller has no say in the entity's first argument, which is the fixed text "-"; the other
// four keep their order.
void EntityManager::AffectBackStab(const std::string& guid, engine::Vec3 position, engine::Quat rotation,
                                   int affectIndex, bool host) {
  if (auto* entity = GetCharacterEntity(guid)) entity->AffectBackStab("-", position, rotation, affectIndex, host);
}
void EntityManager::RotateWhenMoving(const std::string& guid, float angleComparison) {
  if (auto* entity = GetCharacterEntity(guid)) entity->RotateWhenMoving(angleComparison);
}
void EntityManager::SetDisbalance(const std::string& guid, float time, bool forward) {
  // The third argument is fixed to false, so this route offers no way to ask for the other
  // variant.
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteDisbalanced(time, forward, false);
}
void EntityManager::Falling(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Falling();
}
void EntityManager::Landing(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Landing();
}
void EntityManager::HardLanding(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->HardLanding();
}

// The entity that locks must exist, but the target may be missing: "noTm" and a GUID that is no
// longer registered both end in a null collider, so a late event about a vanished target doesn't
// leave the old lock unchanged by an early return.
void EntityManager::LockTarget(const std::string& guid, const std::string& LookTo) {
  auto* entity = GetCharacterEntity(guid);
  if (!entity) return;
  // The sentinel is tested before the lookup, so it is not searched for as if it were a GUID.
  auto* target = LookTo == kNoTarget ? nullptr : GetCharacterEntity(LookTo);
  entity->LockTarget(target ? target->GetLockCollider() : nullptr);
}

void EntityManager::PrepareNuke(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->PrepareArrow();
}
void EntityManager::ShotNuke(const std::string& guid, engine::Vec3 start, engine::Vec3 forward, int id,
                             const std::string& target) {
  // Nothing reads this local after the call, so the caller gets no sync id back. Note that the
  // target moves behind it in the entity's argument order.
  int syncId = 0;
  if (auto* entity = GetCharacterEntity(guid)) entity->ShotNuke(start, forward, id, syncId, target);
}
void EntityManager::ExecuteSpell(const std::string& guid, int id, float cspeed, int lvl) {
  // The fourth argument is null on this route, which UsedConsume shares.
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteCastSpell(id, cspeed, lvl, nullptr);
}
// The callback is moved on only when the entity is found. Otherwise it is dropped without being
// called, so a caller must not wait for its bool as the sole sign that the request ended.
void EntityManager::SuccessfullIsed(const std::string& guid, engine::Action<bool> callback) {
  if (auto* entity = GetCharacterEntity(guid)) entity->SubcrubeSuccesfullCast(std::move(callback));
}

void EntityManager::UsedConsume(const std::string& guid, engine::Action<bool> callback, ItemRef item, int lvl) {
  // Both tests come before the subscription; a bad item would otherwise leave a callback waiting
  // for a cast that this call doesn't start.
  if (!item || !item->MetaItem) return;
  // Subscribing comes before casting, because a result raised while ExecuteSpell is still running
  // would be missed in the opposite order.
  SuccessfullIsed(guid, std::move(callback));
  // The item's stat serves as the spell id and is cut to a whole number: 412.0 and 412.9 both cast
  // spell 412. The cast speed is fixed at 1.0, whatever the item.
  ExecuteSpell(guid, engine::TruncToInt(item->MetaItem->ExcliseveAdditiveStats), 1.0f, lvl);
}

// The last two parameters swap places on the way to the entity, which takes host before the target
// GUID.
void EntityManager::RealiseSpell(const std::string& guid, int id, engine::Vec3 position, engine::Quat rotation,
                                 int syncIdentificator, const std::string& targetGuid, bool host) {
  if (auto* entity = GetCharacterEntity(guid))
    entity->RealiseSpell(id, position, rotation, syncIdentificator, host, targetGuid);
}
void EntityManager::ArmRealiseSpell(const std::string& guid, int id, bool sub, float segmentSyncTime) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ArmRealiseSpell(id, sub, segmentSyncTime);
}
void EntityManager::Effect_Disable(const std::string& guid, int syncIdentificator) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Effect_Disable_Recieved(syncIdentificator);
}
void EntityManager::Effect_Final(const std::string& guid, int syncIdentificator, engine::Vec3 position,
                                 const std::string& other) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Effect_Final_Recieved(syncIdentificator, position, other);
}
void EntityManager::Effect_CustomBind(const std::string& guid, int syncIdentificator, engine::Vec3 position,
                                      bool worldPos) {
  if (auto* entity = GetCharacterEntity(guid))
    entity->Effect_CustomBind_Recieved(syncIdentificator, position, worldPos);
}
void EntityManager::SetCollisionEffect(const std::string& guid, int effect) {
  if (auto* entity = GetCharacterEntity(guid)) entity->CollisionEffect(effect);
}
void EntityManager::SetCollisionOnMainEffect(int effect) {
  // The main character's GUID is read at the moment of the call, so the effect follows a change of
  // main character.
  SetCollisionEffect(PlayerEntity::MainCharacterGUID(), effect);
}
// Neither death nor dodging is tested here, unlike in RealiseSpellDefineSegment, which tests both
// before it deals spell damage.
void EntityManager::SetDamage(const std::string& guid, const std::string& sender, int damage, int disBalance,
                              engine::Vec3 closedPoint, bool critical) {
  if (auto* entity = GetCharacterEntity(guid)) entity->GettedDamage(sender, damage, disBalance, closedPoint, critical);
}
void EntityManager::SetRestore(const std::string& guid, std::array<int, 3> values) {
  // This applies the three amounts to the local entity and sends nothing itself; RestoreTarget is
  // the route that also passes them to the stream.
  if (auto* entity = GetCharacterEntity(guid)) entity->Restore(values);
}
void EntityManager::AddHate(const std::string& guid, const std::string& sender, int val) {
  if (auto* entity = GetCharacterEntity(guid)) entity->AddHateVal(sender, val);
}
void EntityManager::HPChanged(const std::string& guid, float percent) {
  if (auto* entity = GetCharacterEntity(guid)) entity->CurrentHpChange(percent);
}
void EntityManager::DeathByAffect(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteDeathByAffect();
}
void EntityManager::Death(const std::string& guid, const std::string& sender) {
  if (auto* entity = GetCharacterEntity(guid)) entity->EntityDeath(sender);
}
void EntityManager::Ressurected(const std::string& guid) {
  // The false sets this apart from CreateEntityFromSceneBuild, which passes true when it brings a
  // layout entry to life.
  if (auto* entity = GetCharacterEntity(guid)) entity->ExecuteRessurection(false);
}
void EntityManager::Resed(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->Resed();
}
void EntityManager::SetWeapon(const std::string& guid, std::uint32_t id, int state, bool ignoreAnimator) {
  if (auto* entity = GetCharacterEntity(guid)) entity->SetWeapon(id, state, ignoreAnimator);
}
// The weapon id is unnamed and unused: the state is applied without checking that the entity holds
// that weapon.
void EntityManager::SetWeaponState(const std::string& guid, std::uint32_t, int state) {
  if (auto* entity = GetCharacterEntity(guid)) entity->SetWeaponState(state);
}
void EntityManager::SetCheckMetaId(const std::string& guid, std::uint32_t id) {
  if (auto* entity = GetCharacterEntity(guid)) entity->SetCheckMetaID(id);
}

// Null comes back both for an unknown GUID and when EquipWear yields nothing, so callers must test
// the result before using it.
SkinWearObject* EntityManager::SetWear(const std::string& guid, std::uint32_t id, int state, bool setbonus) {
  auto* entity = GetCharacterEntity(guid);
  if (!entity) return nullptr;
  auto* worn = entity->EquipWear(id, state, setbonus);
  // The slot is read from the piece actually worn, not worked out from the id, so a shield is
  // recognised only after it has been put on.
  if (worn && worn->slotIndex == kShieldSlot) {
    // A fresh record is built from the id and state alone; it doesn't refer to the inventory's own
    // container for the item.
    auto shield = std::make_shared<ItemContainer>(id);
    shield->State = state;
    entity->SetShieldInfo(shield);  // blocking reads this record
  }
  return worn;
}

void EntityManager::SetWearState(const std::string& guid, int slot, int state) {
  if (auto* entity = GetCharacterEntity(guid)) entity->SetWearState(slot, state);
}
void EntityManager::UnEquipWeapon(const std::string& guid) {
  if (auto* entity = GetCharacterEntity(guid)) entity->UnEquipWeapon();
}

void EntityManager::UnEquipWear(const std::string& guid, int slotIndex) {
  auto* entity = GetCharacterEntity(guid);
  if (!entity) return;
  // The shield record is cleared before the slot is emptied, and even if the slot held nothing, so
  // no record outlives the shield it describes.
  if (slotIndex == kShieldSlot) entity->SetShieldInfo(nullptr);
  entity->UnEquip(slotIndex);
}

void EntityManager::SendDefence(const std::string& guid) {
  auto* entity = GetCharacterEntity(guid);
  // An entity that isn't synchronised has nobody to tell, so the verb ends before it looks at the
  // stream.
  if (!entity || !entity->InfoComponent->Sync()) return;
  auto* stream = entity->StreamComponent.Get();
  // Only the client that owns the stream reports the defence; a copy of someone else's entity
  // stays silent, which keeps one change from being reported by several clients.
  if (stream && stream->IsMine()) entity->DefenceChanged();
}

std::array<int, 2> EntityManager::GetDefence(const std::string& guid) {
  auto* entity = GetCharacterEntity(guid);
  // An unknown GUID gives {0, 0}, which a caller can't tell apart from an entity whose defence
  // really is zero.
  return entity ? entity->StatComponent->Defence : std::array<int, 2>{0, 0};
}

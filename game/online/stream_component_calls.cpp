// The remote calls of an endpoint: each operation sends on one side of the view and applies on the other.
#include <algorithm>

#include "engine/core/log.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/helper_extension.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/net_character_entity.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/remote_calls.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/boss/global_fog_master.hpp"

namespace {
// Valid slots run from 0 to 18; the same number bounds the item lists of SetCharacterData.
constexpr int kEquipSlots = 19;
/// The wear slots a newcomer shows at once: armour, legs, helmet, gloves take the set colour, cloak and shield
/// their own level.
constexpr int kFirstOwnLevelSlot = 4, kShieldSlot = 5;
/// Control effects that owners share.
constexpr int kShareableEffects[] = {15, 16, 17, 19};
/// Where a newcomer waits until its first pose arrives.
const engine::Vec3 kParked{0, 999, 9999};
// SyncEvent accepts these names and drops others before they reach the fog master.
const char* const kWorldEvents[] = {"gate", "bffog", "bffogEntry"};

// Dereferences without a test, so an entity manager must exist before an operation applies
// anything.
EntityManager& Registry() { return *EntityManager::Current(); }

// Reports what an operation finds wrong after the table check has passed, such as a spell that
// does not exist. It returns nothing, so a void operation can log and leave in one statement.
void Dropped(const char* call, const char* why) { engine::Log::Warning("Dropped the call \"{}\": {}", call, why); }

// Ids travel signed but the registry takes them unsigned; without this test -1 would become
// 4294967295.
bool ValidItemId(int id) { return id >= 0; }
bool ValidSlot(int slot) { return slot >= 0 && slot < kEquipSlots; }
}  // namespace

// Attacks and moves.

void StreamComponent::ExecuteAttack(int attackNum) {
  // The owner's branch just sends and plays nothing, so the owner's own attack has to be carried
  // out by the caller. The other operations that are sent by the owner work the same way.
  if (IsMine()) return Send("ExecuteAttack", {attackNum});
  Registry().ExecuteAttack(Guid(), attackNum);
}
void StreamComponent::ExecuteSprintAttack() {
  if (IsMine()) return Send("ExecuteSprintAttack");
  Registry().ExecuteSprintAttack(Guid());
}
void StreamComponent::ExecuteDodgeAttack() {
  if (IsMine()) return Send("ExecuteDodgeAttack");
  Registry().ExecuteDodgeAttack(Guid());
}
void StreamComponent::ExecuteParry() {
  if (IsMine()) return Send("ExecuteParry");
  Registry().ExecuteParry(Guid());
}
void StreamComponent::ExecuteRoll(float forward, float side) {
  if (IsMine()) return Send("ExecuteRoll", {forward, side});
  Registry().ExecuteRoll(Guid(), forward, side);
}
void StreamComponent::SendBlock(bool enabled) {
  if (IsMine()) return Send("SendBlock", {enabled});
  Registry().ExecuteBlock(Guid(), enabled);
}
void StreamComponent::WallBreak() {
  if (IsMine()) return Send("WallBreak");
  Registry().ExecuteWallBreak(Guid());
}
void StreamComponent::DisBalanced(float time, bool forward) {
  if (IsMine()) return Send("DisBalanced", {time, forward});
  // A negative time counts as zero.
  Registry().SetDisbalance(Guid(), std::max(0.0f, time), forward);
}
void StreamComponent::ExecuteBackStab() {
  if (IsMine()) return Send("ExecuteBackStab");
  Registry().ExecuteBackStab(Guid());
}
// Runs against the usual direction: a follower sends it and the owner applies it. The closing true
// tells the registry so, where AffectBackStab passes false.
void StreamComponent::AffectBackStabToOwner(engine::Vec3 position, engine::Quat rotation, int affectIndex) {
  if (!IsMine()) return Send("AffectBackStabToOwner", {position, rotation, affectIndex});
  Registry().AffectBackStab(Guid(), position, rotation, affectIndex, true);
}
void StreamComponent::AffectBackStab(engine::Vec3 position, engine::Quat rotation, int affectIndex) {
  if (IsMine()) return Send("AffectBackStab", {position, rotation, affectIndex});
  Registry().AffectBackStab(Guid(), position, rotation, affectIndex, false);
}
void StreamComponent::ExecuteSealedSpell(int attackNum) {
  if (IsMine()) return Send("ExecuteSealedSpell", {attackNum});
  Registry().ExecuteSealedSpell(Guid(), attackNum);
}

// Spells, projectiles and effects.

void StreamComponent::CastSpell(int id, float castSpeed, int level) {
  if (IsMine()) return Send("CastSpell", {id, castSpeed, level});
  Registry().ExecuteSpell(Guid(), id, castSpeed, level);
}
void StreamComponent::RealiseSpell(int id, engine::Vec3 localPosition, engine::Quat localRotation,
                                   int syncIdentificator, const std::string& targetGuid) {
  if (IsMine()) return Send("RealiseSpell", {id, localPosition, localRotation, syncIdentificator, targetGuid});
  Registry().RealiseSpell(Guid(), id, localPosition, localRotation, syncIdentificator, targetGuid, false);
}
void StreamComponent::ArmRealiseSpell(int id, float segmentSyncTime) {
  if (IsMine()) return Send("ArmRealiseSpell", {id, segmentSyncTime});
  Registry().ArmRealiseSpell(Guid(), id, false, segmentSyncTime);
}
void StreamComponent::PrepareNuke() {
  if (IsMine()) return Send("PrepareNuke");
  Registry().PrepareNuke(Guid());
}
void StreamComponent::ShotNuke(engine::Vec3 start, engine::Vec3 forward, int syncId, const std::string& target) {
  if (IsMine()) return Send("ShotNuke", {start, forward, syncId, target});
  Registry().ShotNuke(Guid(), start, forward, syncId, target);
}
// The target is the entity that was hit, so it is not compared with this endpoint's GUID as the
// master of an effect is below.
void StreamComponent::SetCollisionEffect(const std::string& target, int effect) {
  if (IsMine()) return Send("SetCollisionEffect", {target, effect});
  Registry().SetCollisionEffect(target, effect);
}
void StreamComponent::Effect_CustomBind(const std::string& master, int syncIdentificator, engine::Vec3 position,
                                        bool worldPos) {
  if (IsMine()) return Send("Effect_CustomBind", {master, syncIdentificator, position, worldPos});
  // An endpoint speaks for its own entity alone. Without this test the owner of one view could
  // move the effects of another entity; Effect_Final and Effect_Disable keep the same rule.
  if (master != Guid()) return Dropped("Effect_CustomBind", "it names an effect of another entity");
  Registry().Effect_CustomBind(master, syncIdentificator, position, worldPos);
}
void StreamComponent::Effect_Final(const std::string& master, int syncIdentificator, engine::Vec3 position,
                                   const std::string& hit) {
  if (IsMine()) return Send("Effect_Final", {master, syncIdentificator, position, hit});
  if (master != Guid()) return Dropped("Effect_Final", "it names an effect of another entity");
  Registry().Effect_Final(master, syncIdentificator, position, hit);
}
void StreamComponent::Effect_Disable(const std::string& master, int syncIdentificator) {
  if (IsMine()) return Send("Effect_Disable", {master, syncIdentificator});
  if (master != Guid()) return Dropped("Effect_Disable", "it names an effect of another entity");
  Registry().Effect_Disable(master, syncIdentificator);
}

// Damage, hate and health.

void StreamComponent::SimpleDamage(const std::string& target, int damage, int disbalance, engine::Vec3 point,
                                   bool critical) {
  // This is the attacker's endpoint: the target comes with the call, while the source is this
  // endpoint's GUID and so cannot be named by the sender.
  if (IsMine()) return Send("SimpleDamage", {target, damage, disbalance, point, critical});
  Registry().SetDamage(target, Guid(), damage, disbalance, point, critical);
}
void StreamComponent::Damage(const std::string& target, int damage, int disbalance, int collEffectId,
                             engine::Vec3 point, bool critical) {
  if (IsMine()) return Send("Damage", {target, damage, disbalance, collEffectId, point, critical});
  Registry().SetDamage(target, Guid(), damage, disbalance, point, critical);
  // Differs from SimpleDamage by this step, which shows the hit effect on the same target.
  Registry().SetCollisionEffect(target, collEffectId);
}
// The mirror of SimpleDamage: this is the victim's endpoint, so the GUID here is the target and
// the source comes with the call. It travels from a follower to the client that simulates the
// victim.
void StreamComponent::SimpleDamageAsOther(const std::string& sender, int damage, int disbalance, engine::Vec3 point,
                                          bool critical) {
  if (!IsMine()) return Send("SimpleDamageAsOther", {sender, damage, disbalance, point, critical});
  Registry().SetDamage(Guid(), sender, damage, disbalance, point, critical);
}
void StreamComponent::PureDamage(const std::string& sender, int damage) {
  if (!IsMine()) return Send("PureDamage", {sender, damage});
  // The entity may not be registered here yet or may have left already; the call then passes
  // without effect and without a log line.
  if (auto* entity = Entity()) entity->PureDamage(sender, damage);
}
void StreamComponent::AddHate(const std::string& sender, int value) {
  if (!IsMine()) return Send("AddHate", {sender, value});
  Registry().AddHate(Guid(), sender, value);
}
void StreamComponent::ManaBurn(int value) {
  if (!IsMine()) return Send("ManaBurn", {value});
  if (auto* entity = Entity()) entity->ManaBurn(value);
}
void StreamComponent::ChangedCurrentPercentHp(float percent) {
  if (IsMine()) return Send("ChangedCurrentPercentHp", {percent});
  // The share of health is held between 0 and 1, so 1.2 is applied as 1 and -0.1 as 0.
  Registry().HPChanged(Guid(), std::clamp(percent, 0.0f, 1.0f));
}
void StreamComponent::SendRestore(std::array<int, 3> values) {
  // The protocol has no kind for a fixed-size array, so the three amounts travel as an integer
  // list.
  if (!IsMine()) return Send("SendRestore", {std::vector<std::int32_t>(values.begin(), values.end())});
  Registry().SetRestore(Guid(), values);
}

// Statuses and defence.

void StreamComponent::SendAddStatusToHost(int metaID, int indexDefine, int level, const std::string& sender) {
  if (!IsMine()) return Send("SendAddStatusToHost", {metaID, indexDefine, level, sender});
  auto* entity = Entity();
  // Looks for the spell only when the entity exists, so the one test below covers both and the
  // entity can be used after it.
  auto spell = entity ? EntityObjectsSystem::Current()->GetMetaSpell(metaID) : nullptr;
  if (!spell) return Dropped("SendAddStatusToHost", "no such spell");
  entity->AddStackStatusSh(spell, indexDefine, level, sender);
}
void StreamComponent::ShareCriticalView(int type, float time) {
  // The delay is taken off on both sides, at sending and at arrival. With a ping of 80 ms at each
  // end, 2 seconds leave the owner as 1.92 and are applied as 1.84. A short effect can fall below
  // zero, which the follower raises to zero when it applies it.
  float shortened = time - (link_ ? link_->PingMs() : 0) / 1000.0f;
  if (IsMine()) return Send("ShareCriticalView", {type, shortened});
  if (std::find(std::begin(kShareableEffects), std::end(kShareableEffects), type) == std::end(kShareableEffects))
    return Dropped("ShareCriticalView", "no such shared effect");
  if (auto* entity = Entity()) entity->CriticalAffectBegin(type, std::max(0.0f, shortened));
}
void StreamComponent::ShareRemove(int type) {
  if (IsMine()) return Send("ShareRemove", {type});
  if (auto* entity = Entity()) entity->RemoveStackStatusSh(type);
}
// Pushes the pair without being asked. LoadDefence and GetDefence are the other way to it, where a
// follower asks and is answered alone; both ways end in SetDefence.
void StreamComponent::SendDefence() {
  if (!IsMine()) return;
  auto defence = Registry().GetDefence(Guid());
  Send("SetDefence", {std::vector<std::int32_t>{defence[0], defence[1]}});
}
void StreamComponent::SetDefence(std::vector<std::int32_t> answer) {
  if (IsMine()) return;
  // Both values are read by index below, and the table check bounds an array's length without
  // asking for an exact one.
  if (answer.size() != 2) return Dropped("SetDefence", "a defence pair holds two values");
  if (auto* entity = Entity()) entity->StatComponent->SetDefence({answer[0], answer[1]});
}
void StreamComponent::LoadDefence() {
  // Names the local player, so that the owner knows whom to answer. On the owner there is nothing
  // to load.
  if (!IsMine()) Send("GetDefence", {LocalPlayer()});
}
void StreamComponent::GetDefence(PlayerRef answer) {
  if (!IsMine()) return;
  auto defence = Registry().GetDefence(Guid());
  Send("SetDefence", {std::vector<std::int32_t>{defence[0], defence[1]}}, answer);
}

// Equipment.

void StreamComponent::SetWear(int id, int state, bool setbonus) {
  if (IsMine()) return Send("SetWear", {id, state, setbonus});
  if (!ValidItemId(id)) return Dropped("SetWear", "no such item");
  Registry().SetWear(Guid(), static_cast<std::uint32_t>(id), state, setbonus);
}
void StreamComponent::SetWeapon(int id, int state, bool ignoreAnimator) {
  if (IsMine()) return Send("SetWeapon", {id, state, ignoreAnimator});
  if (!ValidItemId(id)) return Dropped("SetWeapon", "no such item");
  Registry().SetWeapon(Guid(), static_cast<std::uint32_t>(id), state, ignoreAnimator);
}
void StreamComponent::UnEquipWear(int slotIndex) {
  if (IsMine()) return Send("UnEquipWear", {slotIndex});
  // The slot is an index from the network; -1 and 19 are refused, 0 and 18 pass.
  if (!ValidSlot(slotIndex)) return Dropped("UnEquipWear", "no such slot");
  Registry().UnEquipWear(Guid(), slotIndex);
}
void StreamComponent::UnEquipWeapon() {
  if (IsMine()) return Send("UnEquipWeapon");
  Registry().UnEquipWeapon(Guid());
}

// Falls, death and resurrection.

void StreamComponent::SendFalling() {
  if (IsMine()) return Send("SendFalling");
  Registry().Falling(Guid());
}
void StreamComponent::SendLanding() {
  if (IsMine()) return Send("SendLanding");
  Registry().Landing(Guid());
}
void StreamComponent::HardLanding() {
  if (IsMine()) return Send("HardLanding");
  Registry().HardLanding(Guid());
}
void StreamComponent::Death(const std::string& sender) {
  if (IsMine()) return Send("Death", {sender});
  if (auto* entity = Entity()) entity->ExecuteEntityDeath(sender);
}
void StreamComponent::DeathByAffect() {
  if (IsMine()) return Send("DeathByAffect");
  Registry().DeathByAffect(Guid());
}
void StreamComponent::Ressurection() {
  if (IsMine()) return Send("Ressurection");
  Registry().Ressurected(Guid());
}
void StreamComponent::Resed() {
  if (IsMine()) return Send("Resed");
  Registry().Resed(Guid());
}

// Lock-on and turning.

void StreamComponent::SendLockTarget(const std::string& guid) {
  if (IsMine()) {
    // Compared before the new value is stored, or no change would ever be seen. Locking the same
    // target again sends nothing, and neither does a first call with "noTm", the starting value.
    // The stored GUID is also what GetStatsAI tells a newcomer.
    bool changed = guid != latestLockGUID;
    latestLockGUID = guid;
    if (changed) Send("SendLockTarget", {guid});
    return;
  }
  Registry().LockTarget(Guid(), guid);
}
// Here a follower asks and the owner lets go of its target, the reverse of SendLockTarget.
void StreamComponent::DropTarget() {
  if (!IsMine()) return Send("DropTarget");
  if (auto* entity = Entity()) entity->DropLockTarget();
}
void StreamComponent::RotateWhenMoving(float angleComparison) {
  if (IsMine()) return Send("RotateWhenMoving", {angleComparison});
  Registry().RotateWhenMoving(Guid(), angleComparison);
}

// Handshakes.

void StreamComponent::GetCharacterData(PlayerRef komy) {
  if (!IsMine()) return Send("GetCharacterData", {komy});
  // The data arrives through a callback, by which time the endpoint may be destroyed or owned
  // elsewhere. The reference and the ownership are therefore tested again inside it.
  engine::Ref<StreamComponent> self(this);
  std::string guid = PlayerEntity::MainCharacterGUID();
  PlayerSaveHandler::GetCharacterData(
      guid, [self, komy, guid](std::string wrapper, std::vector<std::string> items, std::vector<std::string> slots) {
        auto* stream = self.Get();
        if (!stream || !stream->IsMine()) return;
        auto character = PlayerEntity::CurrentCharacter;
        // Without a current character the slot is -1, which the receiver's slot test refuses, so
        // the newcomer shows no weapon.
        int weaponSlot = character ? character->CWSlot : -1;
        std::string name = character ? character->Name : std::string();
        stream->Send("SetCharacterData",
                     {guid, wrapper, items, slots, weaponSlot, PlayerEntityOperator::setoviyBonusActiven, name}, komy);
      });
}

// Builds the follower's copy of a player from the owner's answer. All tests on the names and lists
// come before the entity is created, so a refused answer leaves nothing half made. After that the
// copy is parked, bound to this endpoint, dressed and revived, and then counted as ready.
void StreamComponent::SetCharacterData(const std::string& guid, const std::string& wrapperData,
                                       std::vector<std::string> equiped, std::vector<std::string> slotequipIndexes,
                                       int cwe, bool setbonus, const std::string& nickname) {
  if (IsMine()) return;
  // The data must describe the view's own owner: a copy is never handed to another player's character.
  if (guid.empty() || guid != link_->Nickname(link_->Owner()) || guid != Guid())
    return Dropped("SetCharacterData", "it names another player than the view's owner");
  // Item i belongs in the slot at index i of the second list, so the lengths must agree, and there
  // can be no more than 19 of them.
  if (equiped.size() != slotequipIndexes.size() || equiped.size() > static_cast<std::size_t>(kEquipSlots))
    return Dropped("SetCharacterData", "the item and slot lists do not match");
  auto look = std::make_shared<CharacterWrapperData>(wrapperData);
  auto* entity = Registry().CreateControlledEntities<NetCharacterEntity>(guid, look, true);
  if (!entity) return Dropped("SetCharacterData", "the GUID belongs to another kind of entity");
  entity->InfoComponent->GUID = guid;
  entity->MovementComponent->ForceSetPosition(kParked);
  entity->Net_SetStreamComponent(this);
  entity->PrepareNet(guid);
  entity->InfoComponent->NickNameCharacter = nickname;
  EquipmentSlots slots = HelperExtension::DeserializeItemContainers(equiped, slotequipIndexes);
  // Worked out over the whole equipment before anything is put on, because the first four slots
  // share it.
  int setColor = CharacterStaticInfo::GetSetColor(slots);
  // Slots 0 to 5 are put on and empty ones skipped. With a set colour of 3, an item in slot 2 gets
  // 3 whatever its own state, while a cloak in slot 4 with state 7 gets 7.
  for (int slot = 0; slot <= kShieldSlot; ++slot)
    if (const auto& item = slots[slot])
      entity->EquipWear(item->MetaID(), slot < kFirstOwnLevelSlot ? setColor : item->State, setbonus);
  entity->SetShieldInfo(slots[kShieldSlot]);
  // The slot comes from the network and may be -1 or name an empty slot; in both cases no weapon
  // is set.
  if (ValidSlot(cwe) && slots[cwe]) entity->SetWeapon(slots[cwe]->MetaID(), slots[cwe]->State, false);
  entity->ExecuteRessurection(true);
  Registry().Net_BeReadyOne();
  entity->CallSetSide();
}

// Called on another player's endpoint it sends the progress to that player. The owner keeps it in
// static members, so it holds for the whole client and not for this view.
void StreamComponent::SetGlobalProgress(int prog, std::vector<std::int32_t> bosses) {
  if (!IsMine()) return Send("SetGlobalProgress", {prog, bosses});
  PhotonManager::HostProgress = prog;
  PhotonManager::weKnowBossProgress = std::move(bosses);
}

// On a follower this starts a round trip: InsertSide goes to the owner with the local player's
// name, and SetSide comes back to that player alone.
void StreamComponent::CallSetSide() { InsertSide(LocalPlayer()); }

void StreamComponent::InsertSide(PlayerRef localPlayer) {
  if (!IsMine()) return Send("InsertSide", {localPlayer});
  auto* photon = PhotonManager::Current();
  // Without a photon manager the team is reported as 0.
  Send("SetSide", {photon ? photon->TEAM : 0}, localPlayer);
}

void StreamComponent::SetSide(int team) {
  if (IsMine()) return;
  if (auto* entity = Entity()) entity->SetSide(team);
}

// Asks for the state of the mobs by sending the answer's own call with one-element filler lists.
// The master reads just the player to answer and ignores the lists.
void StreamComponent::GetDataByJoin() {
  Send("SetStatusMobs",
       {LocalPlayer(), std::vector<bool>{false}, std::vector<bool>{true}, std::vector<std::int32_t>{0}});
}

// Serves as request and answer at once, and the branch is chosen by who is master and not by who
// owns the view. The master collects its own lists and returns them to the asking player; any
// other client takes the lists as the master's answer and applies them.
void StreamComponent::SetStatusMobs(PlayerRef komy, std::vector<bool> spawned, std::vector<bool> dead,
                                    std::vector<int> champions) {
  if (link_ && link_->Local() == link_->Master()) {
    std::vector<bool> hostSpawned, hostDead;
    std::vector<int> hostTiers;
    Registry().CollectEnabledEntitiesTracking(hostSpawned, hostDead, hostTiers);
    Send("SetStatusMobs", {komy, hostSpawned, hostDead, std::vector<std::int32_t>(hostTiers.begin(), hostTiers.end())},
         komy);
    return;
  }
  Registry().PushStatusNetMobs(std::move(spawned), std::move(dead), std::move(champions), true);
}

// Chat and world events.

void StreamComponent::SendChatMessage(const std::string& text) {
  if (!IsMine()) return;
  // Cut before sending to the bound set for chat lines: a text of 250 characters goes out as its
  // first 200.
  Send("GetChatMessage", {text.substr(0, kMaxChatText)});
}

void StreamComponent::GetChatMessage(const std::string& text) {
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  // The name shown comes from the entity behind this view and not from the message. Without that
  // entity or the HUD's window the line is lost.
  auto* entity = Entity();
  if (!hud || !entity) return;
  hud->SendToChat(entity->InfoComponent->NickNameCharacter + ": " + text);
}

void StreamComponent::SyncEvent(int globalIndex, const std::string& event) {
  if (IsMine()) return Send("SyncEvent", {globalIndex, event});
  // Compares the texts, not the pointers, since the event is a string and the table holds
  // character pointers.
  if (std::find(std::begin(kWorldEvents), std::end(kWorldEvents), event) == std::end(kWorldEvents))
    return Dropped("SyncEvent", "no such world event");
  GlobalFogMasterInstance::ActivateEvent(globalIndex, event, link_->Nickname(link_->Owner()));
}

void StreamComponent::SendReadyBF(int index) {
  if (IsMine()) return Send("SendReadyBF", {index});
  // The player reported as ready is the view's owner, taken from the link and not from a
  // parameter.
  GlobalFogMasterInstance::ReadyEventBF(index, link_->Nickname(link_->Owner()));
}

void StreamComponent::EnableFromTracking(int index, int tier) {
  if (IsMine()) return Send("EnableFromTracking", {index, tier});
  Registry().PrimaryCreateEntities(index, tier, true, true);
}

void StreamComponent::DisableFromTracking(const std::string& guid) {
  if (IsMine()) return Send("DisableFromTracking", {guid});
  // Only an NPC of the world's layout may be taken out this way, never a player.
  const auto& tracked = Registry().trackedGuidEntities;
  if (guid.empty() || std::find(tracked.begin(), tracked.end(), guid) == tracked.end())
    return Dropped("DisableFromTracking", "it names no NPC of the layout");
  Registry().PrimaryDisableFromTracking(guid);
}

// Accepted, sent by nothing.

void StreamComponent::ShareInvule(int metaID, int indexDefine, int level) {
  if (IsMine()) return Send("ShareInvule", {metaID, indexDefine, level});
  auto* entity = Entity();
  auto spell = entity ? EntityObjectsSystem::Current()->GetMetaSpell(metaID) : nullptr;
  if (!spell) return Dropped("ShareInvule", "no such spell");
  // Adds the status directly with "-" in place of a sender, as this call carries none.
  entity->StatusComponent->AddStackStatus(spell, indexDefine, level, "-");
}
void StreamComponent::CriticalEnding(int type) {
  if (IsMine()) return Send("CriticalEnding", {type});
  if (auto* entity = Entity()) entity->CriticalAffectEnd(type);
}
void StreamComponent::Restore(const std::string& ownerGUID, std::vector<std::int32_t> restore, int collEffectId) {
  if (IsMine()) return Send("Restore", {ownerGUID, restore, collEffectId});
  // Three amounts are needed and further ones ignored: of five, the first three are applied.
  if (restore.size() < 3) return Dropped("Restore", "too few amounts");
  Registry().SetRestore(ownerGUID, {restore[0], restore[1], restore[2]});
  Registry().SetCollisionEffect(ownerGUID, collEffectId);
}
void StreamComponent::SetReward(int lossgold) {
  if (IsMine()) return Send("SetReward", {lossgold});
  GameJudge::TargetCompleted();
  // On a follower this sends the confirmation back, and the owner then sets RewardSetted.
  RewardSettedCallback();
}
void StreamComponent::RewardSettedCallback() {
  if (!IsMine()) return Send("RewardSettedCallback");
  RewardSetted = true;
}

/*
 * Configures a mob from a catalog tier, gives it a brain and runs its per-frame and physics steps.
 * SetDataAI arms the body, fills the stats, makes the brain and connects the skin's aggro,
 * visibility and death callbacks to the entity. After that, ExecuteUpdate and ExecutePhysic first
 * ask whether the mob is a remote copy: a copy follows its stream, while a mob simulated here runs
 * its brain, cooldowns and combo refill. Visibility drives collision and inverse kinematics, with
 * an exception that keeps a fighting mob solid off screen.
 */
#include "game/world/ai/ai_entity.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/attack/weapon_object.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/components/cooldown_component.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/components/time_render_component.hpp"
#include "game/motion/animation/animator_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/cotrollable_movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/mob_brains.hpp"

namespace {

/// The mana of every mob, and its regeneration.
constexpr int kMobMana = 500;
constexpr float kMobManaRegen = 55.0f;
/// The third movement speed of a mob.
constexpr float kMobSprintSpeed = 5.6f;

// The limit is changed first, so that the current value is set against the new maximum and the
// element starts full.
void SetMaximum(BaseTickElement& element, int maximum) {
  element.ChangeMaxValue(maximum);
  element.SetCurrent(maximum);
}

}  // namespace

AIEntity::AIEntity() {
  InfoComponent->Local = true;
  SetSide(1);  // the base's: the entity is not fully made yet
  checkerRequired = true;
}

AIEntity::~AIEntity() = default;

// A null template or a tier outside the scheme is logged and leaves the mob unchanged. With
// initFirst, patrolPoints must be set before the call, because the brain's Init reads the route
// once.
void AIEntity::SetDataAI(std::shared_ptr<NPCData> data, int tier, bool ignoreAnimator, bool initFirst) {
  if (!data || tier < 0 || tier >= static_cast<int>(data->AiParamScheme.size())) {
    engine::Log::Error("The NPC template \"{}\" has no tier {}", data ? data->Key : std::string(), tier);
    return;
  }
  dead = false;
  waitTIme = 2;
  if (data->EquipedWeapon)
    SetWeapon(data->WeaponID, 0, ignoreAnimator);
  else
    ArmBodyWeapon();
  ApplyStats(*data, tier);
  fightModels = static_cast<AI_Models>(data->FightModel);
  DetermineAIModel(fightModels, initFirst);
  auto& skin = *SkinComponent;
  if (skin.SupportIK()) skin.ActiveIK(true);
  // Each link of the weapon chain carries its own team, so setting it on the first link alone
  // would leave the others without the mob's side.
  if (auto* weapon = InfoComponent->CashedWeaponObject.Get())
    for (WeaponObject* link : weapon->Chain()) link->friendlyTeam = InfoComponent->Team;
  const AIParam& param = data->AiParamScheme[tier];
  // With a radius of 0 no aggro callback is subscribed here, so such a mob is not woken by someone
  // coming near.
  if (param.AgrRange > 0) {
    skin.SetRadiusAgr(param.AgrRange);
    skin.SubscribePawn(engine::Action<const std::string&, bool>(this, &AIEntity::AgrBoxCallback));
    skin.SetActiveAgrColliderPawn(true);
  }
  if (auto* reporter = skin.GetRenderCaller()) {
    reporter->triggerView = engine::Action<bool>(this, &AIEntity::ChangeRenderState);
    // Applies the present visibility at once, since the callback just set would report nothing
    // until the next change.
    ChangeRenderState(reporter->CurrenVisible());
  }
  if (auto* body = skin.GetTransformWrapper()) body->SetLocalScale(engine::Vec3(data->Scale));
  particleDeathPrefab = data->ParticleAfterDeath;
  auto* player = EntityManager::Current()->GetSkinComponent(PlayerEntity::MainCharacterGUID());
  mainPlayerTransform.Reset(player ? player->GetTransformWrapper() : nullptr);
  // arming copies the subscribers as they are now; a set-up run again must not subscribe twice
  engine::Action<> forceDead(this, &AIEntity::ForceDead);
  skin.DeadTrigger -= forceDead;
  skin.DeadTrigger += forceDead;
  skin.SetDeathCollision();
  if (AnimatorComponent) AnimatorComponent->SupportMultyLayers(skin.LayersAvailable());
  CheckVisibilitySkin();
  FightTimeout = kFightTimeout;
  InfoComponent->canBackstapable = param.canBackstapable;
  canBaskstabing = param.canBackstab;
}

void AIEntity::ArmBodyWeapon() {
  // A body without a weapon of its own clears the cached weapon, so that one from an earlier
  // set-up is not kept.
  auto* weapon = dynamic_cast<WeaponObject*>(SkinComponent->GetCashedWeaponFromWrapper());
  InfoComponent->CashedWeaponObject.Reset(weapon);
  if (!weapon) return;
  auto own = SkinComponent->GetWrapperHitCollisions();
  // the body's own blade or jaws sweep each physics step as an equipped weapon does
  currentWeaponUpdate.clear();
  for (WeaponObject* link : weapon->Chain()) {
    currentWeaponUpdate.emplace_back(link);
    // The sweep skips the mob's own hit colliders; otherwise its blade or jaws would strike the
    // body that carries them.
    link->ignored = own;
    link->colliseed = engine::Action<std::string, engine::Vec3, bool>(
        [this](const std::string& target, engine::Vec3 point, bool ignoreShield) {
          ExecutePhysDamage(target, point, ignoreShield, false);
        });
    link->colliseed.TiedTo(*this);
  }
  weapon->OnWallBreaked += engine::Action<>([this] { WallBreak(); }).TiedTo(*this);
}

void AIEntity::ApplyStats(const NPCData& data, int tier) {
  const AIParam& p = data.AiParamScheme[tier];
  auto& ticks = StatComponent->BaseTickElements;
  // Entries 0 and 1 are the physical and magical defence, entry 2 the balance maximum. Short lists
  // count as zero from where they end: {30, 20} gives defences 30 and 20 and a balance of 0.
  auto defenceAt = [&p](std::size_t i) { return i < p.Defence.size() ? p.Defence[i] : 0; };
  SetMaximum(*ticks[StatComponent::kHealth], p.Hp);
  SetMaximum(*ticks[StatComponent::kMana], kMobMana);
  ticks[StatComponent::kMana]->SetRegenValue(kMobManaRegen);
  SetMaximum(*ticks[StatComponent::kStamina], p.Stamina);
  SetMaximum(*ticks[StatComponent::kBalance], defenceAt(2));
  defence = {defenceAt(0), defenceAt(1)};
  StatComponent->Defence = {defence[0], defence[1]};
  _rangeAgr = p.AgrRange;
  _distanceAttack = p.AttackDistance;
  _attackRate = p.AttackRate;
  _disbalanceAttack = p.DisbalanceAttack;
  Tittle = p.Tittle;
  _mobName = p.NpcName;
  _maxComboAttack = p.CountAttackCombo;
  _timeRestoreHitCounter = restoreHitCounter = p.RestoreHitCount;
  hitCounter = 0;  // the first combo waits for the refill
  _hadCustomAttackInfo = data.CustomAttackInfo;
  _resistStun = p.Resist_Shock;
  _resistMental = p.Resist_Mental;
  _lvlMoba = p.lvlMob;
  SpellsId = p.SpellsId;
  SpellsCD = p.SpellsCD;
  SpellsArch = p.SpellsArch;
  SpellsLvls = p.SpellsLvls;
  SpellsRange = p.SpellMaxRange;
  spellsLock = p.SpellLockTarget;
  _sealedSpells = data.specialInfo;
  if (_hadCustomAttackInfo) {
    _customAttackInfo = data.customAttackInfo;
    InfoComponent->AttackInfo = _customAttackInfo;
  }
  Move_Speed = data.Base_Move_Speed;
  // Guarantees a walk and a run speed for the indexing below: an empty list becomes {1.45, 1.45},
  // and {2} becomes {2, 2}.
  if (Move_Speed.size() < 2) Move_Speed.resize(2, Move_Speed.empty() ? 1.45f : Move_Speed[0]);
  expReward = p.ExpReward;
  spReward = p.SpReward;
  if (auto* mover = dynamic_cast<CotrollableMovementComponent*>(MovementComponent.get())) {
    // The table is as long as the characters' common speed table, and at least three entries. With
    // four entries and Move_Speed {1.45, 4} the mover gets {1.45, 4, 5.6, 5.6}.
    std::size_t count = std::max<std::size_t>(CharacterStaticInfo::Base_Move_Speed.size(), 3);
    std::vector<float> speeds(count, kMobSprintSpeed);
    speeds[0] = Move_Speed[0];
    speeds[1] = Move_Speed[1];
    mover->SetBaseMoveSpeed(std::move(speeds));
  }
}

void AIEntity::SetDrop(const std::vector<std::int32_t>& gold, const std::vector<std::uint32_t>& lootIds,
                       const std::vector<std::int32_t>& lootCount, const std::vector<float>& lootChances,
                       const std::vector<bool>& lootGroups) {
  goldDrop = gold;
  // Both bounds of the gold draw must exist: {50} becomes {50, 50}, and an empty list becomes {0,
  // 0}, which is no gold.
  if (goldDrop.size() < 2) goldDrop.resize(2, goldDrop.empty() ? 0 : goldDrop[0]);
  dropIds = lootIds;
  dropCounts = lootCount;
  dropChances = lootChances;
  lootGroup.assign(lootGroups.begin(), lootGroups.end());
}

// The new brain is made before the old one is touched, so an unknown model costs the mob nothing.
// Clearing the events removes every handler on them, not just the old brain's. Without initFirst
// the caller has to run Init before switching the brain on, since its entity is still null.
void AIEntity::DetermineAIModel(AI_Models fightModel, bool initFirst) {
  auto brain = MakeBrain(fightModel);
  if (!brain) return;
  // the brain being replaced is still subscribed to the fight requests
  WantFightCallback.Clear();
  TargetCanceled.Clear();
  if (AI_Behaviour) AI_Behaviour->Destroy();
  AI_Behaviour = std::move(brain);
  if (initFirst) AI_Behaviour->Init(*this);
}

int AIEntity::GetCurrentState() const { return AI_Behaviour ? AI_Behaviour->CurrentNumericState : -1; }

// Keys come out in list order, the same order in which Net_GetAgrListInt gives the points, so the
// two results match index by index as long as the list does not change between the calls.
std::vector<std::string> AIEntity::Net_GetAgrListStr() const {
  std::vector<std::string> keys;
  for (const auto& [guid, points] : net_hateDictionary) keys.push_back(guid);
  return keys;
}

std::vector<int> AIEntity::Net_GetAgrListInt() const {
  std::vector<int> values;
  for (const auto& [guid, points] : net_hateDictionary) values.push_back(points);
  return values;
}

// A living mob without a brain also counts as not fighting, while a dead one gives false whatever
// its brain says.
bool AIEntity::Bussy() const { return !dead && !(AI_Behaviour && AI_Behaviour->InFightMode); }

bool AIEntity::BrainExecutable() const { return AI_Behaviour && AI_Behaviour->Executable; }

// A mob that is not synced, or has no stream, counts as simulated here.
bool AIEntity::RemoteCopy() const { return InfoComponent->Sync() && StreamComponent && !StreamComponent->IsMine(); }

bool AIEntity::OwnedHere() const { return !RemoteCopy(); }

void AIEntity::Brain(bool on) {
  if (RemoteCopy() || !AI_Behaviour) return;
  if (on)
    AI_Behaviour->BrainOn();
  else
    AI_Behaviour->BrainOff();
}

void AIEntity::ChangeState(int numberState) {
  if (AI_Behaviour) AI_Behaviour->ChangeState(numberState, latestGuidAgrBoxCallback);
}

void AIEntity::Cancel() {
  engine::Log::Debug("target canceled!");
  if (AI_Behaviour) AI_Behaviour->Cancel();
}

void AIEntity::ExecuteUpdate(float deltaTime) {
  if (destroyed) return;
  // A copy takes its movement values from the stream and returns before brain, cooldowns and
  // combo, which belong to the client that simulates the mob.
  if (RemoteCopy()) {
    if (AnimatorComponent)
      AnimatorComponent->SetMoveValues(StreamComponent->getLastVertical, StreamComponent->getLastHorizontal);
    if (TimeRenderComponent) TimeRenderComponent->Render(deltaTime);
    return;
  }
  if (BrainExecutable()) AI_Behaviour->Execute();
  // The brain's step can end in the entity's destruction, so the flag is read again before the
  // components are used.
  if (destroyed) return;
  CooldownComponent->Render(deltaTime);
  ControllableCharacter::ExecuteUpdate(deltaTime);
  // The timer runs only while the combo budget is spent. With a restore time of 2 seconds and a
  // combo of 3, four frames of 0.5 bring it to 0 and hitCounter becomes 3. The timer is not
  // rewound here.
  if (hitCounter <= 0) {
    restoreHitCounter -= deltaTime;
    if (restoreHitCounter <= 0) hitCounter = _maxComboAttack;
  }
}

void AIEntity::ExecutePhysic() {
  if (destroyed) return;
  if (RemoteCopy()) {
    FollowStream();
    return;
  }
  auto& movement = *MovementComponent;
  if (InfoComponent->TargetLocked) {
    // A missing or dead target counts only in the combat state of a running brain; in other states
    // the lock holds as long as its transform exists.
    bool fightingGone = BrainExecutable() && GetCurrentState() == 0 &&
                        !(AI_Behaviour->TargetEntity && !AI_Behaviour->TargetEntity->dead);
    if (!fightingGone && movement.GetLockTargetTransform()) {
      movement.pointToRotation = movement.GetLockTargetPos();
    } else {
      // The order matters: the lock goes first, then Cancel clears the old target and lets the
      // brain accept another, and only then is a new one looked for.
      LockTarget(nullptr);
      Cancel();
      FindNearestTargets();
    }
  } else if (auto* body = movement.cashedTransform.Get()) {
    movement.pointToRotation = body->Forward() + body->Right();
  }
  if (BrainExecutable()) ControllableCharacter::ExecutePhysic();
}

// For a living mob with a running brain, collision stays on off screen while the state is 0, so a
// fight goes on when the camera turns away. In state 1 the same mob loses collision when hidden. A
// dead one loses it even in view, as long as the brain runs; without a running brain visibility
// alone decides.
void AIEntity::ChangeRenderState(bool wantRender) {
  if (willbedestroyed) return;
  auto& skin = *SkinComponent;
  skin.Renderable = wantRender;
  if (BrainExecutable()) {
    if (!dead) {
      if (skin.SupportIK()) skin.ActiveIK(wantRender);
      SetCollision(wantRender || GetCurrentState() == 0);
    } else {
      if (skin.SupportIK()) skin.ActiveIK(false);
      SetCollision(false);
    }
  } else {
    SetCollision(wantRender);
  }
}

// Takes the skin's visibility as it is, without the combat exception of ChangeRenderState.
void AIEntity::CheckVisibilitySkin() { SetCollision(SkinComponent->CheckVisibility()); }

void AIEntity::SetCollision(bool enabled) { MovementComponent->SetCCEnabled(enabled); }

// Falls back to the skin's transform when movement has none cached, and gives false without
// either. For an unscaled, unturned body at (0, 0, 10), the point (3, 0, 12) has a forward
// coordinate of 2: an offset of 1 gives true, an offset of 2 false, as the comparison is strict.
bool AIEntity::CheckVisiblePoint(engine::Vec3 point, float offset) const {
  auto* body = MovementComponent->cashedTransform.Get();
  if (!body) body = SkinComponent->GetTransformWrapper();
  if (!body) return false;
  return body->InverseTransformPoint(point).z > offset;
}

#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/data/items/item_container.hpp"

namespace engine {
class Collider;
class Object;
}  // namespace engine
class AnimatorComponent;
class ArmBoxBehaviour;
class CharacterWrapperData;
class CooldownComponent;
class EffectObject;
class EffectViewComponent;
class EntityWrapper;
class InfoComponent;
class MetaSpell;
class MovementComponent;
class SkinComponent;
class SkinWearObject;
class StatComponent;
class StatusComponent;
class StreamComponent;
class TimeRenderComponent;
class WeaponObject;

/// The base of every character entity, a plain object owned and driven by the entity registry; its virtual
/// operations are the vocabulary of every combat and movement event. Its timed routines run on the registry's
/// object and end when it is destroyed. Entities never move: the ticker and the HUD hold their values by identity.
class CharacterEntity : public engine::Referable {
 public:
  /// Seconds between touching a death zone and the fall-out death.
  static constexpr float kDeathZoneDelay = 0.4f;
  /// Seconds over which the hand's audio fades on a recoil, a stagger or a death.
  static constexpr float kHandAudioFade = 0.2f;

  /// Constructed with its components and a default body.
  CharacterEntity();
  /// Constructed with its components and no body (siege gates).
  explicit CharacterEntity(const std::string& noBody);
  CharacterEntity(const CharacterEntity&) = delete;
  CharacterEntity& operator=(const CharacterEntity&) = delete;
  ~CharacterEntity() override;

  std::shared_ptr<::InfoComponent> InfoComponent;
  std::shared_ptr<::StatusComponent> StatusComponent;
  std::shared_ptr<::StatComponent> StatComponent;
  /// Appearance and the body; none on entities made without a body.
  std::shared_ptr<::SkinComponent> SkinComponent;
  /// Animator driver on the body's animator; made by `InitComponents`.
  std::shared_ptr<::AnimatorComponent> AnimatorComponent;
  std::shared_ptr<::MovementComponent> MovementComponent;
  /// The entity's network endpoint; none offline.
  engine::Ref<::StreamComponent> StreamComponent;
  std::shared_ptr<::CooldownComponent> CooldownComponent;
  std::shared_ptr<::EffectViewComponent> EffectViewComponent;
  std::shared_ptr<::TimeRenderComponent> TimeRenderComponent;
  // The flags every step reads, beside the components and the weapons list it reads with them.
  /// From now on the fighting character's frame hooks do nothing.
  bool destroyed = false;
  /// Set while dead.
  bool dead = false;
  /// A death while set runs without the defeat event and rewards.
  bool stillborn = false;
  /// Set for bodies without a brain.
  bool brainDead = false;
  /// While set, stagger is refused unless forced.
  bool protectBalance = false;
  /// Must be set for the fighting character's physics-step loop to run.
  bool checkerRequired = false;
  /// Set by `Destroy`; a fighting character ignores death afterwards.
  bool willbedestroyed = false;
  bool weaponHiden = false;
  /// Weapon objects advanced every physics step.
  std::vector<engine::Ref<WeaponObject>> currentWeaponUpdate;
  /// One-shot listener for the outcome of the cast under way.
  engine::Action<bool> _succesfullCast;
  /// GUID of the owner of the locked target; "" for none.
  std::string lastTargetGuid;

  // The registry's passes.
  virtual void ExecuteUpdate(float /*tickRate*/) {}
  /// Advances the held weapon objects by the fixed step.
  virtual void ExecutePhysic();
  /// Tears the entity down; called exactly once, by removal or clearing. Overrides end with the base call.
  virtual void Destroy();

  // Set-up.
  /// Builds the components that depend on the body; run again after each new look.
  virtual void InitComponents();
  virtual void SetUniqueComponents();
  virtual void SubscribeMCFull() {}
  virtual void ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData);
  virtual void LookTarget(engine::Object* target);
  virtual SkinWearObject* EquipWear(std::uint32_t id, int state, bool setBonus);
  virtual void SetStats() {}
  virtual void SetSide(int team);
  virtual void ExecuteRessurection(bool immediately);
  virtual void MakeInfHP();

  // Online and offline play.
  /// Destroys the previous stream, keeps the new one and sets the sync flag to whether one is given.
  virtual void Net_SetStreamComponent(::StreamComponent* stream);
  virtual void CheckLocallyAndSetStream() {}
  virtual void Offline_Prepare();
  virtual void Offline_Ready() {}
  virtual void Net_ClearCustomStr(const std::string& /*guid*/) {}
  virtual void Net_OneSideDamage(const std::string& /*sender*/, int /*damaged*/, int /*disBalance*/,
                                 engine::Vec3 /*closedPoint*/, bool /*critical*/) {}
  /// True while the entity may be taken out by distance.
  virtual bool Bussy() const { return true; }
  /// Synced and owned by another client.
  bool Replica() const;
  /// Not synced, or synced and owned here: this client decides for the entity.
  bool Owned() const { return !Replica(); }
  /// Synced with an endpoint that this client owns.
  bool SyncedOwner() const;

  // Death and revival.
  virtual void ForceDead() {}
  virtual void EntityDeath(const std::string& /*sender*/) {}
  virtual void ExecuteEntityDeath(const std::string& sender);
  virtual bool CheckDeath() { return false; }
  virtual void Resed();
  virtual void AddRessurect() {}
  void ExecuteDeathByAffect();
  void IgnoreDamage();
  /// Waits the death-zone delay, then calls `afterFall`.
  engine::Routine DeadFalling(engine::Action<> afterFall);

  // Actions.
  virtual void CallSpecialSealed(int /*attackNum*/) {}
  virtual void LockTarget(engine::Object* target);
  virtual void Parry();
  virtual void WallBreak();
  virtual void RotateWhenMoving(float angleComparison);
  virtual void OpenDoor(engine::Vec3 position, engine::Vec3 look, engine::Action<bool> opened);
  virtual void ExecuteDisbalanced(float value, bool forward, bool ignore);
  virtual void ExecuteRoll(float forward, float side);
  virtual void ExecuteBlockShield() {}
  virtual void ExecuteAttack(int attackNum);
  virtual void ExecuteSprintAttack();
  virtual void ExecuteDodgeAttack();
  virtual void ExecuteBlock(bool enabled);
  virtual void ExecuteBackStab();
  virtual void AffectBackStab(const std::string& sender, engine::Vec3 position, engine::Quat rotation, int affectIndex,
                              bool host);
  virtual void RenderAffectBackstab(const std::string& /*sender*/, int /*affectIndex*/) {}
  /// The backstabbed state as a client that does not own the victim shows it.
  engine::Routine AffectedBackstabRoutine(int affectIndex);
  virtual void SleepAndOut() {}
  void Falling();
  void Landing();
  void HardLanding();
  void FadeOut();
  /// The bow layer up for that many seconds.
  engine::Routine BowLayerRoutine(float duration);
  /// The dodge window of a roll.
  engine::Routine RollCollisionDisable(float time);
  /// The parry window of an entity that only shows the parry.
  engine::Routine ParryWindowRoutine();
  /// True when this entity stands in front of the transform.
  bool TargetCanBlocking(engine::Object* transform) const;
  /// The animator reports the active phase of an action; a body without an animator never holds an action back.
  bool AnimationReady() const;
  /// Waits, looking once a frame, until the animation is ready or `seconds` of game time have passed, the time the
  /// action would have lasted once ready: an animation that has not come by then never will. `AnimationReady`
  /// afterwards tells which it was.
  engine::routine_detail::ConditionWait AnimationReadyWithin(float seconds) const;
  /// The body's lock-on collider's object.
  virtual engine::Object* GetLockCollider();
  /// Shows or hides the weapon in hand.
  void ShowWeapon(bool shown);

  // Spells.
  virtual void PrepareArrow();
  virtual void ShotNuke(engine::Vec3 start, engine::Vec3 forward, int id, int& syncId, const std::string& target);
  virtual void ExecuteCastSpell(int id, float castSpeed, int level, std::shared_ptr<MetaSpell> spell);
  virtual void SubcrubeSuccesfullCast(engine::Action<bool> callback);
  /// Tells the cast listener the outcome once and forgets it.
  void CallSuccesfullCast(bool success);
  virtual EffectObject* RealiseSpell(int id, engine::Vec3 position, engine::Quat rotation, int syncIdentificator,
                                     bool host, const std::string& targetGuid);
  virtual void ArmRealiseSpell(int id, bool sub, float segmentSyncTime);
  /// Makes a hand hit box of the template on the hands; none when the template is no hand box.
  ArmBoxBehaviour* MakeArmBox(int id, bool sub, float segmentSyncTime);
  /// The cast's visual span: the weapon hidden for it when asked.
  engine::Routine CastRoutine(float waitTime, bool hideWeapon);
  /// The same with the cast-forward layer raised, for a cast made while walking.
  engine::Routine CastForwardRoutine(float waitTime, bool hideWeapon);
  /// Send an effect event of a synced effect to the other clients, when the entity is synced and owned here.
  void Effect_CustomBind_Send(int syncIdentificator, engine::Vec3 position, bool worldPos);
  void Effect_Final_Send(int syncIdentificator, engine::Vec3 position, const std::string& guid);
  void Effect_Disable_Send(int syncIdentificator);
  /// Apply an effect event received from the entity's owner.
  virtual void Effect_Disable_Recieved(int syncIdentificator);
  virtual void Effect_Final_Recieved(int syncIdentificator, engine::Vec3 position, const std::string& guid);
  virtual void Effect_CustomBind_Recieved(int syncIdentificator, engine::Vec3 position, bool worldPos);
  virtual void CollisionEffect(int poolId);
  /// Casts the armed critical-hit spell at the body that took a critical hit.
  void CritEffectTrigger(EntityWrapper* target);

  // Damage.
  virtual void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                            bool critical);
  virtual void PureDamage(const std::string& sender, int damage);
  void ExecutePureDamage(const std::string& target, int value);
  /// Restores the amounts of health, mana and stamina (and balance when given).
  virtual void Restore(std::array<int, 3> values);
  virtual void AddHateVal(const std::string& /*guid*/, int /*value*/) {}
  void CurrentHpChange(float percent);
  /// Nothing: the one-sided damage of mobs calls it.
  void DamageView(int /*show*/, engine::Vec3 /*point*/, bool /*critical*/) {}
  virtual void ExecutePhysDamage(const std::string& /*ownerGuid*/, engine::Vec3 /*closedPoint*/, bool /*ignoreShield*/,
                                 bool /*forceCrit*/) {}
  virtual void ExecutePhysicSpellDamage(const std::string& /*target*/, int /*damage*/, int /*disbalance*/,
                                        int /*effect*/) {}
  virtual void ExecuteMagicSpellDamage(const std::string& /*target*/, int /*damage*/, int /*disbalance*/,
                                       int /*effect*/) {}
  virtual std::vector<engine::Ref<EntityWrapper>> SphereCastWrappers(engine::Vec3 /*point*/, float /*radius*/) {
    return {};
  }
  virtual void CheckStaminaCustomEvent() {}
  virtual void DefenceChanged() {}

  // Equipment.
  virtual void SetWeapon(std::uint32_t id, int state, bool ignoreAnimator);
  virtual void SubscribeWeapon() {}
  void SetWeaponState(int state);
  void SetCheckMetaID(std::uint32_t id);
  void SetWearState(int slot, int state);
  virtual void UnEquipWeapon();
  virtual void UnEquip(int slot);
  /// Records the shield item that the blocking rules read.
  void SetShieldInfo(ItemRef shield);
  /// The held weapon's `WeaponType` / 10; 0 with none.
  int GetWeaponIndex() const;
  WeaponObject* Weapon() const;

  // Statuses.
  virtual void AddStackStatusSh(std::shared_ptr<MetaSpell> /*spell*/, int /*segment*/, int /*level*/,
                                const std::string& /*sender*/) {}
  virtual void AddStackStatusSh(int /*metaId*/, int /*segment*/, int /*level*/, const std::string& /*sender*/) {}
  void RemoveStackStatusSh(int type);
  /// The spell of that id; none when the catalog has none.
  static std::shared_ptr<MetaSpell> FetchSpell(int metaSpellID);
  /// Puts the status on this entity's list without any routing.
  void AddStackStatus(const std::shared_ptr<MetaSpell>& spell, int indexDefine, int level, const std::string& sender);
  /// The start and end of a visible control effect (stun, silences, slow, undead, reflect).
  void CriticalAffectBegin(int type, float time);
  void CriticalAffectEnd(int type);
  /// Attaches the stun or silence effect; none for other types.
  EffectObject* BindObjectByAffectType(int type);
  /// Binds a pooled effect to the body by its anchor flags; listed among the entity's effects when asked.
  void BindObject(EffectObject* effect, bool unbindedViews);
  virtual void AddedTickValue(const std::vector<int>& /*types*/, const std::vector<int>& /*values*/) {}
  virtual void RemovedTickValue(const std::string& /*sender*/, const std::vector<int>& /*types*/,
                                const std::vector<int>& /*values*/) {}
  virtual bool NewTickStatus(int /*metaId*/, int /*indexDefine*/, int /*level*/) { return false; }
  virtual void ApprouveTickStatus(const std::vector<int>& /*types*/, const std::vector<int>& /*values*/) {}
  /// Reacts to an ended status: defence, control flags, armed spells, stamina regeneration.
  void DeletedTickStatus(int metaId, int indexDefine, int level);
  virtual void SetStaminaRegen();

  // Spell effects on the entity.
  virtual void DropLockTarget() {}
  virtual void ManaBurn(int /*amount*/) {}
  virtual int GetFaithMult(int /*healValue*/) { return 0; }
  virtual void Teleport() {}
  virtual void DecreaseExp(int /*percentage*/) {}
  virtual void BeginInvade() {}
  virtual void BeginBlueGuard() {}
  virtual void BeginSearchWorldAlly() {}
  virtual void BeginSearchWorldInvader() {}
  virtual void Invaded() {}
  virtual void Affected();
  virtual void BoostEnergy(int /*amount*/) {}
  /// Toggles the shield block where the kind can block.
  void ShieldBlockSpell() { ExecuteBlockShield(); }

  /// True while the entity is busy (an action, a stagger or a stun) and may neither move freely nor start actions.
  bool ChangePositionAndEventsLocked() const;

  // Routines.
  /// Breaks the routines under way and starts this one as the action routine.
  void RoutinePooler(engine::Routine routine);
  /// Stops the roll-collision, animator-layer and action routines.
  void BreakRoutines();
  /// Starts a routine on the registry's object.
  static engine::Routine StartOnRegistry(engine::Routine routine);

  /// The body, when one is held.
  EntityWrapper* Body() const;

 protected:
  /// Fades the hand's audio out.
  void FadeHandAudio();
  /// Shows a pooled effect at a point.
  static void ShowPooled(int poolId, engine::Vec3 point);
  /// The point lies in front of the body (its local forward coordinate is above the offset).
  bool CheckVisiblePoint(engine::Vec3 point, float offset) const;

 private:
  void DefaultConfig();
  /// Both sides of a backstab: undead and invulnerable for `length` seconds, counted here where this client runs
  /// the entity and shared with the others when it owns it, with the weapon shown.
  void BeginBackstabPose(float length);
};

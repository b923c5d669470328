#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/data/items/item_container.hpp"

namespace engine {
class Object;
}
class AnimatorComponent;
class CharacterWrapperData;
class EffectObject;
class InfoComponent;
class MetaSpell;
class MovementComponent;
class SkinComponent;
class SkinWearObject;
class StatComponent;
class StreamComponent;

/// The base of every character entity, a plain object owned and driven by the entity registry; its virtual
/// operations are the vocabulary of every combat and movement event. Its timed routines run on the registry's
/// object and end when it is destroyed.
class CharacterEntity : public engine::Referable {
 public:
  /// Constructed with its components.
  CharacterEntity();
  ~CharacterEntity() override;

  std::shared_ptr<::InfoComponent> InfoComponent;
  std::shared_ptr<::StatComponent> StatComponent;
  std::shared_ptr<::SkinComponent> SkinComponent;
  std::shared_ptr<::MovementComponent> MovementComponent;
  /// The animation driver; none until the body has an animator.
  std::shared_ptr<::AnimatorComponent> AnimatorComponent;
  /// The entity's network endpoint; none offline.
  engine::Ref<::StreamComponent> StreamComponent;
  /// Set while dead.
  bool dead = false;
  /// A death while set runs without the defeat event and rewards.
  bool stillborn = false;
  /// Set for bodies without a brain.
  bool brainDead = false;

  // The registry's passes.
  virtual void ExecuteUpdate(float /*deltaTime*/) {}
  virtual void ExecutePhysic();
  /// Tears the entity down; called exactly once, by removal or clearing. Overrides end with the base call.
  virtual void Destroy();

  // Set-up.
  virtual void InitComponents();
  virtual void ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData);
  virtual SkinWearObject* EquipWear(std::uint32_t id, int state, bool setBonus);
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
  /// True while the entity may be taken out by distance.
  virtual bool Bussy() const { return true; }

  // Actions.
  virtual void EntityDeath(const std::string& /*sender*/) {}
  virtual void Parry();
  virtual void ExecuteRoll(float forward, float side);
  virtual void ExecuteAttack(int attackNum);
  virtual void CallSpecialSealed(int /*attackNum*/) {}
  virtual void WallBreak();
  virtual void ExecuteSprintAttack();
  virtual void ExecuteDodgeAttack();
  virtual void ExecuteBlock(bool enabled);
  virtual void ExecuteBackStab();
  virtual void AffectBackStab(const std::string& sender, engine::Vec3 position, engine::Quat rotation, int affectIndex,
                              bool host);
  virtual void RotateWhenMoving(float angleComparison);
  virtual void ExecuteDisbalanced(float value, bool forward, bool ignore);
  virtual void Falling();
  virtual void Landing();
  virtual void HardLanding();
  /// Locks onto the transform, or releases the lock with none.
  virtual void LockTarget(engine::Object* target);
  /// The body's lock-on collider's object.
  virtual engine::Object* GetLockCollider();
  virtual void PrepareArrow();
  virtual void ShotNuke(engine::Vec3 start, engine::Vec3 forward, int id, int& syncId, const std::string& target);
  virtual void ExecuteCastSpell(int id, float castSpeed, int level, std::shared_ptr<MetaSpell> spell);
  virtual void SubcrubeSuccesfullCast(engine::Action<bool> callback);
  virtual EffectObject* RealiseSpell(int id, engine::Vec3 position, engine::Quat rotation, int syncIdentificator,
                                     bool host, const std::string& targetGuid);
  virtual void ArmRealiseSpell(int id, bool sub, float segmentSyncTime);
  virtual void Effect_Disable_Recieved(int syncIdentificator);
  virtual void Effect_Final_Recieved(int syncIdentificator, engine::Vec3 position, const std::string& guid);
  virtual void Effect_CustomBind_Recieved(int syncIdentificator, engine::Vec3 position, bool worldPos);
  virtual void CollisionEffect(int poolId);
  virtual void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                            bool critical);
  /// Restores the amounts of health, mana and stamina.
  virtual void Restore(std::array<int, 3> values);
  virtual void AddHateVal(const std::string& /*guid*/, int /*value*/) {}
  virtual void CurrentHpChange(float percent);
  virtual void ExecuteDeathByAffect();
  virtual void Resed();

  // Equipment.
  virtual void SetWeapon(std::uint32_t id, int state, bool ignoreAnimator);
  virtual void SetWeaponState(int state);
  virtual void SetCheckMetaID(std::uint32_t id);
  virtual void SetWearState(int slot, int state);
  virtual void UnEquipWeapon();
  virtual void UnEquip(int slot);
  /// Records the shield item that the blocking rules read.
  virtual void SetShieldInfo(ItemRef shield);
  virtual void DefenceChanged();

  // Spell effects on the entity.
  virtual void AddStackStatusSh(std::shared_ptr<MetaSpell> spell, int segment, int level, const std::string& sender);
  virtual void DropLockTarget() {}
  /// Starts a control effect (15 stun, 16 and 17 silences, 18 slow, 19 invulnerable, 35 reflect) for `time`
  /// seconds; a copy of an entity simulated elsewhere also ends it itself after that time.
  virtual void CriticalAffectBegin(int type, float time);
  /// Ends that control effect unless a status still carries it.
  virtual void CriticalAffectEnd(int type);
  /// Removes the statuses of that type; the owner of a synced entity shares the removal.
  virtual void RemoveStackStatusSh(int type);
  /// Removes that much health, without defence or effects.
  virtual void PureDamage(const std::string& sender, int damage);
  /// Adds the status of the spell's define here.
  virtual void AddStackStatus(int metaId, int defineIndex, int level, const std::string& sender);
  virtual void AddRessurect() {}
  virtual void ManaBurn(int /*amount*/) {}
  virtual int GetFaithMult(int /*healValue*/) { return 0; }
  virtual void Teleport() {}
  virtual void DecreaseExp(int /*percentage*/) {}
  virtual void BeginInvade() {}
  virtual void BeginBlueGuard() {}
  virtual void BeginSearchWorldAlly() {}
  virtual void BeginSearchWorldInvader() {}
  virtual void BoostEnergy(int /*amount*/) {}
  /// Toggles the shield block where the kind can block.
  void ShieldBlockSpell() { ExecuteBlockShield(); }
  virtual void ExecuteBlockShield() {}
  /// Called on the caster: computes a spell hit against the target and delivers it.
  virtual void ExecutePhysicSpellDamage(const std::string& /*target*/, int /*damage*/, int /*disbalance*/,
                                        int /*effect*/) {}
  virtual void ExecuteMagicSpellDamage(const std::string& /*target*/, int /*damage*/, int /*disbalance*/,
                                       int /*effect*/) {}

  /// True while the entity is busy (an action, a stagger or a stun) and may neither move freely nor start actions.
  virtual bool ChangePositionAndEventsLocked() const;
};

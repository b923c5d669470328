#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/entities/character_entity.hpp"

class AttackInfo;
class HitInfo;
class HitSegment;

/// The fighting character kind: the one-slot action queue, attacks and combos, rolls, parries, shield blocks,
/// backstabs, staggers, casts, statuses, falling, death and resurrection. The local player, every mob and the
/// siege gate derive from it; the registry creates it itself for NPC bodies without a brain.
class ControllableCharacter : public CharacterEntity {
 public:
  /// Action codes of the queue.
  static constexpr int kNone = -1, kAttack = 1, kRoll = 2, kCast = 3, kParry = 4, kSpecial = 5;
  /// Stamina paid by a parry and by a backstab.
  static constexpr int kParryCost = 10, kBackstabCost = 18;
  /// Queue thresholds of the sprint and dodge attacks, and of a roll started from input.
  static constexpr float kSpecialAttackQueue = 0.5f, kRollQueue = 0.25f;
  /// Turn-speed factor of an attack before its hit boxes switch on.
  static constexpr float kWindUpTurn = 0.8f;
  /// Stamina at or below which a blocked hit breaks the guard.
  static constexpr int kGuardBreakStamina = 10;

  ControllableCharacter();
  explicit ControllableCharacter(const std::string& noBody);

  // What every physics step reads comes first, on one or two lines: the queue's codes, the step's clocks, the fall.
  /// Queued action code; -1 none.
  int nextEventPQ = kNone;
  /// Seconds since the running action began.
  float writeTimer = -1;
  /// Code of the action running now; -1 none.
  int executionEventPQ = kNone;
  /// Length of the current physics step; action routines advance their clocks by it.
  float currentFFrame = 0;
  float currentTimeBackstab = 0;
  /// Remaining time in which an attack becomes the dodge attack.
  float timeAfterDodge = 0;
  /// A fall routine is under way.
  bool falling = false;
  /// Per running action code, the time that must pass before another action may be queued.
  std::array<float, 9> writeTimerTreshold{0, 0.25f, 0.25f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f};
  /// Spell id of a queued cast.
  int latestMetaSpellID = 0;
  /// The shield state for which the stamina regeneration was last computed.
  bool recalcStaminaCrunch = false;
  bool wallBreakProtected = false;
  int CurrentComboAttack = 0;
  /// Game-clock time of the last combo attack; -99, -9999 and 0 are reset marks.
  double lastAttackTime = -99;
  float lastShakeDuration = 0;
  float lastShakeStrenght = 0;
  /// Seconds during which the same target cannot be backstabbed again.
  float timebackstabPenaly = 2.5f;
  std::string prevGuid;
  bool DoNotCurveRot = false;
  int latestSealedSpell = 0;
  /// Duration of the current or last fall in seconds.
  float lastFallTime = 0;
  /// The death-zone delay under way; it has a slot of its own, so actions do not cancel it.
  engine::Routine deathZoneRoutine;

  // Hooks added by the fighting kind.
  virtual float GetStunResist() { return 0; }
  virtual float GetMentalResist() { return 0; }
  virtual int GetArmorType() { return -1; }
  virtual void SetMovementDeltas(float vert, float hor);
  using CharacterEntity::ExecuteAttack;
  /// The queued attack: chooses and starts the kind of attack.
  virtual void ExecuteAttack();
  virtual bool CanBackstab() { return true; }
  /// A combo attack; -1 is the next hit by timing.
  virtual void SimpleAttack(int number);
  using CharacterEntity::ExecuteRoll;
  /// A roll from the current movement.
  virtual void ExecuteRoll();
  using CharacterEntity::CallSpecialSealed;
  virtual void CallSpecialSealed(const AttackInfo& /*custom*/) {}
  virtual void PayAttack(int /*countSt*/) {}
  virtual void AfterAttack();
  virtual void CustomAttackAction(const HitSegment& segment, bool& shooted, float time);
  virtual void SetCustomAttributes(float /*shakeDuration*/, float /*shakeStrength*/) {}
  virtual void CustomRotation(float time);
  virtual void ActiveHitCollision(int weaponBoxNumber);
  virtual int GetStaminaPenalty() { return 0; }
  virtual float GetCastSpeed() { return 1; }
  virtual bool CheckArmB(const MetaSpell& /*spell*/) { return false; }
  virtual void AfterCastSpell();
  virtual float CorrectXcor() { return 0; }
  /// Called with the time in the air when a fall ends.
  virtual void FallDamage(double /*seconds*/) {}

  // Overrides of the entity.
  void ExecuteUpdate(float tickRate) override;
  void ExecutePhysic() override;
  void SetUniqueComponents() override;
  void SubscribeMCFull() override;
  void LockTarget(engine::Object* target) override;
  void DropLockTarget() override { LockTarget(nullptr); }
  void RotateWhenMoving(float angleComparison) override;
  SkinWearObject* EquipWear(std::uint32_t id, int state, bool setBonus) override;
  void SetWeapon(std::uint32_t id, int state, bool ignoreAnimator) override;
  void SubscribeWeapon() override;
  void UnEquipWeapon() override;
  void UnEquip(int slot) override;
  void ExecuteAttack(int number) override;
  void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                    bool critical) override;
  void PureDamage(const std::string& sender, int damage) override;
  void ExecuteDisbalanced(float value, bool forward, bool ignore) override;
  void EntityDeath(const std::string& sender) override;
  void ExecuteEntityDeath(const std::string& sender) override;
  bool CheckDeath() override;
  void ExecuteRessurection(bool immediately) override;
  void Resed() override;
  void Restore(std::array<int, 3> values) override;
  void Parry() override;
  void WallBreak() override;
  void OpenDoor(engine::Vec3 position, engine::Vec3 look, engine::Action<bool> opened) override;
  void ExecuteRoll(float forward, float side) override;
  void ExecuteBlockShield() override;
  void DefenceChanged() override;
  using CharacterEntity::AddStackStatusSh;
  void AddStackStatusSh(std::shared_ptr<MetaSpell> spell, int segment, int level, const std::string& sender) override;
  void AddStackStatusSh(int metaId, int segment, int level, const std::string& sender) override;
  bool NewTickStatus(int metaId, int indexDefine, int level) override;
  void ApprouveTickStatus(const std::vector<int>& types, const std::vector<int>& values) override;
  void AddedTickValue(const std::vector<int>& types, const std::vector<int>& values) override;
  void RemovedTickValue(const std::string& sender, const std::vector<int>& types,
                        const std::vector<int>& values) override;
  void ManaBurn(int amount) override;
  void Affected() override;
  /// The stun's resistance roll, and that of a silence or slow: true when the effect takes hold, which begins it.
  bool AddStun(int power, float time);
  bool AddMentalD(int type, int power, float time);
  bool RollResistance(int type, int power, float time);

  // The queue.
  /// Asks for the action to start as soon as the entity is free.
  void SetNextEvent(int code);
  /// The attack input; during a roll the attack is always accepted.
  void SetEventAttack();
  void NextEvent();

  // Movement and falls.
  void RotationRootByRM(float angleComparison);
  /// The mover reports the start of a fall.
  void FallingEvent();
  /// The stagger duration for an incoming balance percentage; -1 for none.
  static float GetTimeDisbalance(float percentIncome);

  // Attacks.
  void SprintAttack();
  void DodgeAttack();
  void StartRenderAttack(const HitInfo& hitInfo);

  // Casts.
  void ExecuteCastSpell(int id, float castSpeed, int level, std::shared_ptr<MetaSpell> spell) override;
  /// Stops the regeneration of each value the cast costs.
  void PrepareCastSpell(const std::vector<int>& costs);
  /// Pays the costs, the mana cost moved by the cost statuses.
  void DecreaseCosts(std::vector<int> costs);
  void MagicalSpellRealise(const std::shared_ptr<MetaSpell>& spell, engine::Object* wrapper, int level);
  void CastSpellLogic(const std::shared_ptr<MetaSpell>& spell, int level, EffectObject* effect);
  void SphereCastArea(engine::Vec3 position, const std::shared_ptr<MetaSpell>& spell, int level);
  ArmBoxBehaviour* ArmSpellRealise(bool checkB, const std::shared_ptr<MetaSpell>& spell, int level, float segmentTime);

  // Backstabs.
  /// Starts a backstab when a victim stands right in front; false when there is none.
  bool TryBackstab();
  /// Finds the backstab victim ahead; false when there is none or it may not be backstabbed.
  bool CheckDefineBackstab(std::string& targetGuid);
  using CharacterEntity::ExecuteBackStab;
  void ExecuteBackStab(const std::string& targetGuid, int affectIndex);
  /// One metre ahead of the attacker: where the victim is snapped to.
  engine::Vec3 BindPositionBackStab() const;
  void RenderAffectBackstab(const std::string& sender, int affectIndex) override;

 protected:
  /// A copy of `hit` for a swing's routine, which must not see the attack set change under it (a weapon changed
  /// mid-swing). The copy is made into the memory of an earlier swing's once no routine holds that any more.
  std::shared_ptr<const HitInfo> SwingCopy(const HitInfo& hit);
  engine::Routine AttackRoutine(std::shared_ptr<const HitInfo> hitInfo);
  engine::Routine Net_AttackRoutine(std::shared_ptr<const HitInfo> hitInfo);
  engine::Routine DisbalancedRoutine(float time);
  engine::Routine FallingRoutine();
  engine::Routine RessurectionRoutine(bool immediately);
  engine::Routine ExecuteRollingRoutine(float forward, float side);
  engine::Routine OpenDoorRoutine();
  engine::Routine MagicalSpellCastRoutine(std::shared_ptr<MetaSpell> spell, float cspeed, int level);
  engine::Routine ArmBoxSpellCastRoutine(std::shared_ptr<MetaSpell> spell, int level);
  engine::Routine BackstabRoutine(std::string targetGuid, engine::Vec3 cast);
  engine::Routine AffectedBackstabMainRoutine(std::string sender, int affectIndex);
  engine::Routine ParryRoutine();
  engine::Routine WallBreaked();
  /// Stops sprinting on the mover.
  void StopSprint();
  /// Lowers a raised shield and recomputes the stamina regeneration.
  void LowerShield();
  void ComboReset(double mark);
  /// The stamina regeneration from statuses for the armour.
  int StaminaRegenFromStatuses();
  /// Switches the held weapon's hit detection off.
  void WeaponCollisionOff();
  /// The animator updates with the physics step (true) or the frame (false).
  void AnimatorPhysic(bool physics);
  void AnimatorAlways(bool always);

 private:
  /// The release a swing and a backstab share: events unlocked, the animator back on the frame, turning and
  /// walking as before, balance unprotected.
  void EndStrike();

  std::array<std::shared_ptr<HitInfo>, 2> keptSwings_;
};

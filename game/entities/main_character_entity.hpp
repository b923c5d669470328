#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/entities/controllable_character.hpp"

class DeathWindow;

/// The local player: the fighting character steered by the input hub, with stats from the current character,
/// periodic saves, the player's own costs of attacks, rolls and casts, outgoing damage, and death with its window.
class MainCharacterEntity : public ControllableCharacter {
 public:
  /// Seconds between periodic saves in an open world.
  static constexpr float kSavePeriod = 38;
  /// Rolls closer than this (seconds of the save clock) cost more.
  static constexpr float kRollPenaltyTime = 1.5f;
  static constexpr int kRollPenaltyStep = 5;
  /// Stamina a roll needs to start.
  static constexpr int kRollNeeds = 5;
  /// A fall longer than this counts as out of the world.
  static constexpr float kEndlessFall = 7;

  /// The most recently constructed local player; never cleared.
  static inline MainCharacterEntity* Current = nullptr;

  MainCharacterEntity();
  ~MainCharacterEntity() override;

  float MinimalGlobalY = 0;
  /// While set, stick input moves nothing.
  bool cantControll = false;
  /// Seconds since the last periodic save; also the clock of the roll penalty.
  float sendTime = 0;
  bool InBossFight = false;
  float sendTimePenetration = kSavePeriod;
  float prevRollTime = 0;
  float penaltyTimer = kRollPenaltyTime;
  int staminaPenalty = kRollPenaltyStep;
  int totalStaminaPenalty = 0;
  /// The teleport routine under way.
  engine::Routine secondaryPlayerRoutine;

  // Input.
  void SubscribeInput();
  void Sprint(bool sprint);
  void WantSwapWeapon();
  /// The camera's lock-on: the hero faces the target, or none; the change is logged.
  void OnLockTarget(engine::Object* target);

  // Stats.
  void SetStats() override;
  void SetPassiveSpells();
  void SetStaminaRegen() override;
  float GetStunResist() override;
  float GetMentalResist() override;
  int GetArmorType() override;
  float GetCastSpeed() override { return 1; }
  float CorrectXcor() override;
  void DefenceChanged() override;

  // Frame hooks and the end.
  void ReSetWrapperData(std::shared_ptr<CharacterWrapperData> wrapperData) override;
  void ExecutePhysic() override;
  void ExecuteUpdate(float tickRate) override;
  void Destroy() override;
  void Net_SetStreamComponent(::StreamComponent* stream) override;
  void Net_ClearCustomStr(const std::string& guid) override;
  /// A shared world event, forwarded by the room's master client.
  void SyncEvent(int globalIndex, const std::string& value);

  // Actions.
  void SetMovementDeltas(float vert, float hor) override;
  using ControllableCharacter::ExecuteAttack;
  void ExecuteAttack() override;
  void SimpleAttack(int number) override;
  using ControllableCharacter::ExecuteRoll;
  void ExecuteRoll() override;
  int GetStaminaPenalty() override;
  void PayAttack(int countSt) override;
  void CheckStaminaCustomEvent() override;
  void AfterAttack() override;
  void SetCustomAttributes(float shakeDuration, float shakeStrength) override;
  void ExecuteBlockShield() override;
  void ExecuteCastSpell(int id, float castSpeed, int level, std::shared_ptr<MetaSpell> spell) override;

  // Outgoing damage and being hit.
  void ExecutePhysDamage(const std::string& ownerGuid, engine::Vec3 closedPoint, bool ignoreShield,
                         bool forceCrit) override;
  void ExecutePhysicSpellDamage(const std::string& target, int damage, int disbalance, int effect) override;
  void ExecuteMagicSpellDamage(const std::string& target, int damage, int disbalance, int effect) override;
  void GettedDamage(const std::string& sender, int damage, int disBalance, engine::Vec3 closedPoint,
                    bool critical) override;
  /// The camera shake for a stagger value.
  float StrenghtShake(int disbalance) const;
  void FallDamage(double seconds) override;
  std::vector<engine::Ref<EntityWrapper>> SphereCastWrappers(engine::Vec3 point, float radius) override;
  bool CheckArmB(const MetaSpell& spell) override;

  // Death, revival and the spell-effect hooks.
  void ForceDead() override;
  void DeadByFall();
  /// Kills the character on entry into a world: 0 as if slain, any other value as if fallen.
  void DeadBy(int num);
  void EntityDeath(const std::string& sender) override;
  void ExecuteEntityDeath(const std::string& sender) override;
  void ExecuteRessurection(bool immediately) override;
  void AddRessurect() override;
  void DropLockTarget() override;
  void Teleport() override;
  void DecreaseExp(int percentage) override;
  void BoostEnergy(int amount) override;
  int GetFaithMult(int healValue) override;
  void BeginInvade() override;
  void BeginBlueGuard() override;
  void BeginSearchWorldAlly() override;
  void BeginSearchWorldInvader() override;

 protected:
  engine::Routine DeathRoutine(bool showRessurectVar);
  engine::Routine TeleportDelay();
  void ShowWndw(DeathWindow* window);

 public:
  /// What one of the four online entry points tests, asks and requests.
  struct OnlineEntry;

 private:
  void BeginOnline(const OnlineEntry& entry);
  /// Shows the mini warning with the text of the key.
  static void Warn(const std::string& key);
  /// Hands a finished hit to its target, here or over the network.
  void Deliver(CharacterEntity& target, const std::string& targetGuid, int damage, int disBalance, engine::Vec3 point,
               bool critical, bool spell, int collEffect, bool physicalSpell);
  /// What the floating text of a blow says of its target: a raised shield, a dodge.
  struct ShownHit {
    bool blocked = false, dodged = false;
    static ShownHit Of(CharacterEntity& target);
  };
  void ShowDamageText(ShownHit seen, const std::string& guid, int damage, bool critical, bool mark);
  /// A character as the log names it: a player by the name over its head, anything else by its GUID.
  static std::string LoggedName(const std::string& guid);
  /// A physical or magical spell's hit on a target that can take it: the damage rolled by its kind (none for a
  /// spell without damage), delivered, and its number shown when there is one.
  void SpellHit(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect, bool physical);
  void UnsubscribeAll();

  std::vector<std::function<void()>> unsubscribe_;
};

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/data/attack/character_attack_info_storage.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/world/ai/ai_models.hpp"
#include "game/world/ai/hate_list.hpp"

namespace engine {
class Object;
}
class AIBehaviour;
class BaseBFEntry;
class EntityWrapper;
class NPCData;

/// The character entity of every AI-driven fighter: ordinary mobs, bosses and the training dummy. It takes its
/// stats from the NPC catalog, gets a brain from the template's fight model, keeps a hate list that decides whom it
/// fights, spends a combo budget, casts from its spell slots, shares ownership over the room service and rewards
/// the local player when it dies. Ranges marked squared are compared with squared distances.
class AIEntity : public ControllableCharacter {
 public:
  /// Seconds the leash waits while the target stays beyond squared distance 180.
  static constexpr float kFightTimeout = 15;
  /// Squared distance within which the local player is paid gold and loot.
  static constexpr float kRewardReachSqr = 2000;
  /// The global cast pause after every cast, and its length.
  static constexpr int kCastPauseIndex = 10111;
  static constexpr float kCastPause = 1;
  /// `net_latestTimeResp` of a living mob.
  static constexpr float kAlive = 9999;
  /// Seconds a dead mob lies before it is removed.
  static constexpr float kBodyLinger = 5;

  AIEntity();
  ~AIEntity() override;

  // What the combo and the brain's distances read of the mob every step comes first, on one line.
  /// Attack reach, squared.
  float _distanceAttack = 0;
  int _maxComboAttack = 0;
  /// Hits left in the current combo.
  int hitCounter = 2;
  /// Seconds until the combo refills.
  float restoreHitCounter = 0;
  /// The leash timer, seconds.
  float FightTimeout = kFightTimeout;

  /// Raised once when the mob dies, before rewards.
  engine::Event<> Defeated;
  /// Asks the brain to fight the GUID; the flag forces a change of target.
  engine::Event<std::string, bool> WantFightCallback;
  /// The brain accepts a new target from the hate list.
  bool WantFightMessage = false;
  /// A combat state gives up its target.
  engine::Event<> TargetCanceled;

  int _attackRate = 0;
  ::AttackInfo _customAttackInfo;
  /// The special attacks; their combo hits are indexed by special number.
  ::AttackInfo _sealedSpells;
  int _disbalanceAttack = 0;
  bool _hadCustomAttackInfo = false;
  std::vector<float> dropChances;
  std::vector<std::uint32_t> dropIds;
  std::vector<std::int32_t> dropCounts;
  /// Gold drawn in [0, 1).
  std::vector<std::int32_t> goldDrop;
  /// 1 for an entry of the pick-one loot group, else 0.
  std::vector<int> lootGroup;
  float _resistStun = 0;
  float _resistMental = 0;
  int _lvlMoba = 0;
  std::string _mobName;
  /// Physical, magical.
  std::vector<int> defence = std::vector<int>(2, 0);
  /// Aggro radius (plain), the base of the leash range.
  float _rangeAgr = 0;
  engine::Vec3 _spawnPoint{0};
  float _timeRestoreHitCounter = 0;
  bool canBaskstabing = false;
  std::unique_ptr<AIBehaviour> AI_Behaviour;
  AI_Models fightModels = AI_Models::Berserk;
  /// The patrol route; none for a mob that does not patrol.
  std::optional<std::vector<engine::Vec3>> patrolPoints;
  /// [0] walk, [1] run.
  std::vector<float> Move_Speed = {1.45f, 4};
  std::uint32_t expReward = 0;
  std::uint32_t spReward = 0;
  /// Pool id of the death effect; -1 none.
  int particleDeathPrefab = -1;
  /// The local player's body, for the reward distance.
  engine::Ref<engine::Object> mainPlayerTransform;
  /// This client gets no reward and does not remove the mob at its death.
  bool penalty = false;
  std::vector<std::int32_t> SpellsId;
  std::vector<float> SpellsCD;
  std::vector<std::int32_t> SpellsArch;
  std::vector<std::int32_t> SpellsLvls;
  /// Squared.
  std::vector<float> SpellsRange;
  std::vector<bool> spellsLock;
  /// Died from a fall: no loot.
  bool woLoot = false;
  /// Seconds before the first aggro; -10 once used.
  float waitTIme = 0;
  /// The hate list: attacker GUID and hate points, in list order.
  HateList net_hateDictionary;
  float net_latestTimeResp = kAlive;
  /// The title under the name; "-" none.
  std::string Tittle = "-";
  /// The mob comes back once at full health when a remote copy learns of its death.
  bool SecondLife = false;
  std::string latestGuidAgrBoxCallback;
  /// An aggro delay runs or has fired, and the brain has not cancelled since.
  bool prepareFight = false;
  engine::Ref<BaseBFEntry> baseBFEntry;
  /// Follow distance of a remote copy, squared.
  float tpDist = 5;
  engine::Vec3 lerpedPos{0};

  // Set-up.
  /// Configures the mob from a tier of the template and gives it the brain of the template's fight model.
  void SetDataAI(std::shared_ptr<NPCData> data, int tier, bool ignoreAnimator, bool initFirst);
  /// Copies the drop arrays into the mob.
  void SetDrop(const std::vector<std::int32_t>& gold, const std::vector<std::uint32_t>& lootIds,
               const std::vector<std::int32_t>& lootCount, const std::vector<float>& lootChances,
               const std::vector<bool>& lootGroups);
  /// Makes the brain of the model; a value outside the table keeps the current brain.
  void DetermineAIModel(AI_Models fightModel, bool initFirst);
  void AddBFEntry(engine::Ref<BaseBFEntry> entry) { baseBFEntry = std::move(entry); }

  // Queries.
  /// The brain's state: 0 combat, -1 none, higher the peace states.
  int GetCurrentState() const;
  std::vector<std::string> Net_GetAgrListStr() const;
  std::vector<int> Net_GetAgrListInt() const;
  bool CanBackstab() override { return canBaskstabing; }
  float GetStunResist() override { return _resistStun; }
  float GetMentalResist() override { return _resistMental; }
  /// Alive and not fighting: the registry may take it out by distance.
  bool Bussy() const override;
  /// The brain exists and runs.
  bool BrainExecutable() const;
  /// Synced and the stream belongs to another client.
  bool RemoteCopy() const;

  // Brain control.
  /// Nothing on a remote copy; otherwise the brain's on or off.
  void Brain(bool on);
  void ChangeState(int numberState);
  void Cancel();

  // Per frame and per step.
  void ExecuteUpdate(float deltaTime) override;
  void ExecutePhysic() override;
  /// The body became visible or not; collision and inverse kinematics follow.
  void ChangeRenderState(bool wantRender);
  void CheckVisibilitySkin();
  /// Switches the body's controller and movement collision.
  void SetCollision(bool enabled);

  // Aggro and hate.
  void AgrBoxCallback(const std::string& guid, bool force);
  engine::Routine AgrRoutine(std::string guid, bool force);
  void RecalcMobAgr(const std::string& sender);
  void AddHateVal(const std::string& sender, int val) override;
  void Net_ClearCustomStr(const std::string& cashedGUID) override;
  void FindNearestTargets();
  int HateIndex(const std::string& guid) const;
  /// Stable re-rank in descending order of points.
  void SortHate();

  // Combat.
  using ControllableCharacter::ExecuteAttack;
  /// Starts a queued attack: spends the combo budget.
  void ExecuteAttack() override;
  void ExecuteAttackNumber(int number);
  using ControllableCharacter::CallSpecialSealed;
  void CallSpecialSealed(int number) override;
  bool ExecuteCastSPAI(int ind);
  void ExecuteCastSpell(int metaSpellID, float csspeed, int lvlspell, std::shared_ptr<MetaSpell> metaSpell) override;
  void AfterCastSpell() override;
  void AfterAttack() override;
  void CustomRotation(float time) override;
  float CorrectXcor() override;
  void ExecutePhysDamage(const std::string& ownerGuid, engine::Vec3 closedPoint, bool ignoreShield,
                         bool forceCrit) override;
  void ExecutePhysicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) override;
  void ExecuteMagicSpellDamage(const std::string& ownerGuid, int spellDamage, int disbalance, int collEffect) override;
  int GetFaithMult(int healvalue) override;
  void GettedDamage(const std::string& sender, int damaged, int disBalance, engine::Vec3 closedPoint,
                    bool critical) override;
  void Net_OneSideDamage(const std::string& sender, int damaged, int disBalance, engine::Vec3 closedPoint,
                         bool critical) override;
  void DefenceChanged() override;
  std::vector<engine::Ref<EntityWrapper>> SphereCastWrappers(engine::Vec3 point, float radius) override;
  /// The point lies ahead of the body: its forward coordinate in body space exceeds `offset`.
  bool CheckVisiblePoint(engine::Vec3 point, float offset) const;

  // Network.
  void Net_SetStreamComponent(::StreamComponent* stream) override;
  void Offline_Prepare() override;
  void Offline_Ready() override;
  void NET_SetAndApplyHP(int hp, float curRespTime, std::vector<std::string> agrList, std::vector<int> damageList);
  void Net_CreateNewStream(const std::string& whoBeingDown);
  /// Takes over a mob whose owner left: a stream of its own, then a fresh target search and the brain while it
  /// lives; a dead one only stops what it was doing.
  void Net_InheritStream();
  void ClearByNetConnected();
  /// The answer to this client's takeover request, with the endpoint it was asked on: false follows the owner,
  /// true takes the mob over once the service has handed the view here.
  void TransferResult(bool result, ::StreamComponent* stream);
  /// A takeover of the mob is asked for and not answered yet.
  bool netTransferInProgress = false;

  // Death.
  void ForceDead() override;
  void DeadByFall();
  void EntityDeath(const std::string& sender) override;
  void ExecuteEntityDeath(const std::string& sender) override;
  void PayRewards();
  engine::Routine DeathRoutine();
  void ExecuteRessurection(bool immediatly) override;
  void Resed() override;
  void SleepAndOut() override;
  void Destroy() override;

 private:
  void ApplyStats(const NPCData& data, int tier);
  /// A spell of the mob hit the character: physical or magical damage, the hit effect, and the owner's send.
  void DealSpellHit(const std::string& ownerGuid, bool magical, int spellDamage, int disbalance, int collEffect);
  void ArmBodyWeapon();
  void FollowStream();
  /// The mob is simulated here from now on: a new mob carrier, named with the mob's GUID.
  void SimulateHere();
  /// Follows the mob's owner through the endpoint; the owner's departure may hand the mob here.
  void Follow(::StreamComponent* stream);
  bool OwnedHere() const;
};

#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/world/npcb.hpp"
#include "game/entities/status/regen_ticker.hpp"

namespace engine {
class Object;
}
class AIEntity;
class CharacterEntity;
class CharacterWrapperData;
class ControllableCharacter;
class EntityWrapper;
class InteractiveConstruction;
class InteractiveSummonerSiege;
class MetaSpell;
class NPCConstructor;
class NPCData;
class SkinComponent;
class SkinWearObject;
class SpellDefine;
class StreamComponent;
class SubjectEntity;

/// The registry of live character entities by GUID. It owns every character entity from creation to removal,
/// creates them, finds them and drives them: each frame every entity's frame step, each physics step regeneration,
/// every entity's physics step, the pooled objects that move, and then the world's NPC layout by distance. It
/// applies events addressed to an entity by GUID and realises spell effects. A GUID that is not registered is never
/// an error: verbs ignore it and look-ups answer none.
///
/// Entities removed during a pass, a routine or an event are destroyed at once and freed at the next pass, so an
/// entity may remove itself.
class EntityManager : public Singleton<EntityManager>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// The side of the local player: 0, or 2 while invading.
  static inline int PlayerTeam = 0;
  /// The NPC layouts and templates, taken at the entry state.
  static inline std::shared_ptr<::NPCB> NPCLayout;
  static inline std::shared_ptr<::NPCConstructor> NPCConstructor;

  /// Squared distances within which a layout entry spawns and beyond which an idle one despawns.
  static constexpr float kEnableDistance = 2890;
  static constexpr float kDisableDistance = 3420;
  /// Seconds an entry rests after a spawn or despawn by distance.
  static constexpr float kTrackingPenalty = 3;
  /// The bounds of the number that makes a GUID of an NPC that may exist more than once.
  static constexpr int kMultyLow = -1313322, kMultyHigh = 1231231;

  EntityManager();
  ~EntityManager() override;

  // Registry
  std::map<std::string, std::unique_ptr<CharacterEntity>> controlledEntities;
  RegenTicker regenTicker;
  std::vector<engine::Ref<SubjectEntity>> updatableSubjectEntities;
  std::map<std::string, engine::Ref<StreamComponent>> queueStreamers;
  bool StreamersForViewerSetted = true;
  int net_averageCountOfSync = 0;
  engine::Ref<InteractiveSummonerSiege> SummonerSiege;

  /// The entities in order of registration.
  const std::vector<CharacterEntity*>& CharacterEntities() const { return characterEntities_; }
  const std::vector<CharacterEntity*>& FUpdatableEntities() const { return characterEntities_; }

  // Layout tracking by distance.
  NPCBData cashedSceneBuild;
  engine::Ref<engine::Object> trackingPoint;
  std::vector<engine::Vec3> pointRequirSpawn;
  std::vector<std::string> trackedGuidEntities;
  std::vector<engine::Ref<engine::Object>> trackedTransformEntities;
  std::vector<bool> spawned;
  std::vector<bool> dead;
  std::vector<int> champion;
  std::vector<float> penalty;
  std::vector<bool> respawnFlag;
  std::vector<float> respawnTime;
  std::vector<float> c_respawnTime;
  std::vector<bool> canresaschamp;
  float enableDistance = kEnableDistance;
  float disableDistance = kDisableDistance;
  bool enabledTracking = false;
  std::vector<int> dopListTre;
  bool netMobPushed = false;
  std::vector<bool> cashedSpawned;
  std::vector<bool> cashedDead;
  std::vector<int> cashedChampions;
  bool ALREADYCASHED = false;

  // The participant of the game states.
  void SetFallBack(engine::Action<std::string> fallback) override { _fallback = std::move(fallback); }
  void SetOnReady(engine::Action<> ready) override { _ready = std::move(ready); }
  void EnterGameState() override;
  void LoginState() override;
  void LobbyState() override;
  void CharacterCreationState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  void Dispose() override;

  // Registration and creation.
  /// Get-or-create of an entity of kind T; none when the GUID belongs to an entity of another kind.
  template <class T>
  T* CreateControlledEntities(const std::string& guid) {
    return dynamic_cast<T*>(GetOrCreate(guid, [] { return std::unique_ptr<CharacterEntity>(new T()); }));
  }
  /// The same, then the entity takes the look (also when it existed); none for another kind.
  template <class T>
  T* CreateControlledEntities(const std::string& guid, std::shared_ptr<CharacterWrapperData> look, bool /*flag*/) {
    T* entity = CreateControlledEntities<T>(guid);
    if (entity) ApplyLook(*entity, std::move(look));
    return entity;
  }
  /// An NPC of the template with that key: a mob with a brain, or a body without one. None when the template is
  /// missing or the made entity is not a T.
  template <class T>
  T* CreateNPC(const std::string& key, int team, bool wantBrain, bool rewarded, engine::Vec3 position,
               engine::Vec3 euler, bool canbemulty, bool /*reqSync*/) {
    return dynamic_cast<T*>(CreateNPCEntity(key, team, wantBrain, rewarded, position, euler, canbemulty));
  }
  /// A boss or summoned mob under the key followed by "boss", on team 1; the caller resurrects it.
  AIEntity* CreateMob(const std::string& key, engine::Vec3 position, engine::Vec3 euler);
  /// A siege construction under the key itself; none when the template is missing or the kind differs.
  template <class T>
  T* AddConstructionEntity(const std::string& key, bool /*canbemulty*/) {
    return dynamic_cast<T*>(AddConstruction(key));
  }
  /// A construction for a construction object already placed in the scene.
  template <class T>
  T* AddConstructionEntity(InteractiveConstruction& spawner) {
    return dynamic_cast<T*>(AddConstruction(spawner));
  }

  // Removal and look-up.
  /// Removes and destroys the entity; nothing when the GUID is not registered.
  void RemoveControlledEntity(const std::string& guid);
  /// The same, for a remote player whose stream was destroyed; then every entity forgets that player.
  void OnDisconnectedCharacter(const std::string& guid);
  /// Destroys every entity and every physics-step subject and empties the registry.
  void ClearCharacters();
  CharacterEntity* GetCharacterEntity(const std::string& guid);
  bool ENTITY_EXIST(const std::string& guid);
  /// The appearance of a registered entity; none when the GUID is not registered.
  SkinComponent* GetSkinComponent(const std::string& guid);
  /// (0, 0, 0) when the GUID is not registered.
  engine::Vec3 GetCharacterEntityPosition(const std::string& guid);
  /// True when the GUID is not registered or the entity is simulated here.
  bool Local(const std::string& guid);
  std::shared_ptr<NPCData> GetMobData(const std::string& key) const;

  // Physics-step subjects.
  void AddSubjectForFixedMove(SubjectEntity* subject);
  void RemoveSubjectForFixedMove(SubjectEntity* subject);

  // Network hand-over.
  void SetStreamComponentForCharacter(const std::string& guid, StreamComponent* stream);
  void InsertStreamersQueue(const std::string& guid, StreamComponent* stream);
  void FlushStreamers() { queueStreamers.clear(); }
  void ReadyForSetup();
  void SetStreamComponentForMainCharacter(StreamComponent* stream);
  void PrepareAllSync();
  void SetAllSyncWhatWeWantedLocaly();
  void PrepareAllOffline();
  void DoForOffline();
  void ClearCustomStr(const std::string& guid);
  void Net_ObjectsSyncedCount(int count) { net_averageCountOfSync = count; }
  void Net_BeReadyOne() { --net_averageCountOfSync; }
  bool Net_ObjectsSynced() const { return net_averageCountOfSync == 0; }

  // World population by distance.
  void SetEntitiesTracking(int layoutIndex, engine::Object* trackedTransform);
  void CheckSqrCE();
  void EnableFromTracking(int index, int forcedTier);
  void DisableFromTracking(int index);
  void CreateEntityFromSceneBuild(int index, bool ignoreDead, int forcedTier);
  void PrimaryCreateEntities(int index, int tier, bool setStream, bool checker);
  void PrimaryDisableFromTracking(int index);
  void PrimaryDisableFromTracking(const std::string& guid);
  void SleepAllMobs();
  void CollectEnabledEntitiesTracking(std::vector<bool>& outSpawned, std::vector<bool>& outDead,
                                      std::vector<int>& outTiers) const;
  void CasheMobs();
  void PushStatusNetMobs(std::vector<bool> hostSpawned, std::vector<bool> hostDead, std::vector<int> hostTiers,
                         bool cachePrevious);
  void RePoolCashed();
  void CreateNPCsFromSceneBuildNumber(int layoutIndex);

  // Verbs addressed to one entity by GUID.
  void ExecuteParry(const std::string& guid);
  void ExecuteRoll(const std::string& guid, float forward, float side);
  void ExecuteAttack(const std::string& guid, int attackNum);
  void ExecuteSealedSpell(const std::string& guid, int attackNum);
  void ExecuteWallBreak(const std::string& guid);
  void WalkBreaked(const std::string& guid);
  void ExecuteSprintAttack(const std::string& guid);
  void ExecuteDodgeAttack(const std::string& guid);
  void ExecuteBlock(const std::string& guid, bool enabled);
  void ExecuteBackStab(const std::string& guid);
  void AffectBackStab(const std::string& guid, engine::Vec3 position, engine::Quat rotation, int affectIndex,
                      bool host);
  void RotateWhenMoving(const std::string& guid, float angleComparison);
  void SetDisbalance(const std::string& guid, float time, bool forward);
  void Falling(const std::string& guid);
  void Landing(const std::string& guid);
  void HardLanding(const std::string& guid);
  /// Locks the entity onto LookTo's lock collider; "noTm", or a GUID not registered, releases the lock.
  void LockTarget(const std::string& guid, const std::string& LookTo);
  void PrepareNuke(const std::string& guid);
  void ShotNuke(const std::string& guid, engine::Vec3 start, engine::Vec3 forward, int id, const std::string& target);
  void ExecuteSpell(const std::string& guid, int id, float cspeed, int lvl);
  void SuccessfullIsed(const std::string& guid, engine::Action<bool> callback);
  /// The entity casts the consumable's spell and reports through `callback` whether the use succeeded.
  void UsedConsume(const std::string& guid, engine::Action<bool> callback, ItemRef item, int lvl);
  void RealiseSpell(const std::string& guid, int id, engine::Vec3 position, engine::Quat rotation,
                    int syncIdentificator, const std::string& targetGuid, bool host);
  void ArmRealiseSpell(const std::string& guid, int id, bool sub, float segmentSyncTime);
  void Effect_Disable(const std::string& guid, int syncIdentificator);
  void Effect_Final(const std::string& guid, int syncIdentificator, engine::Vec3 position, const std::string& other);
  void Effect_CustomBind(const std::string& guid, int syncIdentificator, engine::Vec3 position, bool worldPos);
  void SetCollisionEffect(const std::string& guid, int effect);
  void SetCollisionOnMainEffect(int effect);
  void SetDamage(const std::string& guid, const std::string& sender, int damage, int disBalance,
                 engine::Vec3 closedPoint, bool critical);
  void SetRestore(const std::string& guid, std::array<int, 3> values);
  void AddHate(const std::string& guid, const std::string& sender, int val);
  void HPChanged(const std::string& guid, float percent);
  void DeathByAffect(const std::string& guid);
  void Death(const std::string& guid, const std::string& sender);
  void Ressurected(const std::string& guid);
  void Resed(const std::string& guid);
  void SetWeapon(const std::string& guid, std::uint32_t id, int state, bool ignoreAnimator);
  void SetWeaponState(const std::string& guid, std::uint32_t id, int state);
  void SetCheckMetaId(const std::string& guid, std::uint32_t id);
  /// Puts a wear piece on and returns it; a shield also becomes the entity's shield record. None when the GUID is
  /// not registered.
  SkinWearObject* SetWear(const std::string& guid, std::uint32_t id, int state, bool setbonus);
  void SetWearState(const std::string& guid, int slot, int state);
  void UnEquipWeapon(const std::string& guid);
  void UnEquipWear(const std::string& guid, int slotIndex);
  /// An owned synchronised entity publishes its defence.
  void SendDefence(const std::string& guid);
  /// Physical and magical defence; (0, 0) when the GUID is not registered.
  std::array<int, 2> GetDefence(const std::string& guid);

  // Spell effects.
  /// Applies every segment of the spell's level to one hit body.
  void ApplyDefinitionSpell(const std::string& caster, int casterTeam, int level, EntityWrapper* body,
                            std::shared_ptr<MetaSpell> spell);
  /// Applies every segment to every body of the list (segments outer, bodies inner), then empties the list.
  void ApplyDefinitionSpell(const std::string& caster, int casterTeam, int level,
                            std::vector<engine::Ref<EntityWrapper>>& bodies, std::shared_ptr<MetaSpell> spell);
  void RealiseSpellDefineSegment(const std::string& caster, const SpellDefine& segment, const std::string& target,
                                 const std::shared_ptr<MetaSpell>& spell, int segmentIndex, int level);
  /// True when the target type applies: `Allies` for equal teams, `Enemy` for different ones.
  static bool CheckTarget(int targetType, int casterTeam, int targetTeam);

  void FixedUpdate() override;
  void Update() override;

 private:
  using Factory = std::unique_ptr<CharacterEntity> (*)();
  CharacterEntity* GetOrCreate(const std::string& guid, Factory make);
  void ApplyLook(CharacterEntity& entity, std::shared_ptr<CharacterWrapperData> look);
  CharacterEntity* CreateNPCEntity(const std::string& key, int team, bool wantBrain, bool rewarded,
                                   engine::Vec3 position, engine::Vec3 euler, bool canbemulty);
  CharacterEntity* AddConstruction(const std::string& key);
  CharacterEntity* AddConstruction(InteractiveConstruction& spawner);
  /// Sets a body up from an NPC template: look, wear, animator, side, owner GUID, place.
  void SetUpBody(CharacterEntity& entity, const NPCData& data, int team, const std::string& guid, engine::Vec3 position,
                 engine::Vec3 euler);
  /// A mob of a layout or a script takes its tier's values and drop.
  static void SetUpMob(AIEntity& mob, const std::shared_ptr<NPCData>& data, int tier);
  void AttachStreamAtCreation(CharacterEntity& entity, const std::string& guid);
  /// Gets or creates a body without a brain: endless health, simulated here.
  ControllableCharacter* CreateBrainless(const std::string& guid);
  void CreatePreview();
  /// Forgets an entity's tick elements.
  void RemoveTickElements(CharacterEntity& entity, bool dropListeners);
  void FreeRemoved();
  /// The tier of a layout entry at its next creation.
  void ChooseTier(int index, const NPCData& data, int forcedTier);
  bool ValidEntry(int index) const { return index >= 0 && index < static_cast<int>(spawned.size()); }
  void RealiseSpellDefine(const std::string& caster, int casterTeam, const SpellDefine& segment, EntityWrapper& body,
                          const std::shared_ptr<MetaSpell>& spell, int segmentIndex, int level);
  void RestoreTarget(const std::string& target, std::array<int, 3> amounts);
  void DealSpellDamage(CharacterEntity& caster, const std::string& target, const MetaSpell& spell, int damage,
                       int disbalance);

  /// The number of layout entries every tracking array holds.
  int TrackedCount() const;
  void OnEntryDefeated(int index, int generation);
  void CreateOrderedEntry(int index, int tier);
  /// The tier is one of the template's tiers.
  bool ValidTier(int index, int tier) const;

  std::vector<CharacterEntity*> characterEntities_;
  /// Counts the layouts tracked, so that a defeat hook of an earlier layout does nothing.
  int trackingGeneration_ = 0;
  /// The cache was taken during the visit under way and not yet restored.
  bool visitCached_ = false;
  /// Runs the entity's teardown once, also when the teardown asks for the entity's removal again.
  void DestroyOnce(CharacterEntity& entity);
  /// Entities whose teardown runs now.
  std::vector<CharacterEntity*> destroying_;
  /// Removed entities, freed at the next pass.
  std::vector<std::unique_ptr<CharacterEntity>> removed_;
  engine::Action<std::string> _fallback;
  engine::Action<> _ready;
};

/*
 * Owns the live characters in a map by GUID and walks them through a second list in registration
 * order, so creation and removal must keep both in step. Creation goes through one get-or-create
 * step, after which look, brain and network stream are set up on the result. Removal runs the
 * teardown at once but parks the object in a list that the next frame or physics pass empties,
 * because the caller may be the entity itself. Several game state methods clear the registry
 * before they signal readiness.
 */
#include "game/app/entity_manager.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/pool/subject_entity.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/construction_entity.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/interactive/interactive_construction.hpp"

namespace {
/// Where a brainless NPC's frame of reference floats: ahead of the body and above it.
constexpr float kNavigatorHeight = 1.5f;
}  // namespace

EntityManager::EntityManager() = default;
EntityManager::~EntityManager() = default;

// The participant of the game states.

void EntityManager::EnterGameState() {
  // Both are static. While the template catalog is null, GetMobData answers none and nothing can
  // be created from a template.
  NPCLayout = AppHelper::NPCB();
  NPCConstructor = AppHelper::NPCConstructor();
  _ready();
}

void EntityManager::CharacterCreationState() {
  CreatePreview();
  _ready();
}

void EntityManager::LoginState() {
  ClearCharacters();
  _ready();
}

void EntityManager::LobbyState() {
  ClearCharacters();
  _ready();
}

void EntityManager::GamePlayState() {
  ClearCharacters();
  _ready();
}

void EntityManager::DisconnectState() { ClearCharacters(); }

void EntityManager::Dispose() {
  ClearCharacters();
  // The pool is emptied after the characters, so their teardown has run before its objects go.
  EntityObjectsSystem::Current()->ClearPool();
  _ready();
}

// The preview is registered under the main character's GUID, so look-ups for the player find it
// until it is removed. The registry is cleared first; otherwise get-or-create would hand back the
// entity already under that GUID.
void EntityManager::CreatePreview() {
  ClearCharacters();
  auto look = CharacterStaticInfo::GetPreset(engine::Random::Range(0, 2), 0);
  auto* preview = CreateControlledEntities<CharacterEntity>(PlayerEntity::MainCharacterGUID(), look, false);
  if (!preview) return;
  preview->MovementComponent->ForceSetPosition(engine::Vec3(0));
  CameraProccesor::Current()->SetPreview(preview->SkinComponent->GetTransformWrapper());
}

// Registration and creation.

CharacterEntity* EntityManager::GetOrCreate(const std::string& guid, Factory make) {
  // A known GUID gives back the entity already there and `make` is not run. Its kind may differ
  // from the one asked for, which is why the header's templates cast the result and answer none on
  // a mismatch.
  if (auto found = controlledEntities.find(guid); found != controlledEntities.end()) return found->second.get();
  auto made = make();
  CharacterEntity* entity = made.get();
  controlledEntities.emplace(guid, std::move(made));
  // The list holds a bare pointer beside the owning map. The tick elements are added once per
  // entity, here, and a removal has to undo all three registrations.
  characterEntities_.push_back(entity);
  regenTicker.AddTickElements(entity->StatComponent->BaseTickElements);
  return entity;
}

void EntityManager::ApplyLook(CharacterEntity& entity, std::shared_ptr<CharacterWrapperData> look) {
  entity.ReSetWrapperData(std::move(look));
}

// The look is given in one of three ways. A template that takes no wrapper data uses the wrapper
// of its ID; one that may be reinitialised gets a new wrapper object built from the template's
// data, so entities of one template do not share it; the rest get the wrapper by ID and the data
// as information only. The GUID is then written to both the skin and the info component.
void EntityManager::SetUpBody(CharacterEntity& entity, const NPCData& data, int team, const std::string& guid,
                              engine::Vec3 position, engine::Vec3 euler) {
  auto& skin = *entity.SkinComponent;
  if (!data.canRecieveWrapperData) {
    skin.SetWrapper(data.ID);
    entity.InitComponents();
  } else if (data.canReinitWrapper) {
    entity.ReSetWrapperData(std::make_shared<CharacterWrapperData>(data.WrapperData));
  } else {
    skin.SetWrapper(data.ID);
    skin.SetWrapperInfoOnly(data.WrapperData);
    entity.InitComponents();
  }
  for (std::uint32_t id : data.WearIds) entity.EquipWear(id, 0, false);
  if (!data.runtimeAnimator.empty()) skin.ChangeAnimationRuntimeController(data.runtimeAnimator);
  entity.SetSide(team);
  skin.SetOnCharWrapperOwnerGUID(guid);
  entity.InfoComponent->GUID = guid;
  entity.MovementComponent->ForceSetPosition(position);
  entity.MovementComponent->ForceSetEulerAngles(euler);
}

// The AI data is set even when the tier is out of range; just the drop is skipped. With three
// tiers, 0 to 2 set a drop, while -1 and 3 return before the scheme is indexed.
void EntityManager::SetUpMob(AIEntity& mob, const std::shared_ptr<NPCData>& data, int tier) {
  mob.SetDataAI(data, tier, !data->runtimeAnimator.empty(), true);
  if (tier < 0 || tier >= static_cast<int>(data->AiParamScheme.size())) return;
  const AIParam& param = data->AiParamScheme[tier];
  mob.SetDrop(param.GoldReward, param.LootIds, param.LootCount, param.LootChances, param.LootGroups);
}

// There are three outcomes. Connected and in a room, but neither joined nor finding players, the
// entity is given a null stream. Once joined, it takes the living stream queued under its GUID, if
// there is one. Otherwise nothing is attached.
void EntityManager::AttachStreamAtCreation(CharacterEntity& entity, const std::string& guid) {
  if (PhotonManager::Connected && !PhotonManager::WeAreJoined && !PhotonManager::FindPlayers &&
      PhotonManager::WeAreInRoom()) {
    entity.Net_SetStreamComponent(nullptr);  // a mob makes the stream it owns
    return;
  }
  if (!PhotonManager::WeAreJoined) return;
  auto queued = queueStreamers.find(guid);
  if (queued == queueStreamers.end() || !queued->second) return;
  entity.Net_SetStreamComponent(queued->second.Get());
  // A stream is handed over once; if the entry stayed, ReadyForSetup would set it again.
  queueStreamers.erase(queued);
}

ControllableCharacter* EntityManager::CreateBrainless(const std::string& guid) {
  auto* body = CreateControlledEntities<ControllableCharacter>(guid);
  if (!body) return nullptr;
  body->MakeInfHP();
  body->InfoComponent->Local = true;
  body->brainDead = true;
  return body;
}

// The stream is attached last, so it reaches an entity that already has its look, place and brain
// or navigator and has been resurrected. Without `canbemulty` the GUID is the key itself, and a
// second call sets up the same entity again.
CharacterEntity* EntityManager::CreateNPCEntity(const std::string& key, int team, bool wantBrain, bool rewarded,
                                                engine::Vec3 position, engine::Vec3 euler, bool canbemulty) {
  auto data = GetMobData(key);
  if (!data) {
    engine::Log::Error("The NPC catalog has no template \"{}\"", key);
    return nullptr;
  }
  std::string guid = key;
  // The number is appended with its sign: key "wolf" and -27 give "wolf-27". An equal draw leads
  // back to the entity already registered under that GUID.
  if (canbemulty) guid += engine::text::FromInt(engine::Random::Range(kMultyLow, kMultyHigh));
  CharacterEntity* entity = nullptr;
  AIEntity* mob = nullptr;
  if (wantBrain) {
    entity = mob = CreateControlledEntities<AIEntity>(guid);
  } else {
    entity = CreateBrainless(guid);
  }
  if (!entity) return nullptr;
  SetUpBody(*entity, *data, team, guid, position, euler);
  if (mob) {
    // The values of tier 0 are set whether or not the NPC is rewarded; the flag decides the drop
    // alone.
    mob->SetDataAI(data, 0, !data->runtimeAnimator.empty(), true);
    if (rewarded && !data->AiParamScheme.empty()) {
      const AIParam& tier = data->AiParamScheme[0];
      mob->SetDrop(tier.GoldReward, tier.LootIds, tier.LootCount, tier.LootChances, tier.LootGroups);
    }
  } else {
    // A body without a brain gets an object of its own as navigator, one forward vector ahead and
    // 1.5 up. For a body at height 2 with a level forward vector, it floats at height 3.5.
    auto* navigator = engine::Object::Create(guid + " navigator");
    engine::Vec3 at = entity->MovementComponent->CurrentPosition();
    engine::Vec3 forward = engine::axis::kForward;
    // Without a cached transform, the current position and the world's forward axis are used.
    if (auto* moved = entity->MovementComponent->cashedTransform.Get()) {
      at = moved->Position();
      forward = moved->Forward();
    }
    navigator->SetPosition(at + forward + engine::axis::kUp * kNavigatorHeight);
    entity->MovementComponent->navigator.Reset(navigator);
  }
  entity->ExecuteRessurection(true);
  AttachStreamAtCreation(*entity, guid);
  return entity;
}

AIEntity* EntityManager::CreateMob(const std::string& key, engine::Vec3 position, engine::Vec3 euler) {
  auto data = GetMobData(key);
  if (!data) {
    engine::Log::Error("The NPC catalog has no template \"{}\"", key);
    return nullptr;
  }
  // The GUID is fixed per key, "ogre" giving "ogreboss", so a second call while the first mob is
  // registered sets that one up again instead of making another.
  std::string guid = key + "boss";
  auto* mob = CreateControlledEntities<AIEntity>(guid);
  if (!mob) return nullptr;
  SetUpBody(*mob, *data, 1, guid, position, euler);
  SetUpMob(*mob, data, 0);
  AttachStreamAtCreation(*mob, guid);
  return mob;
}

CharacterEntity* EntityManager::AddConstruction(const std::string& key) {
  auto data = GetMobData(key);
  if (!data) {
    engine::Log::Error("The NPC catalog has no template \"{}\"", key);
    return nullptr;
  }
  auto* construction = CreateControlledEntities<ConstructionEntity>(key);
  if (!construction) return nullptr;
  construction->InfoComponent->GUID = key;
  construction->SetData(data);
  return construction;
}

// The entity is registered under the spawner's owner GUID. The link to the spawner and the side
// are set before Begin, so both are in place when it runs.
CharacterEntity* EntityManager::AddConstruction(InteractiveConstruction& spawner) {
  auto* construction = CreateControlledEntities<ConstructionEntity>(spawner.OwnerGUID);
  if (!construction) return nullptr;
  construction->construction.Reset(&spawner);
  construction->SetSide(spawner.Team);
  construction->Begin();
  construction->InfoComponent->Local = true;
  return construction;
}

// Removal and look-up.

void EntityManager::RemoveTickElements(CharacterEntity& entity, bool dropListeners) {
  if (!entity.StatComponent) return;
  for (auto& element : entity.StatComponent->BaseTickElements) {
    regenTicker.RemoveTickElement(element);
    // Clearing the whole registry drops the listeners as well; a single removal leaves them
    // attached through the entity's teardown.
    if (dropListeners) element->Changed.Clear();
  }
}

void EntityManager::RemoveControlledEntity(const std::string& guid) {
  auto found = controlledEntities.find(guid);
  if (found == controlledEntities.end()) return;
  CharacterEntity* entity = found->second.get();
  // A removal that the entity's own teardown asks for again finds it already on its way out.
  if (!entity->IsAlive() || std::find(destroying_.begin(), destroying_.end(), entity) != destroying_.end()) return;
  // The list and the ticker let go before the teardown starts, while the map keeps the entity
  // until it has ended.
  std::erase(characterEntities_, entity);
  RemoveTickElements(*entity, false);
  DestroyOnce(*entity);  // the entity is still registered while it tears itself down
  // The teardown may have changed the registry, so the earlier iterator is not reused. The entry
  // is looked up again and compared by address, in case it is gone or the GUID now belongs to
  // another entity.
  found = controlledEntities.find(guid);
  if (found == controlledEntities.end() || found->second.get() != entity) return;
  // Ownership moves on instead of ending here: the call may come from inside this entity, whose
  // memory must outlast it.
  removed_.push_back(std::move(found->second));
  controlledEntities.erase(found);
}

void EntityManager::OnDisconnectedCharacter(const std::string& guid) {
  // Removal comes first, so the sweep that follows addresses the entities that remain.
  RemoveControlledEntity(guid);
  ClearCustomStr(guid);
}

void EntityManager::ClearCharacters() {
  pointRequirSpawn.clear();
  trackedTransformEntities.clear();
  trackedGuidEntities.clear();
  spawned.clear();
  // A copy is walked because a teardown may ask for further removals, which edit the member list.
  auto registered = characterEntities_;  // registration order
  characterEntities_.clear();
  regenTicker.Clear();
  for (CharacterEntity* entity : registered) {
    // An earlier teardown may have removed this entity too. The pointer is looked for in the map
    // before IsAlive is called through it.
    bool stillRegistered = std::any_of(controlledEntities.begin(), controlledEntities.end(),
                                       [entity](const auto& entry) { return entry.second.get() == entity; });
    if (!stillRegistered || !entity->IsAlive()) continue;
    RemoveTickElements(*entity, true);
    DestroyOnce(*entity);
  }
  for (auto& subject : updatableSubjectEntities)
    if (auto* alive = subject.Get()) engine::Object::Destroy(&alive->GetObject());
  updatableSubjectEntities.clear();
  // The map is moved aside before its last walk, so a teardown that asks for a removal by GUID
  // finds no entry and cannot disturb the loop. The clear follows because the content of a
  // moved-from map is unspecified.
  auto remaining = std::move(controlledEntities);
  controlledEntities.clear();
  for (auto& [guid, entity] : remaining) {
    // An entity registered while the others tore themselves down is torn down too.
    if (entity->IsAlive()) DestroyOnce(*entity);
    removed_.push_back(std::move(entity));
  }
}

// Single removal and clearing both end here. The address is listed just while Destroy runs: a
// nested call finds it and returns. Erasing it afterwards keeps a later entity at the same address
// from being passed over.
void EntityManager::DestroyOnce(CharacterEntity& entity) {
  if (std::find(destroying_.begin(), destroying_.end(), &entity) != destroying_.end()) return;
  destroying_.push_back(&entity);
  entity.Destroy();
  std::erase(destroying_, &entity);
}

// Both passes call this first, before they step any entity; emptying the list is what frees the
// objects.
void EntityManager::FreeRemoved() { removed_.clear(); }

CharacterEntity* EntityManager::GetCharacterEntity(const std::string& guid) {
  auto found = controlledEntities.find(guid);
  // An entity that is still in the map but no longer alive counts as missing, so callers need just
  // a null check.
  return found != controlledEntities.end() && found->second->IsAlive() ? found->second.get() : nullptr;
}

// An empty GUID is answered without a look-up.
bool EntityManager::ENTITY_EXIST(const std::string& guid) { return !guid.empty() && GetCharacterEntity(guid); }

SkinComponent* EntityManager::GetSkinComponent(const std::string& guid) {
  auto* entity = GetCharacterEntity(guid);
  return entity ? entity->SkinComponent.get() : nullptr;
}

engine::Vec3 EntityManager::GetCharacterEntityPosition(const std::string& guid) {
  auto* entity = GetCharacterEntity(guid);
  return entity ? entity->MovementComponent->CurrentPosition() : engine::Vec3(0);
}

bool EntityManager::Local(const std::string& guid) {
  auto* entity = GetCharacterEntity(guid);
  // An unknown GUID counts as local; a caller that must tell the two cases apart has to ask
  // ENTITY_EXIST as well.
  return !entity || entity->InfoComponent->Local;
}

std::shared_ptr<NPCData> EntityManager::GetMobData(const std::string& key) const {
  return NPCConstructor ? NPCConstructor->Find(key) : nullptr;
}

// Physics-step subjects.

void EntityManager::AddSubjectForFixedMove(SubjectEntity* subject) { updatableSubjectEntities.emplace_back(subject); }

void EntityManager::RemoveSubjectForFixedMove(SubjectEntity* subject) {
  // Leaves a hole rather than shifting the list: the step may be walking it, and must skip no other subject.
  auto found = std::find(updatableSubjectEntities.begin(), updatableSubjectEntities.end(), subject);
  // FixedUpdate erases the emptied references before its next walk.
  if (found != updatableSubjectEntities.end()) found->Reset();
}

// Network hand-over.

void EntityManager::SetStreamComponentForCharacter(const std::string& guid, StreamComponent* stream) {
  if (auto* entity = GetCharacterEntity(guid)) {
    entity->Net_SetStreamComponent(stream);
    return;
  }
  // A GUID not queued before gets an empty entry here, so the test below covers both a first
  // stream and one that has died since.
  auto& queued = queueStreamers[guid];
  if (!queued) queued.Reset(stream);  // a living stream queued first stays
}

void EntityManager::InsertStreamersQueue(const std::string& guid, StreamComponent* stream) {
  // Replaces whatever is queued, unlike SetStreamComponentForCharacter, which keeps a living
  // stream.
  queueStreamers[guid].Reset(stream);
}

void EntityManager::ReadyForSetup() {
  // The queue is emptied before the hand-over, so a stream queued meanwhile waits for the next
  // round. Streams without a living entity under their GUID are dropped.
  auto queued = std::move(queueStreamers);
  queueStreamers.clear();
  for (auto& [guid, stream] : queued)
    if (auto* entity = GetCharacterEntity(guid); entity && stream) entity->Net_SetStreamComponent(stream.Get());
  StreamersForViewerSetted = true;
}

void EntityManager::SetStreamComponentForMainCharacter(StreamComponent* stream) {
  if (auto* main = GetCharacterEntity(PlayerEntity::MainCharacterGUID())) main->Net_SetStreamComponent(stream);
}

void EntityManager::PrepareAllSync() {
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->Net_SetStreamComponent(nullptr);
}

void EntityManager::SetAllSyncWhatWeWantedLocaly() {
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->CheckLocallyAndSetStream();
}

void EntityManager::PrepareAllOffline() {
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->Offline_Prepare();
}

void EntityManager::DoForOffline() {
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->Offline_Ready();
}

void EntityManager::ClearCustomStr(const std::string& guid) {
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->Net_ClearCustomStr(guid);
}

// Passes. The count is read anew at every step: entity steps may register and remove entities.

void EntityManager::Update() {
  FreeRemoved();
  float deltaTime = engine::Time::DeltaTime();
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->ExecuteUpdate(deltaTime);
}

void EntityManager::FixedUpdate() {
  FreeRemoved();
  // Regeneration ticks before the entities' physics steps, so those work with values already
  // regenerated.
  regenTicker.Tick();
  for (std::size_t i = 0; i < characterEntities_.size(); ++i) characterEntities_[i]->ExecutePhysic();
  // Empty references are dropped before the walk; those that appear during it are skipped by the
  // null test. Walking by index allows a subject to be added meanwhile, which may reallocate the
  // vector, and the new one still moves in this step.
  std::erase_if(updatableSubjectEntities, [](const engine::Ref<SubjectEntity>& subject) { return !subject; });
  for (std::size_t i = 0; i < updatableSubjectEntities.size(); ++i)
    if (auto* subject = updatableSubjectEntities[i].Get()) subject->FixedMove();
  // Distances are checked last, after the entities and subjects have made this step's moves.
  if (enabledTracking) CheckSqrCE();
}

TARNMAIN_COMPONENT(EntityManager);

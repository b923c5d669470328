// The world's NPC layout kept alive near the main character, and its hand-over between host and joiner.
#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/data/world/npc_constructor.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/controllable_character.hpp"
#include "game/motion/movement_component.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {
/// A tried champion tier wins when a draw out of 10000 is at most its chance.
constexpr int kChampionDraws = 10000;

/// The entries a layout describes in full: its keys, and every array read per entry.
int LayoutLength(const NPCBData& layout) {
  // Ten keys with eight respawn times count as eight entries, so every index below the result can
  // be read from each array named here. PatrolPoints is left out and needs its own bounds check.
  std::size_t n = layout.NPCKey.size();
  for (std::size_t size : {layout.Team.size(), layout.Brain.size(), layout.npcPosition.size(), layout.CanRespawn.size(),
                           layout.RespTime.size(), layout.canPatrol.size()})
    n = std::min(n, size);
  if (n != layout.NPCKey.size())
    engine::Log::Error("An NPC layout lists {} keys but describes only {} entries", layout.NPCKey.size(), n);
  return static_cast<int>(n);
}

bool ReportsToOthers() {
  // True for a client in a running game that has stopped looking for players and hasn't joined
  // someone else's world, so a joiner doesn't report spawns back.
  return PhotonManager::WeAreInGame && !PhotonManager::FindPlayers && !PhotonManager::WeAreJoined;
}
}  // namespace

// The shortest array sets the count, so an index below it fits all the parallel arrays. If a
// clearing empties one, the count is 0 and the loops over it do nothing.
int EntityManager::TrackedCount() const {
  std::size_t n = spawned.size();
  for (std::size_t size : {pointRequirSpawn.size(), trackedGuidEntities.size(), trackedTransformEntities.size(),
                           dead.size(), champion.size(), penalty.size(), respawnFlag.size(), respawnTime.size(),
                           c_respawnTime.size(), canresaschamp.size()})
    n = std::min(n, size);
  return std::min(static_cast<int>(n), LayoutLength(cashedSceneBuild));
}

void EntityManager::SetEntitiesTracking(int layoutIndex, engine::Object* trackedTransform) {
  // The point is replaced before the index is checked: a bad index keeps the old layout's arrays
  // but measures them from the new point.
  trackingPoint.Reset(trackedTransform);
  if (!NPCLayout || layoutIndex < 0 || layoutIndex >= static_cast<int>(NPCLayout->NPCBdata.size())) {
    engine::Log::Error("The NPC layout catalog has no layout {}", layoutIndex);
    return;
  }
  cashedSceneBuild = NPCLayout->NPCBdata[layoutIndex];
  std::size_t n = LayoutLength(cashedSceneBuild);
  pointRequirSpawn.assign(n, engine::Vec3(0));
  for (std::size_t i = 0; i < n; ++i) pointRequirSpawn[i] = cashedSceneBuild.npcPosition[i]._P;
  trackedGuidEntities.assign(n, std::string());
  trackedTransformEntities.assign(n, nullptr);
  spawned.assign(n, false);
  dead.assign(n, false);
  champion.assign(n, 0);
  // Entries start with a full penalty, so none spawns until CheckSqrCE has counted it down.
  penalty.assign(n, kTrackingPenalty);
  respawnFlag.assign(cashedSceneBuild.CanRespawn.begin(), cashedSceneBuild.CanRespawn.begin() + n);
  respawnTime.assign(cashedSceneBuild.RespTime.begin(), cashedSceneBuild.RespTime.begin() + n);
  c_respawnTime.assign(n, 0);
  canresaschamp.assign(n, false);
  // Mobs of the previous layout may still report a defeat. Their handlers carry the old number, so
  // a report from generation 3 is ignored once this is 4 and can't mark an unrelated entry dead.
  ++trackingGeneration_;
  // A cached status describes the earlier layout, so RePoolCashed must not restore it onto this
  // one.
  visitCached_ = false;
  enabledTracking = true;
}

// Each call takes off one fixed step, so the timers match real time only when it runs once per
// fixed step. Joined clients leave at once, as their spawns are ordered by the host.
void EntityManager::CheckSqrCE() {
  if (PhotonManager::inProcces || PhotonManager::WeAreJoined) return;
  float step = engine::Time::FixedStep();
  // The arrays may have been emptied by a clearing; the tracked point is read only for entries that exist.
  for (int i = 0; i < TrackedCount(); ++i) {
    penalty[i] -= step;
    // A respawn time of 30 with a step of 0.02 takes about 1500 calls. Clearing spawned as well
    // lets the distance test below bring the entry back in the same pass; a dead entry without the
    // respawn flag doesn't run this timer.
    if (respawnFlag[i] && dead[i]) {
      c_respawnTime[i] -= step;
      if (c_respawnTime[i] <= 0) {
        dead[i] = false;
        spawned[i] = false;
      }
    }
    if (spawned[i]) continue;
    auto* point = trackingPoint.Get();
    if (!point) return;
    // The distance is compared squared, so enableDistance must hold a square: 400 means 20 units.
    // A call made while the penalty still runs does nothing and is repeated on the next pass. The
    // -1 leaves the tier to ChooseTier.
    if (engine::SqrMagnitude(pointRequirSpawn[i] - point->Position()) < enableDistance) EnableFromTracking(i, -1);
  }
  for (int i = 0; i < TrackedCount(); ++i) {
    if (!spawned[i]) continue;
    auto* point = trackingPoint.Get();
    if (!point) return;
    const std::string& guid = trackedGuidEntities[i];
    auto* entity = GetCharacterEntity(guid);
    engine::Vec3 at = entity ? entity->MovementComponent->CurrentPosition() : engine::Vec3(0);
    // The tracked transform, while it exists, overrides the movement component's position.
    if (auto* moved = trackedTransformEntities[i].Get()) at = moved->Position();
    if (engine::SqrMagnitude(at - point->Position()) <= disableDistance) continue;
    if (!entity) {
      // The entity has already gone by another route, so the entry is merely freed for a later
      // spawn.
      spawned[i] = false;
    } else if (entity->Bussy()) {
      DisableFromTracking(i);  // a mob that fights stays, however far it is led
    }
  }
}

void EntityManager::EnableFromTracking(int index, int forcedTier) {
  if (!ValidEntry(index) || index >= TrackedCount()) return;
  // The penalty keeps an entry from flickering at the edge of the range; a joined client skips it,
  // because it follows orders rather than its own timers.
  if (penalty[index] > 0 && !PhotonManager::WeAreJoined) return;
  CreateEntityFromSceneBuild(index, false, forcedTier);
  penalty[index] = kTrackingPenalty;
  // This is set even if nothing was created, as for a dead entry or a missing template, so the
  // attempt isn't repeated on every step while the point stays near.
  spawned[index] = true;
  if (!ReportsToOthers() || dead[index]) return;
  // The main character's stream carries the message. The index and tier are enough for the other
  // side, which builds the mob from its own copy of the layout.
  if (auto* main = GetCharacterEntity(PlayerEntity::MainCharacterGUID()))
    if (auto* stream = main->StreamComponent.Get()) stream->EnableFromTracking(index, champion[index]);
}

void EntityManager::DisableFromTracking(int index) {
  if (!ValidEntry(index) || index >= TrackedCount()) return;
  if (trackedGuidEntities[index].empty() || penalty[index] > 0) return;
  std::string guid = trackedGuidEntities[index];
  // Leaving the range gives up the chance of a champion: another tier draw needs a new defeat
  // first.
  canresaschamp[index] = false;
  spawned[index] = false;
  RemoveControlledEntity(guid);
  penalty[index] = kTrackingPenalty;
  if (!ReportsToOthers()) return;
  if (auto* main = GetCharacterEntity(PlayerEntity::MainCharacterGUID()))
    if (auto* stream = main->StreamComponent.Get()) stream->DisableFromTracking(guid);
}

// The index must already be in range, since the key is read without a check.
bool EntityManager::ValidTier(int index, int tier) const {
  auto data = GetMobData(cashedSceneBuild.NPCKey[index]);
  return data && tier >= 0 && tier < static_cast<int>(data->AiParamScheme.size());
}

void EntityManager::ChooseTier(int index, const NPCData& data, int forcedTier) {
  // A forced tier is stored unchecked; the caller replaces one that the template lacks with 0.
  if (forcedTier != -1) {
    champion[index] = forcedTier;
    return;
  }
  int tiers = static_cast<int>(data.AiParamScheme.size());
  // A draw is made only after this entry has been defeated, which OnEntryDefeated records in
  // canresaschamp.
  if (tiers <= 1 || !canresaschamp[index]) return;
  int level = PlayerEntityOperator::MainLvL();
  // Tiers are tried from the lowest up, each with its own draw, and the first win ends the search.
  // With a chance of 500 for both, tier 1 wins about 5% of the time and tier 2 about 4.75%, as it
  // is tried only after tier 1 fails. A tier above the player's level costs no draw.
  for (int tier = 1; tier < tiers; ++tier) {
    const AIParam& candidate = data.AiParamScheme[tier];
    if (level < candidate.LevelLimit) continue;
    if (engine::Random::Range(0, kChampionDraws) <= candidate.percentSpawn) {
      champion[index] = tier;
      return;
    }
  }
}

void EntityManager::CreateEntityFromSceneBuild(int index, bool ignoreDead, int forcedTier) {
  if (!ValidEntry(index) || index >= TrackedCount()) return;
  if (dead[index] && !ignoreDead) return;
  const NPCBData& layout = cashedSceneBuild;
  // Key and index form the GUID, so entry 12 with key "wolf" is "wolf12". Clients with the same
  // layout arrive at the same name without exchanging it, and reordering a layout changes the
  // names.
  std::string guid = layout.NPCKey[index] + engine::text::FromInt(index);
  trackedGuidEntities[index] = guid;
  auto data = GetMobData(layout.NPCKey[index]);
  if (!data) {
    engine::Log::Error("The NPC catalog has no template \"{}\"", layout.NPCKey[index]);
    return;
  }
  // This must be asked before the create call below, which registers the GUID. An entity that
  // already existed keeps its body, tier and defeat handler, so the handler isn't added twice.
  bool existed = ENTITY_EXIST(guid);
  bool brain = layout.Brain[index];
  AIEntity* mob = nullptr;
  CharacterEntity* entity = nullptr;
  if (brain) {
    entity = mob = CreateControlledEntities<AIEntity>(guid);
  } else {
    entity = CreateBrainless(guid);
  }
  if (!entity) return;
  if (!existed) {
    const TransformValues& place = layout.npcPosition[index];
    SetUpBody(*entity, *data, layout.Team[index], guid, place._P, place._R);
    if (mob) {
      // PatrolPoints may be shorter than the layout, so its length is checked here; an entry
      // beyond its end simply doesn't patrol.
      bool patrols = layout.canPatrol[index] && index < static_cast<int>(layout.PatrolPoints.size());
      mob->patrolPoints = patrols ? std::optional(layout.PatrolPoints[index].PatrolPoints) : std::nullopt;
      mob->_spawnPoint = place._P;
      ChooseTier(index, *data, forcedTier);
      if (!ValidTier(index, champion[index])) champion[index] = 0;
      SetUpMob(*mob, data, champion[index]);
      // The number is captured by value so the handler remembers the layout it was made for, and
      // tying the handler to the manager covers the manager's end.
      int generation = trackingGeneration_;
      engine::Action<> defeated([this, index, generation] { OnEntryDefeated(index, generation); });
      mob->Defeated += defeated.TiedTo(*this);
    }
  }
  trackedTransformEntities[index] = entity->MovementComponent->cashedTransform;
  if (!brain) entity->brainDead = true;
  AttachStreamAtCreation(*entity, guid);
  entity->ExecuteRessurection(true);
}

// The entry keeps its spawned mark after a defeat, which holds back a new spawn until CheckSqrCE
// has run the respawn timer down.
void EntityManager::OnEntryDefeated(int index, int generation) {
  if (generation != trackingGeneration_ || index >= TrackedCount()) return;
  dead[index] = true;
  c_respawnTime[index] = respawnTime[index];
  canresaschamp[index] = true;
}

// An ordered spawn overrides both the dead mark and the penalty, then starts a new penalty as a
// normal spawn does.
void EntityManager::CreateOrderedEntry(int index, int tier) {
  CreateEntityFromSceneBuild(index, true, tier);
  penalty[index] = kTrackingPenalty;
  spawned[index] = true;
}

void EntityManager::PrimaryCreateEntities(int index, int tier, bool setStream, bool checker) {
  // The index and tier come from another client: an entry or tier this world lacks is dropped.
  if (index < 0 || index >= TrackedCount() || !ValidTier(index, tier)) {
    engine::Log::Warning("A layout spawn for entry {} at tier {} fits no entry of this world", index, tier);
    return;
  }
  // Until the host's status has arrived, a checked order waits in dopListTre; PushStatusNetMobs
  // carries it out after it has replaced the arrays.
  if (checker) {
    champion[index] = tier;
    if (!netMobPushed) {
      dopListTre.push_back(index);
      return;
    }
  }
  CreateOrderedEntry(index, tier);
  if (!setStream) return;
  // A stream can arrive before its entity and then waits under the GUID. It is removed from the
  // queue only once an entity has taken it.
  auto queued = queueStreamers.find(trackedGuidEntities[index]);
  if (queued == queueStreamers.end() || !queued->second) return;
  if (auto* entity = GetCharacterEntity(trackedGuidEntities[index])) {
    entity->Net_SetStreamComponent(queued->second.Get());
    queueStreamers.erase(queued);
  }
}

// Unlike DisableFromTracking, this ignores a running penalty, sends nothing and resets the tier to
// 0.
void EntityManager::PrimaryDisableFromTracking(int index) {
  if (index < 0 || index >= TrackedCount()) return;
  spawned[index] = false;
  RemoveControlledEntity(trackedGuidEntities[index]);
  champion[index] = 0;
  penalty[index] = kTrackingPenalty;
}

// Only the entity is removed; the entry's spawned mark, tier and penalty stay as they were.
void EntityManager::PrimaryDisableFromTracking(const std::string& guid) { RemoveControlledEntity(guid); }

// Tracking is switched off first and stays off until RePoolCashed or SetEntitiesTracking turns it
// on again.
void EntityManager::SleepAllMobs() {
  enabledTracking = false;
  for (int i = 0; i < TrackedCount(); ++i)
    if (!trackedGuidEntities[i].empty() && ENTITY_EXIST(trackedGuidEntities[i])) PrimaryDisableFromTracking(i);
}

void EntityManager::CollectEnabledEntitiesTracking(std::vector<bool>& outSpawned, std::vector<bool>& outDead,
                                                   std::vector<int>& outTiers) const {
  outSpawned = spawned;
  outDead = dead;
  outTiers = champion;
}

// This overwrites any earlier cache, whereas PushStatusNetMobs saves the state only if
// ALREADYCASHED isn't set.
void EntityManager::CasheMobs() {
  cashedSpawned = spawned;
  cashedDead = dead;
  cashedChampions = champion;
  ALREADYCASHED = true;
  visitCached_ = true;
}

void EntityManager::PushStatusNetMobs(std::vector<bool> hostSpawned, std::vector<bool> hostDead,
                                      std::vector<int> hostTiers, bool cachePrevious) {
  auto n = static_cast<std::size_t>(TrackedCount());
  if (hostSpawned.size() != n || hostDead.size() != n || hostTiers.size() != n) {
    // The status of another world's layout: this world keeps its own, and the visit goes on without it.
    engine::Log::Warning("A layout status of {} entries fits no layout of {} entries", hostSpawned.size(), n);
    // The flag is set even on a mismatch; otherwise later checked orders would go on piling up in
    // dopListTre.
    netMobPushed = true;
    return;
  }
  // The own state must be saved before the host's arrays replace it below, or there would be
  // nothing to return to after the visit.
  if (cachePrevious && !ALREADYCASHED) {
    cashedSpawned = spawned;
    cashedDead = dead;
    cashedChampions = champion;
    ALREADYCASHED = true;
    visitCached_ = true;
  }
  // The tiers come from another world, and one that this entry's template lacks becomes 0 before
  // anything is built with it.
  for (std::size_t i = 0; i < n; ++i)
    if (!ValidTier(static_cast<int>(i), hostTiers[i])) hostTiers[i] = 0;
  spawned = hostSpawned;
  dead = hostDead;
  champion = hostTiers;
  // With no penalty left, entries the host hasn't spawned are open to the next spawn at once.
  penalty.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i)
    if (hostSpawned[i] && !hostDead[i]) CreateOrderedEntry(static_cast<int>(i), hostTiers[i]);
  for (int index : dopListTre)
    if (index >= 0 && index < static_cast<int>(n)) CreateOrderedEntry(index, hostTiers[index]);
  for (std::size_t i = 0; i < n; ++i) {
    if (!hostDead[i] || i >= trackedGuidEntities.size() || trackedGuidEntities[i].empty()) continue;
    if (auto* entity = GetCharacterEntity(trackedGuidEntities[i])) {
      // The mark is set before the death call so that it is already in place while the death is
      // handled.
      entity->stillborn = true;
      entity->EntityDeath("-");
    }
  }
  netMobPushed = true;
}

// The order matters: the visited world's mobs are removed first, and waiting orders are dropped so
// that the push below doesn't spawn them in the own world. The push gets false for cachePrevious
// because the cache is its source here, and the length test rejects a cache that doesn't fit the
// present layout.
void EntityManager::RePoolCashed() {
  SleepAllMobs();
  dopListTre.clear();
  // Without a cache of this visit (one that ended before the host's status was asked for) the live arrays stay.
  if (visitCached_ && cashedSpawned.size() == static_cast<std::size_t>(TrackedCount()))
    PushStatusNetMobs(cashedSpawned, cashedDead, cashedChampions, false);
  visitCached_ = false;
  enabledTracking = true;
}

void EntityManager::CreateNPCsFromSceneBuildNumber(int layoutIndex) {
  if (!NPCLayout || layoutIndex < 0 || layoutIndex >= static_cast<int>(NPCLayout->NPCBdata.size())) return;
  cashedSceneBuild = NPCLayout->NPCBdata[layoutIndex];
  // Dead entries are created too, all at tier 0. The tracking arrays aren't sized here, so they
  // must have been filled by SetEntitiesTracking; while they are empty the count is 0 and nothing
  // is made.
  for (int i = 0; i < TrackedCount(); ++i) CreateEntityFromSceneBuild(i, true, 0);
}

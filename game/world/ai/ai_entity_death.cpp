/*
 * Takes a mob from death through rewards to removal, and back to life. EntityDeath lets only a
 * living mob through; ExecuteEntityDeath then clears its aggro, raises Defeated, pays the rewards
 * and starts DeathRoutine, which removes the entity after a delay. The flags stillborn, penalty
 * and woLoot each cut part of that path short, so they must be set before the death runs. Destroy
 * may be called from inside Defeated, which is why the drop tables are saved around it.
 */
#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/status_component.hpp"
#include "game/entities/effect_view_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/progression/quest_system.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/mob_rewards.hpp"
#include "game/world/interactive/interactive_loot.hpp"
#include "game/world/interactive/interactive_summoner_siege.hpp"

namespace {

/// A mob without a death effect pays gold with this chance.
constexpr float kPlainGoldChance = 0.7f;
/// Loot lies this far above the mob's feet.
constexpr float kLootLift = 0.5f;

}  // namespace

// Leaving out the first letter matches both "Captain" and "captain", anywhere in the guid.
bool MobRewards::IsCaptain(const std::string& guid) { return guid.find("aptain") != std::string::npos; }

int MobRewards::EnergyCost(std::uint32_t expReward, int level, std::uint32_t rate) {
  float safeLevel = static_cast<float>(level < 1 ? 1 : level);  // level 0 would divide by zero
  // The cost falls with the square of the level and grows with the logarithm of the rate. A reward
  // of 30 at level 2 and rate 1 gives 7.5 * 100 * 1 * 0.55 = 412.5, cut to 412; rate 10 doubles
  // the factor and gives 825.
  float value = static_cast<float>(expReward) / (safeLevel * safeLevel) * 100.0f *
                (std::log10(static_cast<float>(rate)) + 1.0f) * 0.55f;
  return static_cast<int>(value);
}

void AIEntity::ForceDead() {
  if (dead) return;
  InfoComponent->RoutineCurrentEvent.Stop();
  InfoComponent->RoutineCurrentEvent = StartOnRegistry(DeadFalling(engine::Action<>(this, &AIEntity::DeadByFall)));
}

void AIEntity::DeadByFall() {
  // Set before the death runs because PayRewards reads it: a fall leaves no items, though gold and
  // experience can still be paid.
  woLoot = true;
  EntityDeath("-");
}

void AIEntity::EntityDeath(const std::string& sender) {
  // Stops a second report of the same death from paying twice. NET_SetAndApplyHP calls the base
  // class directly and so does not pass this check.
  if (dead) return;
  ControllableCharacter::EntityDeath(sender);
}

void AIEntity::ExecuteEntityDeath(const std::string& sender) {
  prepareFight = false;
  net_hateDictionary.Clear();
  // Set before the base class and the listeners run, so an EntityDeath call made by any of them
  // returns at once.
  dead = true;
  MovementComponent->SetMovementDeltas(0, 0);
  ControllableCharacter::ExecuteEntityDeath(sender);
  auto* registry = EntityManager::Current();
  if (auto* summoner = registry->SummonerSiege.Get(); summoner && InfoComponent->Team != EntityManager::PlayerTeam)
    summoner->ChangeCurrentCount(MobRewards::IsCaptain(InfoComponent->GUID));
  if (AI_Behaviour) AI_Behaviour->BrainOff();
  // A stillborn mob is counted by the summoner but raises no Defeated, pays nothing and starts no
  // DeathRoutine.
  if (stillborn) return;
  auto defeated = Defeated;  // a listener may clear the event while it is raised
  // Destroy empties these lists, so a listener that removes the mob would leave PayRewards nothing
  // to draw from. The copies are put back only in that case.
  auto drops = std::tuple{goldDrop, dropIds, dropCounts, dropChances, lootGroup};
  defeated();
  // a listener may have removed the mob (a boss fight that ends with it): its death still runs to the end
  bool removed = destroyed;
  if (removed) std::tie(goldDrop, dropIds, dropCounts, dropChances, lootGroup) = drops;
  auto* player = registry->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  // A dead player stops everything below, DeathRoutine included; a player who is not found does
  // not.
  if (player && player->dead) return;
  engine::Vec3 at = MovementComponent->CurrentPosition();
  if (particleDeathPrefab >= 0) {
    if (auto* effect = EntityObjectsSystem::Current()->Pop(particleDeathPrefab)) {
      effect->SceneObject().SetPositionAndRotation(at, engine::Quat(1, 0, 0, 0));
      effect->Enable();
    }
  }
  // Set by Offline_Prepare for a shared fight and by NET_SetAndApplyHP for a revived mob. It
  // withholds the rewards and DeathRoutine alike, and ExecuteRessurection clears it.
  if (penalty) return;
  if (InfoComponent->Team != EntityManager::PlayerTeam) PayRewards();
  if (!removed) InfoComponent->RoutineCurrentEvent = registry->StartRoutine(DeathRoutine());
}

void AIEntity::PayRewards() {
  PlayerSaveHandler::OneWrite oneWrite;  // gold, energy, experience and points: one store of the account
  engine::Vec3 at = MovementComponent->CurrentPosition();
  auto* playerBody = mainPlayerTransform.Get();
  // Only gold and items need the player near the body. Energy, experience, points and the quest
  // log are settled at any distance.
  if (playerBody && MovementComponent->CheckDistanceToPoint(playerBody->Position()) < kRewardReachSqr) {
    // A short list still gives a valid range: an empty one means 0 to 0, and a single value of 5
    // means 5 to 5.
    int low = goldDrop.empty() ? 0 : goldDrop[0];
    int high = goldDrop.size() < 2 ? low : goldDrop[1];
    if (particleDeathPrefab >= 0) {
      PlayerEntityOperator::AddGold(static_cast<std::uint32_t>(engine::Random::Range(low, high)));
    } else if (engine::Random::Range(0.0f, 1.0f) < kPlainGoldChance) {
      int gold = engine::Random::Range(low, high);
      if (gold != 0) PlayerEntityOperator::AddGold(static_cast<std::uint32_t>(gold));
    }
    if (!dropIds.empty()) {
      std::vector<bool> groups(lootGroup.begin(), lootGroup.end());
      auto items = GameJudge::GetLootFromInfo(dropChances, groups, dropIds, dropCounts);
      int poolId = AppHelper::CharacterViewData() ? AppHelper::CharacterViewData()->templateLootPreview : -1;
      if (items && !items->empty() && !woLoot) {
        if (auto* loot = dynamic_cast<InteractiveLoot*>(EntityObjectsSystem::Current()->Pop(poolId))) {
          // The loot is filled and placed before Enable, so it does not appear empty or in its old
          // place.
          loot->SetItemContainers(InfoComponent->GUID, std::move(*items));
          loot->SceneObject().SetPosition(at + engine::axis::kUp * kLootLift);
          loot->Enable();
        }
      }
    }
  }
  std::uint32_t rate = PlayerEntityOperator::CollectRate();
  auto* player = MainCharacterEntity::Current;
  auto* bonuses = player ? player->StatusComponent.get() : nullptr;
  float energy = static_cast<float>(MobRewards::EnergyCost(expReward, _lvlMoba, rate));
  PlayerEntityOperator::RemoveEnergy(static_cast<int>(bonuses ? bonuses->CollectEnergyDecrease(energy) : energy));
  // the status bonus is signed, the rewards are not
  auto withBonus = [bonuses, rate](std::uint32_t reward) {
    // The sum is made in 64 bits so that it can go below zero without wrapping. A reward of 100 at
    // rate 2 with a bonus of -30 pays 170; with a bonus of -250 it pays 0.
    std::int64_t total = static_cast<std::int64_t>(reward) * rate + (bonuses ? bonuses->CollectExpBoost(reward) : 0);
    return static_cast<std::uint32_t>(std::max<std::int64_t>(total, 0));
  };
  PlayerEntityOperator::AddExp(withBonus(expReward), true);
  PlayerEntityOperator::AddSP(withBonus(spReward));
  QuestSystem::Current()->CheckAndFillQuestLogByDead(InfoComponent->GUID);
}

engine::Routine AIEntity::DeathRoutine() {
  // Copied into the routine, so the removal is not handed a string that belongs to the entity
  // being removed.
  std::string guid = InfoComponent->GUID;
  co_await engine::Seconds(kBodyLinger);
  EffectViewComponent->ClearEffects();
  EntityManager::Current()->RemoveControlledEntity(guid);
}

void AIEntity::ExecuteRessurection(bool immediatly) {
  // Net_InheritStream reads this mark to decide whether the mob may get its brain back.
  net_latestTimeResp = kAlive;
  penalty = false;
  ControllableCharacter::ExecuteRessurection(immediatly);
  StatusComponent->RemoveAll();
  // A copy gets no brain, since its owner moves it.
  if (OwnedHere() && AI_Behaviour) AI_Behaviour->BrainOn();
}

void AIEntity::Resed() {
  if (SkinComponent->Renderable) {
    SetCollision(true);
    if (SkinComponent->SupportIK()) SkinComponent->ActiveIK(true);
  }
  ControllableCharacter::Resed();
}

void AIEntity::SleepAndOut() { Destroy(); }

void AIEntity::Destroy() {
  if (destroyed) return;
  if (InfoComponent->sync && StreamComponent) {
    // Only the owner takes down the network object; a copy that is destroyed leaves it to the
    // others.
    if (StreamComponent->IsMine()) engine::Object::Destroy(&StreamComponent->GetObject());
  }
  goldDrop.clear();
  dropCounts.clear();
  dropIds.clear();
  dropChances.clear();
  lootGroup.clear();
  // Set before the parts are taken down, so a nested Destroy call returns at the top.
  destroyed = true;
  Defeated.Clear();
  if (auto* reporter = SkinComponent->GetRenderCaller()) reporter->triggerView = nullptr;
  if (AI_Behaviour) AI_Behaviour->Destroy();
  ControllableCharacter::Destroy();
}

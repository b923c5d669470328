/*
 * Runs a boss fight from one combat state kept at index 0 of `states`. `Init` builds that state,
 * `BrainOn` shows the bar and takes the first target from the hate list, `WannaFight` sets or
 * changes the target, and `BrainOff` takes the bar down and stops execution. `Executable` and
 * `drawedOnUI` carry the brain's condition between these calls.
 */
#include "game/world/ai/boss_brains.hpp"

#include "game/app/entity_manager.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/boss_states.hpp"
#include "game/world/ai/duel_states.hpp"

template <class S, bool kStarts>
std::unique_ptr<AIstate> BossBrainOf<S, kStarts>::MakeState() {
  return std::make_unique<S>(navigationAgent.Get(), *entity);
}

// The header only forward-declares the states, so `MakeState` is instantiated here, where they are
// complete. A brain with a new state or flag needs its own line, or it will not link.
template class BossBrainOf<AIState_BKbeginner, true>;
template class BossBrainOf<AIState_BossBlackKnight, false>;
template class BossBrainOf<AIState_Blind, true>;
template class BossBrainOf<AIState_BossFaith, false>;
template class BossBrainOf<AIState_Leric, true>;
template class BossBrainOf<AIState_LC, true>;
template class BossBrainOf<AIState_Shepok, false>;
template class BossBrainOf<AIState_Wyvern, true>;

void BossBrain::Init(AIEntity& owner) {
  AIBehaviour::Init(owner);
  SubcribeDefault();
  // Clearing first keeps the boss state at index 0 on a repeated `Init`. `AfterInit` must come
  // last, as it may enter that state.
  states.clear();
  states.push_back(MakeState());
  AfterInit();
}

void BossBrain::WannaFight(const std::string& guid, bool force) {
  AIBehaviour::WannaFight(guid, force);
  // A boss already in its state keeps its target unless the call is forced; `AI_BlackKnight` turns
  // this guard off.
  if (FightGuard() && CurrentNumericState == 0 && !force) return;
  if (!EntityManager::Current()->ENTITY_EXIST(guid)) return;
  states[0]->TrackTransform(LockColliderOf(guid));
  ChangeState(0, "");
  Executable = true;
}

void BossBrain::JoinBar() {
  int team = entity->InfoComponent->Team;
  JoinHud(entity->SkinComponent->GetTransformWrapper(), entity->_mobName, "", entity->SkinComponent->GetWrapperGUID(),
          team != 0, team == EntityManager::PlayerTeam);
}

void BossBrain::BeginDrawUIBAR() {
  if (drawedOnUI) return;
  JoinBar();
  drawedOnUI = true;
}

void BossBrain::BrainOn() {
  if (JoinsBarAlways()) {
    drawedOnUI = true;
    JoinBar();
  } else {
    BeginDrawUIBAR();
  }
  // With an empty list the bar stays up and `Executable` is left as it was; a later `WannaFight`
  // can start the fight.
  auto hated = entity->Net_GetAgrListStr();
  if (hated.empty()) return;
  // the first of the list may have left meanwhile: the brain then stays idle
  if (!EntityManager::Current()->ENTITY_EXIST(hated.front())) return;
  states[0]->TrackTransform(LockColliderOf(hated.front()));
  ChangeState(0, "");
  Executable = true;
}

void BossBrain::BrainOff() {
  // `drawedOnUI` limits the leave to a bar that was joined, and clearing it below lets
  // `BeginDrawUIBAR` join again.
  if (drawedOnUI) LeaveHud(entity->SkinComponent->GetWrapperGUID());
  Executable = false;
  drawedOnUI = false;
}

void AI_BlackKnight::AfterInit() { entity->SkinComponent->ArmShield(true); }

void AI_BlackKnight::BrainOff() {
  entity->LockTarget(nullptr);
  BossBrain::BrainOff();
}

void AI_LC::AfterInit() {
  BossBrainOf<AIState_LC, true>::AfterInit();
  auto* registry = EntityManager::Current();
  engine::Vec3 euler = entity->MovementComponent->cashedTransform
                           ? entity->MovementComponent->cashedTransform->EulerAngles()
                           : engine::Vec3(0);
  for (int i = 0; i < 2; ++i) {
    auto* companion = registry->CreateMob(kCompanionKeys[i], kCompanionSpots[i], euler);
    // A companion that could not be created is skipped and the other is still tried.
    if (!companion) continue;
    companion->ExecuteRessurection(true);
    companion->WantFightCallback(PlayerEntity::MainCharacterGUID(), true);
  }
}

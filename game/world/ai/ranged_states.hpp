#pragma once
#include <cstdint>

#include "game/world/ai/ai_state.hpp"

/// The archer: shoots while the target keeps its distance; once the target comes within squared distance 25 it
/// takes a melee weapon and hands the fight to its melee state for good.
class AIState_Ranger : public AIstate {
 public:
  static constexpr float kMeleeSwitchSqr = 25;
  /// The melee reach after the switch, squared.
  static constexpr float kMeleeReach = 9;

  AIState_Ranger(engine::NavMeshAgent* agent, AIEntity& entity);
  std::uint32_t meeleWeapon = 71266;
  /// Below it the archer stops running and fights.
  float runMinDistTreshold = 0;
  void Execute() override;

 private:
  void RangeCombater();
};

/// The casters: keep a band of distance, cast while the target is in front, strike when it is very close and back
/// off after a strike. The three kinds differ only in their leash factor.
class CasterState : public WalkBackState {
 public:
  CasterState(engine::NavMeshAgent* agent, AIEntity& entity, float leashFactor);
  void Execute() override;

 private:
  void Koldovstvo();
  void Combater();
};

class AIState_MageNekr : public CasterState {
 public:
  AIState_MageNekr(engine::NavMeshAgent* agent, AIEntity& entity) : CasterState(agent, entity, 3) {}
};
class AIState_MageSorc : public CasterState {
 public:
  AIState_MageSorc(engine::NavMeshAgent* agent, AIEntity& entity) : CasterState(agent, entity, 3) {}
};
class AIState_MageWarlock : public CasterState {
 public:
  AIState_MageWarlock(engine::NavMeshAgent* agent, AIEntity& entity) : CasterState(agent, entity, 7) {}
};

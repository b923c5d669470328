#pragma once
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_state.hpp"

/// The boss that fights the main character from the moment its brain is built and changes its style in three
/// stages as its health falls: stage 1 between 35 % and 70 %, stage 2 below 35 %. It takes no part in aggro.
class AI_Boss_First : public AIBehaviour {
 public:
  static constexpr float kSecondBelow = 0.7f, kThirdBelow = 0.35f;
  int prevBossState = 0;
  float percentHP = 1;
  void Init(AIEntity& entity) override;
  void Execute() override;
  /// The stage for a health fraction, or -1 for none.
  static int StageFor(float percent);
};

/// What the three stages share: side-steps after an attack, and a random light or heavy strike in reach.
class StageState : public AIstate {
 public:
  StageState(engine::NavMeshAgent* agent, AIEntity& entity);
  bool lastSign = false;
  float penetrationTime = 0;

 protected:
  void SideStep();
  /// Attack 0 or 1 at random, then the side-steps.
  void Strike();
};

class AIState_BossF_FirstStage : public StageState {
 public:
  using StageState::StageState;
  void Activate() override;
  void Execute() override;
};

/// Dashes short or long toward a target out of reach.
class DashingStage : public StageState {
 public:
  using StageState::StageState;
  float shortDastDist = 15;
  float longDashDist = 45;
  float maxLongDashDist = 80;

 protected:
  /// Closes the distance; beyond the dash bands the boss charges at `chargeSpeed`.
  void CloseDist(float chargeSpeed);
};

class AIState_BossF_SecondStage : public DashingStage {
 public:
  using DashingStage::DashingStage;
  bool oneShotAbil = false;
  void Activate() override;
  void Execute() override;
};

class AIState_BossF_ThirdStage : public DashingStage {
 public:
  using DashingStage::DashingStage;
  void Activate() override;
  void Execute() override;
};

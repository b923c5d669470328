#pragma once
#include "game/world/ai/ai_state.hpp"

/// Plain chase and attack, with a short pause after each attack.
class AIState_MeleeSimpleCombator : public AIstate {
 public:
  AIState_MeleeSimpleCombator(engine::NavMeshAgent* agent, AIEntity& entity);
  /// Beyond it the mob runs.
  float runRangeChar = 0;
  /// Seconds of pause after an attack.
  float penetrationAfterAttack = 0;
  void Execute() override;

 private:
  void Combater();
};

/// Runs in, sprint-attacks, backs off after an attack, and forces an extra hit every 1.5 s in reach.
class AIState_CombaterBerserk : public AIstate {
 public:
  static constexpr float kEdge = 13.5f;
  AIState_CombaterBerserk(engine::NavMeshAgent* agent, AIEntity& entity);
  bool unwalker = false;
  bool lastSign = false;
  float extraTimeHit = 0;
  bool afterRun = false;
  /// Sprint-attack readiness: ready when positive.
  float sprintAcd = 0;
  void Execute() override;

 private:
  void Combater();
  void ExtraHit();
};

/// Shield up while approaching; drinks one healing draught below 60 % health.
class AIState_Defender : public AIstate {
 public:
  AIState_Defender(engine::NavMeshAgent* agent, AIEntity& entity);
  bool lastSign = false;
  /// The healing draught.
  int spellEsthus = 51;
  int charges = 1;
  bool drinker = false;
  bool unwalker = false;
  void Execute() override;

 private:
  void Combater();
};

/// The duel cycle: shield up, attack, walk back for 2 s, circle.
class AIState_Elite_Knight : public WalkBackState {
 public:
  AIState_Elite_Knight(engine::NavMeshAgent* agent, AIEntity& entity);
  void Execute() override;

 private:
  void Combater();
};

/// Rolls when in reach, on a timer.
class AIState_RogueEvader : public AIstate {
 public:
  AIState_RogueEvader(engine::NavMeshAgent* agent, AIEntity& entity);
  float timerEvade = 0;
  float afterDodgeTimer = 5.34233f;
  bool unwalker = false;
  bool lastSign = false;
  void Execute() override;

 private:
  void Combater();
};

/// Rushes in, bites and dashes aside.
class AIState_StupidAutoAttacker : public AIstate {
 public:
  AIState_StupidAutoAttacker(engine::NavMeshAgent* agent, AIEntity& entity);
  float timeCheckForFix = 0;
  void Execute() override;

 private:
  void Attack();
};

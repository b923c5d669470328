#pragma once
#include "engine/core/life.hpp"
#include "engine/core/routine.hpp"
#include "game/world/ai/ai_state.hpp"

/// The duel cycle of the duelling bosses: run in while hits are left, strike, walk back for 2 s, circle the target
/// while the hits restore, cast when they can. The boss never gives up its target by distance.
class DuelState : public WalkBackState {
 public:
  using WalkBackState::WalkBackState;
  void Execute() override;

 protected:
  /// Walk back after a strike, or circle: the frame with no hits left.
  void Recover();
  /// The strike, or the walk back with a cast.
  virtual void Combater();
  virtual bool CastsAfterRun() const { return true; }
  virtual void Approach();
};

/// The duel cycle itself; its constructor gives the boss its one-time second life.
class AIState_Leric : public DuelState {
 public:
  AIState_Leric(engine::NavMeshAgent* agent, AIEntity& entity);
};

/// The duel cycle, with no cast after running in.
class AIState_Shepok : public DuelState {
 public:
  using DuelState::DuelState;

 protected:
  bool CastsAfterRun() const override { return false; }
};

/// As the no-cast cycle, shield in hand.
class AIState_LC : public AIState_Shepok {
 public:
  using AIState_Shepok::AIState_Shepok;

 protected:
  void Combater() override;
  void Approach() override;
};

/// The tutorial knight: no casting, a leash with no grace time, and a scripted end at the first hit.
class AIState_BKbeginner : public DuelState {
 public:
  AIState_BKbeginner(engine::NavMeshAgent* agent, AIEntity& entity);
  bool casted = false;
  void Execute() override;
  /// The scripted end: a line, a pause, the closing spell, then the knight falls and the entry takes over.
  static engine::Routine RoutineFadeIn(engine::Ref<AIEntity> knight);
};

/// Rolls back when in reach on a timer, and answers a roll with a light attack.
class AIState_Blind : public DuelState {
 public:
  static constexpr float kRunSpeed = 5.1f;
  using DuelState::DuelState;
  float afterDodgeTimer = 4.48f;
  float timerEvade = 0;
  bool afterool = false;
  void Execute() override;
};

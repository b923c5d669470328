#pragma once
#include <deque>
#include <vector>

#include "game/world/ai/ai_state.hpp"

/// A state without a target at walking pace: the agent is slowed the further it runs ahead of the body.
class PeaceState : public AIstate {
 public:
  using AIstate::AIstate;

 protected:
  void FeedAgentSpeed();
};

/// Walks the patrol points back and forth at walking pace: A, B, C, C, B, A, A, B, C and so on. The queue is kept
/// across fights, so a mob that comes back walks on to the point it was heading for.
class AIState_Patrol : public PeaceState {
 public:
  using PeaceState::PeaceState;

  std::vector<engine::Vec3> patrolPoints;
  std::deque<engine::Vec3> queuePoints;
  engine::Vec3 latestPoint{0};
  /// The pass last queued runs from the last point to the first.
  bool forward = false;

  void Activate() override;
  void Execute() override;
  void SetQueue();
  void MoveOnNextPoint();
};

/// Walks back to the spawn point and stands there.
class AIState_GetBack : public PeaceState {
 public:
  /// Squared distance within which the mob counts as home.
  static constexpr float kHomeSqr = 9;

  using PeaceState::PeaceState;

  bool stay = true;
  bool idle = true;

  void Activate() override;
  void Execute() override;
  void PrepareIdling();
};

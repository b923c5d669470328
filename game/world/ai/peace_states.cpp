/*
 * Moves a mob that has no fight: along its patrol points and back, or home to its spawn point,
 * where it stands. Activate brings the navigation agent to the body's position and gives it a
 * destination; Execute then feeds the walking input, matches the agent's speed to the body and
 * turns the mob along the path. Most steps allow for a missing agent.
 */
#include "game/world/ai/peace_states.hpp"

#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "game/motion/movement_component.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {
/// The forward input of a walking mob.
constexpr float kWalkInput = 0.5f;
/// Squared distance at which a patrol point counts as reached.
constexpr float kPointReachedSqr = 1;
}  // namespace

// `forward` set means the reverse order. Points A, B, C are queued as A, B, C first and as C, B, A
// next, so C comes up twice in a row and is passed at once the second time.
void AIState_Patrol::SetQueue() {
  if (forward)
    queuePoints.insert(queuePoints.end(), patrolPoints.rbegin(), patrolPoints.rend());
  else
    queuePoints.insert(queuePoints.end(), patrolPoints.begin(), patrolPoints.end());
}

void AIState_Patrol::MoveOnNextPoint() {
  if (queuePoints.empty()) {
    forward = !forward;
    SetQueue();
  }
  // Still empty after the refill means there are no patrol points; latestPoint then stays as it
  // was.
  if (queuePoints.empty()) return;
  latestPoint = queuePoints.front();
  queuePoints.pop_front();
  if (agent) agent->SetDestination(latestPoint);
}

void AIState_Patrol::Activate() {
  // With points still queued the patrol resumes towards latestPoint, for example after a fight.
  // With none it starts over, and only then are the entity's points copied afresh.
  if (queuePoints.empty()) {
    forward = false;
    patrolPoints = aiEntity->patrolPoints.value_or(std::vector<engine::Vec3>{});
    SetQueue();
    MoveOnNextPoint();
  }
  aiEntity->LockTarget(nullptr);
  if (!agent) return;
  if (!(agentTransform && agentTransform->ActiveInHierarchy() && agent->Enabled())) agent->SetEnabled(true);
  agent->SetSpeed(Walk());
  agent->SetAngularSpeed(360);
  agent->SetNextPosition(aiEntity->MovementComponent->CurrentPosition());
  if (agent->IsOnNavMesh()) agent->SetDestination(latestPoint);
}

void PeaceState::FeedAgentSpeed() {
  if (!agent) return;
  float ahead = 0;
  if (auto* body = aiEntity->MovementComponent->cashedTransform.Get())
    ahead = body->InverseTransformPoint(agent->NextPosition()).z;
  // Keeps the agent from running away from the body it guides: at a walk of 2, an agent 0.5 ahead
  // gets 1.5 and one 0.5 behind gets 2.5.
  agent->SetSpeed(Walk() - ahead);
}

void AIState_Patrol::Execute() {
  auto& movement = *aiEntity->MovementComponent;
  if (Busy()) {
    movement.SetMovementDeltas(0, 0);
    return;
  }
  movement.SetMovementDeltas(kWalkInput, 0);
  FeedAgentSpeed();
  LookNavigator();
  if (movement.CheckDistanceToPoint(latestPoint) < kPointReachedSqr) MoveOnNextPoint();
}

void AIState_GetBack::Activate() {
  auto& movement = *aiEntity->MovementComponent;
  bool at = movement.CheckDistanceToPoint(aiEntity->_spawnPoint) < kHomeSqr;
  stay = at;
  // A mob already home is stopped right here, so Execute need not call PrepareIdling for it.
  idle = at;
  if (agent) agent->SetStopped(at);
  aiEntity->LockTarget(nullptr);
  if (!agent) return;
  agent->SetSpeed(Walk());
  agent->SetAngularSpeed(360);
  engine::Vec3 here = movement.CurrentPosition();
  if (agentTransform) agentTransform->SetPosition(here);
  agent->SetNextPosition(here);
  if (agent->IsOnNavMesh()) {
    if (stay)
      agent->SetStopped(true);
    else
      agent->SetDestination(aiEntity->_spawnPoint);
  }
}

void AIState_GetBack::PrepareIdling() {
  aiEntity->MovementComponent->SetMovementDeltas(0, 0);
  idle = true;
  if (agent) agent->SetStopped(true);
}

void AIState_GetBack::Execute() {
  auto& movement = *aiEntity->MovementComponent;
  if (stay) {
    movement.SetMovementDeltas(0, 0);
    if (!idle) PrepareIdling();
    return;
  }
  // Once true it stays so until the next Activate, so a mob pushed off its spot does not walk back
  // by itself. The pass that arrives still walks; the next one stops the agent.
  stay = movement.CheckDistanceToPoint(aiEntity->_spawnPoint) < kHomeSqr;
  movement.SetMovementDeltas(kWalkInput, 0);
  FeedAgentSpeed();
  LookNavigator();
}

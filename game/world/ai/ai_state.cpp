/*
 * Turns the choices of a mob's brain state into movement, target locks, attacks and casts on its
 * entity. A frame first brings the navigation agent back to the mob and aims it at the target,
 * then measures `curDistance`, which the leash and `InReach` read, and last picks a move or a
 * strike. Lock, agent and inputs meet in `Movement`: a locked mob holds the agent still and moves
 * by its own axes, an unlocked one turns along the agent's heading. The agent may be null, and the
 * steps here are guarded for that.
 */
#include "game/world/ai/ai_state.hpp"

#include <cmath>

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/world/ai/ai_behaviour.hpp"
#include "game/world/ai/ai_entity.hpp"

AIstate::AIstate(engine::NavMeshAgent* navAgent, AIEntity& entity) : agent(navAgent), aiEntity(&entity) {
  if (navAgent) agentTransform.Reset(&navAgent->GetObject());
}

void AIstate::TrackTransform(engine::Object* target) { transform.Reset(target); }

// The result is compared with squared distances: a radius of 10 gives 10^2.28, about 190, so with
// factor 1 the leash is about 13.8 units long.
float AIstate::LeashOf(float factor) const { return std::pow(aiEntity->_rangeAgr, kLeashPower) * factor; }

bool AIstate::AgentOnMesh() const { return agent && agent->IsOnNavMesh(); }

void AIstate::DestinationTarget() {
  auto& movement = *aiEntity->MovementComponent;
  engine::Vec3 at = movement.CurrentPosition();
  bool running = agent && agentTransform && agentTransform->ActiveInHierarchy() && agent->Enabled();
  // An agent that cannot path only has its object carried along at the mob's position, and no
  // destination is set.
  if (!running || !agent->IsOnNavMesh()) {
    if (agentTransform) agentTransform->SetPosition(at);
    return;
  }
  // The mob and the agent move separately and can drift apart; beyond 1 unit the agent is warped
  // back before it gets its new destination.
  if (movement.CheckDistanceToPoint(agentTransform->Position()) > 1) agent->Warp(at);
  if (transform) agent->SetDestination(transform->Position());
}

// With no target the distance is 0, which the reach tests take as in reach.
float AIstate::GetDistanceForTarget() const {
  if (!transform) return 0;
  return aiEntity->MovementComponent->CheckDistanceToPoint(transform->Position());
}

// Call it once a frame with a fresh `curDistance`, as each call takes a frame off the timeout.
// Under 180 the timeout refills. Beyond that the target is given up only when the time has run out
// and the distance also exceeds `maxRangeCharacter`: with a limit of 190, a target at 185 is kept
// however long it stays there.
bool AIstate::OutFightRange() {
  aiEntity->FightTimeout -= engine::Time::DeltaTime();
  if (curDistance < kDefaultLeash) aiEntity->FightTimeout = AIEntity::kFightTimeout;
  return aiEntity->FightTimeout < 0 && curDistance > maxRangeCharacter;
}

bool AIstate::CheckDistanceForAttack() const { return GetDistanceForTarget() < aiEntity->_distanceAttack; }

bool AIstate::AiCanHit() const { return aiEntity->hitCounter > 0; }

bool AIstate::Locked() const { return aiEntity->InfoComponent->TargetLocked; }

void AIstate::LockOn() {
  if (!Locked()) aiEntity->LockTarget(transform.Get());
}

void AIstate::Unlock() {
  if (Locked()) aiEntity->LockTarget(nullptr);
}

void AIstate::StopMoving() { aiEntity->MovementComponent->SetMovementDeltas(0, 0); }

void AIstate::Movement(MoveRequest delta, bool closes) {
  wantLock = closes;
  auto& movement = *aiEntity->MovementComponent;
  if (agent) {
    agent->SetAngularSpeed(delta.turn);
    float ahead = 0;
    if (auto* body = movement.cashedTransform.Get()) ahead = body->InverseTransformPoint(agent->NextPosition()).z;
    // The agent is slowed by its lead over the mob: at speed 2 with its next position 0.5 ahead it
    // gets 1.5, and an agent that lags gets more.
    agent->SetSpeed(delta.speed - ahead);
  }
  if (wantLock)
    LockOn();
  else
    Unlock();
  if (wantLock) {
    if (AgentOnMesh() && !agent->IsStopped()) agent->SetStopped(true);
    if (agentTransform) agentTransform->SetRotation(movement.CurrentRotation());
  } else {
    if (AgentOnMesh() && agent->IsStopped()) agent->SetStopped(false);
    LookNavigator();
  }
  if (!movement.CCEnabled()) MoveNavACertainDirection(delta.speed, delta.forward, delta.side);
  movement.SetMovementDeltas(delta.forward, delta.side);
}

void AIstate::LookNavigator() {
  if (!agentTransform) return;
  engine::Vec3 forward = agentTransform->Forward();
  forward.y = 0;
  // A heading straight up or down has no length once flattened and could not be normalized.
  if (glm::length(forward) < 1e-4f) return;
  aiEntity->MovementComponent->RotateTransform(engine::LookRotation(engine::Normalized(forward)), 4);
}

void AIstate::MoveNavACertainDirection(float speedDir, float zed, float wet) {
  if (!agent || !agentTransform) return;
  engine::Vec2 axes(zed, wet);
  float length = glm::length(axes);
  // Inputs of 1 and 1 have length 1.41 and become 0.71 each, so a diagonal is no faster; shorter
  // inputs keep their size.
  if (length > 1) axes /= length;
  newClampedMagn = axes;
  engine::Vec3 step = (agentTransform->Forward() * newClampedMagn.x + agentTransform->Right() * newClampedMagn.y) *
                      speedDir * FixedStep();
  agent->SetNextPosition(agentTransform->Position() + step);
}

// True means an attack event was queued. `ignoreSee` skips the test for a target along with the
// sight test, so a caller that passes it must make sure of the target itself.
bool AIstate::ShortDistanceLogic(bool ignoreSee, bool decreases) {
  if (!ignoreSee && (!transform || !aiEntity->CheckVisiblePoint(transform->Position(), 0))) return false;
  wantLock = aiEntity->hitCounter > 0;
  if (aiEntity->hitCounter <= 0) return false;
  if (!Locked()) {
    if (decreases) StopMoving();
    aiEntity->LockTarget(transform.Get());
  }
  aiEntity->SetNextEvent(1);
  return true;
}

// The cast is issued either way; `ignoreSee` decides whether the mob then holds its lock, and the
// result reports that choice, not whether the cast succeeded.
bool AIstate::CastSpell(int id, bool ignoreSee) {
  wantLock = ignoreSee;
  aiEntity->ExecuteCastSpell(id, 1, 0, nullptr);
  if (wantLock) {
    if (!Locked()) {
      StopMoving();
      aiEntity->LockTarget(transform.Get());
    }
    return true;
  }
  Unlock();
  return false;
}

bool AIstate::CastFromStash(bool checkSight) {
  if (checkSight && (!transform || !aiEntity->CheckVisiblePoint(transform->Position(), 0))) return false;
  // Slots are tried in order and the first accepted cast ends the search, so earlier slots have
  // priority.
  for (int slot = 0; slot < static_cast<int>(aiEntity->SpellsId.size()); ++slot)
    if (!aiEntity->ChangePositionAndEventsLocked() && aiEntity->ExecuteCastSPAI(slot)) return true;
  return false;
}

void AIstate::CastSealed(int index) {
  StopMoving();
  engine::Vec3 at = aiEntity->MovementComponent->CurrentPosition();
  if (agent && agent->Enabled()) {
    agent->Warp(at);
    if (transform) agent->SetDestination(transform->Position());
  }
  LockOn();
  aiEntity->CallSpecialSealed(index);
}

void AIstate::ReverseLock() { aiEntity->LockTarget(transform.Get()); }

bool AIstate::Busy() const { return aiEntity->ChangePositionAndEventsLocked(); }

// A busy frame ends before the leash test, so the fight timeout stands still while the mob's
// events are locked.
bool AIstate::CombatStep() {
  DestinationTarget();
  if (Busy()) return false;
  curDistance = GetDistanceForTarget();
  if (OutFightRange()) {
    aiEntity->TargetCanceled();
    return false;
  }
  return true;
}

// Reads the stored `curDistance`, whereas `CheckDistanceForAttack` measures anew.
bool AIstate::InReach() const { return curDistance < aiEntity->_distanceAttack; }

float AIstate::Walk() const { return aiEntity->Move_Speed.empty() ? 0 : aiEntity->Move_Speed[0]; }

float AIstate::Run() const { return aiEntity->Move_Speed.size() < 2 ? Walk() : aiEntity->Move_Speed[1]; }

void AIstate::Circle(bool lastSign) { Movement({Walk(), 360, 0, lastSign ? -0.5f : 0.5f}, true); }

void AIstate::BackAway() { Movement({Walk(), 360, -0.5f, 0}, true); }

float AIstate::FixedStep() const { return engine::Time::FixedStep(); }

bool AIstate::DrawSign() { return engine::Random::Range(0.0f, 1.0f) > 0.49f; }

// The strike is tried first even while backing. `backing` is set here but not cleared, so the
// caller decides when the back-off ends.
bool AIstate::StrikeOrBackOff(bool& backing, bool lastSign) {
  if (CloseAttack()) {
    backing = true;
    return false;
  }
  if (backing)
    BackAway();
  else
    Circle(lastSign);
  return true;
}

WalkBackState::WalkBackState(engine::NavMeshAgent* agent, AIEntity& entity) : AIstate(agent, entity) {
  lastSign = DrawSign();
}

void WalkBackState::BeginWalkBack() {
  timerWalkBack = 2;
  movingBack = true;
  lastSign = DrawSign();
}

// The call that uses up the timer still walks back and returns true. With a step of 0.02 s the
// walk lasts about 100 calls.
bool WalkBackState::WalkingBack() {
  if (!movingBack) return false;
  BackAway();
  timerWalkBack -= FixedStep();
  movingBack = timerWalkBack > 0;
  return true;
}

void WalkBackState::DuelStrike() {
  if (CloseAttack()) {
    BeginWalkBack();
    return;
  }
  BackAway();
  CastFromStash(false);
}

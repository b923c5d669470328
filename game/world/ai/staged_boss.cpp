/*
 * Runs a boss through three fighting styles chosen by its health fraction. AI_Boss_First builds
 * the stages, points them at the main character's body and switches between them when StageFor
 * names a new one. Within a stage, Execute yields while the boss is busy, side-steps while
 * penetrationTime lasts, closes in when the target is out of reach and otherwise strikes, which
 * starts the next side-step period.
 */
#include "game/world/ai/staged_boss.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/world/ai/ai_entity.hpp"

void AI_Boss_First::Init(AIEntity& owner) {
  AIBehaviour::Init(owner);
  // The push order fixes the indexes that StageFor returns and ChangeState receives, so a stage
  // can't be inserted or moved without changing both.
  states.clear();
  states.push_back(std::make_unique<AIState_BossF_FirstStage>(navigationAgent.Get(), owner));
  states.push_back(std::make_unique<AIState_BossF_SecondStage>(navigationAgent.Get(), owner));
  states.push_back(std::make_unique<AIState_BossF_ThirdStage>(navigationAgent.Get(), owner));
  auto* player = EntityManager::Current()->GetSkinComponent(PlayerEntity::MainCharacterGUID());
  // The body is null while the main character has no skin component; the first two stages test
  // their tracked transform before using it as a destination.
  engine::Object* body = player ? player->GetTransformWrapper() : nullptr;
  for (auto& stage : states) stage->TrackTransform(body);
  ChangeState(0, "");
  prevBossState = 0;
}

int AI_Boss_First::StageFor(float percent) {
  // Both bounds are strict: 0.5 gives 1 and 0.2 gives 2, while exactly 0.35, or 0.7 and above,
  // gives -1.
  if (kThirdBelow < percent && percent < kSecondBelow) return 1;
  if (percent < kThirdBelow) return 2;
  return -1;
}

void AI_Boss_First::Execute() {
  AIBehaviour::Execute();
  if (!entity || entity->destroyed) return;
  percentHP = entity->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent();
  int stage = StageFor(percentHP);
  // A result of -1 keeps the current stage, so healing above 70 % does not bring back stage 0,
  // whereas healing from 0.3 to 0.5 does return from stage 2 to stage 1.
  if (stage < 0 || stage == prevBossState) return;
  prevBossState = stage;
  ChangeState(stage, "");
}

StageState::StageState(engine::NavMeshAgent* agent, AIEntity& entity) : AIstate(agent, entity) {
  lastSign = DrawSign();
}

void StageState::SideStep() {
  // The time runs down only in this method, and each Execute returns before it while the boss is
  // busy, so the attack itself does not use up the side-steps.
  penetrationTime -= engine::Time::DeltaTime();
  aiEntity->MovementComponent->SetMovementDeltas(0, lastSign ? -0.5f : 0.5f);
}

void StageState::Strike() {
  // The upper bound is excluded, so the result is 0 or 1.
  aiEntity->ExecuteAttackNumber(engine::Random::Range(0, 2));
  penetrationTime = aiEntity->_timeRestoreHitCounter;
}

void AIState_BossF_FirstStage::Activate() {
  engine::Log::Info("1 state actived");
  aiEntity->LockTarget(transform.Get());
  aiEntity->CallSpecialSealed(0);
}

void AIState_BossF_FirstStage::Execute() {
  if (Busy()) return;
  if (penetrationTime > 0) {
    SideStep();
    // The destination is renewed on each side-step because the target keeps moving.
    if (agent && transform) agent->SetDestination(transform->Position());
    return;
  }
  if (!CheckDistanceForAttack()) {
    Movement({Walk(), 140, 0.5f, 0}, false);
    return;
  }
  Strike();
}

// The bands are compared with a squared distance and exclude their ends. With the defaults, 30
// triggers special 1 and 60 triggers special 0, while exactly 15, exactly 45, and 80 or more fall
// through to the charge.
void DashingStage::CloseDist(float chargeSpeed) {
  float d = GetDistanceForTarget();
  if (d < shortDastDist) {
    Movement({Walk(), 320, 0.5f, 0}, false);
  } else if (shortDastDist < d && d < longDashDist) {
    aiEntity->CallSpecialSealed(1);
  } else if (longDashDist < d && d < maxLongDashDist) {
    aiEntity->CallSpecialSealed(0);
  } else {
    Movement({chargeSpeed, 320, 1, 0}, false);
  }
}

void AIState_BossF_SecondStage::Activate() {
  engine::Log::Info("2 state actived");
  aiEntity->CallSpecialSealed(2);
}

void AIState_BossF_SecondStage::Execute() {
  if (Busy()) return;
  if (penetrationTime > 0) {
    SideStep();
    if (agent && transform) agent->SetDestination(transform->Position());
    return;
  }
  // The flag belongs to the stage object and Activate does not reset it, so attack 3 is not
  // repeated when the boss re-enters this stage.
  if (!oneShotAbil && CheckDistanceForAttack()) {
    aiEntity->ExecuteAttackNumber(3);
    oneShotAbil = true;
  }
  if (!CheckDistanceForAttack()) {
    CloseDist(Run());
    return;
  }
  Strike();
}

void AIState_BossF_ThirdStage::Activate() {
  engine::Log::Info("3 state actived");
  aiEntity->CallSpecialSealed(3);
}

void AIState_BossF_ThirdStage::Execute() {
  if (Busy()) return;
  if (penetrationTime > 0) {
    SideStep();
    return;
  }
  if (!CheckDistanceForAttack()) {
    // Beyond the dash bands this stage approaches at Walk() speed, where the second stage uses
    // Run().
    CloseDist(Walk());
    return;
  }
  Strike();
}

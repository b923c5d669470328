/*
 * Picks a ranged fighter's move from its squared distance to the target, for an archer and for
 * casters. The archer runs in, walks in, shoots, and gives way to melee state 1 once the target
 * gets too close. The casters first let CombatStep decide whether there is anything to do, then
 * cast through Koldovstvo, which hands over to Combater for a strike at very short range. Each
 * branch issues one movement or action and returns.
 */
#include "game/world/ai/ranged_states.hpp"

#include "game/motion/movement_component.hpp"
#include "game/world/ai/ai_entity.hpp"

AIState_Ranger::AIState_Ranger(engine::NavMeshAgent* agent, AIEntity& entity) : AIstate(agent, entity) {
  // Both terms are squared distances: with a squared reach of 225 the archer runs until 325, about
  // 18 units, and walks from there to 15 units.
  runMinDistTreshold = 100 + entity._distanceAttack;
  maxRangeCharacter = LeashOf(1);
}

void AIState_Ranger::Execute() {
  DestinationTarget();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  // The bonuses are added to the entity itself, so they would stack if this branch ran twice. The
  // return keeps the ranged logic below from acting after the state change.
  if (curDistance < kMeleeSwitchSqr) {
    aiEntity->SetWeapon(meeleWeapon, 0, false);
    aiEntity->_maxComboAttack += 2;
    aiEntity->restoreHitCounter += 2;
    aiEntity->_distanceAttack = kMeleeReach;
    aiEntity->ChangeState(1);
    return;
  }
  if (OutFightRange()) {
    aiEntity->TargetCanceled();
    return;
  }
  if (curDistance < runMinDistTreshold) {
    RangeCombater();
    return;
  }
  Movement({Run(), 280, 1, 0}, false);
}

void AIState_Ranger::RangeCombater() {
  float reach = aiEntity->_distanceAttack;
  if (!(curDistance < reach)) {
    Movement({Walk(), 360, 0.5f, 0}, false);
    return;
  }
  if (ShortDistanceLogic(true, true)) {
    CastFromStash(false);
    return;
  }
  // With a reach of 225 the archer backs away only between 213 and 219, both excluded, and stands
  // still at other distances within reach.
  if (reach - 12 < curDistance && curDistance < reach - 6)
    BackAway();
  else
    StopMoving();
}

CasterState::CasterState(engine::NavMeshAgent* agent, AIEntity& entity, float leashFactor)
    : WalkBackState(agent, entity) {
  oneThirdDist = entity._distanceAttack * 1.3f;
  maxRangeCharacter = LeashOf(leashFactor);
}

void CasterState::Execute() {
  if (!CombatStep()) return;
  if (EdgeOfFightRange()) {
    Movement({Run(), 360, 1, 0}, false);
    return;
  }
  if (CheckDistanceForAttack()) {
    Koldovstvo();
    return;
  }
  Movement({Walk(), 360, 0.5f, 0}, false);
}

void CasterState::Koldovstvo() {
  if (CastFromStash(true)) {
    if (GetDistanceForTarget() < 10 && AiCanHit()) {
      Combater();
      return;
    }
    if (!WalkingBack()) Circle(lastSign);
    return;
  }
  // Between squared distances 4 and 15, about 2 to 3.9 units, the caster retreats; elsewhere it
  // strafes to the side lastSign selects.
  if (4 < curDistance && curDistance < 15)
    BackAway();
  else
    Movement({0, 360, 0, lastSign ? -0.5f : 0.5f}, true);
}

void CasterState::Combater() {
  if (ShortDistanceLogic(true, true)) {
    BeginWalkBack();
    return;
  }
  BackAway();
}

/*
 * Chooses on each pass whether a melee mob strikes, closes in, circles or backs off. An Execute is
 * a chain of early returns, so the order of its tests is the order of priority. In reach it hands
 * over to the state's own strike method; out of reach it runs, walks or circles, depending on the
 * distance and the hits left. Flags and timers in the state object carry the phase from one pass
 * to the next, and no method here resets them for a new fight.
 */
#include "game/world/ai/melee_states.hpp"

#include "engine/core/random.hpp"
#include "engine/core/time.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {
/// The leash factor of the melee states.
constexpr float kMeleeLeash = 1.5f;
// Compared with the health's Percent(); at exactly 0.6 the defender does not drink yet.
constexpr float kDrinkBelow = 0.6f;
}  // namespace

AIState_MeleeSimpleCombator::AIState_MeleeSimpleCombator(engine::NavMeshAgent* agent, AIEntity& entity)
    : AIstate(agent, entity) {
  maxRangeCharacter = LeashOf(kMeleeLeash);
  // With a leash of 30 the mob runs while the target is more than 10 away, and walks from there
  // until it is in reach.
  runRangeChar = maxRangeCharacter / 3;
}

void AIState_MeleeSimpleCombator::Execute() {
  if (!CombatStep()) return;
  if (CheckDistanceForAttack()) {
    Combater();
    return;
  }
  if (GetDistanceForTarget() > runRangeChar)
    Movement({Run(), 360, 1, 0}, false);
  else
    Movement({Walk(), 360, 0.5f, 0}, false);
}

void AIState_MeleeSimpleCombator::Combater() {
  if (penetrationAfterAttack > 0) penetrationAfterAttack -= engine::Time::DeltaTime();
  if (penetrationAfterAttack <= 0) Movement({Walk(), 360, 0.5f, 0}, true);
  if (CloseAttack())
    penetrationAfterAttack = 0.3f;
  else
    Movement({Walk(), 360, 0.5f, 0}, true);
}

AIState_CombaterBerserk::AIState_CombaterBerserk(engine::NavMeshAgent* agent, AIEntity& entity)
    : AIstate(agent, entity) {
  lastSign = DrawSign();
  maxRangeCharacter = LeashOf(kMeleeLeash);
  oneThirdDist = kEdge;
}

void AIState_CombaterBerserk::Execute() {
  DestinationTarget();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  // Grows only on passes that get beyond the Busy check, so the time a busy mob spends does not
  // count towards the next sprint attack.
  sprintAcd += FixedStep();
  if (OutFightRange()) {
    aiEntity->TargetCanceled();
    return;
  }
  if (EdgeOfFightRange() && AiCanHit()) {
    Movement({Run(), 360, 1, 0}, false);
    afterRun = true;
    return;
  }
  if (CheckDistanceForAttack()) {
    Combater();
    return;
  }
  // Only a run from the edge sets afterRun, so a target met at close range gets no sprint attack.
  // The attack sets the counter to -5, which takes over 5 s of counted steps to become positive
  // again.
  if (curDistance < 13 && afterRun && !aiEntity->_hadCustomAttackInfo && sprintAcd > 0) {
    aiEntity->ExecuteSprintAttack();
    sprintAcd = -5;
    afterRun = false;
  } else if (AiCanHit()) {
    if (afterRun)
      Movement({Run(), 360, 1, 0}, false);
    else
      Movement({Walk(), 360, 0.5f, 0}, false);
  } else {
    Circle(lastSign);
    afterRun = false;
    unwalker = false;
  }
}

void AIState_CombaterBerserk::Combater() {
  if (!StrikeOrBackOff(unwalker, lastSign)) return;
  ExtraHit();
  CastFromStash(false);
}

void AIState_CombaterBerserk::ExtraHit() {
  // Counts only the passes on which StrikeOrBackOff returned true, so the 1.5 s are not plain time
  // in reach. The count also survives leaving reach and goes on from there.
  extraTimeHit += FixedStep();
  if (extraTimeHit > 1.5f) {
    aiEntity->ExecuteAttackNumber(0);
    extraTimeHit = 0;
  }
}

AIState_Defender::AIState_Defender(engine::NavMeshAgent* agent, AIEntity& entity) : AIstate(agent, entity) {
  lastSign = DrawSign();
  maxRangeCharacter = LeashOf(kMeleeLeash);
}

void AIState_Defender::Execute() {
  DestinationTarget();
  if (Busy()) {
    // The flag outlives the pass that began the drink, so the mob retreats for as long as the cast
    // keeps it busy; the first free pass clears it.
    if (drinker) BackAway();
    return;
  }
  drinker = false;
  curDistance = GetDistanceForTarget();
  if (OutFightRange()) {
    aiEntity->TargetCanceled();
    return;
  }
  // Stands after the leash check, so a target out of range costs no draught, and before the reach
  // check, so drinking goes ahead of striking. Nothing here refills charges: with the initial 1,
  // the state drinks once in its life.
  if (aiEntity->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent() < kDrinkBelow && charges > 0) {
    charges -= 1;
    drinker = true;
    aiEntity->ExecuteCastSpell(spellEsthus, 1, 0, nullptr);
    return;
  }
  if (CheckDistanceForAttack()) {
    Combater();
    return;
  }
  aiEntity->ExecuteBlock(true);
  if (AiCanHit()) {
    Movement({Walk(), 360, 0.5f, 0}, false);
  } else {
    Circle(lastSign);
    unwalker = false;
  }
}

void AIState_Defender::Combater() {
  if (CloseAttack()) {
    aiEntity->ExecuteBlock(false);
    // From now on the mob backs away between strikes instead of circling; the flag falls once it
    // is out of reach with no hits left.
    unwalker = true;
    return;
  }
  aiEntity->ExecuteBlock(true);
  if (unwalker)
    BackAway();
  else
    Circle(lastSign);
  CastFromStash(false);
}

AIState_Elite_Knight::AIState_Elite_Knight(engine::NavMeshAgent* agent, AIEntity& entity)
    : WalkBackState(agent, entity) {
  maxRangeCharacter = LeashOf(kMeleeLeash);
}

void AIState_Elite_Knight::Execute() {
  if (!CombatStep()) return;
  // Both must hold: a knight in reach but out of hits goes on to the walk back below, and circles
  // when that is over.
  if (CheckDistanceForAttack() && AiCanHit()) {
    Combater();
    return;
  }
  aiEntity->ExecuteBlock(true);
  if (!AiCanHit()) {
    if (!WalkingBack()) Circle(lastSign);
    return;
  }
  Movement({Run(), 360, 1, 0}, false);
}

void AIState_Elite_Knight::Combater() {
  if (CloseAttack()) {
    BeginWalkBack();
    aiEntity->ExecuteBlock(false);
    return;
  }
  aiEntity->ExecuteBlock(true);
  BackAway();
  CastFromStash(false);
}

AIState_RogueEvader::AIState_RogueEvader(engine::NavMeshAgent* agent, AIEntity& entity) : AIstate(agent, entity) {
  lastSign = DrawSign();
  maxRangeCharacter = LeashOf(kMeleeLeash);
}

void AIState_RogueEvader::Execute() {
  // Runs before CombatStep can end the pass, and out of reach too. After a long enough chase the
  // rogue therefore rolls as soon as it is in reach.
  timerEvade -= engine::Time::DeltaTime();
  if (!CombatStep()) return;
  if (CheckDistanceForAttack()) {
    if (timerEvade < 0) {
      // About one roll in ten is followed by another after 0.1 s; otherwise the wait is
      // afterDodgeTimer. The roll goes forward while hits are left and back when they are spent,
      // with the side drawn nearly evenly.
      timerEvade = engine::Random::Range(0.0f, 1.0f) > 0.9f ? 0.1f : afterDodgeTimer;
      float forward = AiCanHit() ? 1.0f : -1.0f;
      float side = engine::Random::Range(0.0f, 1.0f) > 0.49f ? -1.0f : 1.0f;
      aiEntity->ExecuteRoll(forward, side);
    }
    Combater();
    return;
  }
  if (!AiCanHit()) {
    Circle(lastSign);
    unwalker = false;
  } else {
    Movement({Walk(), 360, 1, 0}, false);
  }
}

void AIState_RogueEvader::Combater() {
  if (StrikeOrBackOff(unwalker, lastSign)) CastFromStash(false);
}

AIState_StupidAutoAttacker::AIState_StupidAutoAttacker(engine::NavMeshAgent* agent, AIEntity& entity)
    : AIstate(agent, entity) {
  maxRangeCharacter = LeashOf(1);
  entity.DoNotCurveRot = true;
}

void AIState_StupidAutoAttacker::Execute() {
  DestinationTarget();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  // Tries a bite whatever the distance, on the first free pass and then after every 2 s of counted
  // steps. This pass returns before the leash check, so a target out of range is given up on a
  // later one.
  if (timeCheckForFix <= 0) {
    timeCheckForFix = 2;
    Attack();
    return;
  }
  timeCheckForFix -= FixedStep();
  if (OutFightRange()) {
    aiEntity->TargetCanceled();
    return;
  }
  if (CheckDistanceForAttack())
    Attack();
  else
    Movement({Run(), 360, 1, 0}, false);
}

void AIState_StupidAutoAttacker::Attack() {
  if (CloseAttack()) {
    Movement({Run(), 360, 0, 1}, false);
    return;
  }
  // With bites left the bite failed only because the target is not ahead: turn on the spot towards it, or a
  // target standing beside or behind the mob would never be bitten. Spent, it stands without turning.
  Movement({Walk(), AiCanHit() ? 360.0f : 0.0f, 0, 0}, false);
}

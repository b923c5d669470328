/*
 * Decides each frame what the black knight, the duellist and the wyvern do, mostly from the
 * squared distance to the target. Cooldown counters advance before the busy test, so they also run
 * during an attack or special. A special or cast that is chosen ends the frame's decision;
 * otherwise the boss strikes or, except for the wyvern, moves. None of the three tests a leash.
 */
#include "game/world/ai/boss_states.hpp"

#include <cmath>

#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/world/ai/ai_entity.hpp"

namespace {
// Indices handed to `CastSealed` by the knight and the duellist.
constexpr int kDash = 0, kBash = 1;
/// The duellist keeps to its bow while its target stands within this height.
constexpr float kSameLevel = 1.8f;
}  // namespace

AIState_BossBlackKnight::AIState_BossBlackKnight(engine::NavMeshAgent* agent, AIEntity& entity)
    : AIstate(agent, entity) {}

bool AIState_BossBlackKnight::ShieldUp() const { return aiEntity->InfoComponent->ShieldBlock; }

void AIState_BossBlackKnight::LowerForSpecial() {
  if (!ShieldUp()) return;
  aiEntity->ExecuteBlock(false);
  // Opens a 2 s window in which `CloseRangeCombater` may raise the shield again; a shield that was
  // already down opens none.
  closeRangeBlock = 2;
}

void AIState_BossBlackKnight::Execute() {
  // Both counters start at their base value and the test is a strict greater-than, so the first
  // step already makes dash and bash ready.
  latest_Dash_Cooldwn += FixedStep();
  latest_Bash_Cooldwn += FixedStep();
  DestinationTarget();
  if (Busy()) return;
  if (timePrikola > 0) timePrikola -= FixedStep();
  if (closeRangeBlock > 0) closeRangeBlock -= FixedStep();
  curDistance = GetDistanceForTarget();
  // The limits are squared: 100 is 10 units, and the dash band of 15 to 40 is about 3.9 to 6.3
  // units. A target 5 units away gives 25 and is dashed at once the cooldown allows.
  if (curDistance < runMinDistTreshold) {
    if (latest_Dash_Cooldwn > dashBase_Cooldwn && dashRange.Holds(curDistance)) {
      LowerForSpecial();
      latest_Dash_Cooldwn = 0;
      CastSealed(kDash);
      return;
    }
    CloseRangeCombater();
    return;
  }
  if (!ShieldUp()) aiEntity->ExecuteBlock(true);
  Movement({Walk(), 360, 0.5f, 0}, true);
}

void AIState_BossBlackKnight::CloseRangeCombater() {
  if (!InReach()) {
    if (!ShieldUp()) aiEntity->ExecuteBlock(true);
    Movement({Walk(), 360, 0.5f, 0}, true);
    return;
  }
  // Second half of the feint: the roll below sets the flag, and the next free frame in reach
  // answers with a dash. This dash neither tests the dash band nor resets the dash cooldown. Out
  // of reach the flag stays set until the knight closes in.
  if (prikonytsya) {
    LowerForSpecial();
    CastSealed(kDash);
    prikonytsya = false;
    // The pause before the next feint is 6 s above half health and 3 s at half or less; it does
    // not count down on busy frames.
    timePrikola = aiEntity->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent() > 0.5f ? 6 : 3;
    return;
  }
  if (latest_Bash_Cooldwn > bashBase_Cooldwn && bashRange.Holds(curDistance)) {
    LowerForSpecial();
    latest_Bash_Cooldwn = 0;
    CastSealed(kBash);
    return;
  }
  if (CloseAttack()) return;
  if (closeRangeBlock > 0 && !ShieldUp()) aiEntity->ExecuteBlock(true);
  if (!prikonytsya && timePrikola <= 0) {
    prikonytsya = true;
    if (ShieldUp()) aiEntity->ExecuteBlock(false);
    aiEntity->ExecuteRoll(-1, 0);
    return;
  }
  Movement({Walk(), 360, 0.5f, 0}, true);
}

void AIState_BossFaith::SwapWeapon(bool bow) {
  // A refused swap leaves `_bow` unchanged, so `Execute` asks again on a later frame. As `penalty`
  // starts at 10, the first swap has to wait 10 s.
  if (penalty > 0) return;
  penalty = 1;
  _bow = bow;
  if (bow)
    aiEntity->SetWeapon(bowid, 10, true);
  else
    aiEntity->SetWeapon(rapiraID, 0, true);
}

void AIState_BossFaith::Execute() {
  latest_Dash_Cooldwn += FixedStep();
  latest_Bash_Cooldwn += FixedStep();
  penalty -= engine::Time::DeltaTime();
  DestinationTarget();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  if (curDistance < runMinDistTreshold) {
    if (_bow) SwapWeapon(false);
    if (latest_Dash_Cooldwn > dashBase_Cooldwn && dashRange.Holds(curDistance)) {
      latest_Dash_Cooldwn = 0;
      CastSealed(kDash);
    } else {
      CloseRangeCombater();
    }
    return;
  }
  float height = transform ? transform->Position().y : 0;
  // On the same level the duellist walks in locked on its target. With the target 3 units higher
  // it drops the lock and follows the agent's path instead.
  if (std::fabs(aiEntity->MovementComponent->CurrentPosition().y - height) < kSameLevel) {
    if (!_bow) SwapWeapon(true);
    CloseAttack();
    Movement({Walk(), 360, 0.5f, 0}, true);
  } else {
    Movement({Walk(), 360, 1, 0}, false);
  }
}

void AIState_BossFaith::CloseRangeCombater() {
  if (InReach()) {
    if (latest_Bash_Cooldwn > bashBase_Cooldwn && bashRange.Holds(curDistance)) {
      latest_Bash_Cooldwn = 0;
      CastSealed(kBash);
    } else {
      DuelStrike();
    }
    return;
  }
  // Out of reach and without hits left, it finishes its walk back and then circles; with hits left
  // it closes in.
  if (!AiCanHit()) {
    if (!WalkingBack()) Circle(lastSign);
    return;
  }
  Movement({Walk(), 360, 1, 0}, false);
}

// With an offset of -4 a target slightly behind the origin still counts as ahead. For example x 3,
// z 10 gives 2; x -9, z 10 gives 3; x 20, z 10 gives 1; and x 1, z -6 gives 1.
int AIState_Wyvern::SightClass(engine::Vec3 local, float offset) {
  float x = local.x;
  if (local.z < offset) return x > 0 ? 1 : 0;
  float side = std::fabs(x);
  if (0 < side && side < 4) return 2;
  if (4 < side && side < 15) return 3;
  return x > 0 ? 1 : 0;
}

int AIState_Wyvern::SeeAndRdy() {
  auto* body = aiEntity->SkinComponent->GetTransformWrapper();
  currentInvPoint = body && transform ? body->InverseTransformPoint(transform->Position()) : engine::Vec3(0);
  return SightClass(currentInvPoint, offset);
}

void AIState_Wyvern::Execute() {
  if (!transform) return;
  DestinationTarget();
  currentCdFB += engine::Time::DeltaTime();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  int sight = SeeAndRdy();
  currentVisibiltyTarget = sight;
  switch (sight) {
    case 0:
    // The sight class doubles as the index of the special, so classes 0 and 1 must keep matching
    // the order of the specials.
    case 1: CastSealed(sight); return;
    case 3: CastSpell(flyAngleFbID, true); return;
    default: break;
  }
  // Only a target straight ahead gets here. The bands are squared: long range starts at about 26.5
  // units, close range at about 8.
  if (longRange.Holds(curDistance))
    CastSpell(rangeFbID, true);
  else if (closRange.Holds(curDistance))
    CastSpell(closeFbID, true);
  else
    Combater();
}

void AIState_Wyvern::Combater() {
  // The counter starts at 0, so this cast first comes after 16 s. The same spell cast at a target
  // ahead to the side does not reset it.
  if (currentCdFB > melleeFlyFbCD) {
    currentCdFB = 0;
    CastSpell(flyAngleFbID, true);
    return;
  }
  ShortDistanceLogic(true, true);
}

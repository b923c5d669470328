/*
 * Drives the duelling bosses through one cycle: run in, strike while hits are left, walk back,
 * then circle until hits return. `DuelState::Execute` holds the common order and the other states
 * replace single steps or the whole frame. The beginner knight also starts a scripted ending that
 * runs as a routine beside its fight.
 */
#include "game/world/ai/duel_states.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/appearance/entity_wrapper.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/windows/dialogue_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/boss/black_knight_entry.hpp"

namespace {
/// The tutorial knight's closing spell, and the pauses around it.
constexpr int kKnightSpell = 37;
// Both waits are in seconds.
constexpr float kLineWait = 1.4f, kSpellWait = 0.8f;
}  // namespace

void DuelState::Recover() {
  if (!WalkingBack()) Circle(lastSign);
}

void DuelState::Approach() { Movement({Run(), 360, 1, 0}, false); }

void DuelState::Execute() {
  DestinationTarget();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  if (CheckDistanceForAttack() && AiCanHit()) {
    Combater();
    return;
  }
  if (!AiCanHit()) {
    Recover();
  } else {
    Approach();
    // With hits left and the target out of reach, a cast follows the run only if the state allows
    // it; after `Recover` a cast is tried regardless.
    if (!CastsAfterRun()) return;
  }
  CastFromStash(false);
}

void DuelState::Combater() { DuelStrike(); }

AIState_Leric::AIState_Leric(engine::NavMeshAgent* agent, AIEntity& entity) : DuelState(agent, entity) {
  // The flag is set on the entity as soon as the brain builds its state, before any fight starts.
  entity.SecondLife = true;
}

void AIState_LC::Approach() {
  // The guard goes up before the run and stays up until `Combater` lands on a strike, which lowers
  // it.
  aiEntity->ExecuteBlock(true);
  DuelState::Approach();
}

void AIState_LC::Combater() {
  if (CloseAttack()) {
    aiEntity->ExecuteBlock(false);
    BeginWalkBack();
    return;
  }
  aiEntity->ExecuteBlock(true);
  BackAway();
  CastFromStash(false);
}

AIState_BKbeginner::AIState_BKbeginner(engine::NavMeshAgent* agent, AIEntity& entity) : DuelState(agent, entity) {
  maxRangeCharacter = LeashOf(1);
}

void AIState_BKbeginner::Execute() {
  DestinationTarget();
  if (Busy()) return;
  // The first loss of health starts the ending, and `casted` keeps it from starting twice. Only
  // this frame is given up; the knight goes on fighting while the routine waits.
  if (!casted && aiEntity->StatComponent->BaseTickElements[StatComponent::kHealth]->Percent() < 1) {
    casted = true;
    EntityManager::Current()->StartRoutine(RoutineFadeIn(engine::Ref<AIEntity>(aiEntity)));
    return;
  }
  curDistance = GetDistanceForTarget();
  // The target is given up at once beyond the leash, without the timeout that `OutFightRange`
  // applies.
  if (curDistance > maxRangeCharacter) {
    aiEntity->TargetCanceled();
    return;
  }
  if (CheckDistanceForAttack() && AiCanHit()) {
    Combater();
    return;
  }
  if (!AiCanHit())
    Recover();
  else
    Approach();
}

// The knight is passed as a Ref by value and no member of the state is used, so the routine does
// not depend on the state. The knight may vanish during a wait, so it is tested again after the
// waits and after its death.
engine::Routine AIState_BKbeginner::RoutineFadeIn(engine::Ref<AIEntity> knight) {
  if (auto* line = UISingleton::Current()->ShowPopUp<DialoguePopUp>()) line->SetTextOneShot("temp", "talk2");
  co_await engine::Seconds(kLineWait);
  // Yields false once the knight is gone, so the wait ends and the test below leaves the routine.
  auto busy = [knight] { return knight && knight->ChangePositionAndEventsLocked(); };
  co_await engine::While(busy);
  if (!knight) co_return;
  knight->ExecuteCastSpell(kKnightSpell, 1, 0, nullptr);
  co_await engine::Seconds(kSpellWait);
  if (!knight) co_return;
  if (!knight->baseBFEntry) engine::Log::Warning("The tutorial knight ends without its encounter entry");
  // the entry shows the lightning at the knight's hand and brings the second knight
  if (auto* entry = dynamic_cast<BlackKnightEntry*>(knight->baseBFEntry.Get())) {
    // The knight's own position stands in when it has no hand source.
    engine::Vec3 hand = knight->MovementComponent->CurrentPosition();
    if (auto* source = knight->SkinComponent ? knight->SkinComponent->GetHandSource() : nullptr)
      hand = source->GetObject().Position();
    entry->HitLightOn(hand);
  }
  knight->EntityDeath("-");
  if (!knight) co_return;
  if (auto* entry = knight->baseBFEntry.Get()) entry->BeginShow();
  knight->MovementComponent->ForceSetPosition(engine::Vec3(0));
}

void AIState_Blind::Execute() {
  DestinationTarget();
  timerEvade -= engine::Time::DeltaTime();
  if (Busy()) return;
  curDistance = GetDistanceForTarget();
  bool reach = CheckDistanceForAttack();
  // Follow-up to the evasive roll: on the next free frame a strike is queued if the target is
  // still in reach, otherwise it is dropped. The flag is cleared either way.
  if (afterool) {
    if (reach) aiEntity->SetNextEvent(1);
    afterool = false;
    return;
  }
  if (reach && AiCanHit()) {
    // While the timer has not run out the boss duels as usual; below 0 it rolls back instead of
    // striking and the timer restarts. The timer also runs on busy frames.
    if (timerEvade >= 0) {
      Combater();
      return;
    }
    timerEvade = afterDodgeTimer;
    aiEntity->ExecuteRoll(-1, 0);
    afterool = true;
    return;
  }
  if (!AiCanHit())
    Recover();
  else
    Movement({kRunSpeed, 360, 1, 0}, false);
  CastFromStash(false);
}

/*
 * Builds the brain for a mob's fight model and moves it between fighting and peace. Init fills
 * `states` in the order of the index constants, WannaFight enters combat and gives that state its
 * target to track, and Cancel takes the target away and returns to peace. The lesson opponent
 * first wants an open HUD, no bag lesson running and the fight pad enabled; for the last two it
 * comes back to the challenge through a hook on a lesson's end. The archer has two fighting states
 * and picks between them in its own ChangeState.
 */
#include "game/world/ai/mob_brains.hpp"

#include "engine/navigation/nav_mesh_agent.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/hud/tutorial_pop_ups.hpp"
#include "game/ui/windows/tutorial_pop_up.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/boss_brains.hpp"
#include "game/world/ai/melee_states.hpp"
#include "game/world/ai/peace_states.hpp"
#include "game/world/ai/ranged_states.hpp"
#include "game/world/ai/staged_boss.hpp"

namespace {
// Places in `states`, so each Init must push its states in this order. The two layouts overlap: 1
// is peace for an ordinary mob but melee for the archer.
constexpr int kCombat = 0, kPeace = 1, kRangerMelee = 1, kRangerPeace = 2;

/// Whether the bag lesson runs, holding the hero.
bool BagLessonOpen() {
  auto* bag = UISingleton::Current()->GetWindow<TutorialPopUp>();
  return bag && bag->opened;
}

/// Runs an action on the next frame, once what raised it has finished.
engine::Routine AfterAFrame(engine::Action<> action) {
  // The action is a by-value parameter, so the coroutine's frame keeps it through the wait; a
  // reference could dangle by the time it resumes.
  co_await engine::NextFrame();
  action();
}
}  // namespace

// The brain comes back without its states: Init has to be called with the owner before it can
// fight. A value that matches no case drops out of the switch to the null at the end, so the
// caller has to test the result.
std::unique_ptr<AIBehaviour> MakeBrain(AI_Models model) {
  switch (model) {
    case AI_Models::Chiller: return std::make_unique<AI_Chiller>();
    case AI_Models::FirstBoss: return std::make_unique<AI_Boss_First>();
    case AI_Models::BlackKnight: return std::make_unique<AI_BlackKnight>();
    case AI_Models::Faith: return std::make_unique<AI_Faith>();
    case AI_Models::Ranger: return std::make_unique<AI_Ranger>();
    case AI_Models::Berserk: return std::make_unique<AI_Berserk>();
    case AI_Models::Defender: return std::make_unique<AI_Defender>();
    case AI_Models::Rogue: return std::make_unique<AI_Rogue>();
    case AI_Models::Swordsman: return std::make_unique<AI_Swordsman>();
    case AI_Models::MageSorc: return std::make_unique<AI_MageSorc>();
    case AI_Models::Elite_Knight: return std::make_unique<AI_Elite_Knight>();
    case AI_Models::Blind: return std::make_unique<AI_Blind>();
    case AI_Models::HandyGlover: return std::make_unique<AI_HandyGlover>();
    case AI_Models::Shepok: return std::make_unique<AI_Shepok>();
    case AI_Models::Ler: return std::make_unique<AI_Leor>();
    case AI_Models::LC: return std::make_unique<AI_LC>();
    case AI_Models::BkBeginer: return std::make_unique<AI_BKbeginner>();
    case AI_Models::MageNekr: return std::make_unique<AI_MageNekr>();
    case AI_Models::Wyvern: return std::make_unique<AI_Wyvern>();
    case AI_Models::Rat: return std::make_unique<AI_Rat>();
    case AI_Models::MageWarlock: return std::make_unique<AI_MageWarlock>();
  }
  return nullptr;
}

// Defined here because the header only forward declares the combat states, while make_unique needs
// the complete type. A brain for a new state needs that state's header included above.
template <class Combat>
std::unique_ptr<AIstate> MobBrainOf<Combat>::MakeCombatState() {
  return std::make_unique<Combat>(navigationAgent.Get(), *entity);
}

std::unique_ptr<AIstate> MobBrain::MakePeaceState() {
  // wantPatrol is read once, when Init builds the states; changing it later does not swap the
  // state.
  if (wantPatrol) return std::make_unique<AIState_Patrol>(navigationAgent.Get(), *entity);
  return std::make_unique<AIState_GetBack>(navigationAgent.Get(), *entity);
}

void MobBrain::Init(AIEntity& owner) {
  AIBehaviour::Init(owner);
  SubcribeDefault();
  // Without this a second Init would append its states behind the old ones, and the indices would
  // go on naming the old ones.
  states.clear();
  states.push_back(MakeCombatState());
  states.push_back(MakePeaceState());
  ChangeState(kPeace, "");
  wantRestoreState = kPeace;
}

// A mob already fighting keeps its target unless `force` is set, which enters combat again with
// the new one. If the GUID no longer exists the state stays as it is, though the base has already
// been told of the challenge.
void MobBrain::WannaFight(const std::string& guid, bool force) {
  AIBehaviour::WannaFight(guid, force);
  if (CurrentNumericState == kCombat && !force) return;
  engine::Object* target = LockColliderOf(guid);
  if (!EntityManager::Current()->ENTITY_EXIST(guid)) return;
  ChangeState(kCombat, "");
  states[kCombat]->TrackTransform(target);
}

void MobBrain::Cancel() {
  AIBehaviour::Cancel();
  // The combat state outlives the fight, so its target is taken from it here rather than kept
  // until the next one.
  if (auto* combat = State(kCombat)) combat->TrackTransform(nullptr);
  ChangeState(kPeace, "");
}

void AI_Defender::Init(AIEntity& owner) {
  MobBrainOf<AIState_Defender>::Init(owner);
  owner.SkinComponent->ArmShield(true);
}

// The hook's action captures this brain, and the lesson's window can outlive it.
AI_Chiller::~AI_Chiller() { StopWaitingForTheBagLesson(); }

void AI_Chiller::WannaFight(const std::string& guid, bool force) {
  // Stored before any return below: the challenges put off until a lesson ends read this member
  // then, so the hero met last is the one fought.
  CurrentTargetGUID = guid;
  entity->WantFightMessage = false;
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (!hud || !hud->opened) return;
  // Joins the HUD once per challenge, however often the hero is met; Cancel clears the flag so
  // that the next challenge joins again.
  if (!drawedOnUI) {
    JoinHud(entity->SkinComponent->GetTransformWrapper(), "", "", entity->InfoComponent->GUID, false, false);
    drawedOnUI = true;
  }
  // The bag lesson's shade takes every tap but its own: the fight lesson opened under it would keep its Next.
  if (BagLessonOpen()) {
    WaitForTheBagLesson(force);
    return;
  }
  if (hud->FightPadEnabled()) {
    FightMe(guid, force);
    return;
  }
  auto* lesson = UISingleton::Current()->ShowPopUp<FightTutorialPopUp>();
  if (!lesson) return;
  lesson->Open();
  lesson->Completed += engine::Action<>([this, force] { FightMe(CurrentTargetGUID, force); }).TiedTo(*this);
  lesson->Continue();
}

// Takes the GUID by value because callers pass CurrentTargetGUID, and a reference would follow
// later changes to that member. It sets TargetEntity itself, since this brain's WannaFight does
// not go through the base.
void AI_Chiller::FightMe(std::string guid, bool force) {
  if (CurrentNumericState == kCombat && !force) return;
  auto* target = EntityManager::Current()->GetCharacterEntity(guid);
  if (!target) return;
  TargetEntity.Reset(target);
  ChangeState(kCombat, "");
  states[kCombat]->TrackTransform(target->GetLockCollider());
}

void AI_Chiller::WaitForTheBagLesson(bool force) {
  // Leaves the fight but keeps CurrentTargetGUID, which the repeated challenge needs; a full
  // Cancel would also take the mob off the HUD.
  if (CurrentNumericState == kCombat) {
    TargetEntity.Reset();
    if (auto* combat = State(kCombat)) combat->TrackTransform(nullptr);
    ChangeState(kPeace, "");
  }
  auto* bag = UISingleton::Current()->GetWindow<TutorialPopUp>();
  // If the hero is met three times during one lesson, the second and third calls end here and one
  // hook remains, with the `force` of the first. A different window gets past this test, and the
  // old hook is removed before the new one is made.
  if (!bag || (bagLessonHook_ && bagLesson_.Get() == bag)) return;
  StopWaitingForTheBagLesson();
  auto again = engine::Action<>([this, force] { WannaFight(CurrentTargetGUID, force); }).TiedTo(*this);
  bagLesson_.Reset(bag);
  // The lesson drops its hooks as it runs them; it lets the hero go after they have run, so the challenge comes on
  // the next frame.
  bagLessonHook_ = bag->Completed += engine::Action<>([this, again] {
                                       // The token is spent once the lesson runs its hooks; left
                                       // set, it would make a later stop try to remove a hook that
                                       // is gone.
                                       bagLessonHook_ = 0;
                                       bagLesson_.Reset();
                                       EntityManager::Current()->StartRoutine(AfterAFrame(again));
                                     }).TiedTo(*this);
}

// Can be called with nothing waiting: a null lesson or a zero token skips the removal, and the
// resets change nothing.
void AI_Chiller::StopWaitingForTheBagLesson() {
  if (auto* bag = bagLesson_.Get(); bag && bagLessonHook_) bag->Completed.Remove(bagLessonHook_);
  bagLesson_.Reset();
  bagLessonHook_ = 0;
}

void AI_Chiller::Execute() {
  // The hero walked into the satchel's reach while she fought it, and its lesson holds the hero now.
  if (CurrentNumericState == kCombat && BagLessonOpen()) WaitForTheBagLesson(true);
  // Runs after the check above, so a fight broken off for the lesson gets no further combat pass
  // in this frame.
  MobBrainOf<AIState_Elite_Knight>::Execute();
}

// Repeats the steps of MobBrain::Cancel instead of calling it. The mob leaves the HUD only if it
// had joined and the HUD is open, but the flag is cleared either way.
void AI_Chiller::Cancel() {
  StopWaitingForTheBagLesson();
  entity->WantFightMessage = true;
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (drawedOnUI && hud && hud->opened) hud->OnCharacterDisconnected(entity->InfoComponent->GUID);
  drawedOnUI = false;
  if (auto* combat = State(kCombat)) combat->TrackTransform(nullptr);
  ChangeState(kPeace, "");
  AIBehaviour::Cancel();
}

void AI_Ranger::Init(AIEntity& owner) {
  AIBehaviour::Init(owner);
  SubcribeDefault();
  states.clear();
  states.push_back(std::make_unique<AIState_Ranger>(navigationAgent.Get(), owner));
  states.push_back(std::make_unique<AIState_CombaterBerserk>(navigationAgent.Get(), owner));
  if (wantPatrol)
    states.push_back(std::make_unique<AIState_Patrol>(navigationAgent.Get(), owner));
  else
    states.push_back(std::make_unique<AIState_GetBack>(navigationAgent.Get(), owner));
  AIBehaviour::ChangeState(kRangerPeace, "");
  wantRestoreState = kRangerPeace;
}

void AI_Ranger::WannaFight(const std::string& guid, bool force) {
  AIBehaviour::WannaFight(guid, force);
  bool fighting = CurrentNumericState == kCombat || CurrentNumericState == kRangerMelee;
  if (fighting && !force) return;
  if (!EntityManager::Current()->ENTITY_EXIST(guid)) return;
  // Calls the base because the override would look up the empty GUID passed here. It also skips
  // the override's turn to melee, so a fight begun here starts in the ranged state even when
  // `melee` is set.
  AIBehaviour::ChangeState(kCombat, "");
  states[kCombat]->TrackTransform(LockColliderOf(guid));
}

// The requested fighting state loses its target before the GUID is checked, so a request for a
// vanished target changes no state but leaves that one tracking nothing. Once `melee` is set a
// request for 0 ends in 1: ChangeState(0, guid) gives the target to the melee state and enters it.
// Any index above 1 means peace.
void AI_Ranger::ChangeState(int index, std::string guid) {
  if (states.empty()) return;
  if (index == kCombat || index == kRangerMelee) states[index]->TrackTransform(nullptr);
  if (index > kRangerMelee) {
    AIBehaviour::ChangeState(kRangerPeace, guid);
    return;
  }
  if (!EntityManager::Current()->ENTITY_EXIST(guid)) return;
  engine::Object* target = LockColliderOf(guid);
  if (index == kCombat && melee) {
    states[kRangerMelee]->TrackTransform(target);
    AIBehaviour::ChangeState(kRangerMelee, guid);
    return;
  }
  states[index]->TrackTransform(target);
  AIBehaviour::ChangeState(index, guid);
  if (index == kRangerMelee) melee = true;
}

void AI_Ranger::Cancel() {
  AIBehaviour::Cancel();
  // Either fighting state may hold the target, so both let go. They are indexed without a check,
  // so Init must have run.
  states[kCombat]->TrackTransform(nullptr);
  states[kRangerMelee]->TrackTransform(nullptr);
  AIBehaviour::ChangeState(kRangerPeace, "");
}

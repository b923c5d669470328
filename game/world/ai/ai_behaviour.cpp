/*
 * Runs the shared part of a mob's brain: it keeps a navigator object with a path agent in step
 * with the body, switches between states and tracks the fight target. Init has to come first,
 * since the other methods work through the entity and agent it stores. SubcribeDefault then ties
 * the mob's fight events to WannaFight and Cancel, which set and clear the target together with
 * the nameplate. Each frame Execute steps the current state and afterwards moves the agent to
 * where the body really ended up.
 */
#include "game/world/ai/ai_behaviour.hpp"

#include "engine/core/random.hpp"
#include "engine/navigation/nav_mesh_agent.hpp"
#include "engine/scene/object.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/components/info_component.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/motion/movement_component.hpp"
#include "game/motion/skin_component.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/world/ai/ai_entity.hpp"
#include "game/world/ai/ai_state.hpp"

AIBehaviour::~AIBehaviour() = default;

// Reads patrolPoints once, so a route given to the mob later does not change wantPatrol. The skin
// and movement components must already exist, because the navigator takes its name and starting
// pose from them.
void AIBehaviour::Init(AIEntity& owner) {
  entity = &owner;
  wantPatrol = owner.patrolPoints && !owner.patrolPoints->empty();
  auto& movement = *owner.MovementComponent;
  navigator.Reset(engine::Object::Create("navigator<=" + owner.SkinComponent->GetWrapperGUID()));
  navigator->SetPositionAndRotation(movement.CurrentPosition(), movement.CurrentRotation());
  auto* agent = navigator->AddComponent<engine::NavMeshAgent>();
  agent->SetAngularSpeed(kAgentAngularSpeed);
  agent->SetRadius(kAgentRadius);
  agent->SetAvoidance(engine::ObstacleAvoidance::LowQuality);
  // Random priorities give mobs different ranks in avoidance, so that a group is less likely to
  // meet with equal claims to the way.
  agent->SetAvoidancePriority(engine::Random::Range(1, 99));
  agent->SetUpdateRotation(true);
  navigationAgent.Reset(agent);
  movement.navigator.Reset(navigator.Get());
}

// Opens the mob to fight requests; WannaFight closes that door again and Cancel reopens it.
void AIBehaviour::SubcribeDefault() {
  entity->WantFightMessage = true;
  entity->WantFightCallback += engine::Action<std::string, bool>(this, &AIBehaviour::WannaFight);
  entity->TargetCanceled += engine::Action<>(this, &AIBehaviour::Cancel);
}

void AIBehaviour::WannaFight(const std::string& guid, bool) {
  InFightMode = true;
  entity->latestGuidAgrBoxCallback = guid;
  CurrentTargetGUID = guid;
  entity->WantFightMessage = false;
  BeginDrawUIBAR();
  TargetEntity.Reset(EntityManager::Current()->GetCharacterEntity(guid));
}

// Passes on the HUD's own answer, which BeginDrawUIBAR stores as drawedOnUI: a refused join leaves
// the flag false and a later call tries again.
bool AIBehaviour::JoinHud(engine::Object* look, const std::string& name, const std::string& title,
                          const std::string& guid, bool boss, bool side) {
  auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>();
  if (!hud) return false;
  return hud->OnCharacterJoined(look, name, title, guid,
                                entity->StatComponent->BaseTickElements[StatComponent::kHealth], boss, side);
}

void AIBehaviour::LeaveHud(const std::string& guid) {
  if (auto* hud = UISingleton::Current()->GetWindow<GamePlayWindow>()) hud->OnCharacterDisconnected(guid);
}

void AIBehaviour::BeginDrawUIBAR() {
  if (drawedOnUI) return;
  if (!UISingleton::Current()->GetWindow<GamePlayWindow>()) return;
  // A title of "-" blanks the name as well as the title, while the health element is still handed
  // over.
  bool untitled = entity->Tittle == "-";
  drawedOnUI = JoinHud(entity->SkinComponent->GetTransformWrapper(), untitled ? "" : entity->_mobName,
                       untitled ? "" : entity->Tittle, entity->InfoComponent->GUID, false, false);
}

// Clearing prepareFight lets a new aggro delay start. CurrentNumericState is not touched, so if
// the running brain of a living mob is still in state 0, ChangeRenderState(false) leaves its
// collision on.
void AIBehaviour::Cancel() {
  TargetEntity.Reset(nullptr);
  entity->WantFightMessage = true;
  if (drawedOnUI) LeaveHud(entity->InfoComponent->GUID);
  InFightMode = false;
  drawedOnUI = false;
  entity->prepareFight = false;
  entity->ChangeRenderState(false);
}

void AIBehaviour::BrainOn() {
  if (navigationAgent) {
    navigator->SetActive(true);
    // The body may have moved while the navigator was inactive, so the navigator is brought to it
    // before a restored state starts steering.
    navigator->SetPosition(entity->MovementComponent->CurrentPosition());
  }
  if (wantRestoreState != -1) ChangeState(wantRestoreState, "");
  entity->SkinComponent->SetActiveAgrColliderPawn(true);
  Executable = true;
}

// Unlike Cancel, it closes WantFightMessage, so a sleeping brain does not ask for a target. The
// current state and its index stay as they are.
void AIBehaviour::BrainOff() {
  if (navigator) navigator->SetActive(false);
  entity->SkinComponent->SetActiveAgrColliderPawn(false);
  entity->WantFightMessage = false;
  InFightMode = false;
  Executable = false;
  TargetEntity.Reset(nullptr);
  if (drawedOnUI) LeaveHud(entity->InfoComponent->GUID);
  drawedOnUI = false;
}

void AIBehaviour::Execute() {
  if (CurrentState) CurrentState->Execute();
  // the state may have torn the brain down (a death inside its own step)
  if (!entity || entity->destroyed) return;
  // The body leads and the agent follows: without this the agent's simulated position would drift
  // away from a mob that was blocked or pushed.
  if (entity->MovementComponent->CCEnabled() && AgentRunning())
    navigationAgent->SetNextPosition(entity->MovementComponent->CurrentPosition());
}

bool AIBehaviour::AgentRunning() const {
  return navigationAgent && navigator && navigator->ActiveInHierarchy() && navigationAgent->Enabled();
}

// An index outside the list is ignored; with three states, 0 to 2 are accepted and 3 changes
// nothing. Asking for the current index activates that state again.
void AIBehaviour::ChangeState(int index, std::string) {
  if (!navigationAgent) return;
  if (index < 0 || index >= static_cast<int>(states.size())) return;
  if (!navigator->ActiveSelf()) navigator->SetActive(true);
  if (!navigationAgent->Enabled()) navigationAgent->SetEnabled(true);
  navigationAgent->SetNextPosition(entity->MovementComponent->CurrentPosition());
  if (navigationAgent->IsOnNavMesh()) navigationAgent->SetStopped(false);
  // Index and pointer are set before Activate, so a state that reads them while starting already
  // sees itself as current.
  CurrentNumericState = index;
  CurrentState = states[index].get();
  CurrentState->Activate();
}

void AIBehaviour::Destroy() {
  if (drawedOnUI) LeaveHud(entity->InfoComponent->GUID);
  drawedOnUI = false;
  if (navigationAgent) navigationAgent->SetEnabled(false);
  if (navigator) engine::Object::Destroy(navigator.Get());
  TargetEntity.Reset(nullptr);
  // CurrentState points into the list without owning anything, so it is dropped before the states
  // are freed.
  CurrentState = nullptr;
  states.clear();
}

void AIBehaviour::FixNavigator() {
  if (!navigationAgent) return;
  if (!navigator->ActiveSelf()) navigator->SetActive(true);
  if (!navigationAgent->Enabled()) navigationAgent->SetEnabled(true);
  navigationAgent->SetStopped(false);
  engine::Vec3 at = entity->MovementComponent->CurrentPosition();
  navigator->SetPosition(at);
  navigationAgent->SetNextPosition(at);
}

void AIBehaviour::ForceMoveNavAgent() {
  if (!navigator) return;
  engine::Vec3 at = entity->MovementComponent->CurrentPosition();
  // A running agent is told its new position, while the object of an idle one can simply be
  // placed.
  if (AgentRunning())
    navigationAgent->SetNextPosition(at);
  else
    navigator->SetPosition(at);
}

void AIBehaviour::SetNavigatorOnPos(engine::Vec3 spawnPoint) {
  if (!navigator) return;
  if (AgentRunning()) {
    // The agent is held during the jump, and both the object and the agent's own position are set,
    // so that neither pulls the other back to the old place.
    navigationAgent->SetStopped(true);
    navigator->SetPosition(spawnPoint);
    navigationAgent->SetNextPosition(spawnPoint);
    navigationAgent->SetStopped(false);
  } else {
    navigator->SetPosition(spawnPoint);
  }
}

// Holds the path while the mob attacks and turns the navigator to the body's heading; AfterAttack
// releases the agent from the place the body has reached.
void AIBehaviour::AttackRotation() {
  if (navigationAgent && navigationAgent->Enabled() && navigationAgent->IsOnNavMesh())
    navigationAgent->SetStopped(true);
  if (navigator) navigator->SetRotation(entity->MovementComponent->CurrentRotation());
}

void AIBehaviour::AfterAttack() {
  if (!navigator || !navigator->ActiveInHierarchy()) return;
  engine::Vec3 at = entity->MovementComponent->CurrentPosition();
  if (navigationAgent && navigationAgent->Enabled()) {
    navigationAgent->SetNextPosition(at);
    navigationAgent->SetStopped(false);
  }
  navigator->SetPosition(at);
}

void AIBehaviour::ReverseLock() {
  if (CurrentState) CurrentState->ReverseLock();
}

AIstate* AIBehaviour::State(int index) const {
  if (index < 0 || index >= static_cast<int>(states.size())) return nullptr;
  return states[index].get();
}

engine::Object* AIBehaviour::LockColliderOf(const std::string& guid) {
  auto* target = EntityManager::Current()->GetCharacterEntity(guid);
  return target ? target->GetLockCollider() : nullptr;
}

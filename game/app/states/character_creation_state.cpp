/*
 * Runs the character creator's visit as three participant lists. The data list brings in the
 * scene, the logic list starts registry, camera and interface on a cleared character record, and
 * the dispose list takes those three down in reverse order. The completion of each list raises the
 * event that ends its phase.
 */
#include "game/app/entity_manager.hpp"
#include "game/app/location_controller.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/task_list_executor.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"

void CharacterCreationState::OnDataLoad() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*LocationController::Current());
  phase->oncompleted = Step(&CharacterCreationState::RaiseDataLoaded);
  phase->Next();
}

void CharacterCreationState::OnLogicLoad() {
  PlayerEntityOperator::ResetCharInfo();
  LogicLoaded += Step(&CharacterCreationState::HideScreenSplash);
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*EntityManager::Current());
  phase->Enqueue(*CameraProccesor::Current());
  phase->Enqueue(*UISingleton::Current());
  phase->oncompleted = Step(&CharacterCreationState::RaiseLogicLoaded);
  phase->Next();
}

void CharacterCreationState::HideScreenSplash() {
  InputWrapper::EnableExecuteSystem = false;
  CameraProccesor::Current()->Enable();
}

void CharacterCreationState::Dispose() {
  BeginDispose();
  auto phase = NewPhase("Dispose");
  phase->Enqueue(*UISingleton::Current());
  phase->Enqueue(*CameraProccesor::Current());
  phase->Enqueue(*EntityManager::Current());
  // Needs `DisposeStep`: after `BeginDispose` a callback made by `Step` does nothing, so
  // `DisposeAction` would never be raised.
  phase->oncompleted = DisposeStep(&CharacterCreationState::RaiseDisposed);
  phase->Next();
}

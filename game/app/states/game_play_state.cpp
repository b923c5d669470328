/*
 * Takes the player into a world and out again through a chain of callbacks. The data phase shows
 * the loading screen, drops an open network connection and only then loads the scene. The logic
 * phase uploads the character record, starts the camera, and on `LogicLoaded` builds the main
 * character and enables input. Disposal closes the connection before the participants are taken
 * down.
 */
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/location_controller.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/task_list_executor.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/motion/input/input_wrapper.hpp"
#include "game/online/photon_manager.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/quest_system.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/arena_result_window.hpp"

void GamePlayState::OnDataLoad() {
  GameJudge::DisableGameGlobal();
  auto* loading = UISingleton::Current()->ShowPopUp<ArenaResultWindow>();
  // Without a loading window no `ScreenLoaded` event would come, so the chain goes on directly.
  if (!loading) {
    BeginExecution();
    return;
  }
  // Subscribed before `LoadScreen`, so the event cannot be missed even if it is raised within that
  // call.
  loading->ScreenLoaded += Step(&GamePlayState::BeginExecution);
  loading->LoadScreen();
}

void GamePlayState::BeginExecution() {
  auto* photon = PhotonManager::Current();
  if (photon && PhotonManager::Connected) {
    photon->Disconnect(Step(&GamePlayState::DefferedBExec));
    return;
  }
  DefferedBExec();
}

void GamePlayState::DefferedBExec() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*LocationController::Current());
  phase->oncompleted = Step(&GamePlayState::RaiseDataLoaded);
  phase->Next();
}

void GamePlayState::OnLogicLoad() {
  auto uploaded = Step(&GamePlayState::Uploaded);
  // The continuation goes through `DeferredInvoke` instead of running inside the upload's
  // callback. It holds the state weakly, so an upload that ends after the state was dropped has no
  // effect.
  PlayerEntityOperator::UploadFull([uploaded] { AppHelper::Current()->DeferredInvoke(uploaded); });
}

void GamePlayState::Uploaded() {
  // Both handlers must be in place before the list starts, since its completion raises
  // `LogicLoaded`.
  LogicLoaded += Step(&GamePlayState::Invade);
  LogicLoaded += Step(&GamePlayState::EnableInput);
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*CameraProccesor::Current());
  phase->oncompleted = Step(&GamePlayState::RaiseLogicLoaded);
  phase->Next();
}

void GamePlayState::Invade() { GameJudge::BuildMainEntity(Step(&GamePlayState::Prepare)); }

void GamePlayState::Prepare() {
  UISingleton::Current()->DefailtGameConfig();
  GameJudge::PrepareMainForGame();
}

void GamePlayState::EnableInput() { InputWrapper::EnableExecuteSystem = true; }

void GamePlayState::Dispose() {
  BeginDispose();
  auto* photon = PhotonManager::Current();
  if (photon) photon->Activate(false);
  QuestSystem::Current()->Disable();
  if (photon && PhotonManager::Connected) {
    // The participants wait for the disconnection here; with no connection open, the call below
    // runs them at once.
    photon->Disconnect(DisposeStep(&GamePlayState::DisposeParticipants));
    return;
  }
  DisposeParticipants();
}

void GamePlayState::DisposeParticipants() {
  auto phase = NewPhase("Dispose");
  phase->Enqueue(*UISingleton::Current());
  phase->Enqueue(*CameraProccesor::Current());
  phase->Enqueue(*EntityManager::Current());
  phase->oncompleted = DisposeStep(&GamePlayState::RaiseDisposed);
  phase->Next();
}

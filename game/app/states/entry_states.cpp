// The states of the way in: the entry, the login after a disconnection, and the disconnection itself.
#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/location_controller.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/task_list_executor.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/ui/framework/frontend/login_window.hpp"
#include "game/ui/framework/loading_fade.hpp"
#include "game/ui/framework/splash_screen.hpp"
#include "game/ui/framework/ui_singleton.hpp"

void EnterGameState::OnDataLoad() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*LocationController::Current());
  phase->oncompleted = Step(&EnterGameState::RaiseDataLoaded);
  phase->Next();
}

void EnterGameState::OnLogicLoad() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*CameraProccesor::Current());
  phase->Enqueue(*EntityManager::Current());
  phase->oncompleted = Step(&EnterGameState::FullBegin);
  phase->Next();
}

void EnterGameState::FullBegin() {
  AppHelper::ApplyApplicationSettings();
  GameJudge::InOpenWorld = false;
  UISingleton::Current()->ShowWindow<LoginWindow>();
  RaiseLogicLoaded();
}

// After a disconnection the previous state has faded to black over its own scene; the login state brings back
// the entry scene and a usable login window, as the entry does.
void LoginState::OnDataLoad() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*UISingleton::Current());
  phase->Enqueue(*LocationController::Current());
  phase->oncompleted = Step(&LoginState::RaiseDataLoaded);
  phase->Next();
}

void LoginState::OnLogicLoad() {
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*EntityManager::Current());
  phase->oncompleted = Step(&LoginState::ShowLogin);
  phase->Next();
}

void LoginState::ShowLogin() {
  RaiseLogicLoaded();
  SplashScreen::HideCurrent();
  GameJudge::InOpenWorld = false;
  auto* ui = UISingleton::Current();
  ui->HideWindow<LoadingFade>();
  ui->ShowWindow<LoginWindow>();
}

void DisconnectState::OnLogicLoad() {
  AppHelper::Current()->AddNextState(GameStates::LoginState, false);
  RaiseLogicLoaded();
}

/*
 * Runs the lobby's load and dispose phases. Loading shows a result window, resets the character
 * and the entity pool, and fetches the character list; the logic phase then takes the location, UI
 * and camera through a phase list. Disposal runs a similar list over the UI, camera and entities.
 * Each stage starts the next through a callback, so none of them waits in place.
 */
#include <memory>

#include "game/app/app_helper.hpp"
#include "game/app/entity_manager.hpp"
#include "game/app/game_judge.hpp"
#include "game/app/location_controller.hpp"
#include "game/app/states/game_state.hpp"
#include "game/app/states/task_list_executor.hpp"
#include "game/data/pool/entity_objects_system.hpp"
#include "game/data/records/char_info.hpp"
#include "game/entities/status/timer_systems.hpp"
#include "game/motion/audio/audio_manager.hpp"
#include "game/motion/camera/camera_proccesor.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/frontend/lobby_window.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/hud/arena_result_window.hpp"

void LobbyState::OnDataLoad() {
  GameJudge::DisableGameGlobal();
  auto* loading = UISingleton::Current()->ShowPopUp<ArenaResultWindow>();
  // Without a window there is no `ScreenLoaded` to wait for, so execution begins directly.
  if (!loading) {
    BeginExecution();
    return;
  }
  // Subscribed before `LoadScreen`, so a screen that loads at once is not missed.
  loading->ScreenLoaded += Step(&LobbyState::BeginExecution);
  loading->LoadScreen();
}

void LobbyState::BeginExecution() {
  AudioManager::Current()->PlayB("Brave");
  PlayerEntity::CurrentCharacter = std::make_shared<CharInfo>();
  EntityObjectsSystem::Current()->ClearPool();
  auto dataLoaded = Step(&LobbyState::RaiseDataLoaded);
  // The end of the data phase goes through `DeferredInvoke` instead of being raised inside the
  // upload's own callback.
  PlayerSaveHandler::UploadCharList([dataLoaded] { AppHelper::Current()->DeferredInvoke(dataLoaded); });
}

void LobbyState::OnLogicLoad() {
  LogicLoaded += Step(&LobbyState::Loaded);
  auto phase = NewPhase(VoidByState());
  phase->Enqueue(*LocationController::Current());
  phase->Enqueue(*UISingleton::Current());
  phase->Enqueue(*CameraProccesor::Current());
  // Must be set before `Next`, which can reach the end of the list within the call.
  phase->oncompleted = Step(&LobbyState::RaiseLogicLoaded);
  phase->Next();
}

void LobbyState::Loaded() {
  TimerSystems::Current();
  auto guid = PlayerEntityOperator::SelectCharacterByIndex(0);
  if (auto* lobby = UISingleton::Current()->GetWindow<LobbyWindow>()) lobby->SelectedButtonHL(guid);
  CameraProccesor::Current()->Enable();
}

void LobbyState::Dispose() {
  BeginDispose();
  auto phase = NewPhase("Dispose");
  phase->Enqueue(*UISingleton::Current());
  phase->Enqueue(*CameraProccesor::Current());
  phase->Enqueue(*EntityManager::Current());
  phase->oncompleted = DisposeStep(&LobbyState::Disposed);
  phase->Next();
}

void LobbyState::Disposed() {
  // The next state is created first; only then is the lobby's temporary roster emptied.
  RaiseDisposed();
  PlayerEntityOperator::Clear();
}

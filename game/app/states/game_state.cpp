/*
 * Holds what the states share: the plain disposal, the guarded participant lists and the creation
 * of a state by its number.
 */
#include "game/app/states/game_state.hpp"

#include "game/app/states/task_list_executor.hpp"

void GameState::Dispose() {
  BeginDispose();
  // The base has no participants to take down, so its dispose phase ends at once.
  DisposeAction.Raise();
}

std::shared_ptr<TaskListExecutor> GameState::NewPhase(const std::string& methodName) {
  auto phase = TaskListExecutor::Create(methodName);
  // Held weakly, so a pending list does not keep a dropped state alive.
  std::weak_ptr<GameState> weak = weak_from_this();
  bool disposePhase = methodName == "Dispose";
  phase->mayContinue = [weak, disposePhase] {
    auto self = weak.lock();
    return self && self->IsAlive() && (disposePhase || !self->disposing_);
  };
  return phase;
}

// States must be owned by a `shared_ptr`: otherwise `weak_from_this` is empty, and every step and
// list would do nothing.
std::shared_ptr<GameState> GameState::Make(GameStates state) {
  switch (state) {
    case GameStates::EnterGameState: return std::make_shared<::EnterGameState>();
    case GameStates::CharacterCreationState: return std::make_shared<::CharacterCreationState>();
    case GameStates::LoginState: return std::make_shared<::LoginState>();
    case GameStates::LobbyState: return std::make_shared<::LobbyState>();
    case GameStates::GamePlayState: return std::make_shared<::GamePlayState>();
    case GameStates::DisconnectState: return std::make_shared<::DisconnectState>();
  }
  return nullptr;
}

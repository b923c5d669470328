/*
 * Chains the load phases of a state through its events: the end of the data phase calls
 * `OnLogicLoad`, the end of the logic phase raises `StateLoaded` and drops the weak reference.
 */
#include "game/app/states/game_state_loader.hpp"

#include "game/app/states/game_state.hpp"

GameStateLoader::GameStateLoader(const std::shared_ptr<GameState>& state) : gameState(state) {
  state->FallbackAction += engine::Action<std::string>(this, &GameStateLoader::OnFallback);
  state->DataLoaded += engine::Action<>(this, &GameStateLoader::OnDataLoaded);
  state->LogicLoaded += engine::Action<>(this, &GameStateLoader::OnLogicLoaded);
}

void GameStateLoader::OnFallback(std::string message) { Fallback(message); }

void GameStateLoader::OnDataLoaded() {
  if (auto state = gameState.lock()) state->OnLogicLoad();
}

void GameStateLoader::OnLogicLoaded() {
  // Locked before `StateLoaded` runs, so a listener that drops the state cannot destroy it before
  // the removals below.
  auto state = gameState.lock();
  StateLoaded();
  if (state) {
    state->DataLoaded -= engine::Action<>(this, &GameStateLoader::OnDataLoaded);
    state->LogicLoaded -= engine::Action<>(this, &GameStateLoader::OnLogicLoaded);
  }
  gameState.reset();
}

/*
 * Replaces one game state by the next through a single owned instance. The first request creates
 * its state directly; a later one starts the current state's dispose phase, and the new state is
 * created from the event that ends it.
 */
#include "game/app/states/game_state_switcher.hpp"

#include <memory>

#include "game/app/states/game_state.hpp"
#include "game/app/states/game_state_loader.hpp"

namespace {
std::unique_ptr<GameStateSwitcher> instance;
}

void GameStateSwitcher::Init(engine::Action<> inited) {
  instance = std::make_unique<GameStateSwitcher>();
  inited();
}

GameStateSwitcher* GameStateSwitcher::Instance() { return instance.get(); }

void GameStateSwitcher::End() {
  // Moved out first: a state that ends may ask for the switcher, which is then already gone.
  auto ending = std::move(instance);
}

void GameStateSwitcher::ChangeGameState(GameStates state, const std::string&) {
  if (instance) instance->Change(state);
}

void GameStateSwitcher::Change(GameStates next) {
  // With A current, a request for B and then C during A's dispose phase leaves C here, so B is
  // never created.
  requested_ = next;
  if (!currentState) {
    Create(next);
    return;
  }
  if (disposing_) return;
  // Set before `Dispose`, because a dispose phase that ends within that call would otherwise be
  // ignored by `OnCurrentDisposed`.
  disposing_ = true;
  currentState->DisposeAction += engine::Action<>(this, &GameStateSwitcher::OnCurrentDisposed);
  currentState->Dispose();
}

void GameStateSwitcher::OnCurrentDisposed() {
  if (!disposing_) return;
  disposing_ = false;
  currentState->DisposeAction -= engine::Action<>(this, &GameStateSwitcher::OnCurrentDisposed);
  currentState->Retire();
  previousState_ = std::move(currentState);
  Create(requested_);
}

void GameStateSwitcher::Create(GameStates next) {
  auto state = GameState::Make(next);
  currentState = state;
  currentType_ = next;
  // Made before `OnDataLoad`, so that the loader already listens if the data phase ends within
  // that call.
  gameStateLoader = std::make_shared<GameStateLoader>(state);
  state->OnDataLoad();
}

#pragma once
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "game/app/game_states.hpp"

class GameState;
class GameStateLoader;

/// The game-state machine: one state object per visit. A change disposes the current state and creates the
/// requested one once the dispose phase has completed; a request made while a dispose phase runs only replaces
/// the state that will be created, so every state is disposed once and only the latest request is created.
class GameStateSwitcher : public engine::Referable {
 public:
  /// Creates the one switcher, then runs `inited`.
  static void Init(engine::Action<> inited);
  /// The switcher; none before `Init` and after `End`.
  static GameStateSwitcher* Instance();
  /// Ends the switcher and the state it visits; the application root that made it is gone.
  static void End();
  /// Starts the change to that state at once. Called by the application root's after-frame step.
  static void ChangeGameState(GameStates state, const std::string& comment = {});

  /// The state visited now; none before the first change.
  std::shared_ptr<GameState> currentState;
  std::shared_ptr<GameStateLoader> gameStateLoader;
  /// The enum member of `currentState`.
  GameStates CurrentStateType() const { return currentType_; }

 private:
  void Change(GameStates next);
  void OnCurrentDisposed();
  void Create(GameStates next);

  GameStates requested_ = GameStates::EnterGameState;
  GameStates currentType_ = GameStates::DisconnectState;
  bool disposing_ = false;
  /// The state replaced last: kept until the next replacement, so that it may finish the call that replaced it.
  std::shared_ptr<GameState> previousState_;
};

#pragma once
#include <memory>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"

class GameState;

/// Drives one state through its phases: when the data phase is done it starts the logic phase, and when that is
/// done it raises `StateLoaded` and lets the state go.
class GameStateLoader : public engine::Referable {
 public:
  explicit GameStateLoader(const std::shared_ptr<GameState>& state);

  /// Never set.
  engine::Action<std::string> Fallback;
  engine::Action<> StateLoaded;

  /// The state it drives; none once the logic phase has completed.
  std::shared_ptr<GameState> State() const { return gameState.lock(); }

 private:
  void OnFallback(std::string message);
  void OnDataLoaded();
  void OnLogicLoaded();

  std::weak_ptr<GameState> gameState;
};

#pragma once
#include <string>

#include "engine/core/action.hpp"

/// What a participant of the game states offers every phase list: it keeps the list's failure callback and its
/// ready callback, and calls the ready callback exactly once when it has done its part of a phase.
class IStateTaskExecutor {
 public:
  virtual ~IStateTaskExecutor() = default;
  virtual void SetFallBack(engine::Action<std::string> fallback) = 0;
  virtual void SetOnReady(engine::Action<> ready) = 0;
};

/// One operation per game state, named after the state, and `Dispose`; a phase list binds the one named after its
/// phase.
class IGameStateMethods {
 public:
  virtual ~IGameStateMethods() = default;
  virtual void EnterGameState() = 0;
  virtual void LoginState() = 0;
  virtual void LobbyState() = 0;
  virtual void CharacterCreationState() = 0;
  virtual void GamePlayState() = 0;
  virtual void DisconnectState() = 0;
  virtual void Dispose() = 0;
};

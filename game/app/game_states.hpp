#pragma once

/// The six game states, in the numbers the state requests use.
enum class GameStates {
  EnterGameState = 0,
  CharacterCreationState = 1,
  LoginState = 2,
  LobbyState = 3,
  GamePlayState = 4,
  DisconnectState = 5,
};

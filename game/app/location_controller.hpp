#pragma once
#include <optional>
#include <string>

#include "engine/core/routine.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"

/// Loads the scene each game state plays in, asynchronously and in single mode, so that the new scene replaces
/// every scene loaded before (the managers that must survive carry the keep-alive component). While a scene
/// loads, the engine's upload budget is fixed at 2 ms and 4 MB and restored afterwards. The scene loaded last is
/// not loaded again.
class LocationController : public Singleton<LocationController>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// The scene whose load this loader started last and that has not failed; empty at start.
  std::string latestScene;
  /// Stored; never called.
  engine::Action<std::string> fallback;
  /// The current phase list's continuation.
  engine::Action<> ready;

  void SetFallBack(engine::Action<std::string> callback) override { fallback = std::move(callback); }
  void SetOnReady(engine::Action<> callback) override { ready = std::move(callback); }

  // Each starts a loading routine and returns; the routine calls the ready callback held at the call.
  void EnterGameState() override;
  void LoginState() override;
  void CharacterCreationState() override;
  void LobbyState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  /// Not part of any phase of the loader.
  void Dispose() override {}

  /// Runs `LoadScene` to its end, then calls `onReady`: for the shared scenes, and for the worlds' master scenes.
  engine::Routine LoadSceneShared(std::string name, engine::Action<> onReady);
  engine::Routine LoadGamePlayScene(std::string name, engine::Action<> onReady);
  engine::Routine LoadScene(std::string name);

 private:
  /// The scene of that place of the shared scene pool; empty (with an error logged) when the pool lacks it.
  static std::string SharedScene(int index);
  /// Runs the load of a phase in place of the one still under way.
  void StartLoad(engine::Routine routine);
  void RememberUploadSettings();
  void RestoreUploadSettings();

  struct UploadSettings {
    int timeSlice;
    int bufferSize;
    bool persistent;
  };
  /// The engine's settings from before the first of the loads under way.
  std::optional<UploadSettings> saved_;
  engine::Routine running_;
};

#pragma once
#include "engine/core/life.hpp"
#include "game/app/singleton.hpp"
#include "game/app/states/state_participant.hpp"

class MapGridPlacer;

/// The third-person camera with its previews and lock-on. It takes part in the game states: it sets itself up for
/// each state and destroys its view when a state is disposed.
class CameraProccesor : public Singleton<CameraProccesor>, public IStateTaskExecutor, public IGameStateMethods {
 public:
  /// The camera rig, placed directly by the world flow.
  engine::Ref<engine::Object> CameraTransform;

  /// Enables the camera and looks at the target in the preview state of the creation and lobby screens.
  void SetPreview(engine::Object* target);
  void SetDistance(float distance);
  /// Enables the processor and snaps the camera to its target at once.
  void Enable();
  /// Stops camera updates.
  void Disable();
  /// Clears the camera and sizes the streaming trigger from the local settings.
  void ReApplyConfig();
  /// Drops any lock-on, optionally rebuilds the lock-on candidates, and follows the target freely.
  void SetTargetForFollow(engine::Object* target, bool rebuild);
  /// Creates the map-streaming trigger that follows the camera pivot, for that streamer (or none).
  void PlaceStreamTrigger(MapGridPlacer* placer);

  void SetFallBack(engine::Action<std::string> fallback) override { this->fallback = std::move(fallback); }
  void SetOnReady(engine::Action<> ready) override { this->ready = std::move(ready); }
  void EnterGameState() override;
  void LoginState() override;
  void LobbyState() override;
  void CharacterCreationState() override;
  void GamePlayState() override;
  void DisconnectState() override;
  void Dispose() override;

  engine::Action<std::string> fallback;
  engine::Action<> ready;
};

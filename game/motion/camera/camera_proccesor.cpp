#include "game/motion/camera/camera_proccesor.hpp"

#include "engine/core/log.hpp"

void CameraProccesor::SetPreview(engine::Object*) { engine::Unbuilt("CameraProccesor::SetPreview"); }
void CameraProccesor::SetDistance(float) { engine::Unbuilt("CameraProccesor::SetDistance"); }
void CameraProccesor::Enable() { engine::Unbuilt("CameraProccesor::Enable"); }
void CameraProccesor::Disable() { engine::Unbuilt("CameraProccesor::Disable"); }
void CameraProccesor::ReApplyConfig() { engine::Unbuilt("CameraProccesor::ReApplyConfig"); }
void CameraProccesor::SetTargetForFollow(engine::Object*, bool) {
  engine::Unbuilt("CameraProccesor::SetTargetForFollow");
}
void CameraProccesor::PlaceStreamTrigger(MapGridPlacer*) { engine::Unbuilt("CameraProccesor::PlaceStreamTrigger"); }

// Until the camera is built its phases only report ready, so that the game states still walk.
void CameraProccesor::EnterGameState() {
  engine::Unbuilt("CameraProccesor::EnterGameState");
  ready();
}
void CameraProccesor::LoginState() { ready(); }
void CameraProccesor::LobbyState() {
  engine::Unbuilt("CameraProccesor::LobbyState");
  ready();
}
void CameraProccesor::CharacterCreationState() {
  engine::Unbuilt("CameraProccesor::CharacterCreationState");
  ready();
}
void CameraProccesor::GamePlayState() {
  engine::Unbuilt("CameraProccesor::GamePlayState");
  ready();
}
void CameraProccesor::DisconnectState() { engine::Unbuilt("CameraProccesor::DisconnectState"); }
void CameraProccesor::Dispose() {
  engine::Unbuilt("CameraProccesor::Dispose");
  ready();
}

TARNMAIN_COMPONENT(CameraProccesor);

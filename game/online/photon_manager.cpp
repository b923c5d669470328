#include "game/online/photon_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene.hpp"

PhotonManager* PhotonManager::Current() { return engine::Scenes::FindFirst<PhotonManager>(true); }
bool PhotonManager::WeAreInRoom() {
  engine::Unbuilt("PhotonManager::WeAreInRoom");
  return false;
}
std::string PhotonManager::HostGUID() {
  engine::Unbuilt("PhotonManager::HostGUID");
  return {};
}
void PhotonManager::Disconnect(engine::Action<> disconnected) {
  engine::Unbuilt("PhotonManager::Disconnect");
  disconnected();
}
void PhotonManager::Activate(bool) { engine::Unbuilt("PhotonManager::Activate"); }

TARNMAIN_COMPONENT(PhotonManager);

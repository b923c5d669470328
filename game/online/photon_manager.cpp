#include "game/online/photon_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/scene.hpp"
#include "game/progression/player_entity_operator.hpp"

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
bool PhotonManager::LevelDifferenceMax(int level) {
  int own = PlayerEntityOperator::MainLvL();
  return (own <= 24 && level <= 24) || (own >= 25 && level >= 25);
}
void PhotonManager::ConnectToServer() { engine::Unbuilt("PhotonManager::ConnectToServer"); }
void PhotonManager::CloseRoom() { engine::Unbuilt("PhotonManager::CloseRoom"); }
void PhotonManager::InvadeRandom() { engine::Unbuilt("PhotonManager::InvadeRandom"); }
void PhotonManager::CancelFindInvade() { engine::Unbuilt("PhotonManager::CancelFindInvade"); }
void PhotonManager::JoinToRoom(const std::string&) { engine::Unbuilt("PhotonManager::JoinToRoom"); }

TARNMAIN_COMPONENT(PhotonManager);
int PhotonManager::GetCountPlayers() {
  engine::Unbuilt("PhotonManager::GetCountPlayers");
  return CountPlayers;
}
void PhotonManager::SetRoomPrivate(bool) { engine::Unbuilt("PhotonManager::SetRoomPrivate"); }

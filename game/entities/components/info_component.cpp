#include "game/entities/components/info_component.hpp"

#include "game/online/photon_manager.hpp"

bool InfoComponent::Sync() const { return sync && PhotonManager::Connected && PhotonManager::WeAreInGame; }

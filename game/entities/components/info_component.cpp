/*
 * Gives a new record its starting attack set and answers whether it may use the network.
 */
#include "game/entities/components/info_component.hpp"

#include "game/data/stats/character_static_info.hpp"
#include "game/online/photon_manager.hpp"

InfoComponent::InfoComponent() {
  const auto& sets = CharacterStaticInfo::AttacksInfo;
  // Without any sets, AttackInfo keeps its default.
  if (!sets.empty()) AttackInfo = sets.front();
}

bool InfoComponent::Sync() const { return sync && PhotonManager::Connected && PhotonManager::WeAreInGame; }

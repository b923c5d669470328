#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/data/items/item_container.hpp"
#include "game/data/pool/subject_entity.hpp"

/// A pooled loot pile lying in the world; picking it up adds its items to the inventory.
class InteractiveLoot : public SubjectEntity {
 public:
  /// Runs after the pick-up; cleared when the pile is enabled, so creators set it after enabling.
  engine::Action<> PickedAct;

  /// Makes the pile carry that loot and registers it with the pool; creators then place and enable it.
  void SetItemContainers(const std::string& guid, std::vector<ItemRef> newloot);
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "game/data/items/item_container.hpp"
#include "game/world/interactive/pooled_prompt.hpp"

/// A pooled loot pile lying in the world; picking it up adds its items to the inventory. Its prompt follows the
/// use-prompt pattern of world objects: up for the local player's character inside its trigger, gone outside.
///
/// Authored fields: those of the pooled object, "Guid", "nameIcon", "text", "atlas", "offset",
/// "SendEventAfterPickUp", "prEvent", "periodEvent".
class InteractiveLoot : public PooledPrompt {
 public:
  InteractiveLoot();
  std::vector<ItemRef> loot;
  /// The loot window is open for this pile.
  bool windShowed = false;
  bool SendEventAfterPickUp = false;
  std::string prEvent;
  std::string periodEvent;
  /// Runs after the pick-up; cleared when the pile is enabled, so creators set it after enabling.
  engine::Action<> PickedAct;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Enable() override;

  /// Makes the pile carry that loot and registers it with the pool; creators then place and enable it.
  void SetItemContainers(const std::string& guid, std::vector<ItemRef> newloot);
  /// The use: the loot window with the pile's items.
  void BeginExecuteInteractive() override;
  /// The loot window's take: the items go into the inventory and the pile back to the pool.
  void Picked();
};

#pragma once
#include <string>

#include "engine/core/life.hpp"
#include "game/data/world/ibox_provider.hpp"
#include "game/world/interactive/pooled_prompt.hpp"

namespace engine {
class Animation;
}

/// A pooled chest standing at a place of the world's box layout. It opens once per character: the opening plays
/// "chestOpen", drops a pickup with its rolled loot in front of it and saves the place as opened.
///
/// Authored fields: those of the pooled object, "Guid", "nameIcon", "text", "atlas", "offset", "lootAnchor",
/// "animationplayer".
class InteractiveBox : public PooledPrompt {
 public:
  /// The clip of the opening lid.
  static constexpr const char* kOpenClip = "chestOpen";

  InteractiveBox();
  /// The place it stands for.
  InteractiveBoxContainer container;
  /// Where the dropped pickup lies.
  engine::Ref<engine::Object> lootAnchor;
  engine::Ref<engine::Animation> animationplayer;
  /// The chest has been opened.
  bool Used = false;

  void Fields(engine::FieldVisitor& v) override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  /// Stands the chest at the place and registers it with the pool.
  void SetItemContainers(const std::string& guid, const InteractiveBoxContainer& place);
  /// The look of a chest opened on an earlier visit.
  void pOpen();
  /// Rolls the loot and drops a pickup at the anchor; nothing drops when the roll gives nothing.
  void Drop();
  /// The use: open, drop, save.
  void BeginExecuteInteractive() override;

 private:
  void PlayOpen();
};

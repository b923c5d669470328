#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/entities/controllable_character.hpp"

class BaseBFEntry;
class NPCData;

/// The networked mob entity with a brain.
class AIEntity : public ControllableCharacter {
 public:
  /// The patrol route; none for a mob that does not patrol.
  std::optional<std::vector<engine::Vec3>> patrolPoints;
  engine::Vec3 _spawnPoint{0};
  /// Fired once when the mob dies, unless it was stillborn.
  engine::Event<> Defeated;
  /// The scripted entry of the boss fight this mob is the boss of; it decides when the fight is won.
  engine::Ref<BaseBFEntry> baseBFEntry;

  /// Switches the brain on or off.
  void Brain(bool on);
  /// The brain drops its target.
  void Cancel();

  /// Configures the mob from a tier of the template and gives it the brain of the template's fight model.
  void SetDataAI(std::shared_ptr<NPCData> data, int tier, bool ignoreAnimator, bool initFirst);
  /// Copies the drop arrays into the mob.
  void SetDrop(const std::vector<std::int32_t>& gold, const std::vector<std::uint32_t>& lootIds,
               const std::vector<std::int32_t>& lootCount, const std::vector<float>& lootChances,
               const std::vector<bool>& lootGroups);
};

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "game/entities/controllable_character.hpp"

class NPCData;
class StreamComponent;

/// The networked mob entity with a brain.
class AIEntity : public ControllableCharacter {
 public:
  /// The patrol route; none for a mob that does not patrol.
  std::optional<std::vector<engine::Vec3>> patrolPoints;
  engine::Vec3 _spawnPoint{0};
  /// Fired once when the mob dies, unless it was stillborn.
  engine::Event<> Defeated;

  /// Configures the mob from a tier of the template and gives it the brain of the template's fight model.
  void SetDataAI(std::shared_ptr<NPCData> data, int tier, bool ignoreAnimator, bool initFirst);
  /// Copies the drop arrays into the mob.
  void SetDrop(const std::vector<std::int32_t>& gold, const std::vector<std::uint32_t>& lootIds,
               const std::vector<std::int32_t>& lootCount, const std::vector<float>& lootChances,
               const std::vector<bool>& lootGroups);

  // Online play.
  /// The respawn time value a following copy takes from the mob's owner.
  float net_latestTimeResp = 0;
  /// The index of the brain's current state: 0 the combat state, -1 none, higher for patrol, return and the like.
  int GetCurrentState() const;
  /// Switches the brain on or off, unless the mob is synced and simulated elsewhere.
  void Brain(bool on);
  /// The hate list's GUIDs, in the list's order, and its values, parallel to them.
  std::vector<std::string> Net_GetAgrListStr() const;
  std::vector<std::int32_t> Net_GetAgrListInt() const;
  /// A following copy takes the owner's state: health, death or revival, respawn time and hate list.
  void NET_SetAndApplyHP(int hp, float respawnTime, std::vector<std::string> hateGuids,
                         std::vector<std::int32_t> hateValues);
  /// The answer to this client's takeover request, with the endpoint it was asked on.
  void TransferResult(bool result, ::StreamComponent* stream);
  /// The player that simulated the mob has gone: the mob may be simulated here from now on.
  void Net_CreateNewStream(std::string departedOwner);
};

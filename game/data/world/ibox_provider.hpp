#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/fields.hpp"
#include "engine/core/math.hpp"

/// One chest or loot pickup of a world.
class InteractiveBoxContainer {
 public:
  /// 0: a chest opened once; any other value: a pickup lying on the ground.
  std::int32_t Type = 0;
  /// Persistent key "bc" followed by the box number; the used-box list stores the number.
  std::string sKey;
  engine::Vec3 position{0};
  engine::Vec3 rotation{0};
  std::vector<std::uint32_t> LootIds;
  std::vector<std::int32_t> LootCount;
  std::vector<float> LootChances;
  std::vector<bool> LootGroups;

  void Fields(engine::FieldVisitor& v) {
    v("Type", Type);
    v("sKey", sKey);
    v("position", position);
    v("rotation", rotation);
    v("LootIds", LootIds);
    v("LootCount", LootCount);
    v("LootChances", LootChances);
    v("LootGroups", LootGroups);
  }
};

/// The chests and pickups of one layout.
class WorldOfBox {
 public:
  std::vector<InteractiveBoxContainer> intBoxContainers;
  void Fields(engine::FieldVisitor& v) { v("intBoxContainers", intBoxContainers); }
};

/// Chest and pickup layouts per world, with the pool ids of the chest and pickup templates.
class IBoxProvider {
 public:
  std::int32_t boxPrefab = -1;
  std::int32_t lootPrefab = -1;
  std::vector<WorldOfBox> worldOfBoxes;

  /// The layout of that index; none outside the list.
  const WorldOfBox* GetWorldOfBoxes(int index) const {
    return index >= 0 && index < static_cast<int>(worldOfBoxes.size()) ? &worldOfBoxes[index] : nullptr;
  }

  void Fields(engine::FieldVisitor& v) {
    v("boxPrefab", boxPrefab);
    v("lootPrefab", lootPrefab);
    v("worldOfBoxes", worldOfBoxes);
  }
};

#pragma once
#include "game/app/singleton.hpp"

class WorldOfBox;

/// Streams chests and loot pickups of a world's box layout around a transform.
class BoxPlacer : public Singleton<BoxPlacer> {
 public:
  /// Stores the layout (none for an empty one) and the chest and pickup pool ids; builds its tables.
  BoxPlacer* Init(const WorldOfBox* layout, int chestTemplate, int lootTemplate);
  /// Starts streaming around that transform.
  void SetTransform(engine::Object* tracked);
  void ShutDown();
};

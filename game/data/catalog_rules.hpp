#pragma once
#include "engine/assets/json.hpp"

/// The rules the game data relies on, checked over the content folder by the content checker: each catalog reads
/// without problems, and what the character's operations assume of it holds (class attributes that add up, texts for
/// every item and point, enchant groups that exist, a craft package that can be drawn, quests whose tasks point at
/// their own waypoints...).
class CatalogRules {
 public:
  static void Check(engine::json::Report& report);
};

#pragma once
#include <memory>
#include <vector>

#include "engine/core/fields.hpp"
#include "game/data/items/meta_item_object.hpp"

/// The item catalog: every item definition, in authored order. Loaded once at start-up and kept.
class MetaItemStorage {
 public:
  std::vector<std::shared_ptr<MetaItemObject>> Items;

  void Fields(engine::FieldVisitor& v) { v("Items", Items); }
};

#pragma once
#include "engine/scene/component.hpp"

class MetaItemObject;

/// The custom-description panel of an item: the levels of the passive spell the item triggers, a column each.
class CustomItemInfoModul : public engine::Component {
 public:
  /// Shows or hides the panel (and lays out its grid when shown).
  void Enable(bool enable);
  /// Fills the panel from the item's triggered passive spell.
  void SetDataByMetaItemAndTriggerSpells(const MetaItemObject& item);
};

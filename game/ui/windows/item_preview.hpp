#pragma once
#include <string>
#include <vector>

namespace engine {
class Label;
class Widget;
}  // namespace engine
class CustomItemInfoModul;
class InfoModul;
class MetaItemSlot;
class SimpleTextButton;

/// The windows that show an item's preview panel; each asks a little differently of the same fill.
enum class PreviewVariant {
  /// Shop, selling and enchanting at an NPC: the bonuses as the enchant level makes them, labels whitened first.
  Vendor,
  /// The inventory: weapon bonuses from the catalog, wear bonuses by level.
  Inventory,
  /// The coin shop and its craft: catalog values as numbers.
  Shop,
  /// The loot preview: as the shop, without the custom-description button.
  Loot,
};

/// The widgets of one item preview panel; any may be missing from a window's template.
struct ItemPreviewWidgets {
  engine::Widget* panel = nullptr;
  CustomItemInfoModul* ciim = nullptr;
  SimpleTextButton* customButton = nullptr;
  engine::Label* customButtonText = nullptr;
  MetaItemSlot* previewSlot = nullptr;
  engine::Label* name = nullptr;
  engine::Label* statName = nullptr;
  /// One label per attribute, by attribute number.
  std::vector<engine::Label*> statBonus;
  engine::Label* itemType = nullptr;
  /// Three row names, three values and the description.
  InfoModul* infoModul = nullptr;
};

/// The labels behind a window's references, in order, for a preview's bonus row.
template <class Refs>
std::vector<engine::Label*> LabelsOf(const Refs& refs) {
  std::vector<engine::Label*> labels;
  for (auto& label : refs) labels.push_back(label.Get());
  return labels;
}

/// Fills the panel from the slot's item. An absent slot hides the panel (alpha 0). With `compareNext` (vendor
/// only) the wear bonuses and the two base values show what the next enchant level makes of them ("100 => 107").
void FillItemPreview(const ItemPreviewWidgets& widgets, MetaItemSlot* slot, PreviewVariant variant,
                     bool compareNext = false);

/// The text of an item's description source. `first` is false for weapons, whose source is "crit chance_crit
/// power"; other items list keys, "key:value" and "key:value:value" entries joined by "_".
std::string ItemDescriptionText(bool first, const std::string& descSource);

/// The grade a bonus value shows: X 700, S 600, A 500, B 400, C 300, D 200, E 100, None 0; any other value as its
/// number.
std::string GradeName(int value);

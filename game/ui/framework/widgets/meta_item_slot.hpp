#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "game/data/items/item_container.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

/// An item in a list (inventory, shop, equipment, costume strip): its icon, enchant level and stack count, and
/// what the windows read of its definition.
///
/// Authored fields beside the sprite button's: "countOfItem", "stateOfItem" (labels), "uIDragScrollView" (lets a
/// drag on the slot scroll its list), "EmptySlotMetaItemType", "Index".
class MetaItemSlot : public SimpleSpriteButton {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Binds the item: its name in the current language, family, type, description and icon, its count and level.
  virtual void UploadItemContainer(ItemRef itemContainer);
  /// The count of a stack of more than one `Etc` item; empty text otherwise.
  void SetCount(int count);
  /// "+" and the enchant level; empty text at level 0.
  void SetState(int state);
  void SetScrollView(engine::ScrollView* view);

  engine::Ref<engine::Label> countOfItem;
  std::string Description;
  std::string EmptySlotMetaItemType;
  std::int32_t Index = 0;
  ItemRef ItemContainer;
  ::MetaItemArchType MetaItemArchType = ::MetaItemArchType::Weapon;
  std::string MetaItemType;
  std::string Name;
  engine::Ref<engine::Label> stateOfItem;
  engine::Ref<engine::DragScrollView> uIDragScrollView;
};

/// A larger item tile with a name and two description lines; it never shows a count.
///
/// Authored fields beside the slot's: "descriptionCount", "descriptionFull", "nameField".
class MetaItemSlotPreview : public MetaItemSlot {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void UploadItemContainer(ItemRef itemContainer) override;
  void SetDescriptions(const std::string& count, const std::string& full);
  /// 0 the count line, 1 the full description, 2 the name; other indices nothing.
  void SetTextToInd(int ind, const std::string& txt);

  engine::Ref<engine::Label> descriptionCount;
  engine::Ref<engine::Label> descriptionFull;
  engine::Ref<engine::Label> nameField;
};

/// A spell row of the attunement window and the spell vendor.
///
/// Authored fields beside the sprite button's: "similarIcon", "uIdrag", "selctedLabel".
class SpellsButton : public SimpleSpriteButton {
 public:
  void Fields(engine::FieldVisitor& v) override;
  /// Shows or hides the mark of a spell already attuned, and sets the row's status text.
  void SetSimilar(bool similar, const std::string& txt);
  void SetScrollView(engine::ScrollView* view);

  bool spellAttunedHere = false;
  engine::Ref<engine::Sprite> similarIcon;
  engine::Ref<engine::DragScrollView> uIdrag;
  engine::Ref<engine::Label> selctedLabel;
  /// A spell level index, for the vendor.
  std::int32_t reqLevel = 0;
};

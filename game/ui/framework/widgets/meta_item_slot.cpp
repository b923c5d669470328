/*
 * Fills item tiles and spell rows from game data. Binding copies the name, definition fields and
 * icon from the item into the slot, then writes the count and level labels, so windows can read
 * the slot itself. The order matters, as the count depends on the family copied just before it.
 * The preview tile takes the same path with its count label set aside. Labels and drag links are
 * optional, and a call that finds one unset skips it.
 */
#include "game/ui/framework/widgets/meta_item_slot.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widgets.hpp"

void MetaItemSlot::Fields(engine::FieldVisitor& v) {
  SimpleSpriteButton::Fields(v);
  v("countOfItem", countOfItem);
  v("stateOfItem", stateOfItem);
  v("uIDragScrollView", uIDragScrollView);
  v("EmptySlotMetaItemType", EmptySlotMetaItemType);
  v("Index", Index);
}

void MetaItemSlot::UploadItemContainer(ItemRef itemContainer) {
  ItemContainer = std::move(itemContainer);
  // An empty reference is stored and ends the call here: name, description, icon and labels keep
  // their previous values.
  if (!ItemContainer) return;
  Name = engine::Widgets::Text(std::to_string(ItemContainer->MetaID()));
  // Must come before SetCount, which reads MetaItemArchType. An item without a definition leaves
  // family, description, type and icon unchanged.
  if (auto& meta = ItemContainer->MetaItem) {
    MetaItemArchType = meta->MetaItemArchType;
    Description = meta->Description;
    MetaItemType = meta->MetaItemType;
    SetSprite(meta->IconName, meta->IconAtlas);
  }
  if (countOfItem) SetCount(ItemContainer->Count);
  SetState(ItemContainer->State);
}

void MetaItemSlot::SetCount(int count) {
  if (auto* label = countOfItem.Get())
    label->SetText(MetaItemArchType == ::MetaItemArchType::Etc && count > 1 ? std::to_string(count) : "");
}

void MetaItemSlot::SetState(int state) {
  if (auto* label = stateOfItem.Get()) label->SetText(state == 0 ? "" : "+" + std::to_string(state));
}

void MetaItemSlot::SetScrollView(engine::ScrollView* view) {
  if (auto* drag = uIDragScrollView.Get()) drag->scrollView.Reset(view);
}

void MetaItemSlotPreview::Fields(engine::FieldVisitor& v) {
  MetaItemSlot::Fields(v);
  v("descriptionCount", descriptionCount);
  v("descriptionFull", descriptionFull);
  v("nameField", nameField);
}

void MetaItemSlotPreview::UploadItemContainer(ItemRef itemContainer) {
  // The base method writes a count only when countOfItem is set, so the reference is taken out for
  // the call and put back after it.
  auto count = countOfItem;
  countOfItem.Reset();
  MetaItemSlot::UploadItemContainer(std::move(itemContainer));
  countOfItem = count;
}

void MetaItemSlotPreview::SetDescriptions(const std::string& count, const std::string& full) {
  if (auto* label = descriptionCount.Get()) label->SetText(count);
  if (auto* label = descriptionFull.Get()) label->SetText(full);
  // Name is what the last bind stored, so bind the item before calling this.
  if (auto* label = nameField.Get()) label->SetText(Name);
}

void MetaItemSlotPreview::SetTextToInd(int ind, const std::string& txt) {
  // The order of this array gives `ind` its meaning, and the bound of 3 below must match its
  // length.
  engine::Label* labels[] = {descriptionCount.Get(), descriptionFull.Get(), nameField.Get()};
  if (ind >= 0 && ind < 3 && labels[ind]) labels[ind]->SetText(txt);
}

void SpellsButton::Fields(engine::FieldVisitor& v) {
  SimpleSpriteButton::Fields(v);
  v("similarIcon", similarIcon);
  v("uIdrag", uIdrag);
  v("selctedLabel", selctedLabel);
}

void SpellsButton::SetSimilar(bool similar, const std::string& txt) {
  if (auto* icon = similarIcon.Get()) icon->GetObject().SetActive(similar);
  if (auto* label = selctedLabel.Get()) label->SetText(txt);
}

void SpellsButton::SetScrollView(engine::ScrollView* view) {
  if (auto* drag = uIdrag.Get()) drag->scrollView.Reset(view);
}

TARNMAIN_COMPONENT(MetaItemSlot);
TARNMAIN_COMPONENT(MetaItemSlotPreview);
TARNMAIN_COMPONENT(SpellsButton);

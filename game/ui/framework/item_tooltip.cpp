// The item tooltip of the coin shop and the description texts of items; both are the item windows' own fill.
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/windows/item_preview.hpp"

std::string UISingleton::SetDescription(bool first, const std::string& descSource) {
  return ItemDescriptionText(first, descSource);
}

void UISingleton::ShowSlotPrevew(engine::Widget* previewWidget, CustomItemInfoModul* ciim,
                                 SimpleTextButton* cm_des_button, engine::Label* cm_des_button_txt,
                                 MetaItemSlot* previewSlot, engine::Label* previerwNameLabel, engine::Label* statName,
                                 const std::vector<engine::Label*>& statBonus, engine::Label* itemType,
                                 InfoModul* infoModul, MetaItemSlot* metaItemSlot, bool) {
  ItemPreviewWidgets widgets{previewWidget,     ciim,     cm_des_button, cm_des_button_txt, previewSlot,
                             previerwNameLabel, statName, statBonus,     itemType,          infoModul};
  FillItemPreview(widgets, metaItemSlot, PreviewVariant::Shop);
}

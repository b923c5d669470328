/*
 * Runs the enchanting of an item: ResetInfo lists the items of the current mode, ShowItemPreview
 * prices the picked one and sets the action button, and a press starts a timed bar. When the bar
 * fills, EnchantModul raises its action, and Ended pays the consumables and hands the attempt to
 * PlayerEntityOperator. Its callback, Enchanted, rebuilds the list and previews the same item
 * again. From the press until the attempt ends or is dropped, chanting is true, and attempted_
 * carries the item from the press to the result.
 */
#include "game/ui/windows/enchant_item_window.hpp"

#include <algorithm>

#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/stats/character_balance_storage.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"
#include "game/ui/hud/game_play_window.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"

TARNMAIN_COMPONENT(EnchantModul);
TARNMAIN_COMPONENT(EnchantItemWindow);

namespace {

std::string Text(const char* key) { return engine::Widgets::Text(key); }

constexpr int kGear = 0, kBottle = 1, kShirt = 2, kSphere = 3;
/// The consumable kind of a rechargeable bottle.
constexpr int kChargeable = 4;

// The result may be null, so callers test it before reading a cost or a limit.
const EnchantGroupConsume* GroupOf(const MetaItemObject& item) {
  return CharacterStaticInfo::EnchantGroup(item.EnchantGroupConsumeA);
}

}  // namespace

void EnchantModul::Fields(engine::FieldVisitor& v) { v("progressBar", progressBar); }

// StartProgress and CancelEnchant both address the animation through this key, so it has to be set
// before either runs.
void EnchantModul::OnCreate() { hashCode = UISingleton::NewHashCode(); }

void EnchantModul::StartProgress() {
  auto* windows = UISingleton::Current();
  // An earlier run under the same key is stopped first, so that two runs never drive the bar and
  // its completion together.
  windows->StopAnimationAlpha(hashCode);
  windows->AnimateAlfa(engine::Action<float>(this, &EnchantModul::DrawProgress), EnchantItemWindow::kProgressSeconds,
                       hashCode);
}

// Stops the bar without raising resAction: that happens only in DrawProgress, at the value 1. A
// cancelled attempt therefore never reaches Ended through this run.
void EnchantModul::CancelEnchant() {
  UISingleton::Current()->StopAnimationAlpha(hashCode);
  if (progressBar) progressBar->SetValueWithoutNotify(0);
}

void EnchantModul::DrawProgress(float progress) {
  if (progressBar) progressBar->SetValueWithoutNotify(progress);
  if (progress == 1) resAction.Raise();
}

void EnchantItemWindow::Fields(engine::FieldVisitor& v) {
  ItemVendorWindow::Fields(v);
  v("enchantProgressModul", enchantProgressModul);
  v("itemIcon", itemIcon);
  v("labelCount", labelCount);
}

void EnchantItemWindow::InitWindow() {
  // SetAction adds a handler and does not replace the earlier one.
  if (enchantProgressModul) enchantProgressModul->SetAction(engine::Action<>(this, &EnchantItemWindow::Ended));
  ItemVendorWindow::InitWindow();
}

void EnchantItemWindow::ShowIcon(bool shown) {
  if (itemIcon) itemIcon->GetObject().SetActive(shown);
}

UIWindow* EnchantItemWindow::Open() {
  if (labelCount) labelCount->SetText("");
  ShowIcon(false);
  return ItemVendorWindow::Open();
}

UIWindow* EnchantItemWindow::Close() {
  ShowIcon(false);
  chanting = false;
  // A bar still running is dropped here, so closing the window during the progress costs nothing.
  if (enchantProgressModul) enchantProgressModul->CancelEnchant();
  return ItemVendorWindow::Close();
}

void EnchantItemWindow::AddictClose() { UISingleton::Current()->ShowWindow<GamePlayWindow>(); }

bool EnchantItemWindow::ApprouveClick() { return PlayerEntityOperator::CurrentlyEnchantWorker != 1; }

void EnchantItemWindow::SetTypeEnchanting(int mode) {
  typeEnchanting = mode;
  ResetInfo();
}

int EnchantItemWindow::KindOf(const MetaItemObject& item, int mode) {
  switch (item.ItemSlotType) {
    case ItemSlotType::ScaleSphere: return kSphere;
    case ItemSlotType::Shirt: return kShirt;
    case ItemSlotType::NoItemSlot:
    case ItemSlotType::Belt:
    // These slot types leave the choice to the mode: a NoItemSlot item is kBottle in mode 1 and
    // kGear in mode 0.
    case ItemSlotType::Bracer: return mode;
    default: return kGear;
  }
}

void EnchantItemWindow::ResetInfo() {
  list_.clear();
  auto keep = [this](const ItemRef& item) {
    if (!item || !item->MetaItem) return false;
    auto& meta = *item->MetaItem;
    switch (typeEnchanting) {
      case kGear:
        return meta.MetaItemArchType != MetaItemArchType::Etc && meta.ItemSlotType != ItemSlotType::ScaleSphere;
      case kBottle:
        return meta.MetaItemArchType == MetaItemArchType::Etc && meta.ExcliseveAdditiveStatsValue == kChargeable;
      case kSphere: return meta.ItemSlotType == ItemSlotType::ScaleSphere;
      // Mode 2 lists nothing. Shirts are listed under kGear, unless their arch type is Etc, and
      // KindOf tells them apart once one is picked.
      default: return false;
    }
  };
  for (auto& item : PlayerEntity::GetInventoryItems())
    if (keep(item)) list_.push_back(item);
  for (auto& item : PlayerEntity::GetEquipedItems())
    if (keep(item)) list_.push_back(item);
  // The mode stands in for the kind until ShowItemPreview works out the picked item's own.
  typeEnchant = typeEnchanting;
  if (labelCount) labelCount->SetText("");
  ShowIcon(false);
  SetItemContainers(list_, Text("enchtittle"), false, true);
}

// For gear at level 3 with cost 2 and 5 owned, the text is the "tryench" one followed by " +4",
// and the button can be pressed. With 1 owned it is the "errormet" text and the button is blocked.
// Spheres show the cost instead of the next level.
std::pair<std::string, bool> EnchantItemWindow::ActionText(int kind, int level, int maxEnchant, int owned, int cost) {
  if (level > maxEnchant) return {Text("enchwindmax"), false};
  std::string stones = " (" + Text("reqstone") + " : " + std::to_string(cost) + ")";
  if (owned >= cost)
    return {kind == kSphere ? Text("tryechstone") + stones : Text("tryench") + " +" + std::to_string(level + 1), true};
  switch (kind) {
    case kGear: return {Text("errormet"), false};
    case kBottle: return {Text("errorcharge"), false};
    case kShirt: return {Text("notscrollshirt"), false};
    default: return {Text("tryench") + stones, false};
  }
}

void EnchantItemWindow::ShowItemPreview(MetaItemSlot* slot, bool) {
  // While an attempt is being worked on, the preview stays as it is.
  if (PlayerEntityOperator::CurrentlyEnchantWorker == 1) return;
  if (!slot || !slot->ItemContainer || !slot->ItemContainer->MetaItem) return;
  // Picking an item drops any bar still running, before anything has been paid for it.
  chanting = false;
  if (enchantProgressModul) enchantProgressModul->CancelEnchant();
  // Blocked by default: an item without a consume group never gets past this, since only the group
  // branch below can open the button again.
  if (previewButton) previewButton->CantPress(true);
  auto& item = *slot->ItemContainer;
  auto& meta = *item.MetaItem;
  typeEnchant = KindOf(meta, typeEnchanting);
  const auto* group = GroupOf(meta);
  int owned = group ? PlayerEntityOperator::CheckConsume(static_cast<std::uint32_t>(group->id_meta_item)) : 0;
  if (labelCount) labelCount->SetText(std::to_string(owned));
  if (itemIcon && group) {
    ShowIcon(true);
    itemIcon->SetSpriteName(group->icon_meta_item);
  }
  if (group) {
    auto [text, pressable] = ActionText(typeEnchant, item.State, group->max_Enchant, owned, group->cost_meta_payment);
    if (previewButton) {
      previewButton->SetText(text);
      previewButton->CantPress(!pressable);
    }
  }
  if (typeEnchant == kBottle)
    ShowItemPreviewLim(slot);
  else
    ItemVendorWindow::ShowItemPreview(slot, true);
}

void EnchantItemWindow::ShowItemPreviewLim(MetaItemSlot* slot) {
  if (widgetShowInfo) widgetShowInfo->SetAlpha(1);
  if (itemName) itemName->SetText(slot->Name);
  if (previewButton) {
    // Clearing first keeps a single handler however many previews are drawn. With two, one press
    // would start the attempt and cancel it at once.
    previewButton->Pressed.Clear();
    previewButton->Pressed += engine::Action<int>(this, &EnchantItemWindow::UseVendorOnItem);
  }
  if (previewSlot) {
    previewSlot->SetSprite(slot->GetIcon(), slot->GetAtlas());
    previewSlot->SetState(slot->ItemContainer ? slot->ItemContainer->State : 0);
  }
  for (auto& label : statBonus)
    if (label) label->SetText("-");
  if (itemType) itemType->SetText(engine::Widgets::Text(slot->MetaItemType));
  if (statName) statName->SetText(Text("nb"));
  // The six empty texts put the description into the seventh label.
  if (infoModul) infoModul->SetsInfo({"", "", "", "", "", "", ItemDescriptionText(true, slot->Description)});
}

// The same button starts and cancels, depending on chanting.
void EnchantItemWindow::UseVendorOnItem(int idList) {
  if (chanting)
    Cancel();
  else
    TryEnchant(idList);
  ShowSortedInventory(currentItemArchType);
}

void EnchantItemWindow::TryEnchant(int slotOrIndex) {
  if (chanting) return;
  chanting = true;
  oneEnded = false;
  cashedChanting = slotOrIndex;
  // The item itself is kept beside its index, because the index loses its meaning when the list is
  // rebuilt.
  attempted_ = ItemAt(slotOrIndex);
  lastEnchantTypeClick = typeEnchant;
  if (previewButton) previewButton->SetText(Text("cancel"));
  // The bar starts last: its completion reads chanting, oneEnded and attempted_, which must
  // already describe this attempt.
  if (enchantProgressModul) enchantProgressModul->StartProgress();
}

void EnchantItemWindow::Cancel() {
  chanting = false;
  // Redrawing the preview also stops the bar and puts the action text back in place of "cancel";
  // the bar is stopped directly only when the index no longer fits the list.
  if (cashedChanting >= 0 && cashedChanting < static_cast<int>(cashedSlotsVendor.size()))
    ShowItemPreview(cashedSlotsVendor[cashedChanting].Get(), true);
  else if (enchantProgressModul)
    enchantProgressModul->CancelEnchant();
}

void EnchantItemWindow::Ended() {
  // Stops a second completion of the same attempt, which would pay twice, and a completion that
  // arrives after a cancel.
  if (oneEnded || !chanting) return;
  oneEnded = true;
  if (previewButton) {
    previewButton->SetText(Text("prepitem"));
    previewButton->CantPress(true);
  }
  ItemRef item = attempted_;
  const auto* group = item && item->MetaItem ? GroupOf(*item->MetaItem) : nullptr;
  // Leaves before the payment, so an attempt that cannot go on takes nothing.
  if (!group || PlayerEntityOperator::CurrentlyEnchantWorker == 1) {
    chanting = false;
    return;
  }
  PlayerEntityOperator::PayConsumeItem(static_cast<std::uint32_t>(group->id_meta_item), group->cost_meta_payment, 1);
  // The chance is looked up with the level before the attempt: an item at State 3 uses
  // GetPercentEnchant(3).
  PlayerEntityOperator::TryEnchant(item, engine::Action<bool>(this, &EnchantItemWindow::Enchanted), group->safe_enchant,
                                   group->GetPercentEnchant(item->State), group->blessed_enchant);
}

// The result flag is not used; the redrawn preview reads the outcome from the item's State.
void EnchantItemWindow::Enchanted(bool) {
  chanting = false;
  if (previewButton) previewButton->CantPress(true);
  ItemRef item = attempted_;
  attempted_ = nullptr;
  ResetInfo();
  // The list may have been rebuilt in another mode meanwhile: the item's preview is drawn only when it is listed.
  for (auto& slot : cashedSlotsVendor)
    if (slot && slot->ItemContainer == item && item) {
      // The rebuilt list may hold the item at another index. If it moved from 4 to 2, the button
      // and cashedChanting must both carry 2, or the next press or cancel would act on a different
      // slot.
      if (previewButton) previewButton->callBackObject = slot->callBackObject;
      cashedChanting = slot->callBackObject;
      ShowItemPreview(slot.Get(), true);
      break;
    }
  ShowSortedInventory(currentItemArchType);
}

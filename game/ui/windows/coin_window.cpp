// The coin shop's packages: categories and contexts, the tiles, the package panel, the purchase and the delivery.
#include "game/ui/windows/coin_window.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/app/app_helper.hpp"
#include "game/data/items/meta_item_object.hpp"
#include "game/data/shop/packages_provider.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/warning_pop_up.hpp"
#include "game/ui/framework/widgets/meta_item_slot.hpp"
#include "game/ui/hud/windows/accept_window.hpp"
#include "game/ui/windows/custom_item_info_modul.hpp"
#include "game/ui/windows/info_modul.hpp"
#include "game/ui/windows/item_preview.hpp"
#include "game/ui/windows/item_slot_list.hpp"

TARNMAIN_COMPONENT(PackageButtonInfo);
TARNMAIN_COMPONENT(CoinWindow);
TARNMAIN_UI_OPERATION(CoinWindow, SClose);
TARNMAIN_UI_OPERATION(CoinWindow, SelectContext);
TARNMAIN_UI_OPERATION(CoinWindow, ClosePackagePanel);
TARNMAIN_UI_OPERATION(CoinWindow, BuySelected);

namespace {

std::string Text(const std::string& key) { return engine::Widgets::Text(key); }

/// Grows or shrinks a list of pooled entries, as every list of the coin shop does.
template <class T, class Setup>
void Prepare(std::vector<engine::Ref<T>>& live, std::vector<engine::Ref<T>>& pool, int difference,
             engine::Object& window, engine::Grid* grid, const std::string& path, Setup setup) {
  // Live entries hang under the panel's grid, or directly under the window when it has no grid.
  engine::Object* under = grid ? &grid->GetObject() : &window;
  // A negative difference is the number of surplus entries: with 8 live and 5 wanted it is -3, and
  // the last three go to the pool. Taking them from the back leaves the indexes of the others
  // unchanged.
  for (; difference < 0 && !live.empty(); ++difference) {
    auto entry = live.back();
    live.pop_back();
    if (!entry) continue;
    entry->GetObject().SetParent(&window, false);
    entry->SetEnable(false);
    pool.push_back(entry);
  }
  for (; difference > 0; --difference) {
    T* entry = nullptr;
    // Empty references in the pool are thrown away until a usable entry turns up or the pool runs
    // out.
    while (!entry && !pool.empty()) {
      entry = pool.front().Get();
      pool.erase(pool.begin());
    }
    if (entry) {
      // A reused entry is still disabled from its time in the pool; the caller enables it once it
      // is filled.
      entry->GetObject().SetParent(under, false);
    } else if (auto* made = engine::Templates::Instantiate(path, under)) {
      entry = made->GetComponent<T>();
      // Runs once, when the entry is made. Reused entries keep what it set, so it suits wiring
      // that does not depend on the content.
      if (entry) setup(*entry);
    }
    // If the template yields nothing, the live list ends up shorter than asked for. The callers
    // therefore bound their loops by both the wanted and the live size.
    if (entry) live.emplace_back(entry);
  }
}

}  // namespace

// PackageButtonInfo

void PackageButtonInfo::Fields(engine::FieldVisitor& v) {
  SimpleSpriteButton::Fields(v);
  v("namel", namel);
  v("shortDesc", shortDesc);
  v("priceNum", priceNum);
  v("ButtonShowPreview", ButtonShowPreview);
  v("udsv", udsv);
  v("fullsizes", fullsizes);
  v("fnamel", fnamel);
}

// The name goes to `fnamel` on a full-size tile and to `namel` otherwise. The labels of the other
// layout are emptied, because a reused tile may still carry their text.
void PackageButtonInfo::SetInfo(const std::string& nm, const std::string& sD, const std::string& pcnum,
                                const std::string& bsp, bool fullsize) {
  if (fnamel) fnamel->SetText(fullsize ? nm : "");
  if (namel) namel->SetText(fullsize ? "" : nm);
  if (shortDesc) shortDesc->SetText(fullsize ? "" : sD);
  if (priceNum) priceNum->SetText(pcnum);
  if (ButtonShowPreview) ButtonShowPreview->SetText(bsp);
  fs = fullsize;
}

// Picks the sprite by the `fs` that `SetInfo` stored, so `SetInfo` has to come first. The sprite
// of the other layout is switched off, which matters when a tile is reused for a package of the
// other size.
void PackageButtonInfo::SetSprite(const std::string& name, const std::string& atlas) {
  FindParts();
  if (auto* icon = uISprite.Get()) icon->GetObject().SetActive(!fs);
  if (fullsizes) fullsizes->GetObject().SetActive(fs);
  auto* shown = fs ? fullsizes.Get() : uISprite.Get();
  if (!shown) return;
  shown->SetAtlas(atlas);
  shown->SetSpriteName(name);
}

void PackageButtonInfo::SetScrollView(engine::ScrollView* view) {
  if (udsv) udsv->scrollView.Reset(view);
}

// CoinWindow

void CoinWindow::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("rowTemplate", rowTemplate);
  v("tileTemplate", tileTemplate);
  v("uiGrids", uiGrids);
  v("scrollViews", scrollViews);
  v("contextSelectionButton", contextSelectionButton);
  v("categorySelectionButton", categorySelectionButton);
  v("categoryWidgets", categoryWidgets);
  v("sub_categoryWidgets", sub_categoryWidgets);
  v("previewIcon", previewIcon);
  v("previewFVIcon", previewFVIcon);
  v("previewText", previewText);
  v("previewName", previewName);
  v("priceSelected", priceSelected);
  v("previewPackagePan", previewPackagePan);
  v("previerwNameLabel", previerwNameLabel);
  v("previewWidget", previewWidget);
  v("previewSlot", previewSlot);
  v("infoModul", infoModul);
  v("itemType", itemType);
  v("statBonus", statBonus);
  v("statName", statName);
  v("closePreview", closePreview);
  v("cm_des_button", cm_des_button);
  v("cm_des_button_txt", cm_des_button_txt);
  v("ciim", ciim);
  v("craft_previerwNameLabel", craft_previerwNameLabel);
  v("craft_previewWidget", craft_previewWidget);
  v("craft_previewSlot", craft_previewSlot);
  v("craft_infoModul", craft_infoModul);
  v("craft_itemType", craft_itemType);
  v("craft_statBonus", craft_statBonus);
  v("craft_statName", craft_statName);
  v("craft_closePreview", craft_closePreview);
  v("craft_cm_des_button", craft_cm_des_button);
  v("craft_cm_des_button_txt", craft_cm_des_button_txt);
  v("craft_ciim", craft_ciim);
  v("craftViewItems", craftViewItems);
  v("craft_hlItems", craft_hlItems);
  v("craft_hlcolors", craft_hlcolors);
  v("craft_helpPanel", craft_helpPanel);
  v("craft_helptxtF", craft_helptxtF);
  v("craft_helptxtS", craft_helptxtS);
  v("craft_viewProcces", craft_viewProcces);
  v("craft_viewProcces_item", craft_viewProcces_item);
  v("craft_procces", craft_procces);
  v("uISlider", uISlider);
  v("baseCounterTime", baseCounterTime);
  v("currentCountCoins", currentCountCoins);
  v("wantFixPanel", wantFixPanel);
}

void CoinWindow::InitWindow() {
  // The buttons of a row share one handler and pass their position as its argument, so the order
  // of the authored list decides which context, item or category a press selects.
  for (int i = 0; i < static_cast<int>(contextSelectionButton.size()); ++i)
    ConnectPress(contextSelectionButton[i].Get(), i, engine::Action<int>(this, &CoinWindow::SelectContext));
  for (int i = 0; i < static_cast<int>(craftViewItems.size()); ++i)
    ConnectPress(craftViewItems[i].Get(), i, engine::Action<int>(this, &CoinWindow::ShowSlotPrevew_Craft));
  for (int i = 0; i < static_cast<int>(categorySelectionButton.size()); ++i)
    ConnectPress(categorySelectionButton[i].Get(), i, engine::Action<int>(this, &CoinWindow::ChangeCategory));
  ConnectPress(closePreview.Get(), 0, engine::Action<int>(this, &CoinWindow::CloseSlotPreview));
  ConnectPress(craft_closePreview.Get(), 0, engine::Action<int>(this, &CoinWindow::CloseSlotPreview_Craft));
  // `ShowCMDes` ignores the number passed here.
  ConnectPress(cm_des_button.Get(), -3, engine::Action<int>(this, &CoinWindow::ShowCMDes));
  ConnectPress(craft_cm_des_button.Get(), -3, engine::Action<int>(this, &CoinWindow::ShowCMDes_Craft));
  // These slots display an item and are not meant to be pressed.
  for (auto* slot : {previewSlot.Get(), craft_previewSlot.Get(), craft_viewProcces_item.Get()})
    if (slot) slot->CantPress(true);
  UIWindow::InitWindow();
}

// Puts the panels back into their closed state before anything is drawn, so nothing from the last
// visit stays on show.
UIWindow* CoinWindow::Open() {
  CloseHelpPanel();
  CraftRandomCancel();
  ShowSlotPrevew(nullptr, false);
  ShowSlotPrevew_Craft(-1);
  if (ciim) ciim->Enable(false);
  if (craft_ciim) craft_ciim->Enable(false);
  DrawRandomCraftLine();
  if (cm_des_button) cm_des_button->SetEnable(false);
  if (craft_cm_des_button) craft_cm_des_button->SetEnable(false);
  // Fetched before `ChangeCategory`, which leads through `SelectContext` to `DrawPackages` and
  // reads the packages from it.
  packagesProvider = AppHelper::PackagesProvider();
  ChangeCategory(0);
  SelectContext(0);
  // With no package chosen, `BuySelected` does nothing until a tile is pressed.
  selectedPackageIndex = -1;
  ClosePackagePanel();
  // Removed before it is added, so opening a window that is already open leaves one subscription
  // instead of two.
  PlayerEntityOperator::InventoryChanged -= engine::Action<>(this, &CoinWindow::InventoryChanged);
  PlayerEntityOperator::InventoryChanged += engine::Action<>(this, &CoinWindow::InventoryChanged);
  // Shows the present balance, as the event reports later changes.
  InventoryChanged();
  return UIWindow::Open();
}

UIWindow* CoinWindow::Close() {
  CloseHelpPanel();
  CraftRandomCancel();
  if (ciim) ciim->Enable(false);
  if (cm_des_button) cm_des_button->SetEnable(false);
  ClosePackagePanel();
  // Pairs with the subscription in `Open`, so a closed window no longer follows the inventory.
  PlayerEntityOperator::InventoryChanged -= engine::Action<>(this, &CoinWindow::InventoryChanged);
  return UIWindow::Close();
}

void CoinWindow::SClose() { Close(); }

// Works once per request: a set `wantFixPanel` switches the grids on at the next update and is
// then cleared.
void CoinWindow::Update() {
  if (!wantFixPanel) return;
  EnablePanels(true);
  wantFixPanel = false;
}

void CoinWindow::EnablePanels(bool enabl) {
  for (auto& grid : uiGrids)
    if (grid) grid->GetObject().SetActive(enabl);
}

void CoinWindow::ChangeCategory(int obj) {
  // Offline, category 0 alone can be opened. Any other choice shows a warning and returns before
  // the highlight or the widgets change.
  if (obj != 0 && PlayerSaveHandler::OFFLINE) {
    if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Text("noiapoffline"));
    return;
  }
  for (int i = 0; i < static_cast<int>(categorySelectionButton.size()); ++i)
    if (categorySelectionButton[i]) categorySelectionButton[i]->Hightlight(i == obj ? 1 : 0);
  // Everything is switched off first, so a category without a widget of its own shows none rather
  // than the previous one.
  for (auto& widget : categoryWidgets)
    if (widget) widget->SetActive(false);
  if (obj >= 0 && obj < static_cast<int>(categoryWidgets.size()) && categoryWidgets[obj])
    categoryWidgets[obj]->SetActive(true);
  // Tolerates a short list or an empty entry, so a layout may leave out either sub-category row.
  auto sub = [this](int i, bool on) {
    if (i < static_cast<int>(sub_categoryWidgets.size()) && sub_categoryWidgets[i])
      sub_categoryWidgets[i]->SetActive(on);
  };
  // Category 0 starts at context 0 and category 1 at context 4, each with its own row of context
  // buttons. Other categories hide both rows and leave the selected context and its tiles as they
  // are.
  if (obj == 0) {
    SelectContext(0);
    sub(0, true);
    sub(1, false);
  } else if (obj == 1) {
    sub(0, false);
    sub(1, true);
    SelectContext(4);
  } else {
    sub(0, false);
    sub(1, false);
  }
}

// The number is both the position of the button to highlight and the index into the provider's
// `packagesByType`, so the two lists must keep the same order.
void CoinWindow::SelectContext(int c) {
  for (int i = 0; i < static_cast<int>(contextSelectionButton.size()); ++i)
    if (contextSelectionButton[i]) contextSelectionButton[i]->Hightlight(i == c ? 1 : 0);
  SelectedType = c;
  DrawSelectionContext();
}

void CoinWindow::DrawSelectionContext() {
  // Cleared first, so a context without a list draws no tiles instead of the previous ones. The
  // pointer refers into the provider's data and is no copy, so it is valid only while that list
  // stays in place.
  packagesByType = nullptr;
  if (packagesProvider && SelectedType >= 0 && SelectedType < static_cast<int>(packagesProvider->packagesByType.size()))
    packagesByType = &packagesProvider->packagesByType[SelectedType];
  DrawPackages();
}

// The number, a space and the translated word: a price of 250 reads "250 " and then the text for
// "coins". Packages with `byWallet` 1 get a suffix to tell the two currencies apart.
std::string CoinWindow::PriceText(const PackageShop& package) {
  return std::to_string(package.coinPrice) + " " + Text("coins") + (package.byWallet == 1 ? " Tarn" : "");
}

void CoinWindow::DrawPackages() {
  // Stands in when the context has no list, so the code below simply handles zero tiles.
  static const std::vector<std::int32_t> kNone;
  const auto& indexes = packagesByType ? packagesByType->indexesPackages : kNone;
  // Wanted minus live: 8 packages with 5 tiles ask for 3 more, and 5 packages with 8 tiles give 3
  // back.
  PreparePackages(static_cast<int>(indexes.size()) - static_cast<int>(packages.size()));
  for (int i = 0; i < static_cast<int>(indexes.size()) && i < static_cast<int>(packages.size()); ++i) {
    auto* tile = packages[i].Get();
    int index = indexes[i];
    // The indexes come from the type list and are checked against the package list before use.
    if (!tile || !packagesProvider || index < 0 || index >= static_cast<int>(packagesProvider->packagesShop.size()))
      continue;
    auto& package = packagesProvider->packagesShop[index];
    tile->SetInfo(Text(package.nameOfPackage), Text(package.shortDescription), PriceText(package), Text("buy"),
                  package.fullsize);
    tile->SetSprite(package.spriteIcon, package.Atlas);
    // Passes the index in `packagesShop`, not the tile's position: with indexes {7, 2} the first
    // tile selects package 7. Connected on each draw because a reused tile may stand for another
    // package.
    ConnectPress(tile, index, engine::Action<int>(this, &CoinWindow::SelectPackage));
    tile->SetEnable(true);
  }
  // Comes after the tiles are filled and enabled, so the layout works on the final set.
  SettlePanel(kTilesPanel);
}

// A panel beyond the authored list gives null, and `Prepare` and `SettlePanel` both cope with
// that.
engine::Grid* CoinWindow::PanelGrid(int panel) const {
  return panel < static_cast<int>(uiGrids.size()) ? uiGrids[panel].Get() : nullptr;
}

engine::ScrollView* CoinWindow::PanelView(int panel) const {
  return panel < static_cast<int>(scrollViews.size()) ? scrollViews[panel].Get() : nullptr;
}

// Shared by the package tiles and the content rows. The scroll view is handed over when an entry
// is made; since the live list and the pool belong to one panel, a reused entry already has the
// right one.
template <class Entry>
void CoinWindow::PreparePanel(int panel, std::vector<engine::Ref<Entry>>& live, std::vector<engine::Ref<Entry>>& pool,
                              int difference, const std::string& path) {
  auto* view = PanelView(panel);
  Prepare(live, pool, difference, GetObject(), PanelGrid(panel), path,
          [view](Entry& entry) { entry.SetScrollView(view); });
}

// The grid places its entries first, then the view scrolls back to its start.
void CoinWindow::SettlePanel(int panel) {
  if (auto* grid = PanelGrid(panel)) grid->Reposition();
  if (auto* view = PanelView(panel)) view->ResetPosition();
}

void CoinWindow::PreparePackages(int lenghtDiffrence) {
  PreparePanel(kTilesPanel, packages, packagesPool, lenghtDiffrence, tileTemplate);
}

void CoinWindow::PrepareCountItPreview(int lenghtDiffrence) {
  PreparePanel(kContentsPanel, metaItemSlotPreviews, metaItemSlotPreviewsPool, lenghtDiffrence, rowTemplate);
}

// Stores the index even when it is out of range; in that case the panel is hidden, and
// `BuySelected` checks the range again itself.
void CoinWindow::SelectPackage(int ind) {
  selectedPackageIndex = ind;
  // Closes the tooltip of an item from the package shown before.
  CloseSlotPreview();
  if (ind < 0 || !packagesProvider || ind >= static_cast<int>(packagesProvider->packagesShop.size())) {
    if (previewPackagePan) previewPackagePan->SetActive(false);
    return;
  }
  if (previewPackagePan) previewPackagePan->SetActive(true);
  auto& package = packagesProvider->packagesShop[ind];
  auto show = [](engine::Sprite* sprite, const std::string& atlas, const std::string& name) {
    if (!sprite) return;
    sprite->SetAtlas(atlas);
    sprite->SetSpriteName(name);
  };
  // The sprite of the other layout is blanked and the matching one gets the picture:
  // `previewFVIcon` for full-size packages, `previewIcon` for the rest.
  show(package.fullsize ? previewIcon.Get() : previewFVIcon.Get(), "", "");
  show(package.fullsize ? previewFVIcon.Get() : previewIcon.Get(), package.Atlas, package.spriteIcon);
  if (previewText) previewText->SetText(Text(package.shortDescription));
  if (previewName) previewName->SetText(Text(package.nameOfPackage));
  PrepareCountItPreview(static_cast<int>(package.ids.size()) - static_cast<int>(metaItemSlotPreviews.size()));
  // Rebuilt together with the rows, since `PreviewItem` looks up the pressed row here.
  metaClickSlots.clear();
  for (int i = 0; i < static_cast<int>(package.ids.size()) && i < static_cast<int>(metaItemSlotPreviews.size()); ++i) {
    auto* row = metaItemSlotPreviews[i].Get();
    if (!row) continue;
    // A container made just for display; what the buyer receives is worked out in `ResultCounts`.
    auto item = std::make_shared<ItemContainer>(static_cast<std::uint32_t>(package.ids[i]));
    // Short lists have defaults: a missing start counts as 1, a missing end as the start, and a
    // missing random flag as false. `ResultCounts` uses the same defaults and has to keep them, or
    // the panel would promise something other than what is delivered.
    int start = i < static_cast<int>(package.countStart.size()) ? package.countStart[i] : 1;
    int end = i < static_cast<int>(package.countEnd.size()) ? package.countEnd[i] : start;
    bool drawn = i < static_cast<int>(package.random.size()) && package.random[i];
    item->Count = start;
    ConnectPress(row, i, engine::Action<int>(this, &CoinWindow::PreviewItem));
    row->UploadItemContainer(item);
    row->SetEnable(true);
    // A random item shows its range and a fixed one its start: start 2 and end 5 read "2 - 5" when
    // random and "2" when not.
    std::string count = Text("count") + " : " + std::to_string(start) + (drawn ? " - " + std::to_string(end) : "");
    // Reads the type and description from the row, so it follows the upload of the item.
    row->SetDescriptions(
        count, UISingleton::SetDescription(row->MetaItemArchType != MetaItemArchType::Weapon, row->Description));
    metaClickSlots.emplace_back(row);
  }
  if (priceSelected) priceSelected->SetText(PriceText(package));
  SettlePanel(kContentsPanel);
}

void CoinWindow::PreviewItem(int obj) {
  if (obj >= 0 && obj < static_cast<int>(metaClickSlots.size())) ShowSlotPrevew(metaClickSlots[obj].Get(), false);
}

void CoinWindow::ShowSlotPrevew(MetaItemSlot* metaItemSlot, bool equiped) { ShowTooltip(false, metaItemSlot, equiped); }

void CoinWindow::ShowTooltip(bool craft, MetaItemSlot* slot, bool equiped) {
  // The shop and the craft each have a tooltip of their own, filled alike.
  auto pick = [craft](const auto& shop, const auto& crafted) { return craft ? crafted.Get() : shop.Get(); };
  UISingleton::Current()->ShowSlotPrevew(
      pick(previewWidget, craft_previewWidget), pick(ciim, craft_ciim), pick(cm_des_button, craft_cm_des_button),
      pick(cm_des_button_txt, craft_cm_des_button_txt), pick(previewSlot, craft_previewSlot),
      pick(previerwNameLabel, craft_previerwNameLabel), pick(statName, craft_statName),
      LabelsOf(craft ? craft_statBonus : statBonus), pick(itemType, craft_itemType), pick(infoModul, craft_infoModul),
      slot, equiped);
}

// A null slot is the request to close the tooltip; `Open` uses it in the same way.
void CoinWindow::CloseSlotPreview(int) { ShowSlotPrevew(nullptr, false); }

void CoinWindow::ShowCMDes(int) {
  if (ciim) ciim->Enable(!ciim->Enabled());
}

// Hides the panel and its tooltip but keeps `selectedPackageIndex`.
void CoinWindow::ClosePackagePanel() {
  if (previewPackagePan) previewPackagePan->SetActive(false);
  CloseSlotPreview();
}

void CoinWindow::Tell(const std::string& textKey) {
  if (auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>())
    accept->Show(Text(textKey), engine::Action<bool>([](bool) {}), Text("continue"));
}

void CoinWindow::BuySelected() {
  if (!packagesProvider || selectedPackageIndex < 0 ||
      selectedPackageIndex >= static_cast<int>(packagesProvider->packagesShop.size()))
    return;
  // A copy: the delivery may come after the window has closed or shows another package.
  PackageShop package = packagesProvider->packagesShop[selectedPackageIndex];
  // Wallets other than 0 and 1 have no currency here and end with the same message as a short
  // balance.
  if (package.byWallet != 0 && package.byWallet != 1) return Tell("notencoins");
  // Wallet 0 pays with `kCoins` and wallet 1 with `kMarks`. Both are item ids whose amount
  // `CheckConsume` reads from the player's goods.
  std::uint32_t currency = package.byWallet == 0 ? kCoins : kMarks;
  std::string word = package.byWallet == 0 ? "coins" : std::to_string(kMarks);
  // A first check, so the question is not asked when the answer could not be honoured.
  if (PlayerEntityOperator::CheckConsume(currency) < package.coinPrice) return Tell("notencoins");
  auto* accept = UISingleton::Current()->ShowPopUp<AcceptWindow>();
  if (!accept) return;
  accept->Show(Text("buyfor") + " " + std::to_string(package.coinPrice) + " (" + Text(word) + ")?",
               engine::Action<bool>([package, currency](bool yes) {
                 if (!yes) return;
                 // The balance again: the answer may come after the currency went elsewhere.
                 if (PlayerEntityOperator::CheckConsume(currency) < package.coinPrice) return Tell("notencoins");
                 // Delivery hangs on the payment's callback instead of following this call, so the
                 // items wait for the payment to be completed.
                 PlayerEntityOperator::PayConsumeItem(
                     currency, package.coinPrice, engine::Action<>([package] {
                       // Hands the delivery to `DeferredInvoke` instead of changing the inventory
                       // again from inside the payment's callback.
                       AppHelper::Current()->DeferredInvoke(engine::Action<>([package] { Deliver(package); }));
                     }));
               }),
               Text("buy"));
}

void CoinWindow::Deliver(const PackageShop& package) {
  std::vector<std::uint32_t> ids;
  std::vector<std::int32_t> counts;
  // Fills two parallel lists, where `counts[i]` belongs to `ids[i]`.
  ResultCounts(package, ids, counts);
  PlayerEntityOperator::AddItemsInInventory(ids, counts, false);
  // Said only now that the items are there: a payment that is never stored delivers nothing and says nothing.
  if (auto* warning = UISingleton::Current()->ShowPopUp<WarningPopUp>()) warning->Show(Text("iapcompleted"));
}

void CoinWindow::ResultCounts(const PackageShop& packageCoinShop, std::vector<std::uint32_t>& ids,
                              std::vector<std::int32_t>& counts) {
  // Emptied first, so the result does not depend on what the caller passed in.
  ids.clear();
  counts.clear();
  auto& p = packageCoinShop;
  for (std::size_t i = 0; i < p.ids.size(); ++i) {
    int start = i < p.countStart.size() ? p.countStart[i] : 1;
    int end = i < p.countEnd.size() ? p.countEnd[i] : start;
    if (i < p.random.size() && p.random[i]) {
      // The amount is drawn here, at delivery, so the panel can show no more than the range
      // beforehand.
      int n = engine::Random::Range(start, end);
      // A draw of 0 leaves the item out of both lists, so a range starting at 0 makes it a matter
      // of chance. Skipping both pushes keeps the lists parallel.
      if (n <= 0) continue;
      ids.push_back(static_cast<std::uint32_t>(p.ids[i]));
      counts.push_back(n);
      continue;
    }
    ids.push_back(static_cast<std::uint32_t>(p.ids[i]));
    // A fixed item takes its start and ignores the end: start 3 and end 8 deliver 3.
    counts.push_back(start);
  }
}

// Shows the `kMarks` balance alone. `Open` calls it once, and the inventory event repeats it while
// the window is open, so a purchase updates the number.
void CoinWindow::InventoryChanged() {
  if (currentCountCoins) currentCountCoins->SetText(std::to_string(PlayerEntityOperator::CheckConsume(kMarks)));
}

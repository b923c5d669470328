#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/core/routine.hpp"
#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

namespace engine {
class DragScrollView;
class Grid;
class Label;
class Object;
class ProgressBar;
class ScrollView;
class Sprite;
class Widget;
}  // namespace engine
class CustomItemInfoModul;
class InfoModul;
class MetaItemSlot;
class MetaItemSlotPreview;
class PackageShop;
class PackagesByType;
class PackagesProvider;

/// A package tile of the coin shop: picture, name, description, price and the caption of its button, in a normal
/// or a full-size layout.
///
/// Authored fields beside the sprite button's: "namel", "shortDesc", "priceNum", "ButtonShowPreview", "udsv",
/// "fullsizes", "fnamel".
class PackageButtonInfo : public SimpleSpriteButton {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetInfo(const std::string& nm, const std::string& sD, const std::string& pcnum, const std::string& bsp,
               bool fullsize);
  void SetSprite(const std::string& name, const std::string& atlas) override;
  void SetScrollView(engine::ScrollView* view);

  engine::Ref<engine::Label> namel;
  engine::Ref<engine::Label> shortDesc;
  engine::Ref<engine::Label> priceNum;
  engine::Ref<engine::Label> ButtonShowPreview;
  engine::Ref<engine::DragScrollView> udsv;
  engine::Ref<engine::Sprite> fullsizes;
  engine::Ref<engine::Label> fnamel;
  bool fs = false;
};

/// The coin shop (window 35), opened as a pop-up from the HUD: packages of items bought with coins or marks and
/// delivered into the inventory once the payment is stored; and the random craft, a line of five items that marks
/// pay to redraw or to craft one of the first four after a short countdown. Offline only the first category opens.
///
/// Authored fields: the shop's "rowTemplate", "tileTemplate", "uiGrids" (2), "scrollViews" (2),
/// "contextSelectionButton", "categorySelectionButton", "categoryWidgets", "sub_categoryWidgets" (2), "previewIcon",
/// "previewFVIcon", "previewText", "previewName", "priceSelected", "previewPackagePan", the tooltip's
/// "previerwNameLabel", "previewWidget", "previewSlot", "infoModul", "itemType", "statBonus", "statName",
/// "closePreview", "cm_des_button", "cm_des_button_txt", "ciim", "currentCountCoins", "wantFixPanel"; and the
/// craft's "craft_"-named tooltip, "craftViewItems" (5), "craft_hlItems" (5), "craft_hlcolors", "craft_helpPanel",
/// "craft_helptxtF", "craft_helptxtS", "craft_viewProcces", "craft_viewProcces_item", "craft_procces", "uISlider",
/// "baseCounterTime" (2.5 s).
class CoinWindow : public UIWindow {
 public:
  static constexpr std::uint32_t kCoins = 61023;
  static constexpr std::uint32_t kMarks = 69453;
  /// The countdown bar's full length, seconds, whatever the countdown lasts.
  static constexpr float kBarSeconds = 2.5f;
  /// How long the countdown shows one item before it shows another, seconds.
  static constexpr float kCycleSeconds = 0.25f;
  static constexpr int kLine = 5;
  /// Enchant level from which a craft entry takes the highest highlight.
  static constexpr int kEpicLevel = 20;

  void Fields(engine::FieldVisitor& v) override;
  void InitWindow() override;
  UIWindow* Open() override;
  UIWindow* Close() override;
  void Update() override;
  void SClose();

  // The shop.
  void ChangeCategory(int obj);
  void SelectContext(int c);
  void DrawSelectionContext();
  void DrawPackages();
  void PreparePackages(int lenghtDiffrence);
  void SelectPackage(int ind);
  void PrepareCountItPreview(int lenghtDiffrence);
  void PreviewItem(int obj);
  void ShowSlotPrevew(MetaItemSlot* metaItemSlot, bool equiped);
  void CloseSlotPreview(int ignored = 0);
  void ShowCMDes(int ignored);
  void ClosePackagePanel();
  void BuySelected();
  /// What a purchase of the package delivers: fixed counts as they are, drawn counts in [start, end), dropping
  /// draws of 0 or less.
  static void ResultCounts(const PackageShop& packageCoinShop, std::vector<std::uint32_t>& ids,
                           std::vector<std::int32_t>& counts);
  void InventoryChanged();
  void EnablePanels(bool enabl);
  void NothingDo(int) {}
  /// "250 coins Tarn": the price and its currency.
  static std::string PriceText(const PackageShop& package);

  // The random craft.
  void DrawRandomCraftLine();
  void ShowHelp_Craft();
  void CloseHelpPanel();
  void RefreshLine();
  void CraftRandomBegan();
  void BeginCraft();
  engine::Routine CraftRoutine();
  void CraftProcces(float time);
  void CraftCompleted(ItemRef itemContainer);
  void CraftRandomCancel();
  void ShowSlotPrevew_Craft(int xxx);
  void CloseSlotPreview_Craft(int ignored = 0);
  void ShowCMDes_Craft(int ignored);

  std::vector<engine::Ref<MetaItemSlotPreview>> metaItemSlotPreviewsPool;
  std::vector<engine::Ref<MetaItemSlotPreview>> metaItemSlotPreviews;
  std::vector<engine::Ref<MetaItemSlot>> metaClickSlots;
  std::vector<engine::Ref<PackageButtonInfo>> packagesPool;
  std::vector<engine::Ref<PackageButtonInfo>> packages;
  std::string rowTemplate;
  std::string tileTemplate;
  std::vector<engine::Ref<engine::Grid>> uiGrids;
  std::vector<engine::Ref<engine::ScrollView>> scrollViews;
  std::vector<engine::Ref<SimpleTextButton>> contextSelectionButton;
  std::vector<engine::Ref<SimpleTextButton>> categorySelectionButton;
  std::vector<engine::Ref<engine::Object>> categoryWidgets;
  std::vector<engine::Ref<engine::Object>> sub_categoryWidgets;
  engine::Ref<engine::Sprite> previewIcon;
  engine::Ref<engine::Sprite> previewFVIcon;
  engine::Ref<engine::Label> previewText;
  engine::Ref<engine::Label> previewName;
  engine::Ref<engine::Label> priceSelected;
  engine::Ref<engine::Object> previewPackagePan;
  engine::Ref<engine::Label> previerwNameLabel;
  engine::Ref<engine::Widget> previewWidget;
  engine::Ref<MetaItemSlot> previewSlot;
  engine::Ref<InfoModul> infoModul;
  engine::Ref<engine::Label> itemType;
  std::vector<engine::Ref<engine::Label>> statBonus;
  engine::Ref<engine::Label> statName;
  engine::Ref<SimpleTextButton> closePreview;
  engine::Ref<SimpleTextButton> cm_des_button;
  engine::Ref<engine::Label> cm_des_button_txt;
  engine::Ref<CustomItemInfoModul> ciim;

  engine::Ref<engine::Label> craft_previerwNameLabel;
  engine::Ref<engine::Widget> craft_previewWidget;
  engine::Ref<MetaItemSlot> craft_previewSlot;
  engine::Ref<InfoModul> craft_infoModul;
  engine::Ref<engine::Label> craft_itemType;
  std::vector<engine::Ref<engine::Label>> craft_statBonus;
  engine::Ref<engine::Label> craft_statName;
  engine::Ref<SimpleTextButton> craft_closePreview;
  engine::Ref<SimpleTextButton> craft_cm_des_button;
  engine::Ref<engine::Label> craft_cm_des_button_txt;
  engine::Ref<CustomItemInfoModul> craft_ciim;
  std::vector<engine::Ref<MetaItemSlot>> craftViewItems;
  std::vector<engine::Ref<engine::Sprite>> craft_hlItems;
  std::vector<engine::Color> craft_hlcolors;
  engine::Ref<engine::Object> craft_helpPanel;
  engine::Ref<engine::Label> craft_helptxtF;
  engine::Ref<engine::Label> craft_helptxtS;
  engine::Ref<engine::Object> craft_viewProcces;
  engine::Ref<MetaItemSlot> craft_viewProcces_item;
  engine::Ref<engine::Label> craft_procces;
  engine::Ref<engine::ProgressBar> uISlider;
  float baseCounterTime = 2.5f;
  float previostime = kCycleSeconds;
  int previnx = 0;
  engine::Routine craftWait;

  engine::Ref<engine::Label> currentCountCoins;
  bool wantFixPanel = false;
  std::shared_ptr<PackagesProvider> packagesProvider;
  int selectedPackageIndex = -1;
  int SelectedType = 0;
  const PackagesByType* packagesByType = nullptr;

 private:
  /// The package tiles' grid and scroll view, then the chosen package's contents'.
  static constexpr int kTilesPanel = 0;
  static constexpr int kContentsPanel = 1;
  engine::Grid* PanelGrid(int panel) const;
  engine::ScrollView* PanelView(int panel) const;
  /// Grows or shrinks the entries of a panel, new ones made from `path` and dragging its scroll view.
  template <class Entry>
  void PreparePanel(int panel, std::vector<engine::Ref<Entry>>& live, std::vector<engine::Ref<Entry>>& pool,
                    int difference, const std::string& path);
  /// Lays a panel's grid out again and scrolls it to its start.
  void SettlePanel(int panel);
  /// The shop's tooltip, or with `craft` the craft's.
  void ShowTooltip(bool craft, MetaItemSlot* slot, bool equiped);
  /// Asks a question whose answers both do nothing.
  static void Tell(const std::string& textKey);
  static void Deliver(const PackageShop& package);
  engine::Color HighlightColor(int index) const;
  std::vector<ItemRef> craftLine_;
};

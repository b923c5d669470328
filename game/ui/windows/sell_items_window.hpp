#pragma once
#include "game/ui/windows/item_vendor_window.hpp"

/// Selling to a trader (window 21): the character's own inventory, filtered by family, each unit for a quarter of
/// its price. Whole pieces go after a yes/no question, stacks in a quantity chosen in the count pop-up. The action
/// button stays unpressable from the start of a sale until it has been stored or given up.
class SellItemsWindow : public ItemVendorWindow {
 public:
  /// The sell price of one unit of an item priced `price`.
  static int UnitPrice(int price) { return price / 4; }

  UIWindow* Open() override;
  void ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) override;
  void UseVendorOnItem(int idList) override;
  /// Sells `count` units of the item of live slot `idList`.
  void Sell(int count, int idList);
  /// The action button can be pressed again.
  void EnableButton();

 private:
  void Refill();
  /// Sells `count` of `item` when the inventory still holds it, at most what the stack holds.
  void SellItem(const ItemRef& item, int count);
};

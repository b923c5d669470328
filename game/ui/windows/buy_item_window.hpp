#pragma once
#include "game/ui/windows/item_vendor_window.hpp"

/// The NPC shop (window 4): the goods in ascending price, bought for gold. Single pieces are bought after a yes/no
/// question; stackable goods in a quantity chosen in the count pop-up, up to what the gold pays for.
class BuyItemWindow : public ItemVendorWindow {
 public:
  /// The action reads "Buy for" and the price, then the vendor preview.
  void ShowItemPreview(MetaItemSlot* slot, bool addictionEnchant) override;
  /// Starts buying the item of live slot `idList`.
  void UseVendorOnItem(int idList) override;
  /// Pays for `count` of the item of live slot `idList` and hands them out.
  void Buy(int count, int idList);

  /// The price of the item of the last action press.
  int price = 0;

 private:
  /// Pays for `count` of `item` at `unitPrice` when the gold still covers it, then hands the items out.
  static void Purchase(const ItemRef& item, int unitPrice, int count);
};

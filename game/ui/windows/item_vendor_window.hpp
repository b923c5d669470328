#pragma once
#include <string>
#include <vector>

#include "game/data/items/item_container.hpp"
#include "game/ui/framework/ui_window.hpp"

/// The base of the windows that list goods (window 4 buys them).
class ItemVendorWindow : public UIWindow {
 public:
  /// Lists the items under the title; sorted by price, and by arch type, when asked.
  virtual void SetItemContainers(std::vector<ItemRef> items, const std::string& title, bool priceSort,
                                 bool canAcrhSort);
};

/// The vendor's goods for sale (window 4).
class BuyItemWindow : public ItemVendorWindow {};

/// The character's items offered to the vendor (window 21).
class SellItemsWindow : public UIWindow {};

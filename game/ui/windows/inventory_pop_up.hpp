#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The inventory, opened as a pop-up from the HUD; closing it hands the quick-use bar back to the HUD.
class InventoryPopUp : public UIWindow {};

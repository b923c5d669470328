#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The coin shop with its coin-paid random crafting, opened as a pop-up from the HUD.
class CoinWindow : public UIWindow {};

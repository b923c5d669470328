#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The quest log, opened as a pop-up from the HUD.
class QuestLogWindow : public UIWindow {};

#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The full-screen black fade between states.
class LoadingFade : public UIWindow {};

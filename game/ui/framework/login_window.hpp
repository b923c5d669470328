#pragma once
#include "game/ui/framework/ui_window.hpp"

/// The login window: guest, Facebook, Google Play Games or offline play.
class LoginWindow : public UIWindow {};

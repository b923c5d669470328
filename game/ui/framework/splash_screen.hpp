#pragma once
#include "game/app/singleton.hpp"

/// The splash sequence shown over the entry screen.
class SplashScreen : public Singleton<SplashScreen> {
 public:
  /// Stops the splash sequence, frees the input it blocked and hides the splash panel.
  static void HideCurrent();
};

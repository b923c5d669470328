#pragma once

namespace engine {
class UIRoot;
}

/// The one scaling set-up of the game's UI roots (the windows' and the splash screen's).
class UIObjectConfigurator {
 public:
  /// Content made for a 1920 x 1080 screen, fitted to the window both ways.
  static void ConfigureUIRoot(engine::UIRoot& root);
};

#pragma once
#include "game/app/singleton.hpp"

/// The input event hub: it polls the selected device system each frame and raises the game's input events.
class InputWrapper : public Singleton<InputWrapper> {
 public:
  /// While false the hub does not poll the selected device system.
  static inline bool EnableExecuteSystem = false;
  /// Adds the input system that the local settings' controller type selects.
  void LoadConfig();
};

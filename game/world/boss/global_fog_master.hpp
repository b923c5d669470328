#pragma once
#include "engine/scene/component.hpp"

/// The scene's fog-gate registry.
class GlobalFogMaster : public engine::Component {};

/// The fog registry of the loaded scene.
class GlobalFogMasterInstance {
 public:
  /// Closes the fogs of bosses already beaten, opens the others and the gates whose progress threshold is met.
  static void PrepareFogs();
};

#pragma once
#include <string>

#include "engine/scene/component.hpp"

/// The scene's fog-gate registry.
class GlobalFogMaster : public engine::Component {};

/// The fog registry of the loaded scene.
class GlobalFogMasterInstance {
 public:
  /// Closes the fogs of bosses already beaten, opens the others and the gates whose progress threshold is met.
  static void PrepareFogs();
  /// True when the world's fog master exists.
  static bool Available();
  /// The host's world event: "gate" opens that gate, "bffog" activates that boss fog, "bffogEntry" starts that
  /// fog's entry sequence.
  static void ActivateEvent(int globalIndex, const std::string& event);
  /// The boss fight of that index spawns its boss and waits for the fight to begin.
  static void ReadyEventBF(int index);
};

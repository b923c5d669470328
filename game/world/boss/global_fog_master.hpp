#pragma once
#include <string>
#include <vector>

#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"

class InteractiveBossFight;
class InteractiveOpenGate;

/// The world's registry of boss fogs and progress gates. It sets each to the state the character's progress calls
/// for, and it is the receiving end of the host's world events in a shared world, which address a fog by its
/// position in `objectGroup` and a gate by its position in `gates`.
///
/// Authored fields: "objectGroup", "gates", "wansedGatesProgres".
class GlobalFogMaster : public engine::Component {
 public:
  std::vector<engine::Ref<InteractiveBossFight>> objectGroup;
  std::vector<engine::Ref<InteractiveOpenGate>> gates;
  /// The progress value each gate needs, parallel to `gates`.
  std::vector<std::int32_t> wansedGatesProgres;
  /// The registry made last.
  static inline engine::Ref<GlobalFogMaster> current;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  /// Clears the fogs of beaten bosses, raises the others, and opens the gates whose threshold is met.
  void PrepareFogs();
  void UsedGlobalBsFog(int ind);
  void UsedGlobalBsFogEntry(int ind);
  void UsedGlobalGateOpen(int ind);
  void ReadyEventBF(int index);

 private:
  InteractiveBossFight* Fog(int ind) const;
};

/// The fog registry of the loaded scene, as the world flow and the room client reach it.
class GlobalFogMasterInstance {
 public:
  static inline engine::Ref<GlobalFogMaster> Current;
  /// The world events.
  static constexpr const char* kGate = "gate";
  static constexpr const char* kFog = "bffog";
  static constexpr const char* kFogEntry = "bffogEntry";

  /// A registry exists in the loaded scene.
  static bool Available();
  /// Closes the fogs of bosses already beaten, opens the others and the gates whose progress threshold is met.
  static void PrepareFogs();
  /// A world event from the room: "gate", "bffog" or "bffogEntry" with its index. Only the room's master sends
  /// them; from anyone else, with another value, an index out of range or no registry, it does nothing.
  static void ActivateEvent(int globalIndex, const std::string& v, const std::string& sender);
  /// The room's master has placed the boss of that fog.
  static void ReadyEventBF(int index, const std::string& sender);
  /// True when the sender is the room's master.
  static bool FromRoomMaster(const std::string& sender);
};

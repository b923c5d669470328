#pragma once
#include <array>
#include <string>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

/// One entity's network endpoint on its carrier object: ownership and one send-and-receive pair per replicated
/// action.
class StreamComponent : public engine::Component {
 public:
  /// The last position received from the entity's owner; (0, -999, 0) until the first arrives.
  engine::Vec3 streamVector{0, -999, 0};

  /// Set once a guest has bound its copy of the entity to this stream.
  bool Created = false;

  /// The entity is simulated here.
  bool IsMine() const;
  /// At the owner sends a layout spawn to the other clients; at the others creates the entry.
  void EnableFromTracking(int index, int tier);
  /// At the owner sends a layout despawn to the other clients; at the others removes the entity.
  void DisableFromTracking(const std::string& guid);
  /// At the owner shows the hit effect on the target and tells the others to.
  void SetCollisionEffect(const std::string& target, int effect);
  /// At a replica sends the amounts to the entity's owner; at the owner applies them.
  void SendRestore(std::array<int, 3> values);
  /// Sends the text to every client of the room, this one included; each shows it in its HUD's chat after the
  /// sender's name.
  void SendChatMessage(const std::string& text);
  /// From the room's master to the other clients: a world event (a gate, a boss fog) by its index.
  void SyncEvent(int globalIndex, const std::string& v);
  /// From the room's master to the other clients: the boss of that fog is placed and the fight is about to begin.
  void SendReadyBF(int index);
};

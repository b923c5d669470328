#pragma once
#include <string>

#include "engine/core/action.hpp"
#include "engine/scene/component.hpp"

/// The room-service connection: hosting, invading, helping and the world search.
class PhotonManager : public engine::Component {
 public:
  /// The manager; none when it does not exist.
  static PhotonManager* Current();

  static inline bool Connected = false;
  /// This client joined another player's room.
  static inline bool WeAreJoined = false;
  /// A search for a room runs.
  static inline bool FindPlayers = false;
  /// An online game is running.
  static inline bool WeAreInGame = false;
  /// A connection step is in progress.
  static inline bool inProcces = false;

  static bool WeAreInRoom();
  /// The host's main character GUID (the room master's nickname).
  static std::string HostGUID();

  /// Leaves the room service and returns the world to offline play; `disconnected` runs once that is done.
  void Disconnect(engine::Action<> disconnected);
  /// Allows or forbids automatic online play in the current world and restarts the connection timer.
  void Activate(bool allowed);
};

#pragma once
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/scene/component.hpp"
#include "services/rooms/room_client.hpp"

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
  /// The character GUIDs of the invaders in the room.
  static inline std::vector<std::string> teamInvaders;

  /// The room's player count as last cached.
  static inline int CountPlayers = 0;
  /// The host's progress value and beaten bosses, received when this client joined another player's room.
  static inline int HostProgress = 1;
  static inline std::vector<std::int32_t> weKnowBossProgress;

  static bool WeAreInRoom();
  /// The room's live player count.
  static int GetCountPlayers();
  /// Hides the room from the room list (true) or lists it again.
  void SetRoomPrivate(bool hidden);
  /// The host's main character GUID (the room master's nickname).
  static std::string HostGUID();

  /// Leaves the room service and returns the world to offline play; `disconnected` runs once that is done.
  void Disconnect(engine::Action<> disconnected);
  /// Allows or forbids automatic online play in the current world and restarts the connection timer.
  void Activate(bool allowed);

  // The room search and the matchmaking panel.
  /// The prefix of every room name; the world number follows it in the name's first field.
  static inline std::string articleWorld = "qelvan-";
  /// The name of the room this client created last.
  static inline std::string roomname;
  /// The open, visible rooms of the lobby.
  std::vector<services::rooms::RoomInfo> AVAILABLEROOMS;
  /// Invoked after every room-list update.
  engine::Action<> RoomUpdated;
  /// True when the own level and `level` are both at most 24 or both at least 25.
  static bool LevelDifferenceMax(int level);
  /// Connects to the room service with the player's identity.
  void ConnectToServer();
  /// Leaves the current room and stays connected.
  void CloseRoom();
  /// Unless a connection step runs: the invader side, and the search for a room.
  void InvadeRandom();
  /// Stops the room creation and the search.
  void CancelFindInvade();
  /// Prepares the world and joins the listed room of that name; a warning when it is no longer listed.
  void JoinToRoom(const std::string& name);
};

#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/routine.hpp"
#include "engine/scene/component.hpp"
#include "services/rooms/room_client.hpp"

class StreamComponent;

/// The client's whole connection to the room service: when to go online, connecting with the player's identity,
/// the lobby, hosting the own world as a room, invading and helping other worlds (matchmaking), entering a room,
/// following the players in it, and returning the world to offline play. It owns the carriers of the room's
/// networked objects and the endpoints on them. Main thread only; every report of the service arrives in `Update`.
class PhotonManager : public engine::Component, public services::rooms::RoomListener {
 public:
  /// The manager of the loaded scenes; made on first use when they hold none.
  static PhotonManager* Current();

  // Online flags, which the rest of the game asks.
  /// A connection, a room creation, a join or a switch to offline play is under way.
  static inline bool inProcces = false;
  /// A search for a room runs.
  static inline bool FindPlayers = false;
  /// Connected to the service and in its lobby (or in a room entered from it).
  static inline bool Connected = false;
  /// A shared game runs: on the host another player entered, on a guest its join has ended.
  static inline bool WeAreInGame = false;
  /// This client is a guest in another player's room.
  static inline bool WeAreJoined = false;
  /// The host's world progress; -999 until it has arrived.
  static constexpr int kNoProgress = -999;
  static inline int HostProgress = kNoProgress;
  static inline std::vector<std::int32_t> weKnowBossProgress;

  /// The side this client announces when asked.
  int TEAM = 0;
  /// Online play is allowed in the current world.
  bool actived = false;
  /// Invoked after every room-list update.
  engine::Action<> RoomUpdated;
  /// The open, visible rooms of the lobby.
  std::vector<services::rooms::RoomInfo> AVAILABLEROOMS;
  /// GUIDs of the players of the shared game on the owner's side, and on any other side.
  static inline std::vector<std::string> teamSentinel;
  static inline std::vector<std::string> teamInvaders;
  /// Seconds of active time before an automatic connection may happen; the active time, which only grows.
  float penaltyTime = 1;
  float currentPenaltyTime = 0;
  /// Seconds between automatic connection attempts, and since the last one.
  float autoRefreshDefines = 20;
  float currentAutoRefreshDefine = 0;
  /// The lowest level that goes online by itself.
  int minLevelDefine = 8;
  /// The players of the current room as this client counts them.
  int countPlayers = 0;
  /// The wanted matchmaking mode: 0 host, 1 invade at random, 2 help at random, 3 pick a world to help, 4 pick
  /// a world to invade.
  int wantAutoInvade = 0;
  /// A room switch is under way: leaving the room and re-entering the lobby end nothing.
  bool doNotCorruptNet = false;
  engine::Routine syncRoutine, invadeRoutine, createRoutine;
  /// The prefix of every room name; the world number follows it in the name's first field.
  static inline std::string articleWorld = "qelvan-";
  /// The name of the room this client created last.
  static inline std::string roomname;
  /// The room's host, once its carrier started here; "" after entering the lobby.
  std::optional<std::string> hostGUID;
  /// Runs once when a disconnection this client asked for has completed.
  engine::Action<> disconnected;

  ~PhotonManager() override;
  void OnCreate() override;
  void Update() override;
  void OnDestroy() override;

  // Connection.
  /// Allows or forbids automatic online play in the current world and restarts the connection timer.
  void Activate(bool active);
  /// Connects with the player's identity; the lobby join then starts the wanted mode.
  void ConnectToServer();
  /// Ends the connection; `disconnectact` runs once the service confirms.
  void Disconnect(engine::Action<> disconnectact);
  /// Returns the world to offline play.
  void GameToOffline();
  /// Leaves the current room and stays connected.
  void CloseRoom();
  /// Hides the room from the lobby list while `priv` is set.
  void SetRoomPrivate(bool priv);
  /// The factor mobs divide their damage by in a shared game: (players - 1) x 0.65 + 1.
  float GetNetScale() const;
  /// The master client's nickname: the host's main character GUID.
  static std::string HostGUID();
  static bool CanMultyPlayer();
  static bool WeAreInRoom();
  static int CountPlayers();
  static int GetCountPlayers();

  // Matchmaking.
  void BeginInvade();
  void BeginHelp();
  void BeginSearchWorldsAlly();
  void BeginSearchWorldsInvader();
  void CreateRoom();
  /// Unless a connection step runs: the invader side, and the search for a room.
  void InvadeRandom();
  void BecameHelpRandom();
  void BecameSearchWorldsAlly();
  void BecameSearchWorldsInvader();
  /// Stops the room creation and the search.
  void CancelFindInvade();
  /// Prepares the world and joins the listed room of that name; a warning when it is no longer listed.
  void JoinToRoom(const std::string& roomaddress);
  /// True when the own level and `roomLevel` are both at most 24 or both at least 25.
  static bool LevelDifferenceMax(int roomLevel);
  /// The room name of a world, a host and a level: "qelvan-2_Hero_31_-415".
  static std::string RoomName(int world, const std::string& host, int level, int random);
  /// The level of a room of that world; none for a room of another world or a name that is not this game's.
  static std::optional<int> RoomLevel(const std::string& name, int world);

  // Entering a room.
  /// Creates the player's carrier and binds it to the main character once it is owned here.
  void InstSyncObject();
  /// The host's entity is gone: a guest's visit ends.
  static void CheckTargetCompleted();

  // Networked objects.
  /// A networked object made from the carrier template of that name, owned here, with its endpoint; none outside
  /// a room.
  StreamComponent* InstantiateCarrier(const std::string& templateName);
  /// The side lists: a player on team 0 joins the owner's side, any other team the invaders'.
  static void AddToSide(const std::string& guid, int team);
  static void RemoveFromSides(const std::string& guid);
  /// Shows a status line of the shared world for that many seconds.
  static void ShowStatus(const std::string& text, float seconds);
  /// Shows the status line of that text key for that many seconds.
  static void ShowStatusKey(const char* key, float seconds);

  /// The room client; for the endpoints' links and tests.
  services::rooms::RoomClient& Client() { return *client_; }

  // Reports of the room service.
  void OnServiceConnected() override;
  void OnAuthenticationRejected(const std::string& message) override;
  void OnServiceDisconnected(services::rooms::DisconnectCause cause) override;
  void OnLobbyJoined() override;
  void OnLobbyLeft() override;
  void OnRoomListReported(const std::vector<services::rooms::RoomInfo>& rooms) override;
  void OnRoomCreated() override;
  void OnRoomCreateFailed(int code, const std::string& message) override;
  void OnRoomJoined() override;
  void OnRoomJoinFailed(int code, const std::string& message) override;
  void OnRoomLeft() override;
  void OnPlayerEntered(const services::rooms::Player& player) override;
  void OnPlayerLeft(const services::rooms::Player& player) override;

 private:
  /// The shared start of a mode request: the mode and side, then the connection or the mode's own start.
  void BeginMode(int mode, int team, void (PhotonManager::*start)());
  /// Every condition of an automatic connection holds.
  bool CheckDefine() const;
  void ConnectToMaster();
  void StartWantedMode();
  void ClearSides();
  /// The local player alone on `side`, which becomes the player's and the room's team.
  void TakeSide(int side);
  /// Unless a connection step runs: the status line closed, `side` taken, the routines stopped and the world
  /// search opened.
  void SearchWorldsAs(int side);
  /// The reset every disconnection shares.
  void AfterDisconnection();
  engine::Routine InvadeRoutine(int mode);
  engine::Routine JoinRoutine();
  engine::Routine CreateRoutune(engine::Ref<StreamComponent> stream);
  /// Makes the carrier of a networked object and connects its endpoint to the view.
  StreamComponent* MakeCarrier(const services::rooms::NetObject& object);
  void CloseStatus();

  std::unique_ptr<services::rooms::RoomClient> client_;
};

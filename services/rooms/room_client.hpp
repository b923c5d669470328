#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/identity/credentials.hpp"
#include "services/rooms/net_value.hpp"

namespace services::rooms {

/// Why the connection ended, as reported to `OnServiceDisconnected`.
enum class DisconnectCause : int {
  None = 0,
  ExceptionOnConnect = 1,
  Exception = 2,
  ServerTimeout = 3,
  ClientTimeout = 4,
  ServerLogic = 5,
  ServerUnknownReason = 6,
  InvalidAuthentication = 7,
  CustomAuthenticationFailed = 8,
  AuthenticationTicketExpired = 9,
  MaxConcurrentUsers = 10,
  InvalidRegion = 11,
  OperationNotAllowed = 12,
  /// The client asked for it (`Disconnect`).
  ClientLogic = 13,
};

/// A room as the lobby lists it. A report entry with `removed` set tells that the room left the list.
struct RoomInfo {
  std::string name;
  bool removed = false;
  bool open = true;
  bool visible = true;
  int player_count = 0;
  int max_players = 20;
};

struct RoomOptions {
  int max_players = 20;
  bool visible = true;
  bool open = true;
};

/// A client of the current room. The nickname is what the client connected with (the game uses its main
/// character's GUID).
struct Player {
  int32_t actor = 0;
  std::string nickname;
  bool is_local = false;
  bool is_master = false;
  PlayerRef Ref() const { return PlayerRef{actor}; }
};

/// Who receives a remote call.
enum class RpcTarget : uint8_t {
  /// Every other client of the room.
  Others = 0,
  /// Every client, the sender included (the sender's copy comes back through the server, in order).
  All = 1,
  /// The client that owns the view.
  Owner = 2,
  /// The room's master client.
  Master = 3,
  /// The client named by the call's player.
  One = 4,
};

/// A networked object of the room.
struct NetObject {
  int32_t view_id = 0;
  std::string template_name;
  int32_t owner = 0;
  int32_t creator = 0;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  int32_t group = 0;
  NetValues data;
};

struct RpcCall {
  int32_t view_id = 0;
  std::string name;
  NetValues args;
  Player sender;
};

/// What a view tells its endpoint; every member may be empty. All run inside `RoomClient::Poll`.
struct ViewCallbacks {
  /// The owner's turn to write the stream, at the client's send rate.
  std::function<void(StreamWriter&)> write_stream;
  /// A stream message from the owner arrived.
  std::function<void(StreamReader&)> read_stream;
  std::function<void(const RpcCall&)> rpc;
  /// The view changed owner (the server grants a request without asking the owner); the client knows the new
  /// owner when this runs.
  std::function<void(PlayerRef previous_owner)> ownership_transferred;
  /// The object is gone here: its owner destroyed it, its owner left, or this client left the room.
  std::function<void()> destroyed;
};

/// What the room client reports. Every member runs inside `RoomClient::Poll`, never inside the request.
class RoomListener {
 public:
  virtual ~RoomListener() = default;
  /// Connected to the service, and again after every room left: the lobby can be joined.
  virtual void OnServiceConnected() {}
  virtual void OnAuthenticationRejected(const std::string& /*message*/) {}
  virtual void OnServiceDisconnected(DisconnectCause /*cause*/) {}
  virtual void OnLobbyJoined() {}
  virtual void OnLobbyLeft() {}
  /// After `OnLobbyJoined` the whole list (possibly empty), then only changes.
  virtual void OnRoomListReported(const std::vector<RoomInfo>& /*rooms*/) {}
  virtual void OnRoomCreated() {}
  virtual void OnRoomCreateFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnRoomJoined() {}
  virtual void OnRoomJoinFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void OnRoomLeft() {}
  /// Only to the clients that were already in the room.
  virtual void OnPlayerEntered(const Player& /*player*/) {}
  virtual void OnPlayerLeft(const Player& /*player*/) {}
  virtual void OnMasterClientSwitched(const Player& /*master*/) {}
};

struct ConnectSettings {
  /// ws://host:port or wss://host:port of the lobby.
  std::string server_url;
  std::string app_id = "tarnmain";
  std::string app_version = "2404";
  std::string nickname;
  /// The custom authentication's parameters, such as {"hex", code}.
  std::map<std::string, std::string> auth_parameters;
  /// Needed when the nickname is a character of an account: the account's proofs.
  std::shared_ptr<identity::Credentials> credentials;
  std::string ca_file;
};

class RoomCore;

/// The client of the room service. Use it from one thread (the game's main thread) and call `Poll` each frame:
/// reports, incoming calls and streams are delivered there, and owned views are streamed from there.
class RoomClient {
 public:
  RoomClient();
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  void AddListener(RoomListener* listener);
  void RemoveListener(RoomListener* listener);

  /// Connects; `OnServiceConnected` or `OnAuthenticationRejected` with `OnServiceDisconnected` follow. False
  /// when already connected or connecting.
  bool Connect(const ConnectSettings& settings);
  /// Ends the connection; `OnServiceDisconnected(ClientLogic)` follows, also when already disconnected.
  void Disconnect();
  bool IsConnected() const;
  bool InLobby() const;
  bool InRoom() const;

  bool JoinLobby();
  bool CreateRoom(const std::string& name, const RoomOptions& options = {});
  bool JoinRoom(const std::string& name);
  /// Leaves the room; harmless in the lobby or while already leaving.
  bool LeaveRoom();
  /// The current room; only while `InRoom`.
  std::optional<RoomInfo> CurrentRoom() const;
  void SetRoomVisible(bool visible);
  void SetRoomOpen(bool open);

  /// Players of the current room, oneself included, by actor number.
  std::vector<Player> Players() const;
  std::optional<Player> LocalPlayer() const;
  std::optional<Player> MasterClient() const;
  std::optional<Player> FindPlayer(PlayerRef ref) const;
  bool IsMasterClient() const;
  int PlayerCount() const;
  /// The round trip to the room's server in milliseconds; 0 outside a room.
  int PingMs() const;
  std::string Nickname() const;

  /// Creates a networked object owned here and gives its room-unique view id at once; 0 outside a room.
  int32_t Instantiate(const std::string& template_name, glm::vec3 position, glm::quat rotation, int32_t group = 0,
                      NetValues data = {});
  /// Binds the endpoint of a view (own or received).
  void Bind(int32_t view_id, ViewCallbacks callbacks);
  /// Called for every object that another client created, and for those already in a room on entering it;
  /// bind the view from inside it.
  void SetObjectSpawner(std::function<void(const NetObject&)> spawner);
  /// The owner's destroy removes the object everywhere; anybody else's only here.
  void Destroy(int32_t view_id);
  const NetObject* Object(int32_t view_id) const;
  /// The networked objects this client knows in its room, its own included.
  size_t ViewCount() const;
  bool IsMine(int32_t view_id) const;
  void RequestOwnership(int32_t view_id);

  /// Sends a call on a view; `target_player` is read for `RpcTarget::One`. False when not in a room or the view
  /// is unknown.
  bool Rpc(int32_t view_id, const std::string& name, RpcTarget target, NetValues args = {},
           PlayerRef target_player = {});

  /// Stream messages per second for each owned view with a writer; 10 by default.
  void SetSendRate(int per_second);

  void Poll();

 private:
  std::unique_ptr<RoomCore> core_;
};

}  // namespace services::rooms

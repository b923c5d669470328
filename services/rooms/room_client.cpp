/*
 * Runs the client's side of the online rooms over two links: a WebSocket to the lobby, which
 * answers a room request with a ticket, and an ENet connection to the relay, which carries the
 * room itself. Poll drives both: it runs deferred reports, handles the lobby events queued by the
 * network thread, services the relay and streams the views this client owns. phase_ decides which
 * requests and messages count at a given moment. The Inbox has a lock because the network thread
 * writes to it; the rest of the state expects calls from a single thread.
 */
#include "services/rooms/room_client.hpp"

#include <enet/enet.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "services/rooms/relay_protocol.hpp"
#include "services/wire/json_fields.hpp"
#include "services/wire/ws_link.hpp"

namespace services::rooms {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr int kClientSocketBuffer = 1024 * 1024;
// Counted from OpenRelay, and covers both the ENet handshake and the wait for the Joined message.
constexpr auto kRelayConnectTime = std::chrono::seconds(5);

// A successful entry runs through these in order: RequestRoom sets AwaitingTicket, OpenRelay sets
// Entering and Joined sets InRoom. A failure on the way goes back to None, from where a new
// request is possible.
enum class Phase { None, AwaitingTicket, Entering, InRoom };

RoomInfo ReadRoom(const json& room) {
  RoomInfo info;
  info.name = wire::TextField(room, "name");
  info.removed = wire::BoolField(room, "removed", false);
  info.open = wire::BoolField(room, "open", true);
  info.visible = wire::BoolField(room, "visible", true);
  info.player_count = static_cast<int>(wire::IntegerField(room, "players", 0));
  info.max_players = static_cast<int>(wire::IntegerField(room, "max_players", 20));
  return info;
}

}  // namespace

// Holds the state behind RoomClient, which reads some of its fields directly and forwards the
// actions.
class RoomCore {
 public:
  RoomCore() {
    static std::once_flag once;
    // ENet is initialized once per process, however many clients are created.
    std::call_once(once, [] { enet_initialize(); });
  }
  ~RoomCore() {
    CloseRelay(true);
    if (link_) link_->Close();
  }

  // ---- the lobby link ----

  bool Connect(const ConnectSettings& settings) {
    // One link at a time: a second Connect is refused until Disconnect or a lost link has cleared
    // both.
    if (link_ || connected_) return false;
    settings_ = settings;
    rejected_cause_ = -1;
    // Each connection gets its own number. The handlers below stamp their events with it, and the
    // inbox drops events bearing an older one.
    uint64_t generation = ++generation_;
    wire::WsLinkOptions options;
    options.url = settings.server_url;
    options.ca_file = settings.ca_file;
    wire::WsLinkHandlers handlers;
    // The handlers hold the shared inbox and not this object, so one that fires after the client
    // is destroyed still writes to live memory.
    auto inbox = inbox_;
    handlers.opened = [inbox, generation] { inbox->Push(generation, {"opened", ""}); };
    handlers.message = [inbox, generation](std::string text) { inbox->Push(generation, {"message", std::move(text)}); };
    handlers.closed = [inbox, generation](const std::string& reason) { inbox->Push(generation, {"closed", reason}); };
    // This must come before Open, or an event arriving at once would bear a number the inbox does
    // not expect yet and be lost.
    inbox_->Expect(generation);
    link_ = wire::WsLink::Open(options, handlers);
    return true;
  }

  void Disconnect() {
    if (phase_ == Phase::InRoom || phase_ == Phase::Entering) DropRoom(false);
    CloseRelay(true);
    phase_ = Phase::None;
    if (link_) link_->Close();
    link_.reset();
    // Moving to a new number discards queued events and a late "closed" of this link, which would
    // otherwise report the disconnection a second time.
    inbox_->Expect(++generation_);
    connected_ = false;
    in_lobby_ = false;
    // The report waits for the next Poll, so listeners are not called from inside the caller's own
    // Disconnect.
    Later([this] { Report([](RoomListener& l) { l.OnServiceDisconnected(DisconnectCause::ClientLogic); }); });
  }

  bool JoinLobby() {
    if (!connected_ || phase_ != Phase::None) return false;
    link_->Send(R"({"op":"join_lobby"})");
    return true;
  }

  // Null options mean joining an existing room, anything else creating one. True says that the
  // request was sent; the outcome arrives through the listeners.
  bool RequestRoom(const std::string& name, const RoomOptions* options) {
    if (!connected_ || phase_ != Phase::None) return false;
    json request{{"op", options ? "create_room" : "join_room"}, {"name", name}};
    if (options) {
      request["max_players"] = options->max_players;
      request["visible"] = options->visible;
      request["open"] = options->open;
    }
    // Kept for later: Joined uses it to decide on OnRoomCreated, and RoomFailed to choose between
    // the create and join callbacks.
    creating_ = options != nullptr;
    in_lobby_ = false;
    phase_ = Phase::AwaitingTicket;
    link_->Send(request.dump());
    return true;
  }

  bool LeaveRoom() {
    if (phase_ != Phase::InRoom) return false;
    ByteWriter leave;
    leave.U8(static_cast<uint8_t>(Relay::Leave));
    SendRelay(leave);
    // The room is dropped before the listeners hear of it, so InRoom is already false in
    // OnRoomLeft.
    DropRoom(true);
    // False matters here: it lets the queued Leave message go out, whereas an immediate disconnect
    // would throw the peer's queue away.
    CloseRelay(false);
    phase_ = Phase::None;
    Report([](RoomListener& l) { l.OnRoomLeft(); });
    // The client is back where "welcome" put it, connected but outside the lobby, since
    // RequestRoom cleared in_lobby_. The flag is read after the first report because a listener
    // may have disconnected meanwhile.
    if (connected_) Report([](RoomListener& l) { l.OnServiceConnected(); });
    return true;
  }

  // ---- the room ----

  int32_t Instantiate(const std::string& template_name, glm::vec3 position, glm::quat rotation, int32_t group,
                      NetValues data) {
    // 0 stands for failure. A real id cannot be 0, because the counter part starts at 1.
    if (phase_ != Phase::InRoom) return 0;
    int32_t view = 0;
    for (int attempt = 0; attempt < kViewsPerActor && view == 0; ++attempt) {
      // The counter runs from 1 to 99999 and wraps: 0 gives 1, 5 gives 6, 99999 gives 1 again.
      // Actor 3 with counter 7 gets view 300007. After a wrap, ids still in use are skipped.
      next_view_ = next_view_ % (kViewsPerActor - 1) + 1;
      int32_t candidate = local_actor_ * kViewsPerActor + next_view_;
      if (!objects_.count(candidate)) view = candidate;
    }
    if (view == 0) return 0;
    NetObject object{view, template_name, local_actor_, local_actor_, position, rotation, group, std::move(data)};
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Instantiate));
    message.I32(view);
    message.Str(template_name);
    // The creation data was moved into the object above, so the tail is written from there, before
    // the object itself is moved into the map.
    WriteTail(message, object);
    SendRelay(message);
    // The spawner is not called for the client's own objects; the caller gets the id and attaches
    // its callbacks with Bind.
    objects_[view] = Entry{std::move(object), {}};
    return view;
  }

  void Bind(int32_t view, ViewCallbacks callbacks) {
    auto found = objects_.find(view);
    // Replaces the whole set of callbacks. A view that has gone in the meantime is ignored.
    if (found != objects_.end()) found->second.callbacks = std::move(callbacks);
  }

  void Destroy(int32_t view) {
    auto found = objects_.find(view);
    if (found == objects_.end()) return;
    // The relay is told only when this client owns the object; otherwise the object disappears
    // just from the local map.
    if (found->second.object.owner == local_actor_ && phase_ == Phase::InRoom) {
      ByteWriter message;
      message.U8(static_cast<uint8_t>(Relay::Destroy));
      message.I32(view);
      SendRelay(message);
    }
    RemoveObject(view);
  }

  void RequestOwnership(int32_t view) {
    if (phase_ != Phase::InRoom || !objects_.count(view)) return;
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Ownership));
    // Nothing changes locally yet. The owner is updated when the relay's Ownership message comes
    // in, so IsMine keeps its old answer until then.
    message.I32(view);
    SendRelay(message);
  }

  // Nothing is executed here, whatever the target: rpc callbacks run when HandleRelay receives a
  // call from the relay. An unknown view gives false.
  bool Rpc(int32_t view, const std::string& name, RpcTarget target, const NetValues& args, PlayerRef player) {
    if (phase_ != Phase::InRoom || !objects_.count(view)) return false;
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Rpc));
    message.I32(view);
    message.U8(static_cast<uint8_t>(target));
    message.I32(player.actor);
    message.Str(name);
    message.Values(args);
    // Measured on the finished message, so the header and the name count towards the limit as well
    // as the arguments.
    if (message.Data().size() > kMaxRelayMessage) return false;
    SendRelay(message);
    return true;
  }

  // The message carries both flags, so the one the caller left out is sent with its current value
  // from room_.
  void SetProperties(std::optional<bool> visible, std::optional<bool> open) {
    if (phase_ != Phase::InRoom) return;
    if (visible) room_.visible = *visible;
    if (open) room_.open = *open;
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Properties));
    message.U8(room_.visible);
    message.U8(room_.open);
    SendRelay(message);
  }

  void Poll() {
    // Each list is swapped with one kept from the last poll, so a poll with nothing to do allocates nothing; a poll
    // reached from inside a call or handler finds the spare lists taken and simply makes its own.
    std::vector<std::function<void()>> due;
    due.swap(later_);
    later_.swap(spareLater_);
    // A call deferred while this loop runs lands in later_, not in this list, and so waits for the
    // next Poll.
    for (auto& call : due) call();
    due.clear();
    spareLater_.swap(due);
    std::vector<std::pair<std::string, std::string>> events;
    events.swap(spareEvents_);
    inbox_->Take(events);
    // Lobby events come before the relay, so a ticket handled here opens a connection that
    // ServiceRelay starts working on in the same Poll.
    for (auto& event : events) HandleLink(event.first, event.second);
    events.clear();
    spareEvents_.swap(events);
    ServiceRelay();
    StreamOwnViews();
  }

  // ---- reading ----

  std::vector<Player> Players() const {
    std::vector<Player> players;
    if (phase_ != Phase::InRoom) return players;
    for (const auto& [actor, nickname] : players_) players.push_back(MakePlayer(actor));
    return players;
  }
  std::optional<Player> FindPlayer(int32_t actor) const {
    if (phase_ != Phase::InRoom || !players_.count(actor)) return std::nullopt;
    return MakePlayer(actor);
  }
  Player MakePlayer(int32_t actor) const {
    auto found = players_.find(actor);
    // An actor missing from the map still gives a Player with its number and an empty nickname, as
    // can happen for the sender of a remote call.
    return Player{actor, found == players_.end() ? std::string() : found->second, actor == local_actor_,
                  actor == master_};
  }

  std::vector<RoomListener*> listeners_;
  std::function<void(const NetObject&)> spawner_;
  ConnectSettings settings_;
  bool connected_ = false;
  bool in_lobby_ = false;
  Phase phase_ = Phase::None;
  RoomInfo room_;
  int32_t local_actor_ = 0;
  int32_t master_ = 0;
  // Nicknames by actor number; Players returns them in the order of these numbers.
  std::map<int32_t, std::string> players_;
  struct Entry {
    NetObject object;
    ViewCallbacks callbacks;
  };
  std::map<int32_t, Entry> objects_;
  // Belongs to host_ and becomes invalid with it, so CloseRelay clears it before destroying the
  // host.
  ENetPeer* peer_ = nullptr;
  int send_rate_ = 10;

 private:
  /// Events from the network thread, handed to `Poll`.
  class Inbox {
   public:
    // Number and queue change under one lock, so no event of the old connection can slip in
    // between.
    void Expect(uint64_t generation) {
      std::lock_guard lock(mutex_);
      generation_ = generation;
      events_.clear();
    }
    void Push(uint64_t generation, std::pair<std::string, std::string> event) {
      std::lock_guard lock(mutex_);
      if (generation == generation_) events_.push_back(std::move(event));
    }
    /// Hands the events over in `into` (emptied first), which takes the inbox's place for the next ones.
    void Take(std::vector<std::pair<std::string, std::string>>& into) {
      into.clear();
      std::lock_guard lock(mutex_);
      into.swap(events_);
    }

   private:
    std::mutex mutex_;
    uint64_t generation_ = 0;
    std::vector<std::pair<std::string, std::string>> events_;
  };

  template <typename F>
  void Report(F&& call) {
    // The loop runs over a copy because a listener may add or remove listeners. One removed during
    // the report is skipped by the search below; one added hears from the next report on.
    auto listeners = listeners_;
    for (auto* listener : listeners)
      if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) call(*listener);
  }
  void Later(std::function<void()> call) { later_.push_back(std::move(call)); }

  void HandleLink(const std::string& kind, const std::string& text) {
    if (kind == "opened") {
      json proofs = json::array();
      std::string device;
      if (settings_.credentials) {
        device = settings_.credentials->DeviceKey();
        for (const auto& proof : settings_.credentials->Proofs())
          proofs.push_back({{"provider", proof.provider}, {"token", proof.token}});
      }
      json auth = json::object();
      for (const auto& [key, value] : settings_.auth_parameters) auth[key] = value;
      // The hello is the first message on a new link. connected_ stays false until the server
      // answers with "welcome".
      link_->Send(json{
          {"op", "hello"},
          {"service", "rooms"},
          {"app", settings_.app_id},
          {"version", settings_.app_version},
          {"nick", settings_.nickname},
          {"auth", auth},
          {"device", device},
          {"proofs",
           proofs}}.dump());
      return;
    }
    if (kind == "closed") return LinkClosed(text);
    // With exceptions switched off, malformed text yields a discarded value, which is not an
    // object and is ignored by the next line.
    json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    std::string op = wire::TextField(message, "op");
    if (op == "welcome") {
      connected_ = true;
      Report([](RoomListener& l) { l.OnServiceConnected(); });
    } else if (op == "rejected") {
      // Only remembered here. LinkClosed turns it into the reported cause once the link closes.
      rejected_cause_ = static_cast<int>(wire::IntegerField(message, "cause", 8));
      std::string why = wire::TextField(message, "message");
      if (rejected_cause_ == static_cast<int>(DisconnectCause::CustomAuthenticationFailed))
        Report([&](RoomListener& l) { l.OnAuthenticationRejected(why); });
    } else if (op == "lobby_joined") {
      // An answer that arrives after a room was requested no longer applies.
      if (phase_ != Phase::None) return;
      in_lobby_ = true;
      Report([](RoomListener& l) { l.OnLobbyJoined(); });
    } else if (op == "room_list") {
      // The server lists rooms only to a client it counts in the lobby, so a list that crossed this client's room
      // request on the way is still the lobby's last word: a game that opens its own room as soon as it enters the
      // lobby gets the rooms of that moment from it, and searches them later from its room.
      std::vector<RoomInfo> rooms;
      std::set<std::string> named;
      const auto* listed = wire::Field(message, "rooms");
      // A missing or malformed list counts as empty, so a full report without rooms marks the
      // known ones as gone.
      for (const auto& entry : listed && listed->is_array() ? *listed : json::array()) {
        RoomInfo room = ReadRoom(entry);
        named.insert(room.name);
        if (room.removed)
          known_.erase(room.name);
        else
          known_[room.name] = room;
        rooms.push_back(room);
      }
      // If A and B are known and a full list names only B, A is added to the report with removed
      // set and is forgotten. A partial list leaves unnamed rooms alone.
      if (wire::BoolField(message, "full", false)) {
        // Rooms that vanished while this client was elsewhere are reported gone.
        for (auto it = known_.begin(); it != known_.end();) {
          if (named.count(it->first)) {
            ++it;
            continue;
          }
          RoomInfo gone = it->second;
          gone.removed = true;
          rooms.push_back(gone);
          it = known_.erase(it);
        }
      }
      Report([&](RoomListener& l) { l.OnRoomListReported(rooms); });
    } else if (op == "ticket") {
      // A ticket counts only while a request is waiting for it.
      if (phase_ != Phase::AwaitingTicket) return;
      OpenRelay(wire::TextField(message, "relay"), wire::TextField(message, "ticket"));
    } else if (op == "create_failed" || op == "join_failed") {
      if (phase_ != Phase::AwaitingTicket) return;
      // Cleared before the report, so a listener can ask for another room from inside its failure
      // callback.
      phase_ = Phase::None;
      RoomFailed(static_cast<int>(wire::IntegerField(message, "code", 0)), wire::TextField(message, "message"));
    }
  }

  void LinkClosed(const std::string& reason) {
    link_.reset();
    // Saved before the reset, because it separates a lost connection from one that was never
    // established.
    bool was_connected = connected_;
    connected_ = false;
    in_lobby_ = false;
    // Destroyed callbacks therefore run before listeners hear of the disconnection.
    if (phase_ == Phase::InRoom || phase_ == Phase::Entering) DropRoom(false);
    CloseRelay(true);
    phase_ = Phase::None;
    // A recorded rejection wins. Otherwise a link that never got its "welcome" keeps this value,
    // and an established one is judged by the reason text: "read timed out" gives ServerTimeout,
    // other texts ServerLogic.
    DisconnectCause cause = DisconnectCause::ExceptionOnConnect;
    if (rejected_cause_ >= 0)
      cause = static_cast<DisconnectCause>(rejected_cause_);
    else if (was_connected)
      cause = reason.find("timeout") != std::string::npos || reason.find("timed out") != std::string::npos
                  ? DisconnectCause::ServerTimeout
                  : DisconnectCause::ServerLogic;
    // Without this, the first full list of the next connection would report rooms of the old one
    // as gone.
    known_.clear();
    Report([cause](RoomListener& l) { l.OnServiceDisconnected(cause); });
  }

  void RoomFailed(int code, const std::string& why) {
    // Copied because a listener may start a new request during the report and so change creating_
    // before the next listener is called.
    bool creating = creating_;
    Report([&](RoomListener& l) {
      if (creating)
        l.OnRoomCreateFailed(code, why);
      else
        l.OnRoomJoinFailed(code, why);
    });
  }

  // ---- the relay link ----

  void OpenRelay(const std::string& relay, const std::string& ticket) {
    // The last colon separates host and port. Setting the host may look up a name, which holds up
    // Poll until it is resolved.
    size_t colon = relay.rfind(':');
    ENetAddress address{};
    if (colon == std::string::npos || enet_address_set_host(&address, relay.substr(0, colon).c_str()) != 0) {
      phase_ = Phase::None;
      return RoomFailed(32752, "bad relay address");
    }
    unsigned port = 0;
    const char* digits = relay.data() + colon + 1;
    auto [end, error] = std::from_chars(digits, relay.data() + relay.size(), port);
    // The rest must be a port number to its last character: "5055x" stops early, an empty text is
    // an error, and 0 and 70000 are out of range.
    if (error != std::errc() || end != relay.data() + relay.size() || port == 0 || port > 65535) {
      phase_ = Phase::None;
      return RoomFailed(32752, "bad relay address");
    }
    address.port = static_cast<uint16_t>(port);
    // A null address makes a host that accepts no incoming connections; it has room for one peer
    // and no bandwidth limit.
    host_ = enet_host_create(nullptr, 1, kChannels, 0, 0);
    if (!host_) {
      phase_ = Phase::None;
      return RoomFailed(32752, "cannot open a UDP socket");
    }
    // The socket is read only during Poll, so a larger buffer holds the packets that arrive
    // between two polls.
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kClientSocketBuffer);
    host_->maximumPacketSize = kMaxRelayMessage;
    // This only starts the handshake. The ticket is kept until the connect event, when it can be
    // sent.
    peer_ = enet_host_connect(host_, &address, kChannels, 0);
    ticket_ = ticket;
    phase_ = Phase::Entering;
    entering_since_ = Clock::now();
  }

  // Both pointers are cleared, so a repeated call does nothing. With `now` set, messages still
  // queued for the peer are discarded.
  void CloseRelay(bool now) {
    if (peer_) {
      if (now) {
        enet_peer_disconnect_now(peer_, 0);
      } else {
        enet_peer_disconnect_later(peer_, 0);
        enet_host_flush(host_);
      }
      peer_ = nullptr;
    }
    if (host_) {
      enet_host_flush(host_);
      enet_host_destroy(host_);
      host_ = nullptr;
    }
  }

  void SendRelay(const ByteWriter& message, uint8_t channel = kReliableChannel) {
    if (!peer_) return;
    ENetPacket* packet = enet_packet_create(message.Data().data(), message.Data().size(),
                                            channel == kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    // On success ENet takes over the packet; on failure it still belongs to the caller and must be
    // destroyed here.
    if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
  }

  void ServiceRelay() {
    if (!host_) return;
    // Joined ends this wait by moving on to InRoom. Only the room request fails here; the lobby
    // link stays open.
    if (phase_ == Phase::Entering && Clock::now() - entering_since_ > kRelayConnectTime) {
      CloseRelay(true);
      phase_ = Phase::None;
      return RoomFailed(32752, "the room's server did not answer");
    }
    ENetEvent event;
    // A zero timeout keeps Poll from blocking. host_ is tested on each round because a handler may
    // have closed the relay, for example after a Failed message.
    while (host_ && enet_host_service(host_, &event, 0) > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT: {
          // ENet drops unreliable packets at the sender when its throttle falls. Zero acceleration
          // and deceleration with a full starting value keep it open, so poses are not thinned
          // out.
          enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
          event.peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
          // The limit of 0 keeps ENet's default; an unanswered relay is given up after between 3
          // and 8 seconds.
          enet_peer_timeout(event.peer, 0, 3000, 8000);
          ByteWriter enter;
          enter.U8(static_cast<uint8_t>(Relay::Enter));
          enter.Str(ticket_);
          SendRelay(enter);
          break;
        }
        case ENET_EVENT_TYPE_RECEIVE: {
          std::string bytes(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
          // The bytes are copied and the packet freed first, because HandleRelay may destroy the
          // host.
          enet_packet_destroy(event.packet);
          HandleRelay(bytes);
          break;
        }
        // RelayLost has destroyed the host, so this returns instead of going on to the loop or the
        // flush.
        case ENET_EVENT_TYPE_DISCONNECT: RelayLost(); return;
        default: break;
      }
    }
    if (host_) enet_host_flush(host_);
  }

  void RelayLost() {
    // ENet has already ended this connection; clearing the pointer keeps CloseRelay from
    // disconnecting it again.
    peer_ = nullptr;
    bool entering = phase_ == Phase::Entering;
    CloseRelay(true);
    // While still entering, only the room request fails, and the client remains connected to the
    // lobby.
    if (entering) {
      phase_ = Phase::None;
      return RoomFailed(32752, "the room's server went away");
    }
    // The room's server is gone: this is a lost connection, like the lobby's.
    if (link_) link_->Close();
    // LinkClosed prefers this value to the reason text, so listeners are told of a server timeout.
    rejected_cause_ = static_cast<int>(DisconnectCause::ServerTimeout);
    LinkClosed("relay lost");
    inbox_->Expect(++generation_);
  }

  void HandleRelay(const std::string& bytes) {
    ByteReader reader(bytes);
    // An empty message reads as type 0, which matches no case and is ignored.
    auto type = static_cast<Relay>(reader.U8());
    switch (type) {
      // Joined and Failed are handled ahead of the phase test below because they answer an entry
      // that is not complete yet.
      case Relay::Joined: return Joined(reader);
      case Relay::Failed: {
        int code = reader.I32();
        std::string why = reader.Str();
        CloseRelay(true);
        phase_ = Phase::None;
        return RoomFailed(code, why);
      }
      default: break;
    }
    if (phase_ != Phase::InRoom) return;
    switch (type) {
      case Relay::Entered: {
        int32_t actor = reader.I32();
        std::string nickname = reader.Str();
        // One test after both reads is enough, since a failed reader stays failed.
        if (reader.Failed()) return;
        players_[actor] = nickname;
        room_.player_count = static_cast<int>(players_.size());
        Player player = MakePlayer(actor);
        return Report([&](RoomListener& l) { l.OnPlayerEntered(player); });
      }
      case Relay::Left: {
        int32_t actor = reader.I32();
        if (reader.Failed() || !players_.count(actor)) return;
        // Built before the erase, while the nickname can still be looked up.
        Player player = MakePlayer(actor);
        players_.erase(actor);
        room_.player_count = static_cast<int>(players_.size());
        return Report([&](RoomListener& l) { l.OnPlayerLeft(player); });
      }
      case Relay::Master: {
        master_ = reader.I32();
        Player master = MakePlayer(master_);
        return Report([&](RoomListener& l) { l.OnMasterClientSwitched(master); });
      }
      case Relay::Instantiate: {
        NetObject object;
        object.view_id = reader.I32();
        // For a new object the relay sends one actor for both roles. Joined reads them separately,
        // as ownership may have moved since.
        object.owner = object.creator = reader.I32();
        object.template_name = reader.Str();
        if (!ReadTail(reader, &object)) return;
        return Spawn(std::move(object));
      }
      case Relay::Destroy: return RemoveObject(reader.I32());
      case Relay::Rpc: {
        RpcCall call;
        call.view_id = reader.I32();
        int32_t sender = reader.I32();
        call.name = reader.Str();
        // This also covers the reads above: Values gives false if any of them failed.
        if (!reader.Values(&call.args)) return;
        call.sender = MakePlayer(sender);
        auto found = objects_.find(call.view_id);
        if (found != objects_.end() && found->second.callbacks.rpc) found->second.callbacks.rpc(call);
        return;
      }
      case Relay::Ownership: {
        int32_t view = reader.I32(), owner = reader.I32(), previous = reader.I32();
        auto found = objects_.find(view);
        if (reader.Failed() || found == objects_.end()) return;
        // Updated before the callback, so IsMine already gives the new answer inside it.
        found->second.object.owner = owner;
        // Copied, so the callback can destroy its own view without destroying the function that is
        // running.
        auto callback = found->second.callbacks.ownership_transferred;
        if (callback) callback(PlayerRef{previous});
        return;
      }
      case Relay::Properties: {
        // The relay's word replaces whatever SetProperties stored locally. Listeners are not told.
        room_.visible = reader.U8() != 0;
        room_.open = reader.U8() != 0;
        return;
      }
      case Relay::Pose: {
        int32_t view = reader.I32();
        NetValues values;
        if (!reader.Values(&values)) return;
        auto found = objects_.find(view);
        // Poses for views that are unknown or have no reader are dropped; nothing is kept for
        // later.
        if (found == objects_.end() || !found->second.callbacks.read_stream) return;
        StreamReader stream(values);
        found->second.callbacks.read_stream(stream);
        return;
      }
      default: return;
    }
  }

  void Joined(ByteReader& reader) {
    if (phase_ != Phase::Entering) return;
    local_actor_ = reader.I32();
    master_ = reader.I32();
    room_ = RoomInfo{};
    room_.name = reader.Str();
    room_.max_players = reader.I32();
    room_.visible = reader.U8() != 0;
    room_.open = reader.U8() != 0;
    players_.clear();
    uint32_t count = reader.U32();
    // The loop also stops at the first failed read, so a wrong count in a short message cannot
    // keep it running.
    for (uint32_t i = 0; i < count && !reader.Failed(); ++i) {
      int32_t actor = reader.I32();
      players_[actor] = reader.Str();
    }
    room_.player_count = static_cast<int>(players_.size());
    // Collected first and spawned at the end, so listeners learn of the room before its objects
    // appear.
    std::vector<NetObject> replayed;
    uint32_t objects = reader.U32();
    for (uint32_t i = 0; i < objects && !reader.Failed(); ++i) {
      NetObject object;
      object.view_id = reader.I32();
      object.owner = reader.I32();
      object.creator = reader.I32();
      object.template_name = reader.Str();
      // The tail has its own length because ReadTail reads to the end of its reader. A tail that
      // cannot be read costs just that object, as the outer reader already stands at the next one.
      std::string tail = reader.Str();
      ByteReader tail_reader(tail);
      if (ReadTail(tail_reader, &object)) replayed.push_back(std::move(object));
    }
    // The phase is still Entering here, so a broken message ends in the timeout of ServiceRelay
    // and is reported as a failed request.
    if (reader.Failed()) return;
    // The phase, the object map and the view counter are set before the reports, so a listener can
    // instantiate objects from OnRoomJoined.
    phase_ = Phase::InRoom;
    objects_.clear();
    next_view_ = 0;
    last_stream_ = Clock::now();
    // Whoever created the room hears both callbacks, creation first.
    if (creating_) Report([](RoomListener& l) { l.OnRoomCreated(); });
    Report([](RoomListener& l) { l.OnRoomJoined(); });
    for (auto& object : replayed) Spawn(std::move(object));
  }

  void Spawn(NetObject object) {
    int32_t view = object.view_id;
    // A view id that is already present keeps its object and callbacks.
    if (objects_.count(view)) return;
    // Stored before the spawner runs, so the spawner can look the view up and Bind its callbacks.
    objects_[view] = Entry{object, {}};
    if (spawner_) spawner_(objects_[view].object);
  }

  void RemoveObject(int32_t view) {
    auto found = objects_.find(view);
    if (found == objects_.end()) return;
    // Taken out before the erase, so the callback runs when the view is already gone and a Destroy
    // from inside it finds nothing to repeat.
    auto destroyed = std::move(found->second.callbacks.destroyed);
    objects_.erase(found);
    if (destroyed) destroyed();
  }

  /// Leaves the room locally: "in room" reads false before the objects are destroyed.
  void DropRoom(bool /*asked*/) {
    phase_ = Phase::None;
    // The callbacks run over a local map for the same reason: to them objects_ is already empty.
    // The clear that follows makes this certain, as a moved-from map has no promised content.
    auto objects = std::move(objects_);
    objects_.clear();
    for (auto& [view, entry] : objects)
      if (entry.callbacks.destroyed) entry.callbacks.destroyed();
    players_.clear();
    local_actor_ = 0;
    master_ = 0;
  }

  void StreamOwnViews() {
    if (phase_ != Phase::InRoom || send_rate_ <= 0) return;
    auto now = Clock::now();
    // At the default rate of 10 this is 100000 microseconds, or a tenth of a second.
    auto period = std::chrono::microseconds(1000000 / send_rate_);
    if (now - last_stream_ < period) return;
    // Advancing by whole periods keeps the average rate. With a period of 100 ms and a last mark
    // of 0, a poll at 130 sets the mark to 100, so the next round is due at 200.
    last_stream_ += period;
    // After a stall the missed rounds are skipped: a poll at 450 with the mark moved to 100 sets
    // it to 450 instead of sending a burst.
    if (now - last_stream_ > period) last_stream_ = now;
    // The ids are gathered first because a write callback may add or remove objects, which would
    // upset a loop over the map. Each one is looked up again before use.
    std::vector<int32_t> views;
    for (const auto& [view, entry] : objects_)
      if (entry.object.owner == local_actor_ && entry.callbacks.write_stream) views.push_back(view);
    for (int32_t view : views) {
      auto found = objects_.find(view);
      if (found == objects_.end()) continue;
      StreamWriter writer;
      found->second.callbacks.write_stream(writer);
      ByteWriter message;
      message.U8(static_cast<uint8_t>(Relay::Pose));
      message.I32(view);
      message.Values(writer.Values());
      // Sent unreliably: a lost pose is not repeated, and a later round brings a newer one.
      SendRelay(message, kPoseChannel);
    }
  }

  // The order must match ReadTail, with the data last because its list has no count.
  static void WriteTail(ByteWriter& message, const NetObject& object) {
    message.Value(object.position);
    message.Value(object.rotation);
    message.I32(object.group);
    message.Values(object.data);
  }
  static bool ReadTail(ByteReader& reader, NetObject* object) {
    NetValue position, rotation;
    if (!reader.Value(&position) || !reader.Value(&rotation)) return false;
    // A value of another type is not an error here: the field keeps what the object already had.
    if (auto* p = std::get_if<glm::vec3>(&position)) object->position = *p;
    if (auto* q = std::get_if<glm::quat>(&rotation)) object->rotation = *q;
    object->group = reader.I32();
    return reader.Values(&object->data);
  }

  std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
  std::shared_ptr<wire::WsLink> link_;
  uint64_t generation_ = 0;
  // -1 means that no cause is recorded. Connect resets it, so an old rejection does not colour a
  // new connection.
  int rejected_cause_ = -1;
  bool creating_ = false;
  std::string ticket_;
  ENetHost* host_ = nullptr;
  Clock::time_point entering_since_;
  Clock::time_point last_stream_;
  int32_t next_view_ = 0;
  // The rooms last reported to listeners, by name; a full list is compared with it to find those
  // that vanished.
  std::map<std::string, RoomInfo> known_;
  std::vector<std::function<void()>> later_, spareLater_;
  std::vector<std::pair<std::string, std::string>> spareEvents_;
};

RoomClient::RoomClient() : core_(std::make_unique<RoomCore>()) {}
RoomClient::~RoomClient() = default;

void RoomClient::AddListener(RoomListener* listener) {
  // Adding a listener twice keeps one entry, so it is called once per report.
  if (std::find(core_->listeners_.begin(), core_->listeners_.end(), listener) == core_->listeners_.end())
    core_->listeners_.push_back(listener);
}
void RoomClient::RemoveListener(RoomListener* listener) { std::erase(core_->listeners_, listener); }
bool RoomClient::Connect(const ConnectSettings& settings) { return core_->Connect(settings); }
void RoomClient::Disconnect() { core_->Disconnect(); }
bool RoomClient::IsConnected() const { return core_->connected_; }
bool RoomClient::InLobby() const { return core_->in_lobby_ && core_->phase_ == Phase::None; }
bool RoomClient::InRoom() const { return core_->phase_ == Phase::InRoom; }
bool RoomClient::JoinLobby() { return core_->JoinLobby(); }
bool RoomClient::CreateRoom(const std::string& name, const RoomOptions& options) {
  return core_->RequestRoom(name, &options);
}
bool RoomClient::JoinRoom(const std::string& name) { return core_->RequestRoom(name, nullptr); }
bool RoomClient::LeaveRoom() { return core_->LeaveRoom(); }
std::optional<RoomInfo> RoomClient::CurrentRoom() const {
  if (!InRoom()) return std::nullopt;
  return core_->room_;
}
void RoomClient::SetRoomVisible(bool visible) { core_->SetProperties(visible, std::nullopt); }
void RoomClient::SetRoomOpen(bool open) { core_->SetProperties(std::nullopt, open); }
std::vector<Player> RoomClient::Players() const { return core_->Players(); }
// Outside a room the actor number is of no use, and FindPlayer gives nothing.
std::optional<Player> RoomClient::LocalPlayer() const { return core_->FindPlayer(core_->local_actor_); }
std::optional<Player> RoomClient::MasterClient() const { return core_->FindPlayer(core_->master_); }
std::optional<Player> RoomClient::FindPlayer(PlayerRef ref) const { return core_->FindPlayer(ref.actor); }
bool RoomClient::IsMasterClient() const { return InRoom() && core_->master_ == core_->local_actor_; }
int RoomClient::PlayerCount() const { return InRoom() ? static_cast<int>(core_->players_.size()) : 0; }
int RoomClient::PingMs() const { return InRoom() && core_->peer_ ? static_cast<int>(core_->peer_->roundTripTime) : 0; }
std::string RoomClient::Nickname() const { return core_->settings_.nickname; }
int32_t RoomClient::Instantiate(const std::string& template_name, glm::vec3 position, glm::quat rotation, int32_t group,
                                NetValues data) {
  return core_->Instantiate(template_name, position, rotation, group, std::move(data));
}
void RoomClient::Bind(int32_t view_id, ViewCallbacks callbacks) { core_->Bind(view_id, std::move(callbacks)); }
void RoomClient::SetObjectSpawner(std::function<void(const NetObject&)> spawner) {
  core_->spawner_ = std::move(spawner);
}
void RoomClient::Destroy(int32_t view_id) { core_->Destroy(view_id); }
const NetObject* RoomClient::Object(int32_t view_id) const {
  auto found = core_->objects_.find(view_id);
  // The pointer leads into the map, so it holds until that object is removed or the room is left;
  // adding other objects does not move it.
  return found == core_->objects_.end() ? nullptr : &found->second.object;
}
size_t RoomClient::ViewCount() const { return core_->objects_.size(); }
bool RoomClient::IsMine(int32_t view_id) const {
  const NetObject* object = Object(view_id);
  return object && object->owner == core_->local_actor_;
}
void RoomClient::RequestOwnership(int32_t view_id) { core_->RequestOwnership(view_id); }
bool RoomClient::Rpc(int32_t view_id, const std::string& name, RpcTarget target, NetValues args,
                     PlayerRef target_player) {
  return core_->Rpc(view_id, name, target, args, target_player);
}
// 0 becomes 1 and 100 becomes 60, so the period stays between 16666 microseconds and one second
// and its division never meets a zero.
void RoomClient::SetSendRate(int per_second) { core_->send_rate_ = std::clamp(per_second, 1, 60); }
void RoomClient::Poll() { core_->Poll(); }

}  // namespace services::rooms

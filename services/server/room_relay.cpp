/*
 * Runs the game rooms over ENet on a single thread. A client presents a ticket, which is redeemed
 * through the store, and then exchanges poses, objects, remote calls and ownership changes with
 * its room through the relay. While the thread runs, rooms and peers belong to it alone: other
 * threads, and the store's callbacks, hand it work through an inbox that the loop drains between
 * network events. Changes to a room's player count or flags are posted back to the store. Stop
 * joins the thread before it touches the network host or the rooms.
 */
#include "services/server/room_relay.hpp"

#include <enet/enet.h>
#include <pthread.h>
#include <time.h>

#include <chrono>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include "services/rooms/relay_protocol.hpp"
#include "services/rooms/room_client.hpp"

namespace services::server {

using rooms::ByteReader;
using rooms::ByteWriter;
using rooms::Relay;

// Wall-clock milliseconds since the Unix epoch, comparable with expiry times that come from
// outside the relay. The value jumps when the system time is changed.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {

// Requested for each direction, 4194304 bytes apiece; the operating system may grant less.
constexpr int kSocketBuffer = 4 * 1024 * 1024;
constexpr char kPlayerCarrier[] = "syncCube";
/// A peer that sends more than this many messages in one second is disconnected.
constexpr int kMaxMessagesPerSecond = 1000;
// Reaches the client as the data value of its disconnect event, which tells a kick apart from a
// shutdown, where Stop sends 0.
constexpr uint32_t kDisconnectKicked = 1;

// The owner may move, destroy and broadcast for the object, and can change; the creator is fixed
// when the object is made and is only reported to newcomers.
struct Object {
  int32_t view = 0;
  int32_t owner = 0;
  int32_t creator = 0;
  std::string template_name;
  // The bytes that followed the template name in the Instantiate message, kept uninterpreted so
  // that Admit can replay them to later arrivals.
  std::string tail;
};

struct Peer;

// An entry without players is only a reservation, because LeaveRoom erases a room together with
// its last player. Sweep and Admit both rely on this.
struct Room {
  std::string name;
  int max_players = 20;
  bool visible = true;
  bool open = true;
  int32_t next_actor = 1;
  // Zero means no master yet; actor numbers start at 1, so zero never names a player.
  int32_t master = 0;
  std::map<int32_t, Peer*> players;
  std::map<int32_t, Object> objects;
  int64_t reserved_until = 0;
};

// One record per connection, created on the connect event and reached through the ENet peer's data
// pointer. Rooms hold plain pointers to it, so while the relay runs it must leave its room before
// it is deleted.
struct Peer {
  ENetPeer* peer = nullptr;
  Room* room = nullptr;
  int32_t actor = 0;
  std::string nickname;
  // Set while a ticket is with the store, so that a second Enter is ignored until the first is
  // answered.
  bool entering = false;
  int64_t second = 0;
  int messages = 0;
};

}  // namespace

class RelayState {
 public:
  RelayState(StoreThread& store, RelayOptions options, std::function<void(const std::string&)> log)
      : store_(store), options_(std::move(options)), log_(std::move(log)) {}

  bool Start(std::string* error) {
    static std::once_flag once;
    // ENet's setup is per process, while several relays may be started in one process.
    std::call_once(once, [] { enet_initialize(); });
    ENetAddress address{};
    // Takes an address in digits and does no name lookup, so a host name fails here.
    if (enet_address_set_host_ip(&address, options_.host.c_str()) != 0) {
      *error = "the room relay needs an IPv4 address, not " + options_.host;
      return false;
    }
    address.port = options_.port;
    host_ = enet_host_create(&address, options_.max_peers, rooms::kChannels, 0, 0);
    if (!host_) {
      *error = "cannot open UDP port " + std::to_string(options_.port) + " for the room relay";
      return false;
    }
    host_->maximumPacketSize = rooms::kMaxRelayMessage;
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, kSocketBuffer);
    enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, kSocketBuffer);
    // Taken from the opened host, not from the options, so that Port() gives the bound port when
    // port 0 was asked for.
    port_ = host_->address.port;
    thread_ = std::thread([this] {
      pthread_setname_np(pthread_self(), "relay");
      Loop();
    });
    return true;
  }

  void Stop() {
    // Only the first call does the work. The flag also ends Loop and is never reset, so a stopped
    // relay cannot be started again.
    if (stopping_.exchange(true)) return;
    // An ENet host may be used by one thread at a time, so the loop has to end before the peers
    // are touched below.
    if (thread_.joinable()) thread_.join();
    if (host_) {
      for (size_t i = 0; i < host_->peerCount; ++i) {
        // A peer dropped here raises no disconnect event: its record goes with it.
        delete static_cast<Peer*>(host_->peers[i].data);
        host_->peers[i].data = nullptr;
        enet_peer_disconnect_now(&host_->peers[i], 0);
      }
      enet_host_destroy(host_);
      host_ = nullptr;
    }
    // The store must still accept work at this point, or the rooms would stay in the shared list.
    for (auto& [name, room] : rooms_) {
      std::string room_name = name;
      store_.Post({[room_name](Store& store) { store.DeleteRoom(room_name); }, nullptr});
    }
  }

  uint16_t Port() const { return port_; }
  size_t PeerCount() const { return peer_count_; }
  double CpuSeconds() const { return cpu_seconds_; }

  // Callable from another thread, as the map is only touched inside the posted job. Of two
  // reservations the later expiry wins: 5000 followed by 3000 stays 5000.
  void Reserve(const std::string& name, int64_t expires_ms) {
    Post([this, name, expires_ms] {
      auto& room = rooms_[name];
      if (room.name.empty()) room.name = name;
      room.reserved_until = std::max(room.reserved_until, expires_ms);
    });
  }

 private:
  void Post(std::function<void()> work) {
    std::lock_guard lock(inbox_mutex_);
    inbox_.push_back(std::move(work));
  }

  void Loop() {
    clockid_t clock;
    pthread_getcpuclockid(pthread_self(), &clock);
    int64_t last_sweep = 0;
    while (!stopping_) {
      ENetEvent event;
      // Waits at most 1 ms for traffic, which also bounds how long an idle relay leaves posted
      // work lying.
      int got = enet_host_service(host_, &event, 1);
      while (got > 0) {
        Handle(event);
        // Takes further events already queued, without going back to the socket.
        got = enet_host_check_events(host_, &event);
      }
      std::deque<std::function<void()>> work;
      {
        std::lock_guard lock(inbox_mutex_);
        // Swapping the queue out lets the jobs run without the lock, so a job may itself call Post
        // without deadlock.
        work.swap(inbox_);
      }
      for (auto& job : work) job();
      int64_t now = NowMs();
      if (now - last_sweep > 500) {
        last_sweep = now;
        Sweep(now);
      }
      timespec used{};
      clock_gettime(clock, &used);
      // Seconds plus nanoseconds: 2 s and 500000000 ns give 2.5. The clock counts this thread's
      // CPU time only.
      cpu_seconds_ = used.tv_sec + used.tv_nsec * 1e-9;
    }
  }

  void Handle(ENetEvent& event) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        auto* peer = new Peer{event.peer};
        event.peer->data = peer;
        // Keep every pose: no throttling of unreliable packets.
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, 0, 0);
        // With acceleration and deceleration at zero the throttle stays at the value set here,
        // which is full scale.
        event.peer->packetThrottle = ENET_PEER_PACKET_THROTTLE_SCALE;
        // Zero keeps ENet's default retry limit; a peer that stops acknowledging is dropped after
        // between 3 and 8 seconds.
        enet_peer_timeout(event.peer, 0, 3000, 8000);
        ++peer_count_;
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        auto* peer = static_cast<Peer*>(event.peer->data);
        if (peer) Receive(*peer, event.packet);
        // A received packet belongs to the receiver, so handlers must copy what they keep, as
        // Instantiate does with the tail.
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto* peer = static_cast<Peer*>(event.peer->data);
        if (peer) {
          // Has to come before the delete, since the room's player map still points at this
          // record.
          LeaveRoom(*peer);
          delete peer;
          event.peer->data = nullptr;
          --peer_count_;
        }
        break;
      }
      default: break;
    }
  }

  static void Send(Peer& peer, const ByteWriter& message, uint8_t channel = rooms::kReliableChannel) {
    ENetPacket* packet = enet_packet_create(message.Data().data(), message.Data().size(),
                                            channel == rooms::kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
    // ENet takes over the packet only when the send succeeds; otherwise it is still ours to free.
    if (enet_peer_send(peer.peer, channel, packet) != 0) enet_packet_destroy(packet);
  }

  /// Sends one packet to every player of the room but `except`; the packet is shared, not copied.
  static void Broadcast(Room& room, ENetPacket* packet, uint8_t channel, int32_t except) {
    for (auto& [actor, player] : room.players)
      if (actor != except) enet_peer_send(player->peer, channel, packet);
    // Each successful send adds a reference. If nobody took the packet, as when the sender is
    // alone in the room, ENet will not free it.
    if (packet->referenceCount == 0) enet_packet_destroy(packet);
  }
  // The default of 0 excludes nobody, because no actor has that number.
  static void Broadcast(Room& room, const ByteWriter& message, int32_t except = 0) {
    Broadcast(room, enet_packet_create(message.Data().data(), message.Data().size(), ENET_PACKET_FLAG_RELIABLE),
              rooms::kReliableChannel, except);
  }

  // Queued messages still go out first. The record lives on until the disconnect event, so the
  // caller's reference stays valid.
  void Kick(Peer& peer) { enet_peer_disconnect_later(peer.peer, kDisconnectKicked); }

  void Receive(Peer& peer, ENetPacket* packet) {
    int64_t second = NowMs() / 1000;
    // The count restarts whenever the clock second changes. The 1001st message within one second
    // leads to the kick, and unreadable messages count too.
    if (second != peer.second) peer.second = second, peer.messages = 0;
    if (++peer.messages > kMaxMessagesPerSecond) return Kick(peer);
    std::string_view bytes(reinterpret_cast<const char*>(packet->data), packet->dataLength);
    ByteReader reader(bytes);
    auto type = static_cast<Relay>(reader.U8());
    if (reader.Failed()) return;
    // Outside a room only Enter is heard, and everything below may assume that the peer has one.
    if (!peer.room) {
      if (type != Relay::Enter || peer.entering) return;
      std::string ticket = reader.Str();
      if (reader.Failed()) return;
      return Enter(peer, ticket);
    }
    Room& room = *peer.room;
    switch (type) {
      case Relay::Pose: {
        int32_t view = reader.I32();
        auto found = room.objects.find(view);
        if (reader.Failed() || found == room.objects.end() || found->second.owner != peer.actor) return;
        // Forward the very packet the owner sent.
        ENetPacket* copy = enet_packet_create(packet->data, packet->dataLength, 0);
        Broadcast(room, copy, rooms::kPoseChannel, peer.actor);
        return;
      }
      case Relay::Instantiate: return Instantiate(peer, room, reader);
      case Relay::Destroy: {
        int32_t view = reader.I32();
        auto found = room.objects.find(view);
        if (reader.Failed() || found == room.objects.end() || found->second.owner != peer.actor) return;
        room.objects.erase(found);
        ByteWriter message;
        message.U8(static_cast<uint8_t>(Relay::Destroy));
        message.I32(view);
        return Broadcast(room, message, peer.actor);
      }
      case Relay::Rpc: return Rpc(peer, room, reader);
      case Relay::Ownership: {
        int32_t view = reader.I32();
        auto found = room.objects.find(view);
        // Any player may claim an object for itself, except a player carrier. If actor 3 claims an
        // object of actor 1, everyone, the claimant included, receives the view, 3 and 1.
        if (reader.Failed() || found == room.objects.end() || found->second.template_name == kPlayerCarrier) return;
        int32_t previous = found->second.owner;
        found->second.owner = peer.actor;
        ByteWriter message;
        message.U8(static_cast<uint8_t>(Relay::Ownership));
        message.I32(view);
        message.I32(peer.actor);
        message.I32(previous);
        return Broadcast(room, message);
      }
      case Relay::Properties: {
        bool visible = reader.U8() != 0, open = reader.U8() != 0;
        // Both flags are read before either is stored, so a truncated message changes nothing.
        if (reader.Failed()) return;
        room.visible = visible;
        room.open = open;
        ByteWriter message;
        message.U8(static_cast<uint8_t>(Relay::Properties));
        message.U8(visible);
        message.U8(open);
        Broadcast(room, message, peer.actor);
        return Publish(room);
      }
      case Relay::Leave: return LeaveRoom(peer);
      default: return;
    }
  }

  void Instantiate(Peer& peer, Room& room, ByteReader& reader) {
    Object object;
    object.view = reader.I32();
    object.template_name = reader.Str();
    object.tail = std::string(reader.Rest());
    // A view number encodes its actor by division. Were kViewsPerActor 1000, actor 3 could use
    // 3000 to 3999. Numbers in use are refused, and so is a new object once the room holds 20000.
    if (reader.Failed() || object.view / rooms::kViewsPerActor != peer.actor || object.view <= 0 ||
        room.objects.count(object.view) || room.objects.size() >= 20000)
      return;
    object.owner = object.creator = peer.actor;
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Instantiate));
    message.I32(object.view);
    message.I32(object.owner);
    message.Str(object.template_name);
    message.Bytes(object.tail);
    // The message has to be complete by now, as the move empties the strings it was built from.
    room.objects[object.view] = std::move(object);
    Broadcast(room, message, peer.actor);
  }

  // Puts the caller's actor number in front of the arguments, so receivers learn the sender from
  // the relay. Others and All need ownership of the object; Owner, Master and One do not. If actor
  // 2 calls on actor 1's object, All is dropped while Owner reaches actor 1. A target who has
  // left, or an unknown target value, sends nothing.
  void Rpc(Peer& peer, Room& room, ByteReader& reader) {
    int32_t view = reader.I32();
    auto target = static_cast<rooms::RpcTarget>(reader.U8());
    int32_t target_actor = reader.I32();
    if (reader.Failed()) return;
    auto found = room.objects.find(view);
    if (found == room.objects.end()) return;
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Rpc));
    message.I32(view);
    message.I32(peer.actor);
    message.Bytes(reader.Rest());
    auto to = [&](int32_t actor) {
      auto player = room.players.find(actor);
      if (player != room.players.end()) Send(*player->second, message);
    };
    switch (target) {
      case rooms::RpcTarget::Others:
        if (found->second.owner == peer.actor) Broadcast(room, message, peer.actor);
        return;
      case rooms::RpcTarget::All:
        if (found->second.owner == peer.actor) Broadcast(room, message);
        return;
      case rooms::RpcTarget::Owner: return to(found->second.owner);
      case rooms::RpcTarget::Master: return to(room.master);
      case rooms::RpcTarget::One: return to(target_actor);
    }
  }

  // Redeems the ticket by its SHA-256 hash in a store job, then returns to the relay thread
  // through Post, since peers and rooms may only be touched there. The shared `taken` carries the
  // row from the store job to the completion.
  void Enter(Peer& peer, const std::string& ticket) {
    peer.entering = true;
    auto taken = std::make_shared<std::optional<TicketRow>>();
    std::string hash = Sha256Hex(ticket);
    // The ENet peer is captured instead of the record, because a disconnect during the wait
    // deletes the record and clears the data pointer, which the completion checks.
    ENetPeer* enet_peer = peer.peer;
    store_.Post({[taken, hash](Store& store) { *taken = store.TakeTicket(hash, NowMs()); },
                 [this, taken, enet_peer](const std::string& error) {
                   Post([this, taken, enet_peer, error] {
                     auto* peer = static_cast<Peer*>(enet_peer->data);
                     if (!peer || !peer->entering) return;
                     peer->entering = false;
                     if (!error.empty() || !*taken) return Refuse(*peer, 32767, "the ticket is not valid");
                     Admit(*peer, **taken);
                   });
                 }});
  }

  // Leaves the connection open and outside any room, so the client may try another ticket.
  void Refuse(Peer& peer, int code, const std::string& why) {
    ByteWriter message;
    message.U8(static_cast<uint8_t>(Relay::Failed));
    message.I32(code);
    message.Str(why);
    Send(peer, message);
  }

  // A creator may take over a reservation but not an occupied room, whereas a joiner needs a room
  // that already has a player. Past these checks the peer is in the room, and the order is fixed:
  // record it, send it the snapshot, tell the others, update the list.
  void Admit(Peer& peer, const TicketRow& ticket) {
    auto found = rooms_.find(ticket.room);
    if (ticket.create) {
      if (found != rooms_.end() && !found->second.players.empty()) return Refuse(peer, 32766, "the room exists");
      Room& room = rooms_[ticket.room];
      room.name = ticket.room;
      room.max_players = ticket.max_players;
      room.visible = ticket.visible;
      room.open = ticket.open;
      room.reserved_until = 0;
      found = rooms_.find(ticket.room);
    } else {
      if (found == rooms_.end() || found->second.players.empty()) return Refuse(peer, 32758, "the room does not exist");
      if (!found->second.open) return Refuse(peer, 32764, "the room is closed");
      if (static_cast<int>(found->second.players.size()) >= found->second.max_players)
        return Refuse(peer, 32765, "the room is full");
      // A nickname names one character: a second client under it could speak for the first.
      for (const auto& [actor, inside] : found->second.players)
        if (inside && inside->nickname == ticket.nickname) return Refuse(peer, 32766, "the nickname is in the room");
    }
    Room& room = found->second;
    peer.room = &room;
    // Numbers are not reused during a room's life: after 1 and 2 enter and 2 leaves, the next is
    // 3. Objects that 2 gave away keep view numbers from its range, so reuse could cause clashes.
    peer.actor = room.next_actor++;
    peer.nickname = ticket.nickname;
    room.players[peer.actor] = &peer;
    if (room.master == 0) room.master = peer.actor;

    // Everything a newcomer needs arrives in one message: players, master and live objects.
    ByteWriter joined;
    joined.U8(static_cast<uint8_t>(Relay::Joined));
    joined.I32(peer.actor);
    joined.I32(room.master);
    joined.Str(room.name);
    joined.I32(room.max_players);
    joined.U8(room.visible);
    joined.U8(room.open);
    // Each list is preceded by its length. The newcomer was added above, so it finds itself among
    // the players.
    joined.U32(static_cast<uint32_t>(room.players.size()));
    for (auto& [actor, player] : room.players) {
      joined.I32(actor);
      joined.Str(player->nickname);
    }
    joined.U32(static_cast<uint32_t>(room.objects.size()));
    for (auto& [view, object] : room.objects) {
      joined.I32(object.view);
      joined.I32(object.owner);
      joined.I32(object.creator);
      joined.Str(object.template_name);
      joined.Str(object.tail);
    }
    Send(peer, joined);

    ByteWriter entered;
    entered.U8(static_cast<uint8_t>(Relay::Entered));
    entered.I32(peer.actor);
    entered.Str(peer.nickname);
    Broadcast(room, entered, peer.actor);
    Publish(room);
  }

  // Serves both the Leave message and a disconnect; the first line makes a second call harmless.
  // The others hear of destroyed objects first, then of the departure, then of a new master.
  void LeaveRoom(Peer& peer) {
    if (!peer.room) return;
    Room& room = *peer.room;
    peer.room = nullptr;
    // Done before the broadcasts, so the leaver receives none of them.
    room.players.erase(peer.actor);
    // What the leaver owns now goes with it; what it created but gave away stays.
    for (auto it = room.objects.begin(); it != room.objects.end();) {
      if (it->second.owner != peer.actor) {
        ++it;
        continue;
      }
      ByteWriter destroyed;
      destroyed.U8(static_cast<uint8_t>(Relay::Destroy));
      destroyed.I32(it->first);
      Broadcast(room, destroyed);
      it = room.objects.erase(it);
    }
    ByteWriter left;
    left.U8(static_cast<uint8_t>(Relay::Left));
    left.I32(peer.actor);
    Broadcast(room, left);
    if (room.master == peer.actor) {
      // The map is ordered, so the lowest remaining number takes over: if 1 leaves 2 and 5 behind,
      // 2 is master.
      room.master = room.players.empty() ? 0 : room.players.begin()->first;
      if (room.master != 0) {
        ByteWriter master;
        master.U8(static_cast<uint8_t>(Relay::Master));
        master.I32(room.master);
        Broadcast(room, master);
      }
    }
    if (room.players.empty()) {
      // Erasing the room destroys its name and invalidates the reference, hence the copy and the
      // return.
      std::string name = room.name;
      rooms_.erase(name);
      store_.Post({[name](Store& store) { store.DeleteRoom(name); }, nullptr});
      return;
    }
    Publish(room);
  }

  // Sends a snapshot by value, because the room may change or vanish before the store job runs.
  void Publish(const Room& room) {
    RoomRow row{room.name,       options_.server_id, "", room.open, room.visible, static_cast<int>(room.players.size()),
                room.max_players};
    store_.Post({[row](Store& store) {
                   auto held = store.FindRoom(row.name);
                   // The row may be gone or held by another server by now, and then it is left
                   // alone.
                   if (!held || held->server_id != row.server_id) return;
                   RoomRow updated = row;
                   // The row built here has an empty relay field, so the stored one is carried
                   // over to survive the update.
                   updated.relay = held->relay;
                   store.UpdateRoom(updated);
                 },
                 nullptr});
  }

  void Sweep(int64_t now) {
    for (auto it = rooms_.begin(); it != rooms_.end();) {
      Room& room = it->second;
      // Occupied rooms stay whatever their expiry. A reservation until 1000 goes at the first
      // sweep after 1000, and sweeps are about half a second apart.
      if (room.players.empty() && room.reserved_until < now) {
        std::string name = room.name;
        store_.Post({[name](Store& store) { store.DeleteRoom(name); }, nullptr});
        it = rooms_.erase(it);
      } else {
        ++it;
      }
    }
  }

  StoreThread& store_;
  RelayOptions options_;
  std::function<void(const std::string&)> log_;
  ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<size_t> peer_count_{0};
  std::atomic<double> cpu_seconds_{0};
  std::mutex inbox_mutex_;
  std::deque<std::function<void()>> inbox_;
  // Map nodes do not move when others are added or removed, which keeps each peer's `room` pointer
  // valid.
  std::map<std::string, Room> rooms_;
};

RoomRelay::RoomRelay(StoreThread& store, RelayOptions options, std::function<void(const std::string&)> log)
    : state_(std::make_unique<RelayState>(store, std::move(options), std::move(log))) {}
// Defined here because destroying the state needs the complete RelayState type.
RoomRelay::~RoomRelay() { Stop(); }
bool RoomRelay::Start(std::string* error) { return state_->Start(error); }
void RoomRelay::Stop() { state_->Stop(); }
uint16_t RoomRelay::Port() const { return state_->Port(); }
void RoomRelay::Reserve(const std::string& name, int64_t expires_ms) { state_->Reserve(name, expires_ms); }
size_t RoomRelay::Peers() const { return state_->PeerCount(); }
double RoomRelay::CpuSeconds() const { return state_->CpuSeconds(); }

}  // namespace services::server

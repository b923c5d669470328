// The room relay's packets as players send them over ENet: two players in one room on a relay of the fuzzer's own
// on loopback, and each input one packet from one of them, on the reliable or the pose channel. After each, a
// probe (taking over an object and hearing it back) proves that the relay is alive and has handled the packet; a
// relay that stops answering is a finding. A packet that leaves the room or ends the link starts a new room.
#include <enet/enet.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

#include "fuzz/server_setup.hpp"
#include "services/rooms/relay_protocol.hpp"
#include "services/server/room_relay.hpp"

namespace {
using namespace services::server;
using services::rooms::ByteReader;
using services::rooms::ByteWriter;
using services::rooms::Relay;

/// Loopback answers within a few milliseconds; a probe unanswered this long means the player is out of the room.
constexpr auto kProbeTime = std::chrono::milliseconds(60);
/// A fresh room that takes this long to answer means the relay is stuck.
constexpr auto kStuckTime = std::chrono::seconds(5);

struct Player {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  int32_t actor = 0;
};

std::unique_ptr<StoreThread> store;
std::unique_ptr<RoomRelay> relay;
Player players[2];
int32_t probe_view = 0;
int rooms_made = 0;

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "relay: %s\n", why);
  std::abort();
}

void Send(Player& player, const std::string& bytes, uint8_t channel) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(),
                                          channel == services::rooms::kReliableChannel ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(player.peer, channel, packet) != 0) enet_packet_destroy(packet);
  enet_host_flush(player.host);
}

/// Services both players until `wanted` holds for a message of `who`, or the time is up; false when it is, or when
/// that player's link ended.
template <class F>
bool Await(int who, F wanted, std::chrono::milliseconds patience = kProbeTime) {
  auto until = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 2; ++i) {
      ENetEvent event;
      while (players[i].host && enet_host_service(players[i].host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_DISCONNECT && i == who) return false;
        if (event.type != ENET_EVENT_TYPE_RECEIVE) continue;
        std::string bytes(reinterpret_cast<const char*>(event.packet->data), event.packet->dataLength);
        enet_packet_destroy(event.packet);
        if (i == who && wanted(bytes)) return true;
      }
    }
    usleep(200);
  }
  return false;
}

void Drop(Player& player) {
  if (player.host) enet_host_destroy(player.host);
  player = Player{};
}

bool Enter(Player& player, const std::string& room, bool create) {
  std::string ticket = "ticket-" + std::to_string(++rooms_made) + (create ? "a" : "b");
  std::promise<void> put;
  TicketRow row{Sha256Hex(ticket), room, create ? "first" : "second", create, 20, true, true, NowMs() + 60000};
  store->Post({[row](Store& s) { s.PutTicket(row); }, [&put](const std::string&) { put.set_value(); }});
  put.get_future().wait();
  player.host = enet_host_create(nullptr, 1, services::rooms::kChannels, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = relay->Port();
  player.peer = enet_host_connect(player.host, &address, services::rooms::kChannels, 0);
  ENetEvent event;
  auto until = std::chrono::steady_clock::now() + kStuckTime;
  bool connected = false;
  while (!connected && std::chrono::steady_clock::now() < until) {
    if (enet_host_service(player.host, &event, 10) > 0 && event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
  }
  if (!connected) return false;
  ByteWriter enter;
  enter.U8(static_cast<uint8_t>(Relay::Enter));
  enter.Str(ticket);
  Send(player, enter.Data(), services::rooms::kReliableChannel);
  int who = &player == &players[0] ? 0 : 1;
  return Await(
      who,
      [&player](const std::string& bytes) {
        ByteReader reader(bytes);
        if (static_cast<Relay>(reader.U8()) != Relay::Joined) return false;
        player.actor = reader.I32();
        return !reader.Failed();
      },
      kStuckTime);
}

/// A fresh room with both players in it and the first player's object to probe with.
void NewRoom() {
  for (auto& player : players) Drop(player);
  std::string room = "room-" + std::to_string(rooms_made);
  if (!Enter(players[0], room, true) || !Enter(players[1], room, false)) Fail("a player could not enter a room");
  probe_view = players[0].actor * services::rooms::kViewsPerActor + 1;
  ByteWriter make;
  make.U8(static_cast<uint8_t>(Relay::Instantiate));
  make.I32(probe_view);
  make.Str("crate");
  Send(players[0], make.Data(), services::rooms::kReliableChannel);
}

/// The player takes the probe object and hears the relay say so.
bool Probe(int who, std::chrono::milliseconds patience = kProbeTime) {
  ByteWriter take;
  take.U8(static_cast<uint8_t>(Relay::Ownership));
  take.I32(probe_view);
  Send(players[who], take.Data(), services::rooms::kReliableChannel);
  int32_t actor = players[who].actor;
  return Await(
      who,
      [actor](const std::string& bytes) {
        ByteReader reader(bytes);
        if (static_cast<Relay>(reader.U8()) != Relay::Ownership) return false;
        return reader.I32() == probe_view && reader.I32() == actor;
      },
      patience);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  store = fuzzing::StartStore("relay");
  std::string error;
  relay = std::make_unique<RoomRelay>(*store, RelayOptions{}, [](const std::string&) {});
  if (!relay->Start(&error)) Fail(error.c_str());
  NewRoom();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > services::rooms::kMaxRelayMessage) return 0;
  int who = data[0] & 1;
  uint8_t channel = (data[0] & 2) ? services::rooms::kPoseChannel : services::rooms::kReliableChannel;
  Send(players[who], std::string(reinterpret_cast<const char*>(data) + 1, size - 1), channel);
  if (Probe(who) && Probe(1 - who)) return 0;
  // The packet left the room or was refused; a new room must work as before.
  NewRoom();
  if (!Probe(0, kStuckTime) || !Probe(1, kStuckTime)) Fail("a new room does not answer");
  return 0;
}

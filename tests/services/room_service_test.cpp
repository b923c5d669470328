// The room service against real server processes: lobby, rooms, objects, calls, poses, and two servers on one
// PostgreSQL.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "service_fixtures.hpp"
#include "services/rooms/relay_protocol.hpp"
#include "services/rooms/room_client.hpp"

namespace services::testing {
namespace {

using namespace rooms;

// Given to each test server in this file as --room-code and sent by Peer::Connect unless a test
// passes another code, so the two sides agree by default.
constexpr char kCode[] = "K7Q2ZX";

/// One client of the room service, with every report written down as a line.
struct Peer : RoomListener {
  // Registers the peer and its spawner before any connection exists, so no early report is missed.
  // The spawner watches a new object at once, so its calls and poses are recorded from the start.
  // It runs for objects of other players only: a test that wants reports about a peer's own object
  // calls Watch with the number Instantiate returned.
  explicit Peer(std::string name) : nickname(std::move(name)) {
    client.AddListener(this);
    client.SetObjectSpawner([this](const NetObject& object) {
      events.push_back("spawn " + object.template_name);
      Watch(object.view_id);
    });
  }
  // Members are destroyed in reverse order, so events and listed are gone before client is. Taking
  // the listener off first keeps a late report from writing into destroyed containers.
  ~Peer() override { client.RemoveListener(this); }

  // True means only that the attempt was started. The outcome comes later as an event while the
  // client is polled: a wrong code also returns true here and shows up afterwards as "rejected".
  bool Connect(const std::string& url, const std::string& code = kCode,
               std::shared_ptr<identity::Credentials> credentials = nullptr) {
    ConnectSettings settings;
    settings.server_url = url;
    settings.nickname = nickname;
    settings.auth_parameters["hex"] = code;
    settings.credentials = credentials;
    return client.Connect(settings);
  }

  // Binds callbacks that turn what happens to one view into event lines and counters. They capture
  // this, so the peer has to stay where it was constructed. A later Bind on the same view takes
  // the place of these callbacks.
  void Watch(int32_t view) {
    ViewCallbacks callbacks;
    callbacks.rpc = [this, view](const RpcCall& call) {
      std::string text = "rpc " + call.name + " from " + call.sender.nickname;
      // Only a leading int32 becomes part of the line: arguments {3} give "rpc ExecuteAttack from
      // host-guid 3", while a leading string such as "hi" or an empty list leaves the line ending
      // at the nickname.
      if (!call.args.empty() && std::holds_alternative<int32_t>(call.args[0]))
        text += " " + std::to_string(std::get<int32_t>(call.args[0]));
      events.push_back(text);
      (void)view;
    };
    callbacks.read_stream = [this](StreamReader& reader) {
      glm::vec3 position;
      glm::quat rotation;
      float vertical = 0, horizontal = 0;
      glm::vec2 shape;
      // The reads must follow the order in which the sender's write_stream wrote: position,
      // rotation, two floats, then the vec2. The chain stops at the first read that fails, and
      // last_pose is replaced only when the whole record was read.
      if (reader.Read(position) && reader.Read(rotation) && reader.Read(vertical) && reader.Read(horizontal) &&
          reader.Read(shape))
        last_pose = position;
      // Counts each call of the reader, including one whose data did not parse, so a test checks
      // last_pose as well as this number.
      ++poses;
    };
    callbacks.ownership_transferred = [this, view](PlayerRef previous) {
      events.push_back("owner of " + std::to_string(view) + " was " + std::to_string(previous.actor));
    };
    callbacks.destroyed = [this, view] {
      events.push_back("destroyed " + std::to_string(view));
      // Asks the client during the callback itself, since the answer may differ afterwards. The |=
      // keeps a single true for the rest of the test.
      destroyed_in_room |= client.InRoom();
    };
    client.Bind(view, callbacks);
  }

  void OnServiceConnected() override { events.push_back("connected"); }
  void OnAuthenticationRejected(const std::string&) override { events.push_back("rejected"); }
  // Writes the cause as its number, which the tests compare directly: 13 after the client's own
  // Disconnect, 8 after a wrong room code, 7 when the proof for a character is lacking.
  void OnServiceDisconnected(DisconnectCause cause) override {
    events.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
  }
  void OnLobbyJoined() override {
    // The line is written before the hook runs, so "lobby" precedes whatever the hook sets off.
    events.push_back("lobby");
    if (on_lobby) on_lobby();
  }
  void OnLobbyLeft() override { events.push_back("lobby left"); }
  void OnRoomListReported(const std::vector<RoomInfo>& rooms) override {
    // Counts empty reports too. Arrive depends on this, because the first list in a lobby without
    // rooms names nothing and leaves no other trace.
    ++lists;
    for (const auto& room : rooms) {
      // A report is applied as a set of changes: rooms it does not name keep their entry. Removed,
      // closed and hidden rooms are all erased, so an entry in listed stands for a room last
      // reported as open and visible.
      if (room.removed || !room.open || !room.visible)
        listed.erase(room.name);
      else
        listed[room.name] = room.player_count;
    }
  }
  void OnRoomCreated() override { events.push_back("created"); }
  void OnRoomJoined() override { events.push_back("joined"); }
  // The event line stays fixed so that it can be counted, and the server's text goes into
  // join_failures. Both grow together, so join_failures[1] belongs to the second "join failed".
  void OnRoomJoinFailed(int, const std::string& message) override {
    events.push_back("join failed");
    join_failures.push_back(message);
  }
  void OnRoomCreateFailed(int, const std::string&) override { events.push_back("create failed"); }
  void OnRoomLeft() override { events.push_back("left"); }
  void OnPlayerEntered(const Player& player) override { events.push_back("entered " + player.nickname); }
  void OnPlayerLeft(const Player& player) override { events.push_back("player left " + player.nickname); }
  void OnMasterClientSwitched(const Player& master) override { events.push_back("master " + master.nickname); }

  // Compares whole lines, so a view number, nickname or argument that is part of the event has to
  // be part of the string asked for.
  bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
  size_t Count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }
  // Matches by prefix and so counts a disconnection whatever its cause number, for tests where the
  // cause is not the point.
  size_t Disconnections() const {
    return std::count_if(events.begin(), events.end(),
                         [](const std::string& event) { return event.rfind("disconnected ", 0) == 0; });
  }

  std::string nickname;
  RoomClient client;
  // Kept in the order of arrival; several tests compare the whole vector or look at the neighbour
  // of an entry.
  std::vector<std::string> events;
  std::vector<std::string> join_failures;
  // Room name to player count, as last reported. Reading it with [] adds a missing room with count
  // 0, which a later count() would take for a listed room; tests therefore check count() first or
  // wait until the room is listed.
  std::map<std::string, int> listed;
  /// Runs inside the lobby-joined report, as a game that opens its own world at once does.
  std::function<void()> on_lobby;
  int lists = 0;
  int poses = 0;
  bool destroyed_in_room = false;
  // Starts at a position no test sends, so a pose that never arrived cannot pass for a received
  // one.
  glm::vec3 last_pose{0, -999, 0};
};

/// Polls every peer until `done` holds; false after `limit`.
bool PollUntil(std::vector<Peer*> peers, const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  // The steady clock does not jump when the system time is set, so the limit holds.
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Polling comes before the check, so `done` sees what this round delivered. Only the peers in
    // the list are polled: one that must answer or report something during the wait has to be
    // included.
    for (auto* peer : peers) peer->client.Poll();
    if (done()) return true;
    // A short pause keeps the loop from taking a whole core from the server process it is waiting
    // for.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Polls for the full time, because its condition never holds. Tests use it before checking that
// something did not happen or happened just once, when there is no event to wait for.
void Settle(std::vector<Peer*> peers, std::chrono::milliseconds time = std::chrono::milliseconds(300)) {
  PollUntil(
      peers, [] { return false; }, time);
}

class RoomService : public ::testing::Test {
 protected:
  // googletest builds a new fixture for each test, so each one starts with its own server and an
  // empty store, and rooms or accounts of one test cannot show up in another.
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--store", folder_.Path() + "/rooms.db", "--room-code", kCode});
    // An empty address means the server did not come up. A fatal failure in SetUp keeps the test
    // body from running, and the log is printed to tell why.
    ASSERT_FALSE(server_->Url().empty()) << server_->Log();
  }

  /// Connects and enters the lobby.
  void Arrive(Peer& peer) {
    ASSERT_TRUE(peer.Connect(server_->Url()));
    ASSERT_TRUE(PollUntil({&peer}, [&] { return peer.Saw("connected"); })) << server_->Log();
    ASSERT_TRUE(peer.client.JoinLobby());
    // Waits for the first list and not just for "lobby", so that on return the peer's view of the
    // rooms is filled in, even if it is empty.
    ASSERT_TRUE(PollUntil({&peer}, [&] { return peer.lists > 0; }));
  }

  // Declared before server_ and therefore destroyed after it, so the store's folder outlasts the
  // process that writes to it.
  TempFolder folder_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(RoomService, HostsAndJoinsARoomThroughTheLobby) {
  Peer host("host-guid"), guest("guest-guid");
  Arrive(host);
  Arrive(guest);
  // The whole vector is compared, so any extra report would fail here as well. The empty list
  // leaves no line of its own; Arrive has already seen it through the counter.
  EXPECT_EQ(host.events, (std::vector<std::string>{"connected", "lobby"})) << "the list comes even when empty";
  const std::string room = "qelvan-2_Hero_31_-415";
  ASSERT_TRUE(host.client.CreateRoom(room));
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.Saw("joined"); }));
  EXPECT_EQ(host.events, (std::vector<std::string>{"connected", "lobby", "created", "joined"}))
      << "entering a room does not report leaving the lobby";
  EXPECT_TRUE(host.client.IsMasterClient());
  EXPECT_TRUE(host.client.IsConnected());
  EXPECT_FALSE(host.client.InLobby());

  // count() is tested first because [] alone would insert the room with count 0. The 1 is the host
  // itself: the creator counts as a player.
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.listed.count(room) && guest.listed[room] == 1; }));
  ASSERT_TRUE(guest.client.JoinRoom(room));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.Saw("joined") && host.Saw("entered guest-guid"); }));
  EXPECT_FALSE(guest.Saw("created"));
  EXPECT_FALSE(guest.Saw("entered host-guid")) << "only those already inside hear of an entrant";
  EXPECT_EQ(guest.client.PlayerCount(), 2);
  EXPECT_FALSE(guest.client.IsMasterClient());
  EXPECT_EQ(guest.client.MasterClient()->nickname, "host-guid");
  EXPECT_GE(guest.client.PingMs(), 0);

  // A missing room and a second room of the same name are refused.
  Peer late("late-guid");
  Arrive(late);
  // JoinRoom returns true although the room does not exist. The return value covers sending the
  // request, and the refusal comes as a report.
  ASSERT_TRUE(late.client.JoinRoom("qelvan-9_Nobody_1_1"));
  ASSERT_TRUE(PollUntil({&late}, [&] { return late.Saw("join failed"); }));
  // Sent straight after the refused join without going back to the lobby: the link to the service
  // is still usable for another request.
  ASSERT_TRUE(late.client.CreateRoom(room));
  ASSERT_TRUE(PollUntil({&late}, [&] { return late.Saw("create failed"); }));

  // A second client under a nickname already in the room is refused.
  Peer twin("guest-guid");
  Arrive(twin);
  ASSERT_TRUE(twin.client.JoinRoom(room));
  ASSERT_TRUE(PollUntil({&host, &guest, &twin}, [&] { return twin.Saw("join failed"); }));
  // Still host and first guest. The twin was turned away by its nickname before the room counted
  // it.
  EXPECT_EQ(host.client.PlayerCount(), 2);
}

TEST_F(RoomService, RelaysObjectsCallsAndPoses) {
  Peer host("host-guid"), guest("guest-guid");
  Arrive(host);
  Arrive(guest);
  ASSERT_TRUE(host.client.CreateRoom("room-a"));
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.client.InRoom(); }));
  // Both objects are made while the host is alone, so the guest can learn of them only from what
  // it is sent on joining.
  int32_t carrier = host.client.Instantiate("syncCube", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  int32_t mob = host.client.Instantiate("syncCubeMOB", {1, 2, 3}, glm::quat(1, 0, 0, 0), 0, {NetValue{7}});
  ASSERT_NE(carrier, 0);
  ASSERT_NE(carrier, mob);
  host.Watch(carrier);
  host.Watch(mob);
  ViewCallbacks pose;
  pose.write_stream = [](StreamWriter& writer) {
    writer.Write(glm::vec3(4, 5, 6));
    writer.Write(glm::quat(1, 0, 0, 0));
    writer.Write(0.5f);
    writer.Write(-0.5f);
    writer.Write(glm::vec2(0.9f, 1.8f));
  };
  pose.rpc = [&host](const RpcCall& call) {
    host.events.push_back("rpc " + call.name + " from " + call.sender.nickname);
  };
  // Takes the place of the callbacks Watch bound to the carrier: from here on the host writes
  // poses for it, and its calls are recorded by the shorter rpc function above. Bound twice, the
  // call to All below would be counted twice.
  host.client.Bind(carrier, pose);

  ASSERT_TRUE(guest.client.JoinRoom("room-a"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] {
    return guest.Count("spawn syncCube") == 1 && guest.Saw("spawn syncCubeMOB");
  })) << "live objects come with the join";
  EXPECT_EQ(guest.client.Object(mob)->owner, host.client.LocalPlayer()->actor);
  EXPECT_EQ(std::get<int32_t>(guest.client.Object(mob)->data.at(0)), 7);
  EXPECT_FALSE(guest.client.IsMine(carrier));
  EXPECT_EQ(guest.client.ViewCount(), 2u);
  // Three poses instead of one show a repeated stream and not a single copy sent with the join.
  // Only the carrier has a writer, so they all come from it.
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.poses >= 3; })) << "poses stream at the send rate";
  EXPECT_EQ(guest.last_pose, glm::vec3(4, 5, 6));

  int32_t guest_carrier = guest.client.Instantiate("syncCube", {0, 0, 0}, glm::quat(1, 0, 0, 0));
  guest.Watch(guest_carrier);
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.Count("spawn syncCube") == 1; }));

  // Copied now because the host is expected to be named as the previous owner once the mob has
  // changed hands.
  PlayerRef host_ref = host.client.LocalPlayer()->Ref();
  // The guest does not own the carrier, yet this call must arrive: it is addressed to the owner.
  // The rule that only an owner may call shows with the target Others further down.
  guest.client.Rpc(carrier, "GetCharacterData", RpcTarget::Owner, {guest.client.LocalPlayer()->Ref()});
  host.client.Rpc(carrier, "GetChatMessage", RpcTarget::All, {std::string("hi")});
  guest.client.Rpc(guest_carrier, "SetStatusMobs", RpcTarget::Master, {});
  // The target One takes its receiver from the last argument. Here the host calls on a view that
  // belongs to the guest.
  host.client.Rpc(guest_carrier, "SetStatusMobsAnswer", RpcTarget::One, {}, guest.client.LocalPlayer()->Ref());
  guest.client.Rpc(carrier, "ExecuteAttack", RpcTarget::Others, {NetValue{2}});  // not the owner: dropped
  host.client.Rpc(mob, "ExecuteAttack", RpcTarget::Others, {NetValue{3}});
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] {
    return host.Saw("rpc GetCharacterData from guest-guid") && guest.Saw("rpc ExecuteAttack from host-guid 3") &&
           host.Saw("rpc SetStatusMobs from guest-guid") && guest.Saw("rpc SetStatusMobsAnswer from host-guid") &&
           host.Saw("rpc GetChatMessage from host-guid");
  }));
  // The wait above ends as soon as the expected calls are in. This extra time lets a duplicate or
  // a call that should have been dropped arrive before the exact counts and the negative checks.
  Settle({&host, &guest});
  EXPECT_EQ(host.Count("rpc GetChatMessage from host-guid"), 1u) << "a call to all reaches its sender once";
  EXPECT_EQ(guest.Count("rpc GetChatMessage from host-guid"), 1u);
  EXPECT_FALSE(host.Saw("rpc ExecuteAttack from guest-guid 2"));
  EXPECT_FALSE(host.Saw("rpc ExecuteAttack from host-guid 3")) << "others leaves out the sender";
  (void)host_ref;

  // Ownership: granted at once for a mob carrier, never for a player's carrier.
  guest.client.RequestOwnership(mob);
  guest.client.RequestOwnership(carrier);
  // Both sides are expected to write the same line, naming the mob's view and the host's actor
  // number as the previous owner.
  std::string moved = "owner of " + std::to_string(mob) + " was " + std::to_string(host_ref.actor);
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.Saw(moved) && guest.Saw(moved); }));
  // The answer for the mob says nothing about the carrier, which was asked for second. The pause
  // gives a wrong transfer of the carrier time to show before ownership is checked.
  Settle({&host, &guest});
  EXPECT_TRUE(guest.client.IsMine(mob));
  EXPECT_FALSE(host.client.IsMine(mob));
  EXPECT_TRUE(host.client.IsMine(carrier));

  // The guest leaves: what it owns now goes everywhere, the mob it took included; its own view ends locally.
  guest.client.LeaveRoom();
  // The second call meets a client that has already left. If it reported again, another "left"
  // would follow the first and the check of the next entry below would fail.
  guest.client.LeaveRoom();
  // Holds without a poll in between: the client is out of the room as soon as LeaveRoom returns.
  EXPECT_FALSE(guest.client.InRoom());
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] {
    return host.Saw("player left guest-guid") && host.Saw("destroyed " + std::to_string(mob));
  }));
  EXPECT_TRUE(guest.Saw("destroyed " + std::to_string(guest_carrier)));
  auto left = std::find(guest.events.begin(), guest.events.end(), "left");
  // Has to stop the test when nothing was found, since the next line steps on from this position.
  ASSERT_NE(left, guest.events.end());
  EXPECT_EQ(*(left + 1), "connected") << "leaving a room goes back to the service";
  EXPECT_TRUE(host.client.Object(carrier) != nullptr);
  // A view number of 0 stands for "not created", so anything else is success. The host can still
  // create because the guest's leaving did not end the room.
  EXPECT_EQ(host.client.Instantiate("x", {}, glm::quat(1, 0, 0, 0)) != 0, true);
  EXPECT_EQ(guest.client.Instantiate("x", {}, glm::quat(1, 0, 0, 0)), 0) << "outside a room nothing is created";
}

TEST_F(RoomService, RefusesAFullOrClosedRoom) {
  Peer host("host-guid"), guest("guest-guid"), third("third-guid"), watcher("watcher-guid");
  // A fatal assertion inside Arrive ends only Arrive. This wrapper ends the test too, so it does
  // not go on with a peer that never reached the lobby.
  for (Peer* peer : {&host, &guest, &third, &watcher}) ASSERT_NO_FATAL_FAILURE(Arrive(*peer));
  std::vector<Peer*> all{&host, &guest, &third, &watcher};
  RoomOptions pair;
  // Host and guest fill the room, so third is the first one over the limit. The watcher stays in
  // the lobby throughout and sees the count from outside.
  pair.max_players = 2;
  ASSERT_TRUE(host.client.CreateRoom("room-e", pair));
  ASSERT_TRUE(PollUntil(all, [&] { return watcher.listed.count("room-e"); }));
  ASSERT_TRUE(guest.client.JoinRoom("room-e"));
  // Waiting until the lobby shows 2 makes sure the server has counted the guest before third asks;
  // otherwise third could take the free place.
  ASSERT_TRUE(PollUntil(all, [&] { return watcher.listed["room-e"] == 2; }));
  ASSERT_TRUE(third.client.JoinRoom("room-e"));
  ASSERT_TRUE(PollUntil(all, [&] { return third.Saw("join failed"); }));
  ASSERT_EQ(third.join_failures.size(), 1u);
  EXPECT_NE(third.join_failures[0].find("full"), std::string::npos) << third.join_failures[0];

  guest.client.LeaveRoom();
  ASSERT_TRUE(PollUntil(all, [&] { return watcher.listed["room-e"] == 1; }));
  host.client.SetRoomOpen(false);
  ASSERT_TRUE(PollUntil(all, [&] { return !watcher.listed.count("room-e"); })) << "a closed room leaves the list";
  ASSERT_TRUE(third.client.JoinRoom("room-e"));
  // The first refusal is still in events, so Saw would hold at once. Only the count of 2 proves
  // that the second request was answered, and only then does join_failures[1] exist.
  ASSERT_TRUE(PollUntil(all, [&] { return third.Count("join failed") == 2; }));
  EXPECT_NE(third.join_failures[1].find("closed"), std::string::npos) << third.join_failures[1];
  EXPECT_EQ(host.client.PlayerCount(), 1);
  EXPECT_FALSE(host.Saw("entered third-guid"));
}

TEST_F(RoomService, AfterARefusedJoinTheLobbyIsEnteredAgainAndAnotherRoomJoined) {
  Peer host("host-guid"), seeker("seeker-guid");
  Arrive(host);
  Arrive(seeker);
  ASSERT_TRUE(seeker.client.JoinRoom("room-gone"));
  ASSERT_TRUE(PollUntil({&seeker}, [&] { return seeker.Saw("join failed"); }));
  // A refused join leaves the seeker connected but in neither a room nor the lobby, which is why
  // it calls JoinLobby again below.
  EXPECT_TRUE(seeker.client.IsConnected());
  EXPECT_FALSE(seeker.client.InRoom());
  // A room made while the seeker was out of the lobby is in the list it gets on coming back.
  ASSERT_TRUE(host.client.CreateRoom("room-g"));
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.client.InRoom(); }));
  ASSERT_TRUE(seeker.client.JoinLobby());
  // One "lobby" comes from Arrive, the second from this return. The room must also be listed,
  // since it was created while the seeker was away.
  ASSERT_TRUE(PollUntil({&host, &seeker}, [&] { return seeker.Count("lobby") == 2 && seeker.listed.count("room-g"); }));
  EXPECT_TRUE(seeker.client.InLobby());
  ASSERT_TRUE(seeker.client.JoinRoom("room-g"));
  ASSERT_TRUE(PollUntil({&host, &seeker}, [&] { return seeker.Saw("joined") && host.Saw("entered seeker-guid"); }));
  EXPECT_EQ(seeker.client.PlayerCount(), 2);
}

TEST_F(RoomService, APeerThatFloodsTheRelayIsDisconnectedAndTheRoomGoesOn) {
  Peer host("host-guid"), flooder("flooder-guid"), late("late-guid");
  Arrive(host);
  Arrive(flooder);
  Arrive(late);
  ASSERT_TRUE(host.client.CreateRoom("room-h"));
  ASSERT_TRUE(PollUntil({&host, &flooder}, [&] { return flooder.listed.count("room-h"); }));
  ASSERT_TRUE(flooder.client.JoinRoom("room-h"));
  ASSERT_TRUE(PollUntil({&host, &flooder}, [&] { return host.Saw("entered flooder-guid"); }));
  // The flood needs a view of the flooder's own, as a call to Others on somebody else's view is
  // dropped. The host's spawner watches the new object, so calls that get through are recorded
  // there.
  int32_t view = flooder.client.Instantiate("syncCube", {}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(view, 0);
  // Far more calls in one go than the relay takes from one peer in a second.
  for (int i = 0; i < 1500; ++i) flooder.client.Rpc(view, "SendChatMessage", RpcTarget::Others, {NetValue{i}});
  ASSERT_TRUE(PollUntil(
      {&host, &flooder}, [&] { return flooder.Disconnections() == 1; }, std::chrono::seconds(15)))
      << ::testing::PrintToString(flooder.events);
  ASSERT_TRUE(PollUntil({&host}, [&] { return host.Saw("player left flooder-guid"); }));
  // Matches the start of the line because Watch appends the argument: the first call reads "rpc
  // SendChatMessage from flooder-guid 0", the next one ends in 1.
  auto relayed = std::count_if(host.events.begin(), host.events.end(), [](const std::string& event) {
    return event.rfind("rpc SendChatMessage from flooder-guid", 0) == 0;
  });
  EXPECT_LT(relayed, 1500) << "the flood was cut short";
  EXPECT_TRUE(host.client.InRoom());
  // Only the flooder was removed; the host keeps its place and the room stays joinable.
  EXPECT_EQ(host.client.PlayerCount(), 1);
  // The room is still there for others.
  ASSERT_TRUE(PollUntil({&host, &late}, [&] { return late.listed.count("room-h") && late.listed["room-h"] == 1; }));
  ASSERT_TRUE(late.client.JoinRoom("room-h"));
  ASSERT_TRUE(PollUntil({&host, &late}, [&] { return late.Saw("joined"); }));
}

TEST_F(RoomService, RawRelayPacketsThatAreNoMessageOrHoldNoTicketAreDropped) {
  Peer host("host-guid"), guest("guest-guid");
  Arrive(host);
  Arrive(guest);
  ASSERT_TRUE(host.client.CreateRoom("room-i"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.client.InRoom() && guest.listed.count("room-i"); }));
  int32_t view = host.client.Instantiate("syncCube", {}, glm::quat(1, 0, 0, 0));

  // A UDP peer of the relay that never asked the lobby for a ticket.
  ENetHost* raw = enet_host_create(nullptr, 1, kChannels, 0, 0);
  ASSERT_NE(raw, nullptr);
  ENetAddress address{};
  enet_address_set_host(&address, "127.0.0.1");
  // The relay is reached over UDP under the same port number that the server's web address uses
  // over TCP.
  address.port = server_->Port();
  ENetPeer* link = enet_host_connect(raw, &address, kChannels, 0);
  ENetEvent event;
  bool connected = false;
  std::vector<uint8_t> answers;
  // Services the raw peer for `time`, or until `done` holds.
  auto service = [&](std::chrono::milliseconds time, const std::function<bool()>& done) {
    auto until = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < until && !done()) {
      // The host is kept polled during the raw exchange, so its own link stays served and it would
      // hear of anybody entering its room.
      host.client.Poll();
      // Waits up to 5 ms for an event, then the inner loop takes what else is ready before time
      // and `done` are looked at again.
      while (enet_host_service(raw, &event, 5) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) connected = true;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) {
          // The first byte tells the kind of message, which is all the checks need. An empty
          // packet has no such byte to read.
          if (event.packet->dataLength) answers.push_back(event.packet->data[0]);
          // ENet hands a received packet over to the receiver, who has to free it.
          enet_packet_destroy(event.packet);
        }
      }
    }
  };
  // ENet makes progress only while its host is serviced, so the connection asked for above is
  // completed inside this call.
  service(std::chrono::seconds(10), [&] { return connected; });
  ASSERT_TRUE(connected);
  // ENet copies the bytes into the packet, so the string may go out of scope at once. Sending only
  // queues; the packets leave during the next service call. The reliable flag makes sure they
  // arrive, so a missing answer means that the relay chose not to give one.
  auto send = [&](std::string bytes) {
    enet_peer_send(link, kReliableChannel, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
  };
  // Gives the four bytes as they lie in memory; the packets below use them for view numbers and
  // for the length in front of a text.
  auto i32 = [](int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); };
  // Each packet is a kind byte followed by its fields. The last is well formed: length 6, then the
  // six letters of "forged", so only the ticket itself is wrong. The one before claims 1 << 30,
  // that is 1073741824 bytes, and brings none.
  const std::vector<std::string> packets = {
      std::string(),                                                        // nothing at all
      std::string(1, '\xff'),                                               // no such message
      std::string(1, static_cast<char>(Relay::Pose)) + i32(view) + "pose",  // a pose from outside any room
      std::string(1, static_cast<char>(Relay::Rpc)) + i32(view),            // a call from outside any room
      std::string(1, static_cast<char>(Relay::Leave)),
      std::string(1, static_cast<char>(Relay::Enter)) + i32(1 << 30),       // a text longer than the packet
      std::string(1, static_cast<char>(Relay::Enter)) + i32(6) + "forged",  // a ticket nobody handed out
  };
  for (const auto& packet : packets) send(packet);
  // The forged ticket's refusal is the one answer due; the relay then has a while to send any it should not.
  auto refused = [&] { return std::count(answers.begin(), answers.end(), static_cast<uint8_t>(Relay::Failed)) > 0; };
  service(std::chrono::seconds(10), refused);
  // The first wait ends with the first refusal. This one runs its full half second so that a
  // second Failed or a Joined would still be counted.
  service(std::chrono::milliseconds(500), [] { return false; });
  EXPECT_EQ(std::count(answers.begin(), answers.end(), static_cast<uint8_t>(Relay::Joined)), 0);
  EXPECT_EQ(std::count(answers.begin(), answers.end(), static_cast<uint8_t>(Relay::Failed)), 1)
      << "the forged ticket is refused";
  EXPECT_EQ(host.client.PlayerCount(), 1) << "nobody entered";
  EXPECT_FALSE(host.Saw("entered "));
  // The link belongs to the raw host, so it is closed before the host is destroyed. This form does
  // not wait for an answer from the other side, and none would be read any more.
  enet_peer_disconnect_now(link, 0);
  enet_host_destroy(raw);

  // The relay serves the room as before.
  ASSERT_TRUE(guest.client.JoinRoom("room-i"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.Saw("joined") && guest.Saw("spawn syncCube"); }));
  // A call that goes through shows that the junk neither ended the relay nor disturbed the host's
  // link or its object.
  host.client.Rpc(view, "SendChatMessage", RpcTarget::Others, {NetValue{5}});
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.Saw("rpc SendChatMessage from host-guid 5"); }));
}

TEST_F(RoomService, PassesTheMasterOnAndListsWhatChanges) {
  Peer host("host-guid"), guest("guest-guid"), watcher("watcher-guid");
  Arrive(host);
  Arrive(guest);
  Arrive(watcher);
  ASSERT_TRUE(host.client.CreateRoom("room-b"));
  ASSERT_TRUE(PollUntil({&host, &watcher}, [&] { return watcher.listed.count("room-b"); }));
  ASSERT_TRUE(guest.client.JoinRoom("room-b"));
  // Once the lobby shows 2, the guest is known to be inside, so there is somebody to take over
  // when the host leaves.
  ASSERT_TRUE(PollUntil({&host, &guest, &watcher}, [&] { return watcher.listed["room-b"] == 2; }));

  // Hiding does not end the room. The watcher drops it because OnRoomListReported erases rooms
  // that are not visible, and showing it again brings it back below.
  host.client.SetRoomVisible(false);
  ASSERT_TRUE(PollUntil({&host, &guest, &watcher}, [&] { return !watcher.listed.count("room-b"); }))
      << "a hidden room is reported";
  host.client.SetRoomVisible(true);
  ASSERT_TRUE(PollUntil({&host, &guest, &watcher}, [&] { return watcher.listed.count("room-b"); }));

  host.client.LeaveRoom();
  ASSERT_TRUE(PollUntil({&host, &guest, &watcher}, [&] { return guest.Saw("master guest-guid"); }));
  EXPECT_TRUE(guest.client.IsMasterClient()) << "the oldest remaining player becomes master";
  // The last player goes by disconnecting instead of leaving, so the room has to be emptied by the
  // loss of the link. The guest stays in the next wait because its own report also needs polling.
  guest.client.Disconnect();
  ASSERT_TRUE(PollUntil({&guest, &watcher}, [&] { return !watcher.listed.count("room-b"); }))
      << "an emptied room leaves the list";
  EXPECT_TRUE(guest.Saw("disconnected 13"));
  EXPECT_FALSE(guest.Saw("left")) << "a disconnection reports no room left";
}

TEST_F(RoomService, ReportsRoomsThatVanishedWhileAway) {
  Peer host("host-guid"), traveller("traveller-guid");
  Arrive(host);
  Arrive(traveller);
  ASSERT_TRUE(host.client.CreateRoom("room-c"));
  ASSERT_TRUE(PollUntil({&host, &traveller}, [&] { return traveller.listed.count("room-c"); }));
  ASSERT_TRUE(traveller.client.CreateRoom("room-d"));
  ASSERT_TRUE(PollUntil({&traveller}, [&] { return traveller.client.InRoom(); }));
  int32_t own = traveller.client.Instantiate("syncCube", {}, glm::quat(1, 0, 0, 0));
  traveller.Watch(own);
  host.client.LeaveRoom();
  // The host's leaving empties room-c. Twice the usual time is given for a list that must not
  // come, since its absence is what the next line checks.
  Settle({&host, &traveller}, std::chrono::milliseconds(600));
  EXPECT_TRUE(traveller.listed.count("room-c")) << "no list reaches a client inside a room";
  traveller.client.LeaveRoom();
  // Seen without another poll: the object's end is reported from inside LeaveRoom.
  EXPECT_TRUE(traveller.Saw("destroyed " + std::to_string(own)));
  EXPECT_FALSE(traveller.destroyed_in_room) << "the client is out of the room when its objects go";
  // The first "connected" is from Arrive, the second marks the return from the room. JoinLobby is
  // asked for only after that.
  ASSERT_TRUE(PollUntil({&traveller}, [&] { return traveller.Count("connected") == 2; }));
  traveller.client.JoinLobby();
  // listed changes only through reports, so the stale entry for room-c can go only if the new list
  // names that room as gone; a list of just the living rooms would leave it in place.
  ASSERT_TRUE(PollUntil({&traveller}, [&] {
    return traveller.Count("lobby") == 2 && !traveller.listed.count("room-c");
  })) << "re-entering the lobby reports the rooms that vanished meanwhile";
}

TEST_F(RoomService, AClientThatOpensItsRoomOnEnteringTheLobbyStillHearsTheRoomsListedThere) {
  Peer host("host-guid"), watcher("watcher-guid"), second("second-guid");
  Arrive(host);
  Arrive(watcher);
  ASSERT_TRUE(host.client.CreateRoom("qelvan-1_Host_1_-226"));
  ASSERT_TRUE(PollUntil({&host, &watcher}, [&] { return watcher.listed.count("qelvan-1_Host_1_-226"); }));
  bool asked = false;
  // CreateRoom is called from within the lobby report, so the client has to accept a new request
  // while it is still delivering one. The result is kept and checked later, outside the callback.
  second.on_lobby = [&] { asked = second.client.CreateRoom("qelvan-1_Second_1_-423"); };
  ASSERT_TRUE(second.Connect(server_->Url()));
  ASSERT_TRUE(PollUntil({&host, &second}, [&] { return second.Saw("connected"); }));
  ASSERT_TRUE(second.client.JoinLobby());
  // Waits for "joined" where Arrive would wait for a list, because whether the list still reaches
  // this client is the question.
  ASSERT_TRUE(PollUntil({&host, &second}, [&] { return second.Saw("joined"); }));
  Settle({&host, &second});
  EXPECT_TRUE(asked);
  EXPECT_EQ(second.listed.count("qelvan-1_Host_1_-226"), 1U)
      << "the list the lobby sent before the room was asked for is kept, so a search from the room can find the host";
}

TEST_F(RoomService, RejectsABadCodeAndReportsOwnDisconnection) {
  Peer intruder("intruder");
  ASSERT_TRUE(intruder.Connect(server_->Url(), "WRONG1"));
  ASSERT_TRUE(PollUntil({&intruder}, [&] { return intruder.Saw("disconnected 8"); }));
  // The exact order matters: the reason comes first, then the end of the connection, with no
  // "connected" before either.
  EXPECT_EQ(intruder.events, (std::vector<std::string>{"rejected", "disconnected 8"}));
  // The link is already down, yet the request still gets its own report. It must come in a later
  // poll and not inside Disconnect, so a caller is never called back in the middle of its own
  // call.
  intruder.client.Disconnect();
  EXPECT_FALSE(intruder.Saw("disconnected 13")) << "never inside the request";
  ASSERT_TRUE(PollUntil({&intruder}, [&] { return intruder.Saw("disconnected 13"); }))
      << "also when already disconnected";
}

TEST_F(RoomService, APendingJoinEndsWithTheDisconnectionWhenTheServerGoesAway) {
  Peer host("host-guid"), guest("guest-guid");
  Arrive(host);
  Arrive(guest);
  ASSERT_TRUE(host.client.CreateRoom("room-f"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.listed.count("room-f"); }));
  server_->Pause();
  auto started = std::chrono::steady_clock::now();
  // Accepted although the server is paused: the client cannot tell yet, so the join stays open
  // until the link is given up.
  ASSERT_TRUE(guest.client.JoinRoom("room-f"));
  // The silent link is given up after its idle time (6 s); a loaded machine's timers may fire a few seconds late,
  // a link that is never given up does not end at all.
  ASSERT_TRUE(PollUntil(
      {&host, &guest}, [&] { return host.Disconnections() == 1 && guest.Disconnections() == 1; },
      std::chrono::seconds(40)))
      << ::testing::PrintToString(guest.events);
  // The wait above allows 40 s and this check 20 s, so a link that ends far too late fails here,
  // apart from one that never ends.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  // The server runs again before the last wait, so anything it still sends for the old join has
  // time to arrive. None of it may turn into a second answer.
  server_->Resume();
  Settle({&host, &guest}, std::chrono::milliseconds(500));
  EXPECT_FALSE(guest.Saw("joined"));
  EXPECT_FALSE(guest.Saw("join failed")) << "the disconnection is the one answer";
  EXPECT_FALSE(host.Saw("left")) << "a disconnection reports no room left";
  EXPECT_FALSE(host.client.InRoom());
}

TEST_F(RoomService, ACharacterOfAnAccountNeedsItsProof) {
  auto owner = identity::Credentials::InMemory("");
  tree::TreeClientOptions options;
  options.server_url = server_->Url();
  // The tree client and the peer named real share this object, so the server sees the same
  // identity in both services.
  options.credentials = owner;
  tree::TreeClient database(options);
  database.GoOnline();
  std::string account = NewGuid(), character = NewGuid();
  auto list = database.Root().Child("AccountsData").Child(account).Child("Protected");
  ASSERT_TRUE(SetNow(list.Child("_ReservedSlot"), "_ReservedSlot").Succeeded());
  // Puts the character into the account's protected list under the owner's credentials. From then
  // on its id is a nickname that needs proof.
  ASSERT_TRUE(SetNow(list.Child(character), "Hero").Succeeded());

  Peer impostor(character);
  // Brings separate credentials along with the correct room code, so the refusal with 7 comes from
  // the identity and not from the code, which would give 8.
  ASSERT_TRUE(impostor.Connect(server_->Url(), kCode, identity::Credentials::InMemory("")));
  ASSERT_TRUE(PollUntil({&impostor}, [&] { return impostor.Saw("disconnected 7"); }));
  Peer real(character);
  ASSERT_TRUE(real.Connect(server_->Url(), kCode, owner));
  ASSERT_TRUE(PollUntil({&real}, [&] { return real.Saw("connected"); }));
  Peer local("a-character-of-the-local-record");
  ASSERT_TRUE(local.Connect(server_->Url()));
  ASSERT_TRUE(PollUntil({&local}, [&] { return local.Saw("connected"); })) << "a nickname nobody owns is let in";
}

TEST(RoomServiceCluster, TwoServersOnOnePostgresAreOneService) {
  Postgres postgres;
  ASSERT_EQ(postgres.Missing(), "") << "PostgreSQL, which ./check installs, is needed";
  std::string store = postgres.NewDatabase();
  ASSERT_FALSE(store.empty()) << postgres.Error();
  // The two servers share nothing in this setup but the database and the room code, so what one
  // knows of the other's rooms has to pass through PostgreSQL.
  auto first = std::make_unique<ServerProcess>(std::vector<std::string>{"--store", store, "--room-code", kCode});
  ServerProcess second({"--store", store, "--room-code", kCode});
  ASSERT_FALSE(first->Url().empty()) << first->Log();
  ASSERT_FALSE(second.Url().empty()) << second.Log();

  Peer host("host-guid"), guest("guest-guid");
  // Host and guest enter through different servers; each later step that involves both therefore
  // crosses from one to the other.
  ASSERT_TRUE(host.Connect(first->Url()));
  ASSERT_TRUE(guest.Connect(second.Url()));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.Saw("connected") && guest.Saw("connected"); }));
  host.client.JoinLobby();
  guest.client.JoinLobby();
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.Saw("lobby") && guest.Saw("lobby"); }));
  ASSERT_TRUE(host.client.CreateRoom("qelvan-1_Far_30_5"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.listed.count("qelvan-1_Far_30_5"); }))
      << "the room list is shared";
  ASSERT_TRUE(guest.client.JoinRoom("qelvan-1_Far_30_5"));
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.Saw("joined") && host.Saw("entered guest-guid"); }))
      << "the join goes to the server that holds the room";
  int32_t view = host.client.Instantiate("syncCube", {}, glm::quat(1, 0, 0, 0));
  host.Watch(view);
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return guest.Saw("spawn syncCube"); }));
  // Checks the way back as well: the object came from the host to the guest, and this call goes
  // from the guest to the host.
  guest.client.Rpc(view, "GetCharacterData", RpcTarget::Owner, {});
  ASSERT_TRUE(PollUntil({&host, &guest}, [&] { return host.Saw("rpc GetCharacterData from guest-guid"); }));

  // A third player in the second server's lobby sees the room go when its server dies.
  Peer watcher("watcher-guid");
  ASSERT_TRUE(watcher.Connect(second.Url()));
  ASSERT_TRUE(PollUntil({&watcher}, [&] { return watcher.Saw("connected"); }));
  watcher.client.JoinLobby();
  // The room has to be listed before the kill. Otherwise its absence afterwards would prove
  // nothing.
  ASSERT_TRUE(PollUntil({&watcher}, [&] { return watcher.listed.count("qelvan-1_Far_30_5"); }));
  // The room was held by this server. The watcher's own server lives on and has to find out that
  // the other one is gone.
  first->Kill();
  ASSERT_TRUE(PollUntil(
      {&watcher, &host, &guest}, [&] { return !watcher.listed.count("qelvan-1_Far_30_5"); }, std::chrono::seconds(15)))
      << "a dead server's rooms leave the list";
}

}  // namespace
}  // namespace services::testing

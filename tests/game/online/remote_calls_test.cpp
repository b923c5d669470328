/*
 * Drives the remote call table, the stream component that applies and sends those calls, and the
 * room manager, with a fake view in place of a real room. A received call enters through
 * `Deliver`, which sets who owns the view and then hands the call to `StreamComponent::Receive`.
 * Its effect is read from the recording player, from static fields of `PhotonManager` and from a
 * count of log lines. A sent call ends up as a name in `FakeView::sent`. The matchmaking tests
 * call the manager's own handlers or run frames. The log listener and the static fields are shared
 * between tests, so what a test sets there has to be put back.
 */
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "game/cloud/cloud_link.hpp"
#include "game/data/records/char_info.hpp"
#include "game/data/stats/char_characteristics.hpp"
#include "game/data/stats/character_calculator.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/main_character_entity.hpp"
#include "game/online/photon_manager.hpp"
#include "game/online/remote_calls.hpp"
#include "game/online/stream_component.hpp"
#include "game/progression/player_entity.hpp"
#include "game/progression/player_entity_operator.hpp"
#include "game/progression/player_save_handler.hpp"
#include "services/rooms/room_client.hpp"
#include "tests/game/app/registry_fixture.hpp"

namespace {
namespace rooms = services::rooms;
using rooms::NetValues;
using rooms::PlayerRef;

/// A view in a room of three: the owner (actor 1, "p1"), the master (actor 2) and a third player (actor 3). Sent
/// calls are recorded.
class FakeView : public NetViewLink {
 public:
  // `mine` is a value of its own and is not worked out from `local` and `owner`. A test that
  // changes ownership has to keep the three in step, as `Deliver` does.
  bool mine = false;
  int local = 3, owner = 1, master = 2;
  std::vector<std::string> sent;
  std::int32_t ViewId() const override { return 100001; }
  bool IsMine() const override { return mine; }
  PlayerRef Owner() const override { return {owner}; }
  PlayerRef Local() const override { return {local}; }
  PlayerRef Master() const override { return {master}; }
  std::string Nickname(PlayerRef player) const override { return "p" + std::to_string(player.actor); }
  int PingMs() const override { return 0; }
  // Keeps the name only. The target, the arguments and the receiving player are discarded, so a
  // test can show that a call went out and in which order, but not to whom or with what. Returning
  // true tells the caller that the send worked.
  bool Send(const std::string& name, rooms::RpcTarget, NetValues, PlayerRef) override {
    sent.push_back(name);
    return true;
  }
  void RequestOwnership() override {}
  void Destroy() override {}
};

// Walks the whole table for rules that hold between its columns, then pins single calls whose
// route matters. A new call has to satisfy the loop and also raises the expected count.
TEST(RemoteCallTable, HoldsEveryCallOnceWithARouteThatFitsItsSide) {
  auto calls = RemoteCalls();
  EXPECT_EQ(calls.size(), 71u);
  std::set<std::string_view> names;
  for (const auto& call : calls) {
    // `insert` reports false in `second` when the name is already in the set, so a name listed
    // twice fails here.
    EXPECT_TRUE(names.insert(call.name).second) << call.name << " twice";
    // Compares addresses, not contents: `calls` has to refer to the table's own entries, and a
    // lookup that returned a copy or an entry of the same name elsewhere would fail.
    EXPECT_EQ(FindRemoteCall(call.name), &call);
    if (call.target == CallTarget::Owner) {
      EXPECT_EQ(call.arrival, CallArrival::AtOwner) << call.name << " goes to the owner and must apply there";
    }
    // Calls to `All` are exempt from this rule. `GetChatMessage`, checked below, is one of them:
    // the owner of the view sends it, and its target is everyone.
    if (call.sender == CallSender::ViewOwner && call.target != CallTarget::All) {
      EXPECT_EQ(call.arrival, CallArrival::AtFollower) << call.name << " comes from the owner to its followers";
    }
  }
  EXPECT_EQ(FindRemoteCall("Nuke"), nullptr);
  for (const char* ownerOnly :
       {"DropTarget", "ManaBurn", "PureDamage", "AddHate", "SimpleDamageAsOther", "SendAddStatusToHost", "SendRestore",
        "AffectBackStabToOwner", "GetDefence", "InsertSide", "GetCharacterData", "SetGUID", "GetStatsAI",
        "CanBeUsedFromOther", "SetGlobalProgress"}) {
    const auto* call = FindRemoteCall(ownerOnly);
    // Ends the test on an unknown name, because the next line reads through the pointer.
    ASSERT_NE(call, nullptr) << ownerOnly;
    EXPECT_EQ(call->target, CallTarget::Owner) << ownerOnly;
  }
  for (const char* hostOnly : {"SyncEvent", "SendReadyBF", "EnableFromTracking", "DisableFromTracking"})
    EXPECT_EQ(FindRemoteCall(hostOnly)->sender, CallSender::MasterOwnsView) << hostOnly;
  EXPECT_EQ(FindRemoteCall("SetGlobalProgress")->sender, CallSender::Master);
  EXPECT_EQ(FindRemoteCall("GetChatMessage")->target, CallTarget::All);
  EXPECT_EQ(FindRemoteCall("GetChatMessage")->sender, CallSender::ViewOwner);
  EXPECT_EQ(FindRemoteCall("SetCharacterData")->args.size(), 7u);
}

// Ties a stream component to a fake view and to a registered recording player. An applied call
// shows in `player`, a refused one in `drops`, and one that is sent in `view->sent`.
class RemoteCallsTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    player = &Register("p1");
    stream = engine::Object::Create("carrier")->AddComponent<StreamComponent>();
    view = std::make_shared<FakeView>();
    stream->SetLink(view);
    // The same GUID as the player registered above. This is how calls on the stream reach
    // `player`.
    stream->cashedGUID = "p1";
    // Drops are recognised by the word "Dropped" in the log line, so rewording that message would
    // leave the count at zero. The lambda holds `this` and must not outlive the fixture.
    engine::Log::SetListener([this](engine::LogLevel, std::string_view line) {
      if (line.find("Dropped") != std::string_view::npos) ++drops;
    });
  }
  void TearDown() override {
    // The listener is global and points into this fixture, so it goes before anything else is torn
    // down.
    engine::Log::SetListener(nullptr);
    // `HostProgress` is static. Without the reset, a value such as the 5 from
    // `GoodCallsApplyWhereTheyBelong` would still be there when a later test expects
    // `kNoProgress`.
    PhotonManager::HostProgress = PhotonManager::kNoProgress;
    RegistryTest::TearDown();
  }

  /// Delivers a call from `sender` with this client owning the view or not.
  void Deliver(const std::string& name, NetValues args, int sender, bool mine) {
    view->mine = mine;
    // Actor 1 is the view's default owner and actor 3 a bystander, so the local player agrees with
    // `mine`: with `mine` true, `Local()` and `Owner()` are both 1. A test that changes
    // `view->owner` steps out of this pairing.
    view->local = mine ? 1 : 3;
    rooms::RpcCall call;
    call.view_id = view->ViewId();
    call.name = name;
    call.args = std::move(args);
    call.sender.actor = sender;
    stream->Receive(call);
  }

  Recorder* player = nullptr;
  StreamComponent* stream = nullptr;
  std::shared_ptr<FakeView> view;
  int drops = 0;
};

// The same actor numbers as the defaults in `FakeView`.
constexpr int kOwner = 1, kMaster = 2, kThird = 3;
constexpr bool kAtOwner = true, kAtFollower = false;

// The accepted counterpart to the refused calls in the next test: each call comes from a permitted
// sender and arrives on the side its table entry names. `SetDefence` comes from the owner and
// applies at a follower, while `ManaBurn` comes from another player and applies at the owner.
TEST_F(RemoteCallsTest, GoodCallsApplyWhereTheyBelong) {
  Deliver("ManaBurn", {7}, kThird, kAtOwner);
  EXPECT_EQ(player->manaBurned, 7);
  Deliver("SendRestore", {std::vector<std::int32_t>{1, 2, 3}}, kThird, kAtOwner);
  EXPECT_EQ(player->restored, (std::array<int, 3>{1, 2, 3}));
  Deliver("SetGlobalProgress", {5, std::vector<std::int32_t>{0, 3}}, kMaster, kAtOwner);
  EXPECT_EQ(PhotonManager::HostProgress, 5);
  EXPECT_EQ(PhotonManager::weKnowBossProgress, (std::vector<std::int32_t>{0, 3}));
  Deliver("SetDefence", {std::vector<std::int32_t>{40, 50}}, kOwner, kAtFollower);
  EXPECT_EQ(player->StatComponent->Defence, (std::array<int, 2>{40, 50}));
  Deliver("CheckCreatedIfWanted", {}, kThird, kAtOwner);
  EXPECT_TRUE(stream->Created);
  EXPECT_EQ(drops, 0);
  EXPECT_TRUE(view->sent.empty()) << "an applied call is not sent on";
}

TEST_F(RemoteCallsTest, ForgedAndMalformedCallsAreDroppedAndLoggedAndChangeNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // One refused call: `why` is printed when the expectation fails, and the rest goes to `Deliver`
  // unchanged.
  struct Case {
    const char* why;
    std::string name;
    NetValues args;
    int sender;
    bool mine;
  };
  // Most rows spoil one property of a call. `ManaBurn` with 7 from the third player is valid at
  // the owner, for example, and is refused here only because it arrives at a follower. Other rows
  // pass the type check and fail on content: hate lists with two names but one amount, a slot
  // number of 99, or an entity other than the stream's own "p1".
  const Case cases[] = {
      {"no such call", "Nuke", {}, kOwner, kAtFollower},
      {"too few parameters", "ManaBurn", {}, kThird, kAtOwner},
      {"too many parameters", "ManaBurn", {1, 2}, kThird, kAtOwner},
      {"a text for a number", "ManaBurn", {std::string("7")}, kThird, kAtOwner},
      {"an owner's call at a follower", "ManaBurn", {7}, kThird, kAtFollower},
      {"a call to others arriving at the owner", "ExecuteAttack", {1}, kThird, kAtOwner},
      {"a call to others from someone else than the owner",
       "SetDefence",
       {std::vector<std::int32_t>{1, 1}},
       kThird,
       kAtFollower},
      {"not a number", "ChangedCurrentPercentHp", {nan}, kOwner, kAtFollower},
      {"an infinite point",
       "SimpleDamage",
       {std::string("p1"), 5, 0, glm::vec3(0, INFINITY, 0), false},
       kOwner,
       kAtFollower},
      {"an overlong GUID", "PureDamage", {std::string(500, 'g'), 5}, kThird, kAtOwner},
      {"an overlong chat line", "GetChatMessage", {std::string(5000, 'x')}, kOwner, kAtFollower},
      {"chat on someone else's view", "GetChatMessage", {std::string("hi")}, kThird, kAtFollower},
      {"progress from a guest", "SetGlobalProgress", {9, std::vector<std::int32_t>{}}, kThird, kAtOwner},
      {"a world event from a guest", "SyncEvent", {0, std::string("gate")}, kOwner, kAtFollower},
      {"an unknown world event", "SyncEvent", {0, std::string("nuke")}, kMaster, kAtFollower},
      {"an effect event for another entity's effect", "Effect_Disable", {std::string("p2"), 0}, kOwner, kAtFollower},
      {"too few amounts", "SendRestore", {std::vector<std::int32_t>{1}}, kThird, kAtOwner},
      {"a defence of three values", "SetDefence", {std::vector<std::int32_t>{1, 2, 3}}, kOwner, kAtFollower},
      {"a slot that is none", "UnEquipWear", {99}, kOwner, kAtFollower},
      {"hate lists of two lengths",
       "SetState",
       {10, 0.0f, std::vector<std::string>{"a", "b"}, std::vector<std::int32_t>{1}},
       kOwner,
       kAtFollower},
      {"a mob state not from the master",
       "SetStatusMobs",
       {PlayerRef{3}, std::vector<bool>{}, std::vector<bool>{}, std::vector<std::int32_t>{}},
       kOwner,
       kAtFollower},
      {"another player's data",
       "SetCharacterData",
       {std::string("p9"), std::string(""), std::vector<std::string>{}, std::vector<std::string>{}, 10, false,
        std::string("Mallory")},
       kOwner,
       kAtFollower},
      {"item and slot lists that differ",
       "SetCharacterData",
       {std::string("p1"), std::string(""), std::vector<std::string>{"-1"}, std::vector<std::string>{}, 10, false,
        std::string("Hero")},
       kOwner,
       kAtFollower},
  };
  // Taken before the calls because the starting defence is whatever the fixture gives the player.
  // The mana and restore checks below can compare with zero instead.
  auto defence = player->StatComponent->Defence;
  for (const auto& c : cases) {
    int before = drops;
    Deliver(c.name, c.args, c.sender, c.mine);
    // Exactly one more: a call that is applied silently fails, and so does one that logs its drop
    // twice.
    EXPECT_EQ(drops, before + 1) << c.why;
  }
  EXPECT_EQ(player->manaBurned, 0);
  EXPECT_EQ(player->restored, (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(player->StatComponent->Defence, defence);
  EXPECT_EQ(PhotonManager::HostProgress, PhotonManager::kNoProgress);
  // The refused `SetCharacterData` for "p9" must not create that entity as a side effect.
  EXPECT_FALSE(registry->ENTITY_EXIST("p9"));
  EXPECT_TRUE(view->sent.empty()) << "nothing dropped is answered or sent on";
}

TEST_F(RemoteCallsTest, TheHostCannotTakeAPlayerOutAsIfItWereALayoutNpc) {
  Deliver("DisableFromTracking", {std::string("p1")}, kMaster, kAtFollower);
  // `DisableFromTracking` is accepted only from a master who owns the view. Handing the view to
  // the master lets the second call pass that rule, so it is the argument "p1" that gets it
  // refused.
  view->owner = kMaster;
  Deliver("DisableFromTracking", {std::string("p1")}, kMaster, kAtFollower);
  EXPECT_EQ(drops, 2) << "once for not owning the view, once for naming a player";
  EXPECT_TRUE(registry->ENTITY_EXIST("p1"));
}

// Covers the sending side. The lock target is sent only when it differs from the last one sent,
// and a request to the owner is applied directly when this client is the owner.
TEST_F(RemoteCallsTest, OwnersSendOnlyWhatChangesAndAskTheOwnerFromAFollower) {
  view->mine = true;
  stream->SendLockTarget("wolf");
  stream->SendLockTarget("wolf");
  // Four calls give three sends: the repeated "wolf" is skipped, but "noTm" replaces the
  // remembered target, so the last "wolf" counts as a change again.
  stream->SendLockTarget("noTm");
  stream->SendLockTarget("wolf");
  EXPECT_EQ(view->sent, (std::vector<std::string>{"SendLockTarget", "SendLockTarget", "SendLockTarget"}));
  view->sent.clear();
  stream->ManaBurn(3);
  EXPECT_TRUE(view->sent.empty()) << "at the owner it applies";
  EXPECT_EQ(player->manaBurned, 3);
  view->mine = false;
  stream->ManaBurn(4);
  // Goes out under another name, `GetDefence`, which is the request the owner answers.
  stream->LoadDefence();
  stream->SendChatMessage("hi");
  EXPECT_EQ(view->sent, (std::vector<std::string>{"ManaBurn", "GetDefence"})) << "a follower sends no chat";
}

TEST_F(RemoteCallsTest, APoseIsReadUpToItsFirstValueOfAnotherKindOrThatIsNotFinite) {
  EXPECT_EQ(stream->getLastPosition(), engine::Vec3(0, -999, 0)) << "no pose yet";
  // Values are taken in order: position, rotation, vertical, horizontal, collider height. The text
  // stands where the horizontal value belongs, so reading stops there. Vertical becomes 0.5,
  // horizontal stays 0, and the collider height is not taken although a valid one follows.
  NetValues pose{glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0), 0.5f, std::string("bad"), glm::vec2(1, 2)};
  rooms::StreamReader reader(pose);
  stream->ReadStream(reader);
  EXPECT_EQ(stream->getLastPosition(), engine::Vec3(1, 2, 3));
  EXPECT_EQ(stream->getLastVertical, 0.5f);
  EXPECT_EQ(stream->getLastHorizontal, 0.0f);
  EXPECT_EQ(stream->getColliderHeight, engine::Vec2(0, 0));
  // The bad number is in the very first value, so nothing of this pose is used and the position
  // from the pose before it stays.
  NetValues broken{glm::vec3(NAN, 0, 0)};
  rooms::StreamReader brokenReader(broken);
  stream->ReadStream(brokenReader);
  EXPECT_EQ(stream->getLastPosition(), engine::Vec3(1, 2, 3));
}

class MatchmakingTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    manager = engine::Object::Create("Rooms")->AddComponent<PhotonManager>();
  }
  PhotonManager* manager = nullptr;
};

// Writing and reading have to agree on the form prefix-world_name_level_number, since the level of
// a listed room is known only from its name.
TEST_F(MatchmakingTest, RoomNamesReadBackTheirWorldAndLevel) {
  EXPECT_EQ(PhotonManager::RoomName(2, "Hero", 31, -415), "qelvan-2_Hero_31_-415");
  struct Case {
    const char* name;
    int world;
    std::optional<int> level;
  };
  // A player name may contain underscores, so the level is found from the end:
  // "qelvan-2_Mr_X_8_12" gives 8, the part before the last. The world must match as a whole, so
  // world 2 does not accept "qelvan-21". A level that is no number, an empty last part or too few
  // parts give no level.
  const Case cases[] = {
      {"qelvan-2_Hero_31_-415", 2, 31},
      {"qelvan-2_Mr_X_8_12", 2, 8},
      {"qelvan-2_Hero_31_-415", 3, std::nullopt},
      {"qelvan-2_Hero_x_5", 2, std::nullopt},
      {"qelvan-2_8", 2, std::nullopt},
      {"qelvan-21_Hero_8_1", 2, std::nullopt},
      {"other-2_Hero_8_1", 2, std::nullopt},
      {"qelvan-2_Hero_8_", 2, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PhotonManager::RoomLevel(c.name, c.world), c.level) << c.name;
}

TEST_F(MatchmakingTest, TheRoomListKeepsEachOpenVisibleRoomOnce) {
  using rooms::RoomInfo;
  manager->OnRoomListReported({{"a", false, true, true, 1}, {"b", false, true, true, 1}, {"c", false, true, true, 2}});
  // The second report is merged into the first by name. "a" keeps its single entry and takes the
  // new count 3, "b" and "c" each lose one of the flags that kept them listed, and "d" is not
  // taken in at all.
  manager->OnRoomListReported({{"a", false, true, true, 3},
                               {"b", false, false, true, 1},
                               {"c", false, true, false, 2},
                               {"d", true, true, true, 1}});
  ASSERT_EQ(manager->AVAILABLEROOMS.size(), 1u);
  EXPECT_EQ(manager->AVAILABLEROOMS[0].name, "a");
  EXPECT_EQ(manager->AVAILABLEROOMS[0].player_count, 3);
  int updates = 0;
  manager->RoomUpdated = [&updates] { ++updates; };
  // A report without rooms still raises `RoomUpdated`, once.
  manager->OnRoomListReported({});
  EXPECT_EQ(updates, 1);
}

TEST_F(MatchmakingTest, MobsShareTheirDamageByThePlayersInTheRoom) {
  // The expected values follow 1 + 0.65 for each player after the first: two players give 1.65,
  // and twenty give 1 + 19 × 0.65 = 13.35.
  for (auto [players, scale] : {std::pair{1, 1.0f}, {2, 1.65f}, {20, 13.35f}}) {
    manager->countPlayers = players;
    EXPECT_NEAR(manager->GetNetScale(), scale, 1e-5f) << players;
  }
}

TEST_F(MatchmakingTest, ARefusedRoomEndsTheConnectionStepInsteadOfBlockingEveryLaterOne) {
  // Set by hand to put the manager in the middle of a connection step without connecting.
  PhotonManager::inProcces = true;
  PhotonManager::Connected = true;
  int logged = 0;
  engine::Log::SetListener([&logged](engine::LogLevel, std::string_view line) {
    if (line.find("was refused") != std::string_view::npos) ++logged;
  });
  manager->OnRoomCreateFailed(32766, "the room exists");
  // Removed at once because the lambda refers to the local `logged`.
  engine::Log::SetListener(nullptr);
  EXPECT_EQ(logged, 1);
  RunFrames(2);
  EXPECT_FALSE(PhotonManager::inProcces);
  EXPECT_FALSE(PhotonManager::Connected) << "offline, so that the next automatic attempt starts over";
}

// Runs the automatic connection through its waiting time for four combinations of level and known
// checkpoints. The address refuses connections, so an attempt shows only as `inProcces` turning
// true for a while.
TEST_F(MatchmakingTest, AWorldGoesOnlineByItselfOnlyFromLevelEightWithMoreThanOneCheckpoint) {
  PlayerEntity::CurrentCharacter = std::make_shared<CharInfo>();
  PlayerEntity::CurrentCharacter->GUID = "me";
  ASSERT_NE(registry->CreateControlledEntities<MainCharacterEntity>("me"), nullptr);
  CloudLink::serverUrl = "ws://127.0.0.1:9";  // nobody listens: every attempt fails at once
  struct Case {
    int level;
    std::vector<std::int32_t> checkpoints;
    bool connects;
  };
  // An empty checkpoint list does not hold the player back: level 30 with none is expected to
  // connect, while level 8 with exactly one is not.
  const Case cases[] = {{8, {0, 1}, true}, {7, {0, 1}, false}, {8, {0}, false}, {30, {}, true}};
  for (const auto& c : cases) {
    auto calculator = std::make_shared<CharacterCalculator>();
    std::vector<std::int32_t> attributes(8, 5);
    calculator->SetCharacteristics(std::make_shared<CharCharacteristics>(c.level, attributes, attributes));
    PlayerEntity::CharacterCalcr = calculator;
    PlayerEntityOperator::weKnowCP = c.checkpoints;
    PlayerSaveHandler::OFFLINE = false;
    manager->Activate(true);
    bool early = false, attempted = false;
    for (int frame = 0; frame < 1020; ++frame) {
      RunFrames(1);
      // The conditional picks which flag to set. Frames 0 to 989 count as too early, and frames
      // 990 to 1019 bracket the 20-second mark, leaving some room for rounding in the timer.
      if (PhotonManager::inProcces) (frame < 990 ? early : attempted) = true;
    }
    manager->Activate(false);
    PlayerSaveHandler::OFFLINE = true;
    // The refused connection is reported from the client's own thread, in real time: as late as a busy machine runs it.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Falls through at once when no attempt is running, as in the rows that do not connect. The
    // 30-second limit turns an attempt that never ends into a failed expectation instead of a
    // hanging test.
    while (PhotonManager::inProcces && std::chrono::steady_clock::now() < giveUp) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(early) << "level " << c.level << ": not before 20 seconds";
    EXPECT_EQ(attempted, c.connects) << "level " << c.level << " with " << c.checkpoints.size() << " checkpoints";
    EXPECT_FALSE(PhotonManager::inProcces) << "a failed attempt ends the step";
  }
  // Static like the other connection settings, so it must not stay set for the tests that follow.
  CloudLink::serverUrl.clear();
}

TEST_F(MatchmakingTest, ACallbackGivenToADisconnectionRunsOnceAfterTheWorldWentOffline) {
  int runs = 0;
  manager->AVAILABLEROOMS.push_back({"a"});
  // The expectation inside the callback checks the order: the world must already be offline when
  // it runs. It proves nothing if the callback is never called, which is why `runs` is compared
  // with 1 afterwards.
  manager->Disconnect([&runs] {
    ++runs;
    EXPECT_FALSE(PhotonManager::WeAreInGame);
  });
  RunFrames(2);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(manager->AVAILABLEROOMS.empty());
  EXPECT_FALSE(PhotonManager::Connected);
  EXPECT_FALSE(PhotonManager::inProcces);
}
}  // namespace

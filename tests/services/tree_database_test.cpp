// The tree database against a real server process, on SQLite and on a throw-away PostgreSQL.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "service_fixtures.hpp"
#include "services/identity/login_service.hpp"
#include "services/tree/tree_client.hpp"

namespace services::testing {
namespace {

using identity::Credentials;
using tree::Leaf;
using tree::TaskStatus;
using tree::TreeClient;

// Drives real server processes through real clients and checks what is stored, who may read or
// write it, and what clients see when the server stalls, ends or is killed. `SetUp` turns the test
// parameter into a store, `StartServer` runs a server on it, and `Client` connects to whatever URL
// that server reported. Cases that write records first claim an account with `MakeCharacter`,
// because a connection may write only below accounts it holds. `store_` outlives `server_`, so a
// case can end the server, start another on the same data and look at what survived. The cases
// outside this fixture start servers of their own, with other arguments or two at a time.
class TreeDatabase : public ::testing::TestWithParam<std::string> {
 protected:
  // A fatal failure in here makes gtest skip the test body, so the cases may rely on a running
  // server. For SQLite `postgres_` stays null.
  void SetUp() override {
    if (GetParam() == "postgres") {
      postgres_ = std::make_unique<Postgres>();
      ASSERT_EQ(postgres_->Missing(), "") << "PostgreSQL, which ./check installs, is needed";
      store_ = postgres_->NewDatabase();
      ASSERT_FALSE(store_.empty()) << postgres_->Error();
    } else {
      store_ = folder_.Path() + "/tree.db";
    }
    StartServer();
  }

  // With port 0 the arguments carry no `--listen`, so the server picks a port and a restart may
  // come up under another URL; clients made earlier keep the old one. The new process starts
  // before the old `ServerProcess` object is destroyed, so callers end the old server first, or
  // two would share the store for a moment.
  void StartServer(uint16_t port = 0) {
    server_ = std::make_unique<ServerProcess>(Arguments(port));
    ASSERT_FALSE(server_->Url().empty()) << server_->Log();
  }

  /// Moves the server to a port of its own below the range the system hands out, so that it can come back there.
  void MoveServerToAFixedPort() {
    // Returns only after the process is gone, so the next server does not meet the old one on the
    // same store.
    server_->Terminate();
    for (int attempt = 0; attempt < 5; ++attempt) {
      // Another process may take the port between the look and the start.
      server_ = std::make_unique<ServerProcess>(Arguments(FreePort()));
      // A server that lost its port to another process reports no URL; the next round tries a
      // newly picked port.
      if (!server_->Url().empty()) return;
    }
    // `FAIL` only leaves this helper, not the test that called it, so callers wrap the call in
    // `ASSERT_NO_FATAL_FAILURE`.
    FAIL() << server_->Log();
  }

  std::vector<std::string> Arguments(uint16_t port) const {
    std::vector<std::string> arguments{"--store", store_, "--dev-logins"};
    if (port) arguments.insert(arguments.end(), {"--listen", "127.0.0.1:" + std::to_string(port)});
    return arguments;
  }

  // Without `credentials` each call makes a set of its own, so two such clients are strangers to
  // each other, which the denial cases need. Passing the same pointer twice gives a client that
  // still reaches the first one's account, as after a restart. The server's URL is read here, so a
  // server must already have started.
  std::unique_ptr<TreeClient> Client(
      std::shared_ptr<Credentials> credentials = nullptr,
      std::chrono::milliseconds request_timeout = tree::TreeClientOptions{}.request_timeout) {
    tree::TreeClientOptions options;
    options.server_url = server_->Url();
    options.credentials = credentials ? credentials : Credentials::InMemory("");
    options.request_timeout = request_timeout;
    auto client = std::make_unique<TreeClient>(options);
    client->GoOnline();
    return client;
  }

  /// Registers an account the way sign-in does and makes one character of it; gives the character's GUID.
  std::string MakeCharacter(TreeClient& client, const std::string& account) {
    // The first write below `Protected` claims the account for this connection, the second adds
    // the character to it. Both stay as children, so an account with one character lists two
    // entries. The checks are `EXPECT` because an `ASSERT` cannot be used in a function that
    // returns a value.
    auto list = client.Root().Child("AccountsData").Child(account).Child("Protected");
    EXPECT_TRUE(SetNow(list.Child("_ReservedSlot"), "_ReservedSlot").Succeeded());
    std::string character = NewGuid();
    EXPECT_TRUE(SetNow(list.Child(character), "Hero").Succeeded());
    return character;
  }

  // Members are destroyed in reverse order: the server ends first, then PostgreSQL, and the folder
  // with the SQLite file goes last. Moving `server_` up would pull the store away from under a
  // running server.
  TempFolder folder_;
  std::unique_ptr<Postgres> postgres_;
  std::string store_;
  std::unique_ptr<ServerProcess> server_;
};

// The leaf types matter as much as the values: "12" must come back as text and 1500 as a number,
// with no conversion either way.
TEST_P(TreeDatabase, KeepsLeafTypesAndListsChildrenInKeyOrder) {
  auto client = Client();
  std::string character = MakeCharacter(*client, NewGuid());
  auto record = client->Root().Child("Ch").Child(character);

  ASSERT_TRUE(SetNow(record.Child("Level"), "12").Succeeded());
  ASSERT_TRUE(SetNow(record.Child("mmp"), 1500).Succeeded());
  ASSERT_TRUE(SetNow(record.Child("bx"), "").Succeeded());
  for (const char* key : {"10", "2", "b", "A", "_ReservedSlot", "0"})
    ASSERT_TRUE(SetNow(record.Child("Inventory").Child(key), std::string("item ") + key).Succeeded());

  auto level = GetNow(record.Child("Level"));
  ASSERT_TRUE(level.result.Succeeded());
  EXPECT_TRUE(level.snapshot.exists);
  EXPECT_TRUE(level.snapshot.leaf.IsText());
  EXPECT_EQ(level.snapshot.Text(), "12");
  auto points = GetNow(record.Child("mmp"));
  EXPECT_TRUE(points.snapshot.leaf.IsNumber());
  EXPECT_EQ(points.snapshot.leaf.Number(), 1500);
  auto empty = GetNow(record.Child("bx"));
  EXPECT_TRUE(empty.snapshot.exists) << "an empty text is a value";
  // Reading a path that holds nothing is a success with `exists` false, not a fault; callers must
  // look at both.
  auto absent = GetNow(record.Child("sp"));
  EXPECT_TRUE(absent.result.Succeeded());
  EXPECT_FALSE(absent.snapshot.exists);
  EXPECT_EQ(absent.snapshot.ChildrenCount(), 0u);

  auto inventory = GetNow(record.Child("Inventory"));
  std::vector<std::string> keys;
  for (const auto& child : inventory.snapshot.children) keys.push_back(child.key);
  // Keys that are whole numbers come first, by value, so 2 stands before 10; the others follow by
  // character code: `A` (65), `_` (95), `b` (98). Plain text order would put "10" before "2".
  EXPECT_EQ(keys, (std::vector<std::string>{"0", "2", "10", "A", "_ReservedSlot", "b"}));

  // A leaf written below a leaf replaces it with a node; removing the last child removes the node.
  ASSERT_TRUE(SetNow(record.Child("pos/x"), "1").Succeeded());
  // `pos` is a node holding `x` at this point; writing a leaf on it drops the node and what was
  // below it.
  ASSERT_TRUE(SetNow(record.Child("pos"), "-0_41?1_29?-11_62").Succeeded());
  EXPECT_EQ(GetNow(record.Child("pos")).snapshot.Text(), "-0_41?1_29?-11_62");
  ASSERT_TRUE(RemoveNow(record.Child("Inventory")).Succeeded());
  EXPECT_FALSE(GetNow(record.Child("Inventory")).snapshot.exists);
  EXPECT_TRUE(RemoveNow(record.Child("Inventory")).Succeeded()) << "removing an absent node succeeds";
}

TEST_P(TreeDatabase, UpdatesAllPathsOrNone) {
  auto client = Client();
  auto stranger = Client();
  std::string mine = MakeCharacter(*client, NewGuid());
  std::string theirs = MakeCharacter(*stranger, NewGuid());
  auto root = client->Root();
  // Written before the update so that there is a sibling the update does not name and must leave
  // alone.
  ASSERT_TRUE(SetNow(root.Child("Ch").Child(mine).Child("Characteristics/7"), 3).Succeeded());

  auto allowed = UpdateNow(root, {{"/Ch/" + mine + "/Characteristics/0", 5}, {"/Ch/" + mine + "/Fp", "3"}});
  ASSERT_TRUE(allowed.Succeeded()) << allowed.error;
  auto stats = GetNow(root.Child("Ch").Child(mine).Child("Characteristics"));
  ASSERT_EQ(stats.snapshot.ChildrenCount(), 2u) << "siblings that no entry names stay";
  // Children come in key order, so index 0 is key "0" with the new 5 and index 1 is key "7" with
  // the earlier 3.
  EXPECT_EQ(stats.snapshot.children[0].leaf, Leaf(5));
  EXPECT_EQ(stats.snapshot.children[1].leaf, Leaf(3));

  // The first entry alone would be allowed, the second belongs to the stranger. One refused path
  // has to refuse the whole update, so `Fp` keeps the "3" of the earlier update and never shows
  // the "9".
  auto mixed = UpdateNow(root, {{"/Ch/" + mine + "/Fp", "9"}, {"/Ch/" + theirs + "/Fp", "9"}});
  EXPECT_EQ(mixed.status, TaskStatus::Faulted);
  EXPECT_EQ(GetNow(root.Child("Ch").Child(mine).Child("Fp")).snapshot.Text(), "3")
      << "a refused update changes nothing";
}

/// What a connection without the account's proof may not do, and a few things nobody may do.
TEST_P(TreeDatabase, DeniesEverythingTheTableDoesNotAllow) {
  auto owner = Client();
  auto stranger = Client();
  std::string account = NewGuid();
  std::string character = MakeCharacter(*owner, account);
  auto other = stranger->Root();
  struct Case {
    const char* what;
    std::function<tree::TaskResult()> attempt;
  };
  // Takes the reference by value and sends nothing yet; the request goes out when the loop below
  // calls the case. The other cases capture the locals by reference, which works because they run
  // inside this scope.
  auto get = [](tree::Reference reference) { return [reference] { return GetNow(reference).result; }; };
  std::vector<Case> cases = {
      {"list the root", get(other)},
      {"list the characters", get(other.Child("Ch"))},
      {"list the accounts", get(other.Child("AccountsData"))},
      {"list a link table", get(other.Child("FB"))},
      {"read another's character", get(other.Child("Ch").Child(character).Child("Level"))},
      {"read another's account", get(other.Child("AccountsData").Child(account))},
      {"read a link without its proof", get(other.Child("FB").Child("12345"))},
      {"read an unknown path", get(other.Child("Secrets"))},
      {"write the version", [&] { return SetNow(other.Child("vr"), 1); }},
      {"write another's character", [&] { return SetNow(other.Child("Ch").Child(character).Child("chGold"), "999"); }},
      {"remove another's character", [&] { return RemoveNow(other.Child("Ch").Child(character)); }},
      {"write into another's account",
       [&] { return SetNow(other.Child("AccountsData").Child(account).Child("Protected").Child(NewGuid()), "x"); }},
      {"take another's character for one's own account",
       [&] {
         // The account is new and free to claim, so the refusal can only come from the character,
         // which another account already holds.
         return SetNow(other.Child("AccountsData").Child(NewGuid()).Child("Protected").Child(character), "Thief");
       }},
      {"write a record of no account", [&] { return SetNow(other.Child("Ch").Child(NewGuid()).Child("Level"), "1"); }},
      {"write a link without its proof", [&] { return SetNow(other.Child("GPC").Child("77"), account); }},
      {"write outside the known paths", [&] { return SetNow(other.Child("Junk"), "x"); }},
  };
  for (const auto& c : cases) {
    auto result = c.attempt();
    EXPECT_EQ(result.status, TaskStatus::Faulted) << c.what;
    // `rfind` with position 0 matches only at the start of the text. The status alone would not
    // do, since a request that merely timed out is `Faulted` as well; the prefix shows that the
    // server refused it.
    EXPECT_EQ(result.error.rfind("denied", 0), 0u) << c.what << ": " << result.error;
  }
  // Asked by the owner, who may read the record: the stranger's write of `chGold` was not only
  // answered with a refusal but left nothing behind.
  EXPECT_EQ(GetNow(owner->Root().Child("Ch").Child(character).Child("chGold")).snapshot.exists, false);
  auto version = GetNow(other.Child("vr"));
  ASSERT_TRUE(version.result.Succeeded()) << "anyone reads the version";
  EXPECT_EQ(version.snapshot.Text(), "2404");
  EXPECT_FALSE(GetNow(other.Child("AccountsData").Child(NewGuid())).snapshot.exists)
      << "an unclaimed account reads as absent";
}

TEST_P(TreeDatabase, LinksGiveASecondDeviceTheAccount) {
  identity::StandInLoginService login("FB", "100200300");
  // The login has to go through `Initialize`, `LogIn` and `Poll` before its proof is taken and
  // dereferenced below.
  login.Initialize({});
  login.LogIn({});
  login.Poll();
  auto first = Client();
  first->AddLoginProof(*login.Proof());
  std::string account = NewGuid();
  // A new account made for a login id: registered first, then linked.
  std::string character = MakeCharacter(*first, account);
  // The account must be claimed before this write, since a link is accepted only to an account the
  // connection holds; the stolen link further down shows the refusal.
  ASSERT_TRUE(SetNow(first->Root().Child("FB").Child("100200300"), account).Succeeded());

  auto second = Client();
  // The second device has credentials of its own, so it is a stranger until it adds the proof; the
  // same record then opens to it for writing.
  EXPECT_EQ(GetNow(second->Root().Child("Ch").Child(character).Child("Level")).result.status, TaskStatus::Faulted);
  second->AddLoginProof(*login.Proof());
  auto link = GetNow(second->Root().Child("FB").Child("100200300"));
  ASSERT_TRUE(link.result.Succeeded()) << link.result.error;
  EXPECT_EQ(link.snapshot.Text(), account);
  EXPECT_TRUE(SetNow(second->Root().Child("Ch").Child(character).Child("Level"), "2").Succeeded());
  auto list = GetNow(second->Root().Child("AccountsData").Child(account).Child("Protected"));
  // The reserved slot and the one character.
  EXPECT_EQ(list.snapshot.ChildrenCount(), 2u);

  // A forged proof is no proof.
  auto forger = Client();
  forger->AddLoginProof({"FB", "forged:100200300"});
  EXPECT_EQ(GetNow(forger->Root().Child("FB").Child("100200300")).result.status, TaskStatus::Faulted);

  // The proven login may repoint its link to another account its connection holds, never to a stranger's.
  auto stranger = Client();
  std::string theirs = NewGuid();
  MakeCharacter(*stranger, theirs);
  auto link_of_first = first->Root().Child("FB").Child("100200300");
  // The login is proven and the link is its own, yet the target account is held only by the
  // stranger's connection. Otherwise a player could link a login to any account whose GUID he
  // knows.
  auto stolen = SetNow(link_of_first, theirs);
  EXPECT_EQ(stolen.status, TaskStatus::Faulted);
  EXPECT_EQ(stolen.error.rfind("denied", 0), 0u) << stolen.error;
  EXPECT_EQ(GetNow(link_of_first).snapshot.Text(), account);
  std::string second_account = NewGuid();
  MakeCharacter(*first, second_account);
  EXPECT_TRUE(SetNow(link_of_first, second_account).Succeeded()) << "an overwrite repoints the link";
  EXPECT_EQ(GetNow(link_of_first).snapshot.Text(), second_account);
}

TEST(TreeLimits, AFloodingClientIsToldBusyAndHarmsNoOther) {
  TempFolder folder;
  ServerProcess server({"--store", folder.Path() + "/limits.db"});
  ASSERT_FALSE(server.Url().empty()) << server.Log();
  auto client_of = [&] {
    tree::TreeClientOptions options;
    options.server_url = server.Url();
    auto client = std::make_unique<TreeClient>(options);
    client->GoOnline();
    return client;
  };
  auto flooder = client_of();
  auto neighbour = client_of();
  // Waits for one answer so that the flood starts on a connection that is already up.
  ASSERT_TRUE(GetNow(flooder->Root().Child("vr")).result.Succeeded());
  std::atomic<int> answered{0}, busy{0};
  constexpr int kFlood = 10000;
  // What the server lets a connection ask: a burst, then so many a second. Of the flood it must refuse all but what
  // those allow in the time the flood took, which is more than half of it on a quick machine; a slow one (a loaded
  // machine, or the sanitizers) that takes longer has fewer refused.
  constexpr double kBurst = 4000, kPerSecond = 2000;
  auto started = std::chrono::steady_clock::now();
  for (int i = 0; i < kFlood; ++i)
    flooder->Root().Child("vr").Get([&](const tree::TaskResult& result, const tree::Snapshot&) {
      // `busy` is raised before `answered`, so once `answered` reaches `kFlood` the count of
      // refusals is final too.
      if (!result.Succeeded() && result.error.rfind("busy", 0) == 0) ++busy;
      ++answered;
    });
  // Asked while the flood is under way: the limit must hit the flooding connection and not its
  // neighbour.
  auto version = GetNow(neighbour->Root().Child("vr"));
  EXPECT_TRUE(version.result.Succeeded()) << version.result.error;
  // Waits at most 60 s (6000 times 10 ms) for all answers. The callbacks write to locals of this
  // test, so they have to be through before it ends.
  for (int i = 0; i < 6000 && answered.load() < kFlood; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(answered.load(), kFlood) << "every request ends once";
  // A flood answered within 1 s must see at least 10000 - 4000 - 2000 = 4000 refusals. From 3 s on
  // the bound is zero or less, and the check holds whatever the count.
  EXPECT_GE(busy.load(), kFlood - kBurst - kPerSecond * took) << "more than a burst is refused, in " << took << " s";
  // A server that refused every request would pass the line above; some of the flood has to be
  // served.
  EXPECT_LT(busy.load(), kFlood);
}

TEST(IdentityStandIn, IsRefusedWithoutTheDevelopmentSwitch) {
  TempFolder folder;
  ServerProcess server({"--store", folder.Path() + "/plain.db"});
  ASSERT_FALSE(server.Url().empty()) << server.Log();
  tree::TreeClientOptions options;
  options.server_url = server.Url();
  options.credentials = Credentials::InMemory("");
  TreeClient client(options);
  client.AddLoginProof({"FB", identity::StandInLoginService::TokenFor("100200300")});
  client.GoOnline();
  // Shows that the connection works although its proof is worthless, so the fault below is a
  // refusal and not a lost link.
  ASSERT_TRUE(GetNow(client.Root().Child("vr")).result.Succeeded());
  auto link = GetNow(client.Root().Child("FB").Child("100200300"));
  EXPECT_EQ(link.result.status, TaskStatus::Faulted) << "a stand-in login proves nothing to a real server";
  EXPECT_EQ(link.result.error.rfind("denied", 0), 0u) << link.result.error;
}

TEST_P(TreeDatabase, ReportsChangedChildrenToSubscribers) {
  auto client = Client();
  std::string character = MakeCharacter(*client, NewGuid());
  auto sharing = client->Root().Child("Ch").Child(character).Child("SharingParams");
  // Both children exist before the subscription, so the write that follows changes a child instead
  // of adding one.
  ASSERT_TRUE(UpdateNow(client->Root(), {{"/Ch/" + character + "/SharingParams/0", "1"},
                                         {"/Ch/" + character + "/SharingParams/1", "2"}})
                  .Succeeded());
  std::promise<tree::Snapshot> changed;
  auto future = changed.get_future();
  std::atomic<bool> once{false};
  auto id = sharing.AddChildChanged([&](const tree::Snapshot& child) {
    // A promise may be set only once and throws the second time, so later notices are dropped.
    if (!once.exchange(true)) changed.set_value(child);
  });
  // The subscription travels in order with the requests, so it is in place before this write.
  ASSERT_TRUE(SetNow(sharing.Child("1"), "7").Succeeded());
  auto child = Await(future);
  ASSERT_TRUE(child.has_value());
  EXPECT_EQ(child->key, "1");
  EXPECT_EQ(child->Text(), "7");
  // The callback refers to `changed` and `once` on this stack frame, and the owner writes to
  // `sharing` again below.
  sharing.RemoveChildChanged(id);

  auto stranger = Client();
  std::atomic<int> leaked{0};
  stranger->Root().Child("Ch").Child(character).Child("SharingParams").AddChildChanged([&](const tree::Snapshot&) {
    ++leaked;
  });
  // Once a later request is answered, the subscription was handled; the server queues a write's notices before
  // its answer, so one more answer after the write comes after any notice the stranger could have been sent.
  ASSERT_TRUE(GetNow(stranger->Root().Child("vr")).result.Succeeded());
  ASSERT_TRUE(SetNow(sharing.Child("0"), "8").Succeeded());
  ASSERT_TRUE(GetNow(stranger->Root().Child("vr")).result.Succeeded());
  EXPECT_EQ(leaked.load(), 0) << "only the owner may watch a record";
}

TEST_P(TreeDatabase, PendingRequestsFailOnceWhenTheServerGoesAway) {
  auto client = Client();
  std::string character = MakeCharacter(*client, NewGuid());
  // A stopped process keeps its sockets open, so the client sees silence, not a closed connection,
  // and has to give up by its own timers.
  server_->Pause();
  std::atomic<int> answers{0};
  std::promise<tree::TaskResult> failed;
  auto future = failed.get_future();
  auto started = std::chrono::steady_clock::now();
  client->Root().Child("Ch").Child(character).Child("Level").Get(
      [&](const tree::TaskResult& result, const tree::Snapshot&) {
        // Only the first answer fills the promise; any further one is just counted, so that a
        // double answer shows in the last check instead of throwing.
        if (answers++ == 0) failed.set_value(result);
      });
  // The silent link is given up after its idle time (6 s), the request after its own (8 s); a loaded machine's
  // timers may fire a few seconds late, a request left waiting never does.
  auto result = Await(future, std::chrono::seconds(40));
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->status, TaskStatus::Faulted);
  // The wait above is longer than this bound, so an answer after 25 s is reported as late, with
  // its error, and not as missing.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << result->error;
  server_->Resume();
  // The server running again may still answer the old request; the pause gives such an answer time
  // to arrive and be counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(answers.load(), 1);
}

TEST_P(TreeDatabase, OfflineCancelsAndOnlineKeepsTheAccount) {
  auto credentials = Credentials::InMemory("");
  auto client = Client(credentials);
  std::string character = MakeCharacter(*client, NewGuid());
  client->GoOffline();
  EXPECT_EQ(GetNow(client->Root().Child("vr")).result.status, TaskStatus::Faulted);
  client->GoOnline();
  // The second call is on purpose: going online while already online must do no harm.
  client->GoOnline();
  EXPECT_TRUE(SetNow(client->Root().Child("Ch").Child(character).Child("hpp"), "50").Succeeded());

  // The same device after a restart of the server still reaches its account.
  client.reset();
  // The restarted server listens on a new port, so the old client could not find it; a new client
  // with the same credentials takes its place.
  server_->Terminate();
  StartServer();
  auto again = Client(credentials);
  EXPECT_EQ(GetNow(again->Root().Child("Ch").Child(character).Child("hpp")).snapshot.Text(), "50");
}

TEST_P(TreeDatabase, ReconnectsByItselfWhileOnline) {
  // Without this wrapper the test would run on after a fatal failure in the helper.
  ASSERT_NO_FATAL_FAILURE(MoveServerToAFixedPort());
  // A request time long enough for the server to start again on a loaded machine, or under the sanitizers.
  auto client = Client(nullptr, std::chrono::seconds(60));
  std::string character = MakeCharacter(*client, NewGuid());
  // A client keeps the URL it was made with, so it can only reconnect if the server returns on
  // this very port.
  uint16_t port = server_->Port();
  server_->Terminate();
  // Waits at most 5 s for the client to notice the loss; the request must be made while there is
  // no connection, or it would not test the waiting.
  for (int i = 0; i < 500 && client->IsConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(client->IsConnected());
  // Asked while the server is away, answered once it is back within the request's time.
  auto pending = std::make_shared<std::promise<tree::TaskResult>>();
  auto future = pending->get_future();
  client->Root().Child("Ch").Child(character).Child("Level").Set(
      "3", [pending](const tree::TaskResult& result) { pending->set_value(result); });
  StartServer(port);
  // Longer than the client's 60 s request time, so a request that runs out is seen with its own
  // error.
  auto result = Await(future, std::chrono::seconds(90));
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(result->Succeeded()) << result->error;
  EXPECT_EQ(GetNow(client->Root().Child("Ch").Child(character).Child("Level")).snapshot.Text(), "3");
}

TEST_P(TreeDatabase, RefusesBadRequestsWithoutChangingAnything) {
  auto client = Client();
  std::string character = MakeCharacter(*client, NewGuid());
  auto record = client->Root().Child("Ch").Child(character);
  // One byte over the limit, the smallest text that has to be refused.
  EXPECT_EQ(SetNow(record.Child("big"), std::string(tree::kMaxTextBytes + 1, 'x')).status, TaskStatus::Faulted);
  EXPECT_EQ(SetNow(record.Child("a\x01"), "x").status, TaskStatus::Faulted);
  // The second path has an empty part between its slashes. The first is valid and must still not
  // be written, which the next check reads back.
  EXPECT_EQ(UpdateNow(client->Root(), {{"/Ch/" + character + "/ok", "1"}, {"/Ch//bad", "2"}}).status,
            TaskStatus::Faulted);
  EXPECT_FALSE(GetNow(record.Child("ok")).snapshot.exists);
  EXPECT_TRUE(SetNow(record.Child("ok"), "fine").Succeeded()) << "the connection is still good";
}

TEST_P(TreeDatabase, AcknowledgedWritesOfManyWritersSurviveAKill) {
  // Several clients write at once, so that the kill falls in the middle of transactions that hold many of them.
  constexpr int kWriters = 8;
  // Holds a mutex and a thread, and its address is captured by that thread and by the answer
  // callbacks, so it lives behind a `unique_ptr` and never moves. `mutex` guards `acknowledged`,
  // which the callbacks fill while the test thread counts it.
  struct Writer {
    std::shared_ptr<Credentials> credentials = Credentials::InMemory("");
    std::unique_ptr<TreeClient> client;
    std::string character;
    std::mutex mutex;
    std::vector<int> acknowledged;
    std::thread thread;
  };
  std::vector<std::unique_ptr<Writer>> writers;
  for (int w = 0; w < kWriters; ++w) {
    auto writer = std::make_unique<Writer>();
    writer->client = Client(writer->credentials);
    writer->character = MakeCharacter(*writer->client, NewGuid());
    writers.push_back(std::move(writer));
  }
  std::atomic<bool> stop{false};
  for (auto& owned : writers) {
    Writer* writer = owned.get();
    // Each update writes the same number to two paths: after the kill both hold it or neither.
    writer->thread = std::thread([writer, &stop] {
      auto root = writer->client->Root();
      const std::string record = "/Ch/" + writer->character;
      for (int i = 0; i < 5000 && !stop; ++i) {
        std::string key = "k" + std::to_string(i);
        root.Update({{record + "/a/" + key, i}, {record + "/b/" + key, i}},
                    [writer, i](const tree::TaskResult& result) {
                      // Updates that were refused or cut off are not recorded: the store owes
                      // nothing for them, though it may hold some whose answer was lost.
                      if (!result.Succeeded()) return;
                      std::lock_guard lock(writer->mutex);
                      writer->acknowledged.push_back(i);
                    });
        if (i % 50 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  auto acknowledged_count = [&] {
    size_t count = 0;
    for (auto& writer : writers) {
      std::lock_guard lock(writer->mutex);
      count += writer->acknowledged.size();
    }
    return count;
  };
  // Kill while writes are still streaming in, once a good number has been acknowledged; a machine busy with other
  // work may take a while to get there, so after a while fewer will do, but never fewer than the check below needs.
  auto start = std::chrono::steady_clock::now();
  auto enough = [&] {
    auto waited = std::chrono::steady_clock::now() - start;
    size_t count = acknowledged_count();
    // With 8 writers the kill comes at 2400 acknowledged updates; after 40 s more than 800 will
    // do, and after 180 s it comes regardless, which leaves time for the rest within
    // `kTestTimeLimit`.
    return count >= 300 * kWriters || (waited > std::chrono::seconds(40) && count > 100 * kWriters) ||
           waited > std::chrono::seconds(180);
  };
  while (!enough()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // The kill comes before `stop` is set, so the writers are still sending when the server dies.
  server_->Kill();
  stop = true;
  // The threads use their clients, so they are joined before the clients are destroyed. The loop
  // at the end reads `acknowledged` without the mutex, which relies on threads and clients being
  // gone.
  for (auto& writer : writers) writer->thread.join();
  for (auto& writer : writers) writer->client.reset();
  // The same 800 that `enough` asks for; when it gave up at 180 s with fewer, the test fails here
  // rather than proving little.
  ASSERT_GT(acknowledged_count(), 100u * kWriters);
  StartServer();
  for (auto& writer : writers) {
    auto reader = Client(writer->credentials);
    auto record = reader->Root().Child("Ch").Child(writer->character);
    auto a = GetNow(record.Child("a"));
    auto b = GetNow(record.Child("b"));
    ASSERT_TRUE(a.result.Succeeded()) << a.result.error;
    // Checks one direction only: every acknowledged key must be there, while extra keys are
    // allowed, since an update may be stored just before its answer is lost.
    for (int i : writer->acknowledged)
      ASSERT_NE(a.snapshot.Child("k" + std::to_string(i)), nullptr) << "acknowledged write " << i;
    ASSERT_EQ(a.snapshot.ChildrenCount(), b.snapshot.ChildrenCount()) << "no update is half applied";
    // Equal counts, and each key of `a` found in `b`, together mean that both hold the same keys.
    for (const auto& child : a.snapshot.children) ASSERT_NE(b.snapshot.Child(child.key), nullptr) << child.key;
  }
}

// The parameter also serves as the end of the test's name, where gtest takes only letters, digits
// and underscores. `SetUp` compares it with "postgres" and treats any other value as SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, TreeDatabase, ::testing::Values("sqlite", "postgres"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace services::testing

namespace services::testing {
namespace {

TEST(TreeCluster, ServersOnOnePostgresShareTheTreeAndItsNotices) {
  // Declared first so that it is destroyed last, after the clients and both servers that use it.
  Postgres postgres;
  ASSERT_EQ(postgres.Missing(), "") << "PostgreSQL, which ./check installs, is needed";
  std::string store = postgres.NewDatabase();
  ASSERT_FALSE(store.empty()) << postgres.Error();
  ServerProcess first({"--store", store});
  ServerProcess second({"--store", store});
  ASSERT_FALSE(first.Url().empty()) << first.Log();
  ASSERT_FALSE(second.Url().empty()) << second.Log();
  // Both clients share these credentials, so the watcher on the second server counts as the owner
  // and may watch the record; a stranger would get no notices.
  auto credentials = identity::Credentials::InMemory("");
  auto client_of = [&](const ServerProcess& server) {
    tree::TreeClientOptions options;
    options.server_url = server.Url();
    options.credentials = credentials;
    auto client = std::make_unique<tree::TreeClient>(options);
    client->GoOnline();
    return client;
  };
  auto writer = client_of(first);
  auto watcher = client_of(second);
  std::string account = NewGuid(), character = NewGuid();
  auto list = writer->Root().Child("AccountsData").Child(account).Child("Protected");
  ASSERT_TRUE(SetNow(list.Child("_ReservedSlot"), "_ReservedSlot").Succeeded());
  ASSERT_TRUE(SetNow(list.Child(character), "Hero").Succeeded());

  // The subscription is never removed and may outlive this frame's locals, so the callback shares
  // ownership of the promise and the flag instead of referring to them.
  auto promise = std::make_shared<std::promise<tree::Snapshot>>();
  auto future = promise->get_future();
  auto once = std::make_shared<std::atomic<bool>>(false);
  watcher->Root()
      .Child("Ch")
      .Child(character)
      .Child("SharingParams")
      .AddChildChanged([promise, once](const tree::Snapshot& child) {
        if (!once->exchange(true)) promise->set_value(child);
      });
  // The watcher's subscription is in place once a request sent after it has been answered.
  EXPECT_EQ(GetNow(watcher->Root().Child("Ch").Child(character).Child("Level")).result.status,
            tree::TaskStatus::Success);
  ASSERT_TRUE(SetNow(writer->Root().Child("Ch").Child(character).Child("SharingParams/0"), "4").Succeeded());
  auto child = Await(future);
  ASSERT_TRUE(child.has_value()) << "a write on one server reaches a subscriber on the other";
  EXPECT_EQ(child->Text(), "4");
  // Read through the second server, so the value itself, and not only the notice, has to be
  // visible there.
  EXPECT_EQ(GetNow(watcher->Root().Child("Ch").Child(character).Child("SharingParams/0")).snapshot.Text(), "4");
}

}  // namespace
}  // namespace services::testing

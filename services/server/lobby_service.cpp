/*
 * Runs lobby sessions against a database shared with other servers. Work on it is posted as two
 * callbacks: the first gets the Store, the second, where given, an error text that is empty on
 * success. Open has to approve a session before Message acts on its text, and a successful room
 * request ends in a ticket. Meanwhile Loop beats for this server and has Refresh copy the occupied
 * rooms into rooms_, from which SendList works out what a client must hear. One mutex guards the
 * session map, that copy and what clients were told.
 */
#include "services/server/lobby_service.hpp"

#include <openssl/crypto.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "services/identity/credentials.hpp"
#include "services/server/access_rules.hpp"
#include "services/wire/json_fields.hpp"

namespace services::server {
namespace {

using nlohmann::json;

constexpr int64_t kHeartbeatMs = 1000;
/// A server not heard from for this long is taken for dead, and its rooms leave the list.
constexpr int64_t kServerDeadMs = 5000;
constexpr int64_t kTicketLifeMs = 15000;
constexpr size_t kMaxRoomName = 128;
constexpr int kMaxPlayers = 64;
constexpr int kMaxMessagesPerSecond = 50;

// CRYPTO_memcmp takes the same time wherever the bytes differ. The sizes are compared first
// because it reads a.size() bytes from both.
bool SameSecret(const std::string& a, const std::string& b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

bool IsRoomName(const std::string& name) {
  if (name.empty() || name.size() > kMaxRoomName) return false;
  // Unsigned matters: as signed char, the bytes of UTF-8 letters from 0x80 up would be negative
  // and fail the control character test.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

json RoomJson(const RoomRow& room, bool removed) {
  return json{{"name", room.name},       {"removed", removed},      {"open", room.open},
              {"visible", room.visible}, {"players", room.players}, {"max_players", room.max_players}};
}

}  // namespace

// State of one client. Pending store callbacks hold it by shared_ptr, so it may outlive its entry
// in sessions_. The rate counters change without the mutex, so one connection's messages must be
// handed over one at a time.
class LobbySession {
 public:
  explicit LobbySession(std::shared_ptr<Connection> connection) : connection(std::move(connection)) {}
  std::shared_ptr<Connection> connection;
  std::string nickname;
  bool welcomed = false;
  bool in_lobby = false;
  /// Messages in the current second, to bound what one client can ask for.
  int64_t second = 0;
  int messages = 0;
  /// What this client was told last, to send it only changes.
  std::map<std::string, RoomRow> told;
};

// The store and the verifiers are kept by reference and must outlive the service.
LobbyService::LobbyService(StoreThread& store, const identity::Verifiers& verifiers, LobbyOptions options,
                           std::function<void(const std::string&)> log)
    : store_(store), verifiers_(verifiers), options_(std::move(options)), log_(std::move(log)) {}

LobbyService::~LobbyService() { Stop(); }

// The relay comes up first because its actual port goes into relay_address_. The thread starts
// last, since Loop reads that address without a lock.
bool LobbyService::Start(uint16_t port, std::string* error) {
  RelayOptions relay_options;
  relay_options.host = options_.host;
  relay_options.port = port;
  relay_options.server_id = options_.server_id;
  relay_ = std::make_unique<RoomRelay>(store_, relay_options, log_);
  if (!relay_->Start(error)) return false;
  relay_address_ = options_.public_host + ":" + std::to_string(relay_->Port());
  thread_ = std::thread([this] { Loop(); });
  return true;
}

// Runs once; a later call, such as the destructor's, returns at once. The thread is joined before
// the last heartbeat is posted, or Loop could post a fresh one after it. Time 0 lies before the
// cutoff, so the next purge drops these rooms without waiting out kServerDeadMs.
void LobbyService::Stop() {
  if (stopping_.exchange(true)) return;
  if (thread_.joinable()) thread_.join();
  if (relay_) relay_->Stop();
  std::string id = options_.server_id;
  store_.Post({[id](Store& store) { store.Heartbeat(id, "", 0); }, nullptr});
}

size_t LobbyService::Sessions() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void LobbyService::Loop() {
  int64_t last_beat = 0;
  while (!stopping_) {
    int64_t now = NowMs();
    if (now - last_beat >= kHeartbeatMs) {
      last_beat = now;
      std::string id = options_.server_id, relay = relay_address_;
      // The beat goes before the purge so that a server that stalled does not purge itself: last
      // seen at 10000 and now at 16000, the cutoff is 11000, but the beat has already moved its
      // row to 16000.
      store_.Post({[id, relay, now](Store& store) {
                     store.Heartbeat(id, relay, now);
                     store.PurgeDeadServers(now - kServerDeadMs);
                   },
                   nullptr});
    }
    Refresh();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
}

void LobbyService::Refresh() {
  if (refreshing_.exchange(true)) return;
  auto rows = std::make_shared<std::vector<RoomRow>>();
  store_.Post({[rows](Store& store) { *rows = store.Rooms(); },
               [this, rows](const std::string& error) {
                 // Cleared before the error test, or one failed read would stop refreshing for
                 // good. After an error the old list stays, so rooms do not seem to vanish.
                 refreshing_ = false;
                 if (!error.empty()) return;
                 std::lock_guard lock(mutex_);
                 rooms_.clear();
                 // A room nobody has entered yet is not listed.
                 for (auto& row : *rows)
                   if (row.players > 0) rooms_[row.name] = row;
                 for (auto& [id, session] : sessions_)
                   if (session->in_lobby) SendList(*session, false);
               }});
}

// Needs mutex_ held. Compares rooms_ with what the session was told and records what it sends. If
// it was told of A with 2 players and B with 1, and rooms_ now holds only A with 3, the change
// list carries A with 3 and B as removed.
void LobbyService::SendList(LobbySession& session, bool full) {
  json changes = json::array();
  if (full) session.told.clear();
  for (const auto& [name, room] : rooms_) {
    auto told = session.told.find(name);
    bool listed = room.visible && room.open;
    if (told == session.told.end()) {
      if (!listed && full) continue;
    } else if (told->second.players == room.players && told->second.open == room.open &&
               told->second.visible == room.visible) {
      continue;
    }
    changes.push_back(RoomJson(room, false));
    session.told[name] = room;
  }
  // Rooms that dropped out of rooms_, including those whose last player left, go out with the
  // values last told.
  for (auto it = session.told.begin(); it != session.told.end();) {
    if (rooms_.count(it->first)) {
      ++it;
      continue;
    }
    changes.push_back(RoomJson(it->second, true));
    it = session.told.erase(it);
  }
  // An empty full list is still sent, since it answers join_lobby; an empty change list would only
  // repeat at each refresh.
  if (!full && changes.empty()) return;
  session.connection->Send(json{{"op", "room_list"}, {"full", full}, {"rooms", changes}}.dump());
}

// Checks the code, nickname and proofs here, and the nickname's owner in the store. Text that is
// not JSON gives a discarded value instead of an exception.
void LobbyService::Open(const std::shared_ptr<Connection>& connection, const std::string& hello) {
  json message = json::parse(hello, nullptr, false);
  auto session = std::make_shared<LobbySession>(connection);
  session->nickname = wire::TextField(message, "nick");
  std::string code;
  if (message.contains("auth") && message["auth"].is_object()) code = wire::TextField(message["auth"], "hex");
  if (!options_.room_code.empty() && !SameSecret(code, options_.room_code)) {
    connection->Send(json{{"op", "rejected"}, {"cause", 8}, {"message", "the access code was not accepted"}}.dump());
    return connection->Close();
  }
  if (session->nickname.empty() || session->nickname.size() > kMaxRoomName) {
    connection->Send(json{{"op", "rejected"}, {"cause", 7}, {"message", "a nickname is needed"}}.dump());
    return connection->Close();
  }
  AccessContext access;
  std::string device = wire::TextField(message, "device");
  if (!device.empty()) access.device_hash = Sha256Hex(device);
  if (message.contains("proofs") && message["proofs"].is_array()) {
    for (const auto& proof : message["proofs"]) {
      if (!proof.is_object()) continue;
      identity::LoginProof login{wire::TextField(proof, "provider"), wire::TextField(proof, "token")};
      if (auto id = verifiers_.Verify(login)) access.logins.emplace_back(login.provider, *id);
    }
  }
  {
    // Registered before the store answers, so that Closed can remove it meanwhile; Message ignores
    // its text until it is welcomed.
    std::lock_guard lock(mutex_);
    sessions_[connection->Id()] = session;
  }
  // A nickname that is a character of an account needs that account's proof; any other is let in.
  auto allowed = std::make_shared<bool>(false);
  std::string nickname = session->nickname;
  store_.Post(
      {[allowed, access, nickname](Store& store) {
         auto owner = store.CharacterOwner(nickname);
         *allowed = !owner || HoldsAccount(store, access, *owner);
       },
       [session, allowed](const std::string& error) {
         if (!error.empty() || !*allowed) {
           session->connection->Send(
               json{{"op", "rejected"}, {"cause", 7}, {"message", "that character belongs to another account"}}.dump());
           return session->connection->Close();
         }
         // Set before the welcome goes out, or a quick reply to it could be dropped by Message.
         session->welcomed = true;
         session->connection->Send(json{{"op", "welcome"}}.dump());
       }});
}

void LobbyService::Closed(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(mutex_);
  sessions_.erase(connection->Id());
}

// Returns false only for a connection without a session here; messages that are ignored or refused
// still give true.
bool LobbyService::Message(const std::shared_ptr<Connection>& connection, const std::string& text) {
  std::shared_ptr<LobbySession> session;
  {
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(connection->Id());
    if (found == sessions_.end()) return false;
    session = found->second;
  }
  if (!session->welcomed) return true;
  int64_t second = NowMs() / 1000;
  if (second != session->second) session->second = second, session->messages = 0;
  // Counted before parsing, so malformed text uses up the allowance too. The 51st message in a
  // second ends the connection.
  if (++session->messages > kMaxMessagesPerSecond) {
    connection->Send(R"({"op":"goodbye","error":"busy: too many requests"})");
    connection->Close();
    return true;
  }
  json message = json::parse(text, nullptr, false);
  if (!message.is_object()) return true;
  std::string op = wire::TextField(message, "op");
  if (op == "join_lobby") {
    // Held over both sends, so that Refresh cannot slip a change list in before the full one.
    std::lock_guard lock(mutex_);
    session->in_lobby = true;
    connection->Send(R"({"op":"lobby_joined"})");
    SendList(*session, true);
  } else if (op == "leave_lobby") {
    std::lock_guard lock(mutex_);
    session->in_lobby = false;
  } else if (op == "create_room" || op == "join_room") {
    bool create = op == "create_room";
    std::string name = wire::TextField(message, "name");
    auto fail = [&](int code, const std::string& why) {
      connection->Send(json{{"op", create ? "create_failed" : "join_failed"}, {"code", code}, {"message", why}}.dump());
    };
    if (!IsRoomName(name)) return fail(32766, "bad room name"), true;
    TicketRow ticket;
    ticket.room = name;
    ticket.nickname = session->nickname;
    ticket.create = create;
    // Brought into range instead of refused: 0 becomes 1 and 500 becomes 64.
    ticket.max_players = std::clamp(static_cast<int>(wire::IntegerField(message, "max_players", 20)), 1, kMaxPlayers);
    ticket.visible = wire::BoolField(message, "visible", true);
    ticket.open = wire::BoolField(message, "open", true);
    std::string secret = identity::RandomHex(16);
    ticket.hash = Sha256Hex(secret);
    auto answer = std::make_shared<json>();
    std::string server_id = options_.server_id, relay = relay_address_;
    {
      std::lock_guard lock(mutex_);
      session->in_lobby = false;
    }
    // Fills answer with either a code or a relay, and the second callback tells them apart by the
    // code. The expiry is set when the job runs, so waiting in the queue does not shorten the
    // ticket's life.
    store_.Post({[ticket, answer, server_id, relay, create](Store& store) mutable {
                   int64_t now = NowMs();
                   ticket.expires_ms = now + kTicketLifeMs;
                   // A room left by a dead server must neither block its name nor be joined.
                   store.PurgeDeadServers(now - kServerDeadMs);
                   auto room = store.FindRoom(ticket.room);
                   if (create) {
                     if (room) {
                       *answer = json{{"code", 32766}, {"message", "a room of that name exists"}};
                       return;
                     }
                     // Another server may have taken the name a moment ago.
                     if (!store.InsertRoom(RoomRow{ticket.room, server_id, relay, ticket.open, ticket.visible, 0,
                                                   ticket.max_players})) {
                       *answer = json{{"code", 32766}, {"message", "a room of that name exists"}};
                       return;
                     }
                     store.PutTicket(ticket);
                     *answer = json{{"relay", relay}};
                     return;
                   }
                   // Between InsertRoom and its creator's entry a room has 0 players; like
                   // Refresh, this treats it as not there.
                   if (!room || room->players == 0) {
                     *answer = json{{"code", 32758}, {"message", "the room does not exist"}};
                   } else if (!room->open) {
                     *answer = json{{"code", 32764}, {"message", "the room is closed"}};
                   } else if (room->players >= room->max_players) {
                     *answer = json{{"code", 32765}, {"message", "the room is full"}};
                   } else {
                     store.PutTicket(ticket);
                     *answer = json{{"relay", room->relay}};
                   }
                 },
                 [this, session, answer, secret, create, name](const std::string& error) {
                   const char* failed = create ? "create_failed" : "join_failed";
                   if (!error.empty()) {
                     session->connection->Send(json{{"op", failed}, {"code", 32752}, {"message", "store"}}.dump());
                   } else if (answer->contains("code")) {
                     (*answer)["op"] = failed;
                     session->connection->Send(answer->dump());
                   } else {
                     // Reserved before the ticket is sent, so the relay has been told of the room
                     // by the time the client arrives.
                     if (create) relay_->Reserve(name, NowMs() + kTicketLifeMs);
                     session->connection->Send(json{
                         {"op", "ticket"},
                         {"room", name},
                         {"ticket", secret},
                         {"relay", (*answer)["relay"]},
                         {"created", create}}.dump());
                   }
                 }});
  }
  return true;
}

}  // namespace services::server

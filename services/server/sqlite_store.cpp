#include <openssl/sha.h>
#include <sqlite3.h>

#include <map>

#include "services/server/store.hpp"

namespace services::server {
namespace {

/// The end of the key range of everything under `path`: "a/b/" up to, not including, "a/b0".
std::string SubtreeEnd(const std::string& path) { return path + "0"; }
// '/' and '0' are neighbours in ASCII, so the range from "a/b/" to "a/b0" holds "a/b/c" but
// neither "a/b" itself nor "a/bc". This relies on the path column comparing byte by byte, SQLite's
// default for text.
std::string SubtreeStart(const std::string& path) { return path + "/"; }

// Owns one prepared statement that is used many times. Bind the values, then Step until it gives
// false, or call Reset after stopping early. Column values belong to the current row, so they are
// read before the next Step or Reset.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // The persistent flag tells SQLite that the statement will be kept for long and reused.
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_, nullptr) != SQLITE_OK)
      throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db));
  }
  ~Statement() { sqlite3_finalize(statement_); }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so callers may bind temporaries such as
    // the result of SubtreeStart. Parameter indexes start at 1, while the columns read by Text and
    // Number start at 0.
    sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, int64_t number) {
    sqlite3_bind_int64(statement_, index, number);
    return *this;
  }
  /// True while a row is there.
  bool Step() {
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
      // Copied before Reset, because the message belongs to the connection and later SQLite calls
      // may overwrite it.
      std::string message = sqlite3_errmsg(db_);
      Reset();
      throw StoreError("sqlite: " + message);
    }
    // A finished statement is reset here, so callers that step to the end need no Reset of their
    // own and the next use starts with no old bindings.
    Reset();
    return false;
  }
  // Stepping is what executes a write; running on to the end also gets the statement reset.
  void Run() {
    while (Step()) {
    }
  }
  std::string Text(int column) const {
    // The text is fetched before its length, since the fetch may convert the value and change its
    // size. The explicit length keeps zero bytes inside the text, and a NULL column reads as "".
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return text ? std::string(text, sqlite3_column_bytes(statement_, column)) : std::string();
  }
  int64_t Number(int column) const { return sqlite3_column_int64(statement_, column); }
  void Reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class SqliteStore final : public Store {
 public:
  explicit SqliteStore(sqlite3* db) : db_(db) {}
  ~SqliteStore() override {
    // sqlite3_close refuses to close a connection that still has prepared statements, and the map
    // itself would be destroyed only after this body, so the statements go first.
    statements_.clear();
    sqlite3_close(db_);
  }
  std::string Kind() const override { return "sqlite"; }

  // Runs one or more statements separated by semicolons, stopping at the first that fails. SQLite
  // allocates the message, so it is copied and freed before the throw.
  void Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "error";
      sqlite3_free(message);
      throw StoreError("sqlite: " + text);
    }
  }
  // IMMEDIATE takes the write lock at the start, so waiting for another process happens here and
  // not halfway through, when a transaction that began as a reader would have to upgrade its lock.
  void Begin() override { Exec("BEGIN IMMEDIATE"); }
  void Commit() override { Exec("COMMIT"); }
  void Rollback() override {
    // Some errors make SQLite roll the transaction back by itself. Autocommit is on again then,
    // and a second ROLLBACK would fail with no transaction open.
    if (!sqlite3_get_autocommit(db_)) Exec("ROLLBACK");
  }
  void Savepoint() override { Exec("SAVEPOINT request"); }
  void ReleaseSavepoint() override { Exec("RELEASE request"); }
  // ROLLBACK TO undoes the changes but leaves the savepoint open, so it is released as well;
  // otherwise the next request would nest inside it.
  void RollbackToSavepoint() override { Exec("ROLLBACK TO request; RELEASE request"); }

  std::vector<LeafRow> ReadTree(const std::string& path) override {
    std::vector<LeafRow> rows;
    // The root needs its own query: the range made from "" would run from "/" to "0" and miss a
    // leaf such as "a/b".
    if (path.empty()) {
      auto& all = Prepare("SELECT path, number, value FROM leaves");
      while (all.Step()) rows.push_back({all.Text(0), all.Number(1) != 0, all.Text(2)});
      return rows;
    }
    auto& read = Prepare("SELECT path, number, value FROM leaves WHERE path = ?1 OR (path >= ?2 AND path < ?3)");
    read.Bind(1, path).Bind(2, SubtreeStart(path)).Bind(3, SubtreeEnd(path));
    while (read.Step()) rows.push_back({read.Text(0), read.Number(1) != 0, read.Text(2)});
    return rows;
  }

  void SetLeaf(const std::string& path, bool number, const std::string& text) override {
    // This also removes a leaf at `path` itself, so the INSERT below cannot collide with the
    // primary key.
    RemoveTree(path);
    // A leaf cannot have children, so leaves at the ancestors go. For "a/b/c" the slashes at 1 and
    // 3 give "a" and "a/b".
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      Prepare("DELETE FROM leaves WHERE path = ?1").Bind(1, path.substr(0, slash)).Run();
    Prepare("INSERT INTO leaves(path, number, value) VALUES(?1, ?2, ?3)")
        .Bind(1, path)
        .Bind(2, int64_t{number ? 1 : 0})
        .Bind(3, text)
        .Run();
  }

  void RemoveTree(const std::string& path) override {
    if (path.empty()) return Prepare("DELETE FROM leaves").Run();
    Prepare("DELETE FROM leaves WHERE path = ?1 OR (path >= ?2 AND path < ?3)")
        .Bind(1, path)
        .Bind(2, SubtreeStart(path))
        .Bind(3, SubtreeEnd(path))
        .Run();
  }

  std::optional<std::string> AccountDevice(const std::string& account) override {
    auto& find = Prepare("SELECT device FROM accounts WHERE guid = ?1");
    find.Bind(1, account);
    if (!find.Step()) return std::nullopt;
    std::string device = find.Text(0);
    // Only one row was taken, so the statement is still open. Reset ends the read; `device` is
    // already a copy.
    find.Reset();
    return device;
  }
  // The first claim wins: a later one for the same guid is ignored without an error, so a caller
  // that must know the holder reads it with AccountDevice.
  void ClaimAccount(const std::string& account, const std::string& device_hash) override {
    Prepare("INSERT OR IGNORE INTO accounts(guid, device) VALUES(?1, ?2)").Bind(1, account).Bind(2, device_hash).Run();
  }
  std::optional<std::string> CharacterOwner(const std::string& character) override {
    auto& find = Prepare("SELECT account FROM characters WHERE guid = ?1");
    find.Bind(1, character);
    if (!find.Step()) return std::nullopt;
    std::string owner = find.Text(0);
    find.Reset();
    return owner;
  }
  void ClaimCharacter(const std::string& character, const std::string& account) override {
    Prepare("INSERT OR IGNORE INTO characters(guid, account) VALUES(?1, ?2)").Bind(1, character).Bind(2, account).Run();
  }

  void Heartbeat(const std::string& server_id, const std::string& relay, int64_t now_ms) override {
    Prepare("INSERT INTO servers(id, relay, seen) VALUES(?1, ?2, ?3) ON CONFLICT(id) DO UPDATE SET seen = ?3")
        .Bind(1, server_id)
        .Bind(2, relay)
        .Bind(3, now_ms)
        .Run();
  }
  void PurgeDeadServers(int64_t oldest_ms) override {
    // Rooms whose server has no row at all are dropped too, not only those of servers seen too
    // long ago.
    Prepare("DELETE FROM rooms WHERE server NOT IN (SELECT id FROM servers WHERE seen >= ?1)").Bind(1, oldest_ms).Run();
    Prepare("DELETE FROM servers WHERE seen < ?1").Bind(1, oldest_ms).Run();
    // Tickets are measured against the same `oldest_ms`, so one may outlive its expiry here;
    // TakeTicket checks the time itself.
    Prepare("DELETE FROM tickets WHERE expires < ?1").Bind(1, oldest_ms).Run();
  }
  bool InsertRoom(const RoomRow& room) override {
    auto& insert = Prepare(
        "INSERT OR IGNORE INTO rooms(name, server, relay, open, visible, players, max_players) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    BindRoom(insert, room).Run();
    // An ignored insert changes no row, which is how a name already taken shows. The count is that
    // of the latest finished write, so nothing may run in between.
    return sqlite3_changes(db_) == 1;
  }
  void UpdateRoom(const RoomRow& room) override {
    auto& update = Prepare(
        "UPDATE rooms SET server = ?2, relay = ?3, open = ?4, visible = ?5, players = ?6, max_players = ?7 "
        "WHERE name = ?1");
    BindRoom(update, room).Run();
  }
  void DeleteRoom(const std::string& name) override {
    Prepare("DELETE FROM rooms WHERE name = ?1").Bind(1, name).Run();
  }
  std::optional<RoomRow> FindRoom(const std::string& name) override {
    auto& find = Prepare("SELECT name, server, relay, open, visible, players, max_players FROM rooms WHERE name = ?1");
    find.Bind(1, name);
    if (!find.Step()) return std::nullopt;
    RoomRow room = ReadRoom(find);
    find.Reset();
    return room;
  }
  std::vector<RoomRow> Rooms() override {
    auto& all = Prepare("SELECT name, server, relay, open, visible, players, max_players FROM rooms");
    std::vector<RoomRow> rooms;
    while (all.Step()) rooms.push_back(ReadRoom(all));
    return rooms;
  }
  void PutTicket(const TicketRow& ticket) override {
    Prepare(
        "INSERT INTO tickets(hash, room, nickname, create_room, max_players, visible, open, expires) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(1, ticket.hash)
        .Bind(2, ticket.room)
        .Bind(3, ticket.nickname)
        .Bind(4, int64_t{ticket.create})
        .Bind(5, int64_t{ticket.max_players})
        .Bind(6, int64_t{ticket.visible})
        .Bind(7, int64_t{ticket.open})
        .Bind(8, ticket.expires_ms)
        .Run();
  }
  // Reads the ticket, then deletes it in the same transaction, so it can be taken once. An expired
  // ticket is deleted as well but not given. With `expires_ms` 1000 it is still good at 1000 and
  // refused at 1001.
  std::optional<TicketRow> TakeTicket(const std::string& hash, int64_t now_ms) override {
    auto& find = Prepare(
        "SELECT hash, room, nickname, create_room, max_players, visible, open, expires FROM tickets WHERE hash = ?1");
    find.Bind(1, hash);
    if (!find.Step()) return std::nullopt;
    TicketRow ticket{find.Text(0),        find.Text(1),        find.Text(2),        find.Number(3) != 0,
                     int(find.Number(4)), find.Number(5) != 0, find.Number(6) != 0, find.Number(7)};
    find.Reset();
    Prepare("DELETE FROM tickets WHERE hash = ?1").Bind(1, hash).Run();
    if (ticket.expires_ms < now_ms) return std::nullopt;
    return ticket;
  }

  // Can run on every start, since existing tables are left as they are; for the same reason, a
  // column changed here does not reach a database that already has the table. WITHOUT ROWID stores
  // leaves in path order, so a subtree is one run of neighbouring rows.
  void CreateTables() {
    Exec(
        "CREATE TABLE IF NOT EXISTS leaves(path TEXT PRIMARY KEY, number INTEGER NOT NULL, value TEXT NOT NULL) "
        "WITHOUT ROWID;"
        "CREATE TABLE IF NOT EXISTS accounts(guid TEXT PRIMARY KEY, device TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS characters(guid TEXT PRIMARY KEY, account TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS servers(id TEXT PRIMARY KEY, relay TEXT NOT NULL, seen INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS rooms(name TEXT PRIMARY KEY, server TEXT NOT NULL, relay TEXT NOT NULL,"
        " open INTEGER NOT NULL, visible INTEGER NOT NULL, players INTEGER NOT NULL, max_players INTEGER NOT NULL);"
        "CREATE TABLE IF NOT EXISTS tickets(hash TEXT PRIMARY KEY, room TEXT NOT NULL, nickname TEXT NOT NULL,"
        " create_room INTEGER NOT NULL, max_players INTEGER NOT NULL, visible INTEGER NOT NULL,"
        " open INTEGER NOT NULL, expires INTEGER NOT NULL);");
  }

 private:
  // Gives the cached statement for `sql`, preparing it on first use. A failed prepare throws
  // before anything enters the map. The same object is shared by later calls with that literal, so
  // one use must be finished before the next begins.
  Statement& Prepare(const char* sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end()) found = statements_.emplace(sql, std::make_unique<Statement>(db_, sql)).first;
    return *found->second;
  }
  // Shared by InsertRoom and UpdateRoom, so both number their parameters alike, with the name as
  // ?1.
  static Statement& BindRoom(Statement& statement, const RoomRow& room) {
    return statement.Bind(1, room.name)
        .Bind(2, room.server_id)
        .Bind(3, room.relay)
        .Bind(4, int64_t{room.open})
        .Bind(5, int64_t{room.visible})
        .Bind(6, int64_t{room.players})
        .Bind(7, int64_t{room.max_players});
  }
  // Expects the column order that FindRoom and Rooms select; a change there must be made here too.
  static RoomRow ReadRoom(const Statement& row) {
    return RoomRow{row.Text(0),        row.Text(1),        row.Text(2),       row.Number(3) != 0,
                   row.Number(4) != 0, int(row.Number(5)), int(row.Number(6))};
  }

  sqlite3* db_;
  // Keyed by the address of the SQL, not its text, so Prepare must be given string literals: a
  // buffer that is reused could find the wrong statement.
  std::map<const char*, std::unique_ptr<Statement>> statements_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error);

// Matches only at the start and is case-sensitive; anything else is taken as an SQLite file name.
bool IsPostgresUrl(const std::string& where) {
  return where.rfind("postgresql://", 0) == 0 || where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<Store> OpenStore(const std::string& where, std::string* error) {
  if (IsPostgresUrl(where)) return OpenPostgresStore(where, error);
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
      SQLITE_OK) {
    *error = "cannot open " + where + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    // SQLite usually gives a handle even when opening fails, and it has to be closed. Closing null
    // does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // The store owns the connection from here on, so the failure return below closes it too.
  auto store = std::make_unique<SqliteStore>(db);
  try {
    // Durable at every commit; commits come in groups, so the sync is shared by many writes.
    store->Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA busy_timeout=5000;");
    store->CreateTables();
  } catch (const StoreError& e) {
    *error = e.what();
    return nullptr;
  }
  return store;
}

// Gives 64 lowercase digits, two for each of the 32 bytes with the high half first: byte 0xAF
// becomes "af".
std::string Sha256Hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : digest) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

}  // namespace services::server

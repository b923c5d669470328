/*
 * Keeps the store's data in PostgreSQL through libpq. The store's methods pass SQL and text
 * parameters to Run, which throws StoreError when a statement fails and otherwise returns a Result
 * to read rows from. Outside Begin and Commit each statement commits on its own, so a method that
 * runs several is atomic only inside the caller's transaction. OpenPostgresStore makes the tables
 * before it hands the store out. ListenForNotices opens a separate connection, whose Wait returns
 * the paths that Notify announced.
 */
#include <libpq-fe.h>
#include <poll.h>

#include <string>
#include <vector>

#include "services/server/store.hpp"

namespace services::server {
namespace {

// LISTEN gets this name unquoted and folds it to lower case, while pg_notify takes it as it is, so
// it has to stay a lower-case identifier or the two would not meet.
constexpr char kNoticeChannel[] = "tarnmain_tree";

/// The result of one statement; throws on failure.
class Result {
 public:
  explicit Result(PGresult* result) : result_(result) {}
  ~Result() { PQclear(result_); }
  int Rows() const { return PQntuples(result_); }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
  }
  int64_t Number(int row, int column) const { return std::stoll(Text(row, column)); }
  bool Flag(int row, int column) const { return Text(row, column) == "t"; }
  // PQcmdTuples gives the count as text, empty for statements such as BEGIN that have none; that
  // counts as 0.
  int Affected() const {
    const char* text = PQcmdTuples(result_);
    return text && *text ? std::stoi(text) : 0;
  }

 private:
  PGresult* result_;
};

class PostgresStore final : public Store {
 public:
  explicit PostgresStore(PGconn* connection) : connection_(connection) {}
  ~PostgresStore() override { PQfinish(connection_); }
  std::string Kind() const override { return "postgresql"; }

  // Parameters travel as text apart from the SQL, so values need no quoting. The first element is
  // $1.
  Result Run(const char* sql, const std::vector<std::string>& parameters = {}) {
    std::vector<const char*> values;
    for (const auto& parameter : parameters) values.push_back(parameter.c_str());
    PGresult* result =
        PQexecParams(connection_, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      // Copied before PQclear, which frees the text.
      std::string message = PQresultErrorMessage(result);
      PQclear(result);
      // A lost connection is opened again for later statements, but this one is not retried: a
      // transaction open on the old session is gone, so the caller has to hear of it.
      if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
      throw StoreError("postgresql: " + message);
    }
    return Result(result);
  }

  void Begin() override { Run("BEGIN"); }
  void Commit() override { Run("COMMIT"); }
  void Rollback() override {
    // When Run has had to reset the connection, the new session is idle and there is nothing to
    // roll back.
    if (PQtransactionStatus(connection_) != PQTRANS_IDLE) Run("ROLLBACK");
  }
  void Savepoint() override { Run("SAVEPOINT request"); }
  void ReleaseSavepoint() override { Run("RELEASE SAVEPOINT request"); }
  void RollbackToSavepoint() override {
    Run("ROLLBACK TO SAVEPOINT request");
    // Rolling back to a savepoint keeps it, so it is released too; otherwise savepoints of the
    // same name would pile up in the transaction.
    Run("RELEASE SAVEPOINT request");
  }

  // Reads the leaf at path and those below it. '0' follows '/' in ASCII, so the range from path/
  // up to path0 holds exactly the strings that begin with path/: for a, it takes a/x but not ab or
  // a-b. This needs the bytewise C collation given to the column. An empty path means the whole
  // tree.
  std::vector<LeafRow> ReadTree(const std::string& path) override {
    std::vector<LeafRow> rows;
    auto result = path.empty() ? Run("SELECT path, number, value FROM leaves")
                               : Run("SELECT path, number, value FROM leaves WHERE path = $1 OR "
                                     "(path >= $2 AND path < $3)",
                                     {path, path + "/", path + "0"});
    for (int i = 0; i < result.Rows(); ++i) rows.push_back({result.Text(i, 0), result.Flag(i, 1), result.Text(i, 2)});
    return rows;
  }
  // Keeps a path from being both a leaf and a branch. Setting a/b/c removes everything under it,
  // and also the leaves a and a/b.
  void SetLeaf(const std::string& path, bool number, const std::string& text) override {
    RemoveTree(path);
    std::vector<std::string> ancestors;
    for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
      Run("DELETE FROM leaves WHERE path = $1", {path.substr(0, slash)});
    Run("INSERT INTO leaves(path, number, value) VALUES($1, $2, $3) ON CONFLICT(path) DO UPDATE SET number = $2, "
        "value = $3",
        {path, number ? "true" : "false", text});
  }
  void RemoveTree(const std::string& path) override {
    if (path.empty()) {
      Run("DELETE FROM leaves");
      return;
    }
    Run("DELETE FROM leaves WHERE path = $1 OR (path >= $2 AND path < $3)", {path, path + "/", path + "0"});
  }

  std::optional<std::string> AccountDevice(const std::string& account) override {
    auto result = Run("SELECT device FROM accounts WHERE guid = $1", {account});
    if (result.Rows() == 0) return std::nullopt;
    return result.Text(0, 0);
  }
  // The first claim wins and a later one changes nothing, without an error; a caller that has to
  // know who holds the account reads AccountDevice afterwards.
  void ClaimAccount(const std::string& account, const std::string& device_hash) override {
    Run("INSERT INTO accounts(guid, device) VALUES($1, $2) ON CONFLICT DO NOTHING", {account, device_hash});
  }
  std::optional<std::string> CharacterOwner(const std::string& character) override {
    auto result = Run("SELECT account FROM characters WHERE guid = $1", {character});
    if (result.Rows() == 0) return std::nullopt;
    return result.Text(0, 0);
  }
  void ClaimCharacter(const std::string& character, const std::string& account) override {
    Run("INSERT INTO characters(guid, account) VALUES($1, $2) ON CONFLICT DO NOTHING", {character, account});
  }

  // Later beats move only seen; the relay stays as first inserted, so a closing beat with an empty
  // relay does not wipe it.
  void Heartbeat(const std::string& server_id, const std::string& relay, int64_t now_ms) override {
    Run("INSERT INTO servers(id, relay, seen) VALUES($1, $2, $3) ON CONFLICT(id) DO UPDATE SET seen = $3",
        {server_id, relay, std::to_string(now_ms)});
  }
  void PurgeDeadServers(int64_t oldest_ms) override {
    std::string oldest = std::to_string(oldest_ms);
    // Also drops rooms whose server has no row at all. A null in the list would keep NOT IN from
    // matching, but id is a primary key.
    Run("DELETE FROM rooms WHERE server NOT IN (SELECT id FROM servers WHERE seen >= $1)", {oldest});
    Run("DELETE FROM servers WHERE seen < $1", {oldest});
    // An expired ticket lingers for a while: with the cutoff 5000 behind the clock, one that
    // expires at 15000 is deleted after 20000. TakeTicket therefore checks the expiry itself.
    Run("DELETE FROM tickets WHERE expires < $1", {oldest});
  }
  // The primary key on name decides between servers that insert at once: one gets true, and the
  // others, whose rows are skipped, get false.
  bool InsertRoom(const RoomRow& room) override {
    auto result = Run(
        "INSERT INTO rooms(name, server, relay, open, visible, players, max_players) VALUES($1, $2, $3, $4, $5, $6, "
        "$7) ON CONFLICT DO NOTHING",
        RoomParameters(room));
    return result.Affected() == 1;
  }
  void UpdateRoom(const RoomRow& room) override {
    Run("UPDATE rooms SET server = $2, relay = $3, open = $4, visible = $5, players = $6, max_players = $7 WHERE "
        "name = $1",
        RoomParameters(room));
  }
  void DeleteRoom(const std::string& name) override { Run("DELETE FROM rooms WHERE name = $1", {name}); }
  std::optional<RoomRow> FindRoom(const std::string& name) override {
    auto result =
        Run("SELECT name, server, relay, open, visible, players, max_players FROM rooms WHERE name = $1", {name});
    if (result.Rows() == 0) return std::nullopt;
    return ReadRoom(result, 0);
  }
  std::vector<RoomRow> Rooms() override {
    auto result = Run("SELECT name, server, relay, open, visible, players, max_players FROM rooms");
    std::vector<RoomRow> rooms;
    for (int i = 0; i < result.Rows(); ++i) rooms.push_back(ReadRoom(result, i));
    return rooms;
  }
  void PutTicket(const TicketRow& ticket) override {
    Run("INSERT INTO tickets(hash, room, nickname, create_room, max_players, visible, open, expires) VALUES($1, $2, "
        "$3, $4, $5, $6, $7, $8)",
        {ticket.hash, ticket.room, ticket.nickname, Flag(ticket.create), std::to_string(ticket.max_players),
         Flag(ticket.visible), Flag(ticket.open), std::to_string(ticket.expires_ms)});
  }
  // Deleting and reading in one statement makes a ticket good for one use: of two callers with the
  // same hash, only one gets the row.
  std::optional<TicketRow> TakeTicket(const std::string& hash, int64_t now_ms) override {
    auto result =
        Run("DELETE FROM tickets WHERE hash = $1 RETURNING hash, room, nickname, create_room, max_players, visible, "
            "open, expires",
            {hash});
    if (result.Rows() == 0) return std::nullopt;
    TicketRow ticket{result.Text(0, 0),        result.Text(0, 1), result.Text(0, 2), result.Flag(0, 3),
                     int(result.Number(0, 4)), result.Flag(0, 5), result.Flag(0, 6), result.Number(0, 7)};
    // The row is gone by now, even if it was too old. A ticket is still good at exactly
    // expires_ms.
    if (ticket.expires_ms < now_ms) return std::nullopt;
    return ticket;
  }

  void Notify(const std::string& path) override {
    // PostgreSQL by default refuses payloads of 8000 bytes or more, which would make the statement
    // fail. Paths of 4000 bytes or more go unannounced. Inside a transaction the notice goes out
    // on commit.
    if (path.size() < 4000) Run("SELECT pg_notify($1, $2)", {kNoticeChannel, path});
  }
  bool SupportsNotices() const override { return true; }

  void CreateTables() {
    // Several servers may start at once; the lock makes the creation happen once.
    Run("SELECT pg_advisory_lock(7350)");
    // The advisory lock belongs to the session, not to a transaction, so it is released on both
    // ways out; otherwise other servers would wait for it while this connection lives.
    try {
      Run("CREATE TABLE IF NOT EXISTS leaves(path TEXT COLLATE \"C\" PRIMARY KEY, number BOOLEAN NOT NULL, value "
          "TEXT NOT NULL)");
      Run("CREATE TABLE IF NOT EXISTS accounts(guid TEXT PRIMARY KEY, device TEXT NOT NULL)");
      Run("CREATE TABLE IF NOT EXISTS characters(guid TEXT PRIMARY KEY, account TEXT NOT NULL)");
      Run("CREATE TABLE IF NOT EXISTS servers(id TEXT PRIMARY KEY, relay TEXT NOT NULL, seen BIGINT NOT NULL)");
      Run("CREATE TABLE IF NOT EXISTS rooms(name TEXT PRIMARY KEY, server TEXT NOT NULL, relay TEXT NOT NULL, open "
          "BOOLEAN NOT NULL, visible BOOLEAN NOT NULL, players INTEGER NOT NULL, max_players INTEGER NOT NULL)");
      Run("CREATE TABLE IF NOT EXISTS tickets(hash TEXT PRIMARY KEY, room TEXT NOT NULL, nickname TEXT NOT NULL, "
          "create_room BOOLEAN NOT NULL, max_players INTEGER NOT NULL, visible BOOLEAN NOT NULL, open BOOLEAN NOT "
          "NULL, expires BIGINT NOT NULL)");
    } catch (...) {
      Run("SELECT pg_advisory_unlock(7350)");
      throw;
    }
    Run("SELECT pg_advisory_unlock(7350)");
  }

 private:
  static std::string Flag(bool value) { return value ? "true" : "false"; }
  static std::vector<std::string> RoomParameters(const RoomRow& room) {
    return {room.name,
            room.server_id,
            room.relay,
            Flag(room.open),
            Flag(room.visible),
            std::to_string(room.players),
            std::to_string(room.max_players)};
  }
  // Expects the seven columns in the order in which FindRoom and Rooms select them.
  static RoomRow ReadRoom(const Result& result, int row) {
    return RoomRow{result.Text(row, 0), result.Text(row, 1),        result.Text(row, 2),       result.Flag(row, 3),
                   result.Flag(row, 4), int(result.Number(row, 5)), int(result.Number(row, 6))};
  }

  PGconn* connection_;
};

PGconn* Connect(const std::string& url, std::string* error) {
  PGconn* connection = PQconnectdb(url.c_str());
  if (PQstatus(connection) != CONNECTION_OK) {
    // The message may quote the URL, password included, so only its first line without the URL is kept.
    std::string message = PQerrorMessage(connection);
    message = message.substr(0, message.find('\n'));
    *error = "cannot connect to PostgreSQL: " + message;
    // libpq hands out an object even for a failed connection, and it has to be freed.
    PQfinish(connection);
    return nullptr;
  }
  // By default libpq prints notices to stderr, such as those for tables that already exist.
  PQsetNoticeProcessor(
      connection, [](void*, const char*) {}, nullptr);
  return connection;
}

class PostgresNotices final : public NoticeListener {
 public:
  explicit PostgresNotices(PGconn* connection) : connection_(connection) {}
  ~PostgresNotices() override { PQfinish(connection_); }
  // Waits up to timeout_ms for data on the socket, then returns the queued notices, or nothing
  // after a quiet wait. The queue is read even when poll reports no data, as notices may have
  // arrived with earlier input.
  std::vector<std::string> Wait(int timeout_ms) override {
    std::vector<std::string> paths;
    pollfd descriptor{PQsocket(connection_), POLLIN, 0};
    if (::poll(&descriptor, 1, timeout_ms) > 0) PQconsumeInput(connection_);
    while (PGnotify* notice = PQnotifies(connection_)) {
      paths.emplace_back(notice->extra);
      PQfreemem(notice);
    }
    if (PQstatus(connection_) != CONNECTION_OK) PQreset(connection_);
    return paths;
  }

 private:
  PGconn* connection_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, std::string* error) {
  PGconn* connection = Connect(url, error);
  if (!connection) return nullptr;
  auto store = std::make_unique<PostgresStore>(connection);
  // The store already owns the connection, so its destructor closes it when the tables cannot be
  // made.
  try {
    store->CreateTables();
  } catch (const StoreError& e) {
    *error = e.what();
    return nullptr;
  }
  return store;
}

// Null with error untouched means that the address is not a PostgreSQL one; when the connection
// fails, error is set as well.
std::unique_ptr<NoticeListener> ListenForNotices(const std::string& where, std::string* error) {
  if (!IsPostgresUrl(where)) return nullptr;
  PGconn* connection = Connect(where, error);
  if (!connection) return nullptr;
  PGresult* result = PQexec(connection, (std::string("LISTEN ") + kNoticeChannel).c_str());
  PQclear(result);
  return std::make_unique<PostgresNotices>(connection);
}

}  // namespace services::server

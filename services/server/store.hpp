#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace services::server {

/// A failure of the store; the request that met it gets an error and its savepoint is rolled back.
struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// One leaf of the tree as stored: its full path, and its text (a number as decimal digits).
struct LeafRow {
  std::string path;
  bool number = false;
  std::string text;
};

/// A room as the shared room list holds it.
struct RoomRow {
  std::string name;
  std::string server_id;
  std::string relay;
  bool open = true;
  bool visible = true;
  int players = 0;
  int max_players = 20;
};

/// A one-use entry to a room: the hash of its random text, the room and the nickname it is for.
struct TicketRow {
  std::string hash;
  std::string room;
  std::string nickname;
  bool create = false;
  int max_players = 20;
  bool visible = true;
  bool open = true;
  int64_t expires_ms = 0;
};

/// The durable state: the tree's leaves, who owns which account and character, and the room list shared by the
/// servers of one store. Used from one thread at a time; every change happens inside `Begin`/`Commit`.
class Store {
 public:
  virtual ~Store() = default;
  virtual std::string Kind() const = 0;

  virtual void Begin() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual void Savepoint() = 0;
  virtual void ReleaseSavepoint() = 0;
  virtual void RollbackToSavepoint() = 0;

  /// The leaf at `path` and every leaf under it, in no particular order. "" reads the whole tree.
  virtual std::vector<LeafRow> ReadTree(const std::string& path) = 0;
  /// Stores a leaf, removing what was under it and any leaf on the way to it.
  virtual void SetLeaf(const std::string& path, bool number, const std::string& text) = 0;
  /// Removes the node and everything under it.
  virtual void RemoveTree(const std::string& path) = 0;

  /// The hash of the device key that claimed the account, "" when claimed without one; nothing when unclaimed.
  virtual std::optional<std::string> AccountDevice(const std::string& account) = 0;
  virtual void ClaimAccount(const std::string& account, const std::string& device_hash) = 0;
  virtual std::optional<std::string> CharacterOwner(const std::string& character) = 0;
  virtual void ClaimCharacter(const std::string& character, const std::string& account) = 0;

  /// Marks the server alive and tells where its relay is.
  virtual void Heartbeat(const std::string& server_id, const std::string& relay, int64_t now_ms) = 0;
  /// Drops the rooms of servers not seen since `oldest_ms`.
  virtual void PurgeDeadServers(int64_t oldest_ms) = 0;
  /// Adds the room unless a room of that name exists; false then.
  virtual bool InsertRoom(const RoomRow& room) = 0;
  virtual void UpdateRoom(const RoomRow& room) = 0;
  virtual void DeleteRoom(const std::string& name) = 0;
  virtual std::optional<RoomRow> FindRoom(const std::string& name) = 0;
  virtual std::vector<RoomRow> Rooms() = 0;
  virtual void PutTicket(const TicketRow& ticket) = 0;
  /// Removes and gives the ticket when it exists and has not expired.
  virtual std::optional<TicketRow> TakeTicket(const std::string& hash, int64_t now_ms) = 0;

  /// Tells the other servers of this store that `path` changed; sent when the transaction commits.
  virtual void Notify(const std::string& /*path*/) {}
  /// Paths that other servers changed since the last call; called from the store's own notice thread.
  virtual bool SupportsNotices() const { return false; }
};

/// Opens an SQLite file or a postgresql:// (postgres://) URL and makes its tables.
std::unique_ptr<Store> OpenStore(const std::string& where, std::string* error);

/// Listens for the change notices of other servers on a PostgreSQL store; null for other stores.
class NoticeListener {
 public:
  virtual ~NoticeListener() = default;
  /// Waits up to `timeout_ms` and gives the paths announced meanwhile.
  virtual std::vector<std::string> Wait(int timeout_ms) = 0;
};
std::unique_ptr<NoticeListener> ListenForNotices(const std::string& where, std::string* error);

bool IsPostgresUrl(const std::string& where);

/// Hex SHA-256 of a text.
std::string Sha256Hex(const std::string& text);

}  // namespace services::server

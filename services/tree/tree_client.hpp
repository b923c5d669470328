#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "services/identity/credentials.hpp"
#include "services/tree/tree_value.hpp"

namespace services::tree {

/// How a request ended. Every request ends exactly once, never inside the call that issued it.
enum class TaskStatus { Success, Faulted, Cancelled };

struct TaskResult {
  TaskStatus status = TaskStatus::Faulted;
  /// Why it faulted or was cancelled: "denied", "invalid", "offline", "timeout", "connection lost", ...
  std::string error;
  bool Succeeded() const { return status == TaskStatus::Success; }
};

/// Continuations run on one of the client's worker threads; they may issue further requests. They must not touch
/// game state: hand the result to the main thread first.
using Completion = std::function<void(const TaskResult&)>;
using GetCompletion = std::function<void(const TaskResult&, const Snapshot&)>;
/// Receives the changed child's snapshot, on a worker thread.
using ChildChangedHandler = std::function<void(const Snapshot&)>;

/// Whether the platform pieces the client needs are there. This client needs none, so it is always available.
enum class DependencyStatus { Available, UnavailableDisabled };

/// One pair of path (relative to the reference, keys joined by "/", a leading "/" allowed) and leaf.
using UpdateEntries = std::vector<std::pair<std::string, Leaf>>;

struct TreeClientOptions {
  /// ws://host:port or wss://host:port of the server.
  std::string server_url;
  /// The installation's proofs; the client shows them on every connection.
  std::shared_ptr<identity::Credentials> credentials;
  /// PEM file of the authority that signed the server's certificate, for wss:// to a private server. The
  /// system's authorities are trusted as well.
  std::string ca_file;
  /// A request without an answer after this long faults with "timeout".
  std::chrono::milliseconds request_timeout{8000};
  /// The client's version, told to the server in its greeting.
  std::string client_version = "2404";
};

class TreeClient;
class TreeCore;

/// A place in the tree, by path. Cheap to copy; every copy talks to the same client, which must outlive it.
class Reference {
 public:
  /// The reference one or more keys further down; `key` may hold several keys joined by "/".
  Reference Child(std::string_view key) const;
  /// The last key of the path; "" for the root.
  std::string Key() const;
  /// Keys joined by "/"; "" for the root.
  const std::string& Path() const { return path_; }
  /// The client the reference belongs to.
  TreeClient& Database() const;

  /// Reads the node. An absent node succeeds with `exists` false.
  void Get(GetCompletion done) const;
  /// Stores a leaf here, replacing whatever the node held; parents appear as needed.
  void Set(Leaf value, Completion done = {}) const;
  /// Applies every entry at once, or none: paths are relative to this reference. Siblings that no entry names are
  /// left as they are.
  void Update(UpdateEntries entries, Completion done = {}) const;
  /// Removes the node with everything under it; removing an absent node succeeds.
  void Remove(Completion done = {}) const;

  /// Calls `handler` whenever a child of this node changes. Gives an id for `RemoveChildChanged`.
  int64_t AddChildChanged(ChildChangedHandler handler) const;
  void RemoveChildChanged(int64_t id) const;

 private:
  friend class TreeClient;
  Reference(std::shared_ptr<TreeCore> core, TreeClient* client, std::string path)
      : core_(std::move(core)), client_(client), path_(std::move(path)) {}
  std::shared_ptr<TreeCore> core_;
  TreeClient* client_ = nullptr;
  std::string path_;
};

/// The client of the tree database. Requests may be issued from any thread; those issued while connecting wait
/// for the connection, those issued while offline fault with "offline". Each connection applies its requests in
/// the order they were issued, and a write succeeds only once the server has stored it durably. When the
/// connection is lost, every pending request faults once.
class TreeClient {
 public:
  explicit TreeClient(TreeClientOptions options);
  ~TreeClient();
  TreeClient(const TreeClient&) = delete;
  TreeClient& operator=(const TreeClient&) = delete;

  Reference Root();

  /// Connects (again); repeatable. Returns at once.
  void GoOnline();
  /// Closes the connection; pending requests are cancelled. Repeatable.
  void GoOffline();
  bool IsOnline() const;
  /// True once the server has greeted the current connection.
  bool IsConnected() const;

  /// The status now: always available.
  DependencyStatus CheckDependencies() const { return DependencyStatus::Available; }
  /// The asynchronous check: reports available on a worker thread.
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done);

  /// Adds a login proof to the credentials and shows it to the server, in order with the requests.
  void AddLoginProof(identity::LoginProof proof);

  /// Waits until every continuation issued so far has run (tests, shutdown).
  void Drain();

 private:
  std::shared_ptr<TreeCore> core_;
};

}  // namespace services::tree

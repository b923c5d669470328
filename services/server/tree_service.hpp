#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/identity/login_verifier.hpp"
#include "services/server/http_listener.hpp"
#include "services/server/store_thread.hpp"

namespace services::server {

class TreeSession;

/// The tree database's side of the server: requests from clients, checked and run on the store thread, and the
/// child-changed notices of local and (with PostgreSQL) other servers' writes.
class TreeService {
 public:
  TreeService(StoreThread& store, const identity::Verifiers& verifiers, std::string server_id,
              std::function<void(const std::string&)> log);
  ~TreeService();

  /// A connection whose greeting asked for the tree; `hello` is that greeting's text.
  void Open(const std::shared_ptr<Connection>& connection, const std::string& hello);
  /// Returns false when the connection is not one of this service's.
  bool Message(const std::shared_ptr<Connection>& connection, const std::string& text);
  void Closed(const std::shared_ptr<Connection>& connection);
  /// A path another server of the store changed.
  void RemoteChange(const std::string& path);
  size_t Sessions() const;

 private:
  friend class TreeSession;
  void Changed(const std::vector<std::string>& paths);
  /// Removes one entry of `subscriptions_`; the caller holds `mutex_`.
  void ForgetSubscription(const std::string& path, uint64_t connection_id, int64_t sub);
  void NotifySubscribers(const std::string& path);

  StoreThread& store_;
  const identity::Verifiers& verifiers_;
  std::string server_id_;
  std::function<void(const std::string&)> log_;
  mutable std::mutex mutex_;
  std::map<uint64_t, std::shared_ptr<TreeSession>> sessions_;
  /// Subscribed path -> (session id, subscription id).
  std::multimap<std::string, std::pair<uint64_t, int64_t>> subscriptions_;
};

}  // namespace services::server

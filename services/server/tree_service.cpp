/*
 * Serves the tree to clients: each JSON request is checked on the calling thread, then run as a
 * job on the store thread, whose completion sends the answer. Open registers a session, Message
 * handles its requests and Closed removes it. Sessions and the index from path to subscriber are
 * shared between threads under `mutex_`, while a session's access is touched only by store jobs,
 * whose order therefore decides which rights a request sees. After a commit, changed paths are
 * matched with the subscriptions to their ancestors, and further jobs read and send the affected
 * children.
 */
#include "services/server/tree_service.hpp"

#include <atomic>
#include <chrono>
#include <nlohmann/json.hpp>

#include "services/server/access_rules.hpp"
#include "services/tree/tree_value.hpp"
#include "services/wire/json_fields.hpp"

namespace services::server {
namespace {

using nlohmann::json;
using tree::Leaf;

/// A client may burst this many requests, then keep up this rate per second.
constexpr double kBurstRequests = 4000;
// An empty allowance is full again after two seconds: 4000 / 2000.
constexpr double kRequestsPerSecond = 2000;
// Requests of one client posted to the store thread and not yet finished.
constexpr int kMaxInFlight = 8192;
constexpr size_t kMaxSubscriptions = 64;
constexpr size_t kMaxProofs = 4;

// Gives the key that follows the first `prefix_length` characters of `path`, skipping the slash
// after them. KeyAt("a/b/c", 1) looks from 2 to the slash at 3 and gives "b"; with length 0 it
// gives "a".
std::string KeyAt(const std::string& path, size_t prefix_length) {
  size_t start = prefix_length == 0 ? 0 : prefix_length + 1;
  size_t end = path.find('/', start);
  return path.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

/// The node at `path` built from its leaves; null when there are none.
json BuildNode(const std::vector<LeafRow>& rows, const std::string& path) {
  // Stays null until a leaf is placed, which is how callers tell a missing node from a present
  // one. For path "a", the rows "a/b/c" = 1 and "a/d" = 2 become {"b": {"c": 1}, "d": 2}.
  json node;
  for (const auto& row : rows) {
    json value = row.number ? json(std::stoll(row.text)) : json(row.text);
    // A leaf at the path itself is the whole node, since SetLeaf keeps a leaf and children from
    // existing together.
    if (row.path == path) return value;
    std::string rest = path.empty() ? row.path : row.path.substr(path.size() + 1);
    json* at = &node;
    for (const auto& key : tree::SplitPath(rest)) {
      // Indexing by key needs an object; a text or number met on the way would make the JSON
      // library throw.
      if (!at->is_object()) *at = json::object();
      at = &(*at)[key];
    }
    *at = std::move(value);
  }
  return node;
}

/// The leaf a message carries: a text, or an integer that fits 32 bits.
bool ReadLeaf(const json& value, Leaf* leaf) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    // The limit counts bytes, not characters.
    if (text.size() > tree::kMaxTextBytes) return false;
    *leaf = Leaf(text);
    return true;
  }
  // A number written with a fraction, such as 1.0, is parsed as floating point and is refused.
  if (value.is_number_integer()) {
    auto number = value.get<int64_t>();
    if (number < INT32_MIN || number > INT32_MAX) return false;
    *leaf = Leaf(static_cast<int32_t>(number));
    return true;
  }
  return false;
}

std::string Join(const std::string& base, const std::string& relative) {
  auto keys = tree::SplitPath(base);
  for (auto& key : tree::SplitPath(relative)) keys.push_back(std::move(key));
  return tree::JoinPath(keys);
}

}  // namespace

/// One client of the tree. `access` is read and changed only on the store thread, so that a proof takes effect
/// exactly between the requests it was sent between.
class TreeSession {
 public:
  TreeSession(std::shared_ptr<Connection> connection) : connection(std::move(connection)) {}

  // Refills by the time passed since the last call, then spends one token. With 10 tokens left and
  // half a second gone there are 1010, and never more than 4000. The refill is kept even when the
  // request is refused, so fractions add up. Nothing locks these fields, so messages of one
  // session must not be handled at the same time.
  bool TakeToken() {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - refilled).count();
    refilled = now;
    tokens = std::min(kBurstRequests, tokens + seconds * kRequestsPerSecond);
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
  }

  // Jobs hold the session and the session holds the connection, so both outlive Closed until the
  // last job has finished.
  std::shared_ptr<Connection> connection;
  AccessContext access;
  // Raised by the thread that handles the message and lowered on completion, usually on the store
  // thread, hence atomic.
  std::atomic<int> in_flight{0};
  double tokens = kBurstRequests;
  std::chrono::steady_clock::time_point refilled = std::chrono::steady_clock::now();
  /// Guarded by the service's mutex, as is `subscriptions`.
  std::map<int64_t, std::string> subscriptions;
  // Subscribe requests posted but not yet decided; also guarded by the service's mutex.
  size_t pending_subscriptions = 0;
};

TreeService::TreeService(StoreThread& store, const identity::Verifiers& verifiers, std::string server_id,
                         std::function<void(const std::string&)> log)
    : store_(store), verifiers_(verifiers), server_id_(std::move(server_id)), log_(std::move(log)) {}

// Queued jobs hold `this` and nothing here waits for them, so the store thread has to be stopped
// before the service is destroyed.
TreeService::~TreeService() = default;

size_t TreeService::Sessions() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void TreeService::Open(const std::shared_ptr<Connection>& connection, const std::string& hello) {
  // With exceptions off, bad JSON gives a discarded value that contains no key, so no proofs are
  // read from it.
  json message = json::parse(hello, nullptr, false);
  auto session = std::make_shared<TreeSession>(connection);
  std::string device = wire::TextField(message, "device");
  std::vector<std::pair<std::string, std::string>> logins;
  if (message.contains("proofs") && message["proofs"].is_array()) {
    for (const auto& proof : message["proofs"]) {
      // The limit counts accepted logins.
      if (!proof.is_object() || logins.size() >= kMaxProofs) continue;
      identity::LoginProof login{wire::TextField(proof, "provider"), wire::TextField(proof, "token")};
      if (auto id = verifiers_.Verify(login)) logins.emplace_back(login.provider, *id);
    }
  }
  {
    std::lock_guard lock(mutex_);
    sessions_[connection->Id()] = session;
  }
  // Set by a job because access belongs to the store thread. Jobs run in the order posted, so
  // every request posted after this one sees the device and the logins. The session keeps the hash
  // of the device key, not the key.
  store_.Post({[session, device, logins](Store&) {
                 session->access.device_hash = device.empty() ? std::string() : Sha256Hex(device);
                 session->access.logins = logins;
               },
               nullptr});
  connection->Send(json{{"op", "welcome"}, {"server", server_id_}}.dump());
}

void TreeService::Closed(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(mutex_);
  sessions_.erase(connection->Id());
  // The index is keyed by path, so finding a connection's entries takes a scan of all of it.
  std::erase_if(subscriptions_, [&](const auto& entry) { return entry.second.first == connection->Id(); });
}

// Gives false only when the connection has no session; a refused or malformed request is answered
// with an error and still gives true. The form `return reply_error(...), true` sends the error and
// then returns true.
bool TreeService::Message(const std::shared_ptr<Connection>& connection, const std::string& text) {
  std::shared_ptr<TreeSession> session;
  {
    std::lock_guard lock(mutex_);
    auto found = sessions_.find(connection->Id());
    if (found == sessions_.end()) return false;
    // The shared pointer is copied under the lock, so the session stays valid if Closed runs
    // meanwhile.
    session = found->second;
  }
  json message = json::parse(text, nullptr, false);
  // Without an integer id no answer could be matched to the request, so this error carries none.
  if (!message.is_object() || !message.contains("id") || !message["id"].is_number_integer()) {
    connection->Send(json{{"op", "error"}, {"error", "invalid: not a request"}}.dump());
    return true;
  }
  int64_t id = message["id"].get<int64_t>();
  auto reply_error = [&](const std::string& error) {
    connection->Send(json{{"id", id}, {"ok", false}, {"error", error}}.dump());
  };
  if (!session->TakeToken()) {
    reply_error("busy: too many requests");
    return true;
  }
  if (session->in_flight.load() >= kMaxInFlight) {
    reply_error("busy: too many pending requests");
    return true;
  }
  std::string op = wire::TextField(message, "op");
  // A missing path or one that is not text means the root.
  std::string path =
      message.contains("path") && message["path"].is_string() ? message["path"].get<std::string>() : std::string();
  if (!tree::IsValidPath(path)) return reply_error("invalid: bad path"), true;
  // Stored rows and subscriptions are found by comparing path strings, so one spelling is used
  // from here on.
  path = tree::JoinPath(tree::SplitPath(path));

  // Queues `run` and sends its JSON as the answer, with "ok" and "id" added. `changed` lists the
  // paths to announce if the work commits. A StoreError thrown by `run` undoes the job and becomes
  // the answer's error.
  auto post = [&](std::function<json(Store&)> run, std::vector<std::string> changed) {
    session->in_flight++;
    // Carries the result from `run` to the completion. It is shared because std::function has to
    // be copyable.
    auto answer = std::make_shared<json>();
    store_.Post({[run = std::move(run), answer, changed, this](Store& store) {
                   *answer = run(store);
                   // Runs inside the transaction, so a rollback withdraws the notices too. The
                   // server id in front, as in "s1|a/b", lets RemoteChange recognise this server's
                   // own.
                   if (store.SupportsNotices())
                     for (const auto& path : changed) store.Notify(server_id_ + "|" + path);
                 },
                 [this, session, id, answer, changed](const std::string& error) {
                   // The completion is called on every outcome, including a store that is
                   // stopping, so the count always comes back down.
                   session->in_flight--;
                   // The notices are queued before the answer goes, so whatever a client asks once it has the
                   // answer is handled after them, on every connection.
                   if (error.empty() && !changed.empty()) Changed(changed);
                   json reply = error.empty() ? std::move(*answer) : json{{"ok", false}, {"error", error}};
                   if (error.empty()) reply["ok"] = true;
                   reply["id"] = id;
                   session->connection->Send(reply.dump());
                 }});
  };

  if (op == "get") {
    post(
        [session, path](Store& store) {
          // The call's result is not looked at: a refusal has to arrive as an exception, which
          // ends the job before anything is read.
          Authorize(store, session->access, Access::Read, tree::SplitPath(path), nullptr);
          auto rows = store.ReadTree(path);
          size_t bytes = 0;
          // An estimate of the answer's size, taken before the JSON is built: full paths and texts
          // are counted, quotes and braces are not.
          for (const auto& row : rows) bytes += row.path.size() + row.text.size();
          if (bytes > tree::kMaxMessageBytes) throw StoreError("invalid: the node is too large to read at once");
          json node = BuildNode(rows, path);
          if (node.is_null()) return json{{"exists", false}};
          return json{{"exists", true}, {"value", std::move(node)}};
        },
        {});
  } else if (op == "set") {
    Leaf leaf;
    if (!message.contains("value") || !ReadLeaf(message["value"], &leaf))
      return reply_error("invalid: bad value"), true;
    // SetLeaf first clears everything under its path, which for "" would be the whole tree.
    if (path.empty()) return reply_error("denied: the root is not written"), true;
    post(
        [session, path, leaf](Store& store) {
          Authorize(store, session->access, Access::Write, tree::SplitPath(path), &leaf);
          store.SetLeaf(path, leaf.IsNumber(), leaf.Text());
          return json::object();
        },
        {path});
  } else if (op == "update") {
    if (!message.contains("entries") || !message["entries"].is_array()) return reply_error("invalid: no entries"), true;
    const auto& entries = message["entries"];
    if (entries.size() > tree::kMaxUpdateEntries) return reply_error("invalid: too many entries"), true;
    // The entries are all parsed before anything is posted, so one bad entry refuses the whole
    // update.
    std::vector<std::pair<std::string, Leaf>> writes;
    for (const auto& entry : entries) {
      if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string())
        return reply_error("invalid: bad entry"), true;
      std::string relative = entry[0].get<std::string>();
      Leaf leaf;
      if (!tree::IsValidPath(relative) || !ReadLeaf(entry[1], &leaf)) return reply_error("invalid: bad entry"), true;
      std::string full = Join(path, relative);
      // The relative path was checked alone, so the depth is checked again with the base in front.
      // An empty result would be the root.
      if (full.empty() || tree::SplitPath(full).size() > tree::kMaxPathDepth)
        return reply_error("invalid: bad entry"), true;
      writes.emplace_back(std::move(full), std::move(leaf));
    }
    std::vector<std::string> changed;
    for (const auto& write : writes) changed.push_back(write.first);
    post(
        [session, writes](Store& store) {
          // Every path is checked before any is written, so a refusal leaves the tree untouched.
          for (const auto& [full, leaf] : writes)
            Authorize(store, session->access, Access::Write, tree::SplitPath(full), &leaf);
          // Entries apply in order and later ones win: "a" = 1 followed by "a/b" = 2 leaves only
          // "a/b", because SetLeaf removes leaves on the way.
          for (const auto& [full, leaf] : writes) store.SetLeaf(full, leaf.IsNumber(), leaf.Text());
          return json::object();
        },
        changed);
  } else if (op == "remove") {
    // RemoveTree with "" deletes every leaf.
    if (path.empty()) return reply_error("denied: the root is not removed"), true;
    post(
        [session, path](Store& store) {
          Authorize(store, session->access, Access::Remove, tree::SplitPath(path), nullptr);
          store.RemoveTree(path);
          return json::object();
        },
        {path});
  } else if (op == "subscribe") {
    if (!message.contains("sub") || !message["sub"].is_number_integer()) return reply_error("invalid: no sub"), true;
    int64_t sub = message["sub"].get<int64_t>();
    {
      // Subscriptions still being checked count too, so that a burst cannot pass the limit before any is answered.
      std::lock_guard lock(mutex_);
      // Reusing a number adds no subscription, so it is allowed at the limit. Otherwise 60 held
      // and 4 pending already make 64, and the next is refused.
      bool replaces = session->subscriptions.count(sub) != 0;
      if (!replaces && session->subscriptions.size() + session->pending_subscriptions >= kMaxSubscriptions)
        return reply_error("busy: too many subscriptions"), true;
      ++session->pending_subscriptions;
    }
    uint64_t connection_id = connection->Id();
    session->in_flight++;
    // Posted after the lock is released: a stopping store runs the completion inside Post, and the
    // completion takes the same mutex.
    store_.Post({[session, path](Store& store) {
                   Authorize(store, session->access, Access::Subscribe, tree::SplitPath(path), nullptr);
                 },
                 [this, session, id, sub, path, connection_id](const std::string& error) {
                   session->in_flight--;
                   {
                     std::lock_guard lock(mutex_);
                     --session->pending_subscriptions;
                     // The client may have gone while the job waited. Closed has cleared its
                     // entries by then, and one added now would never be removed.
                     if (error.empty() && sessions_.count(connection_id)) {
                       // A number used again replaces its earlier subscription rather than adding one.
                       if (auto earlier = session->subscriptions.find(sub); earlier != session->subscriptions.end())
                         ForgetSubscription(earlier->second, connection_id, sub);
                       // Overwritten only after the old path has served to find the old index
                       // entry. The two maps mirror each other, number to path here and path to
                       // connection and number below, and must change together.
                       session->subscriptions[sub] = path;
                       subscriptions_.emplace(path, std::make_pair(connection_id, sub));
                     }
                   }
                   json reply = error.empty() ? json{{"ok", true}} : json{{"ok", false}, {"error", error}};
                   reply["id"] = id;
                   session->connection->Send(reply.dump());
                 }});
  } else if (op == "unsubscribe") {
    // An unknown number is not an error and is answered with ok as well.
    int64_t sub = wire::IntegerField(message, "sub", 0);
    {
      std::lock_guard lock(mutex_);
      auto found = session->subscriptions.find(sub);
      if (found != session->subscriptions.end()) {
        // Takes the path by reference out of the session's map, so the erase there comes second.
        ForgetSubscription(found->second, connection->Id(), sub);
        session->subscriptions.erase(found);
      }
    }
    connection->Send(json{{"id", id}, {"ok", true}}.dump());
  } else if (op == "prove") {
    identity::LoginProof proof{wire::TextField(message, "provider"), wire::TextField(message, "token")};
    // Checked on the calling thread, so a slow verifier does not hold up the store's transactions.
    auto user = verifiers_.Verify(proof);
    if (!user) return reply_error("denied: the proof was not accepted"), true;
    post(
        [session, provider = proof.provider, user = *user](Store&) {
          auto& logins = session->access.logins;
          // A new proof replaces the earlier login of the same provider, and it does so on the
          // store thread, so requests posted before it still run with the old one.
          std::erase_if(logins, [&](const auto& login) { return login.first == provider; });
          if (logins.size() < kMaxProofs) logins.emplace_back(provider, user);
          return json::object();
        },
        {});
  } else {
    reply_error("invalid: unknown operation");
  }
  return true;
}

// The caller holds `mutex_`. Many clients may subscribe to one path, so the entry must match both
// connection and number; there is at most one, and the loop ends there because erasing invalidates
// the iterator.
void TreeService::ForgetSubscription(const std::string& path, uint64_t connection_id, int64_t sub) {
  auto range = subscriptions_.equal_range(path);
  for (auto it = range.first; it != range.second; ++it) {
    if (it->second == std::make_pair(connection_id, sub)) {
      subscriptions_.erase(it);
      return;
    }
  }
}

// Called on the store thread after a commit. Paths are not merged: writing "a/b/c" and "a/b/d"
// sends a subscriber of "a" two notices about "b".
void TreeService::Changed(const std::vector<std::string>& paths) {
  for (const auto& path : paths) NotifySubscribers(path);
}

// Takes "server|path" and splits at the first bar, so a server id must not contain one. This
// server's own notices are dropped, because Changed has already handled those paths.
void TreeService::RemoteChange(const std::string& notice) {
  size_t bar = notice.find('|');
  if (bar == std::string::npos || notice.substr(0, bar) == server_id_) return;
  NotifySubscribers(notice.substr(bar + 1));
}

void TreeService::NotifySubscribers(const std::string& path) {
  // Each subscribed ancestor of the path learns of the child the path runs through.
  std::vector<std::tuple<std::shared_ptr<TreeSession>, int64_t, std::string>> due;
  {
    std::lock_guard lock(mutex_);
    if (subscriptions_.empty()) return;
    auto keys = tree::SplitPath(path);
    std::string prefix;
    // For "a/b/c", a subscriber of "a" is due the child "a/b" and one of "a/b" the child "a/b/c".
    // The loop stops before the last key, since a notice names a child on the way to the path.
    for (size_t depth = 0; depth + 1 < keys.size(); ++depth) {
      prefix = depth == 0 ? keys[0] : prefix + "/" + keys[depth];
      auto range = subscriptions_.equal_range(prefix);
      for (auto it = range.first; it != range.second; ++it) {
        auto session = sessions_.find(it->second.first);
        if (session != sessions_.end())
          due.emplace_back(session->second, it->second.second, prefix + "/" + KeyAt(path, prefix.size()));
      }
    }
  }
  // Works without the lock, on shared pointers collected under it. The child is read when its job
  // runs, so the value sent may already include later changes.
  for (auto& [session, sub, child] : due) {
    auto answer = std::make_shared<json>();
    store_.Post({[answer, child = child](Store& store) {
                   json node = BuildNode(store.ReadTree(child), child);
                   if (!node.is_null()) *answer = std::move(node);
                 },
                 [session = session, sub = sub, child = child, answer](const std::string& error) {
                   if (!error.empty() || answer->is_null()) return;
                   session->connection->Send(json{
                       {"op", "child_changed"},
                       {"sub", sub},
                       {"key", tree::SplitPath(child).back()},
                       {"exists", true},
                       {"value", *answer}}.dump());
                 }});
  }
}

}  // namespace services::server

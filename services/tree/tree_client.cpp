#include "services/tree/tree_client.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "services/wire/json_fields.hpp"
#include "services/wire/ws_link.hpp"

namespace services::tree {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr auto kReconnectDelay = std::chrono::milliseconds(1000);
constexpr auto kSweepInterval = std::chrono::milliseconds(100);

Snapshot ReadSnapshot(const std::string& key, const json& value) {
  Snapshot snapshot;
  snapshot.exists = true;
  snapshot.key = key;
  if (value.is_object()) {
    for (const auto& [child_key, child] : value.items()) snapshot.children.push_back(ReadSnapshot(child_key, child));
    std::sort(snapshot.children.begin(), snapshot.children.end(),
              [](const Snapshot& a, const Snapshot& b) { return KeyLess(a.key, b.key); });
  } else if (value.is_number_integer()) {
    snapshot.is_leaf = true;
    snapshot.leaf = Leaf(static_cast<int32_t>(value.get<int64_t>()));
  } else if (value.is_string()) {
    snapshot.is_leaf = true;
    snapshot.leaf = Leaf(value.get<std::string>());
  } else {
    snapshot.exists = false;
  }
  return snapshot;
}

json LeafJson(const Leaf& leaf) { return leaf.IsNumber() ? json(leaf.Number()) : json(leaf.Text()); }

std::string LastKey(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// The continuations of one client, run one after another on its worker thread.
class WorkQueue {
 public:
  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    ready_.notify_one();
  }
  void Drain() {
    std::unique_lock lock(mutex_);
    drained_.wait(lock, [this] { return work_.empty() && !working_; });
  }
  void End() {
    std::lock_guard lock(mutex_);
    ending_ = true;
    ready_.notify_all();
  }
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      ready_.wait(lock, [this] { return !work_.empty() || ending_; });
      if (work_.empty()) return;
      auto job = std::move(work_.front());
      work_.pop_front();
      working_ = true;
      lock.unlock();
      job();
      job = nullptr;
      lock.lock();
      working_ = false;
      if (work_.empty()) drained_.notify_all();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable drained_;
  std::deque<std::function<void()>> work_;
  bool working_ = false;
  bool ending_ = false;
};

}  // namespace

/// The shared state of one client: the link, the requests waiting for answers, and the worker thread that runs
/// every continuation in the order the answers came.
class TreeCore : public std::enable_shared_from_this<TreeCore> {
 public:
  explicit TreeCore(TreeClientOptions options) : options_(std::move(options)) {
    if (!options_.credentials) options_.credentials = identity::Credentials::InMemory("");
    worker_ = std::thread([queue = queue_] { queue->Run(); });
    sweeper_ = std::thread([this] { Sweep(); });
  }

  ~TreeCore() {
    GoOffline();
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    wake_.notify_all();
    queue_->End();
    if (sweeper_.joinable()) sweeper_.join();
    // A continuation that held the last reference ends the client on the worker thread itself.
    if (worker_.joinable()) {
      if (worker_.get_id() == std::this_thread::get_id())
        worker_.detach();
      else
        worker_.join();
    }
  }

  struct Pending {
    GetCompletion get;
    Completion done;
    std::string text;
    Clock::time_point deadline;
    bool sent = false;
  };

  void GoOnline() {
    std::lock_guard lock(mutex_);
    want_online_ = true;
    if (!link_) OpenLink();
  }

  void GoOffline() {
    std::shared_ptr<wire::WsLink> link;
    {
      std::lock_guard lock(mutex_);
      want_online_ = false;
      connected_ = false;
      ++generation_;
      link = std::move(link_);
      FailAll("offline", TaskStatus::Cancelled);
    }
    if (link) link->Close();
  }

  bool IsOnline() const {
    std::lock_guard lock(mutex_);
    return want_online_;
  }
  bool IsConnected() const {
    std::lock_guard lock(mutex_);
    return connected_;
  }

  void Request(json message, GetCompletion get, Completion done) {
    std::lock_guard lock(mutex_);
    int64_t id = ++next_id_;
    message["id"] = id;
    Pending pending{std::move(get), std::move(done), message.dump(), Clock::now() + options_.request_timeout};
    if (!want_online_) {
      Finish(pending, {TaskStatus::Faulted, "offline"}, {});
      return;
    }
    if (connected_) {
      pending.sent = true;
      link_->Send(pending.text);
    }
    pending_.emplace(id, std::move(pending));
  }

  int64_t Subscribe(const std::string& path, ChildChangedHandler handler) {
    std::lock_guard lock(mutex_);
    int64_t sub = ++next_sub_;
    subscriptions_[sub] = {path, std::move(handler)};
    if (connected_) SendSubscribe(sub, path);
    return sub;
  }

  void Unsubscribe(int64_t sub) {
    std::lock_guard lock(mutex_);
    if (!subscriptions_.erase(sub) || !connected_) return;
    link_->Send(json{{"op", "unsubscribe"}, {"id", ++next_id_}, {"sub", sub}}.dump());
  }

  void AddLoginProof(identity::LoginProof proof) {
    options_.credentials->AddProof(proof);
    // A greeting already sent does not hold the proof, so it travels like a request: in order with the requests
    // around it, on this link once it is greeted or on the next one.
    Request(json{{"op", "prove"}, {"provider", proof.provider}, {"token", proof.token}}, {}, {});
  }

  void Post(std::function<void()> work) { queue_->Post(std::move(work)); }
  void Drain() { queue_->Drain(); }

 private:
  void OpenLink() {
    uint64_t generation = ++generation_;
    std::weak_ptr<TreeCore> weak = weak_from_this();
    wire::WsLinkOptions link_options;
    link_options.url = options_.server_url;
    link_options.ca_file = options_.ca_file;
    link_options.max_message_bytes = kMaxMessageBytes * 4;
    wire::WsLinkHandlers handlers;
    handlers.opened = [weak, generation] {
      if (auto self = weak.lock()) self->Opened(generation);
    };
    handlers.message = [weak, generation](std::string text) {
      if (auto self = weak.lock()) self->Received(generation, text);
    };
    handlers.closed = [weak, generation](const std::string& reason) {
      if (auto self = weak.lock()) self->Lost(generation, reason);
    };
    link_ = wire::WsLink::Open(link_options, handlers);
  }

  void Opened(uint64_t generation) {
    std::lock_guard lock(mutex_);
    if (generation != generation_ || !link_) return;
    json proofs = json::array();
    for (const auto& proof : options_.credentials->Proofs())
      proofs.push_back({{"provider", proof.provider}, {"token", proof.token}});
    link_->Send(json{
        {"op", "hello"},
        {"service", "tree"},
        {"version", options_.client_version},
        {"device", options_.credentials->DeviceKey()},
        {"proofs",
         proofs}}.dump());
  }

  void Welcomed() {
    connected_ = true;
    for (const auto& [sub, subscription] : subscriptions_) SendSubscribe(sub, subscription.path);
    for (auto& [id, pending] : pending_) {
      if (pending.sent) continue;
      pending.sent = true;
      link_->Send(pending.text);
    }
  }

  void Received(uint64_t generation, const std::string& text) {
    json message = json::parse(text, nullptr, false);
    if (!message.is_object()) return;
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    std::string op = wire::TextField(message, "op");
    if (op == "welcome") return Welcomed();
    if (op == "child_changed") {
      auto found = subscriptions_.find(wire::IntegerField(message, "sub", 0));
      if (found == subscriptions_.end()) return;
      Snapshot snapshot = ReadSnapshot(wire::TextField(message, "key"), message.value("value", json()));
      Post([handler = found->second.handler, snapshot] {
        if (handler) handler(snapshot);
      });
      return;
    }
    if (!message.contains("id") || !message["id"].is_number_integer()) return;
    auto found = pending_.find(message["id"].get<int64_t>());
    if (found == pending_.end()) return;
    Pending pending = std::move(found->second);
    pending_.erase(found);
    if (!wire::BoolField(message, "ok", false)) {
      Finish(pending, {TaskStatus::Faulted, wire::TextField(message, "error", "error")}, {});
      return;
    }
    Snapshot snapshot;
    if (wire::BoolField(message, "exists", false)) snapshot = ReadSnapshot("", message["value"]);
    Finish(pending, {TaskStatus::Success, ""}, std::move(snapshot));
  }

  void Lost(uint64_t generation, const std::string& reason) {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    connected_ = false;
    link_.reset();
    // What was sent on the lost link may or may not have been applied: those requests fault. What was never sent
    // waits for the next link, within its deadline.
    for (auto it = pending_.begin(); it != pending_.end();) {
      if (!it->second.sent) {
        ++it;
        continue;
      }
      Finish(it->second, {TaskStatus::Faulted, "connection lost: " + reason}, {});
      it = pending_.erase(it);
    }
    reconnect_at_ = Clock::now() + kReconnectDelay;
    wake_.notify_all();
  }

  void SendSubscribe(int64_t sub, const std::string& path) {
    link_->Send(json{{"op", "subscribe"}, {"id", ++next_id_}, {"sub", sub}, {"path", path}}.dump());
  }

  void FailAll(const std::string& why, TaskStatus status) {
    for (auto& [id, pending] : pending_) Finish(pending, {status, why}, {});
    pending_.clear();
  }

  void Finish(Pending& pending, TaskResult result, Snapshot snapshot) {
    Post([get = std::move(pending.get), done = std::move(pending.done), result, snapshot = std::move(snapshot)] {
      if (get) get(result, snapshot);
      if (done) done(result);
    });
  }

  void Sweep() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
      wake_.wait_for(lock, kSweepInterval);
      auto now = Clock::now();
      for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.deadline > now) {
          ++it;
          continue;
        }
        Finish(it->second, {TaskStatus::Faulted, "timeout"}, {});
        it = pending_.erase(it);
      }
      if (want_online_ && !link_ && !ending_ && now >= reconnect_at_) OpenLink();
    }
  }

  struct Subscription {
    std::string path;
    ChildChangedHandler handler;
  };

  TreeClientOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::shared_ptr<wire::WsLink> link_;
  bool want_online_ = false;
  bool connected_ = false;
  bool ending_ = false;
  uint64_t generation_ = 0;
  int64_t next_id_ = 0;
  int64_t next_sub_ = 0;
  Clock::time_point reconnect_at_{};
  std::map<int64_t, Pending> pending_;
  std::map<int64_t, Subscription> subscriptions_;
  std::thread sweeper_;

  /// Shared with the worker thread, so that the thread outlives a client that a continuation ended.
  std::shared_ptr<WorkQueue> queue_ = std::make_shared<WorkQueue>();
  std::thread worker_;
};

Reference Reference::Child(std::string_view key) const {
  std::string path = path_;
  for (const auto& part : SplitPath(key)) {
    if (!path.empty()) path += '/';
    path += part;
  }
  return Reference(core_, client_, std::move(path));
}

std::string Reference::Key() const { return LastKey(path_); }
TreeClient& Reference::Database() const { return *client_; }

namespace {
/// A request that cannot be sent faults on the worker thread, like any other.
bool Refuse(TreeCore& core, bool invalid, GetCompletion& get, Completion& done) {
  if (!invalid) return false;
  core.Post([get = std::move(get), done = std::move(done)] {
    TaskResult result{TaskStatus::Faulted, "invalid: bad path or value"};
    if (get) get(result, {});
    if (done) done(result);
  });
  return true;
}

bool ValidLeaf(const Leaf& leaf) { return !leaf.IsText() || leaf.Text().size() <= kMaxTextBytes; }
}  // namespace

void Reference::Get(GetCompletion done) const {
  Completion none;
  if (Refuse(*core_, !IsValidPath(path_), done, none)) return;
  core_->Request(json{{"op", "get"}, {"path", path_}}, std::move(done), {});
}

void Reference::Set(Leaf value, Completion done) const {
  GetCompletion none;
  if (Refuse(*core_, path_.empty() || !IsValidPath(path_) || !ValidLeaf(value), none, done)) return;
  core_->Request(json{{"op", "set"}, {"path", path_}, {"value", LeafJson(value)}}, {}, std::move(done));
}

void Reference::Update(UpdateEntries entries, Completion done) const {
  GetCompletion none;
  bool invalid = !IsValidPath(path_) || entries.empty() || entries.size() > kMaxUpdateEntries;
  json list = json::array();
  for (const auto& [path, leaf] : entries) {
    if (!IsValidPath(path) || SplitPath(path).empty() || !ValidLeaf(leaf)) invalid = true;
    list.push_back(json::array({path, LeafJson(leaf)}));
  }
  if (Refuse(*core_, invalid, none, done)) return;
  core_->Request(json{{"op", "update"}, {"path", path_}, {"entries", list}}, {}, std::move(done));
}

void Reference::Remove(Completion done) const {
  GetCompletion none;
  if (Refuse(*core_, path_.empty() || !IsValidPath(path_), none, done)) return;
  core_->Request(json{{"op", "remove"}, {"path", path_}}, {}, std::move(done));
}

int64_t Reference::AddChildChanged(ChildChangedHandler handler) const {
  return core_->Subscribe(path_, std::move(handler));
}

void Reference::RemoveChildChanged(int64_t id) const { core_->Unsubscribe(id); }

TreeClient::TreeClient(TreeClientOptions options) : core_(std::make_shared<TreeCore>(std::move(options))) {}
TreeClient::~TreeClient() {
  core_->GoOffline();
  core_->Drain();
}
Reference TreeClient::Root() { return Reference(core_, this, ""); }
void TreeClient::GoOnline() { core_->GoOnline(); }
void TreeClient::GoOffline() { core_->GoOffline(); }
bool TreeClient::IsOnline() const { return core_->IsOnline(); }
bool TreeClient::IsConnected() const { return core_->IsConnected(); }
void TreeClient::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
  core_->Post([done = std::move(done)] {
    if (done) done(DependencyStatus::Available);
  });
}
void TreeClient::AddLoginProof(identity::LoginProof proof) { core_->AddLoginProof(std::move(proof)); }
void TreeClient::Drain() { core_->Drain(); }

}  // namespace services::tree

#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/server/store.hpp"

namespace services::server {

/// Runs every use of the store on one thread, in the order posted, and commits them in groups: whatever has
/// queued up while one commit was syncing goes into the next transaction, as much of it as runs in a few
/// milliseconds. A job's `done` runs after the commit that made its work durable (or undid it), so an answer sent
/// from there never promises more than is stored.
class StoreThread {
 public:
  struct Job {
    /// Runs inside its own savepoint; a `StoreError` rolls back only this job.
    std::function<void(Store&)> run;
    /// Runs on the store thread after the commit; `error` is empty on success.
    std::function<void(const std::string& error)> done;
  };

  explicit StoreThread(std::unique_ptr<Store> store);
  ~StoreThread();

  /// Any thread. Jobs posted after `Stop` fail with "stopping".
  void Post(Job job);
  /// Runs what is queued, then ends the thread. Repeatable.
  void Stop();
  std::string Kind() const { return kind_; }
  /// Jobs waiting, for back-pressure.
  size_t Queued() const;

 private:
  void Loop();
  /// Runs the first jobs of `batch` in one transaction; gives how many it took.
  size_t RunBatch(std::deque<Job>& batch);

  std::unique_ptr<Store> store_;
  std::string kind_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace services::server

/*
 * Loads data files on one background thread and delivers the results through `MainThread::Post`.
 * `Start` queues a job that reads and parses; the job then posts a closure that calls `succeeded`
 * or logs the error, and completes the operation either way.
 */
#include "engine/assets/data_assets.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/assets/content.hpp"
#include "engine/core/log.hpp"

namespace engine {
namespace {

/// One background reader, below the main thread's priority in effect: it only reads and parses.
class Worker {
 public:
  // Jobs still queued are run before the thread ends, since `Run` returns only once the queue is
  // empty.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Push(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      jobs_.push_back(std::move(job));
      ++pending_;
      // The thread starts with the first job; the lock keeps two callers from both starting it.
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return pending_ == 0; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    while (true) {
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      // Unlocked while the job runs, so that `Push` does not wait for a file to be read.
      lock.unlock();
      job();
      lock.lock();
      // Lowered only after the job has run, so `WaitIdle` also waits for a job already taken off
      // the queue.
      if (--pending_ == 0) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<std::function<void()>> jobs_;
  int pending_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

Worker& Background() {
  static Worker worker;
  return worker;
}

}  // namespace

std::string DataAssets::PathOf(const std::string& key) { return "data/" + key + ".json"; }

void DataAssets::Start(std::string path, std::shared_ptr<AsyncOperation> load, Parse parse,
                       std::function<void()> succeeded) {
  Background().Push([path = std::move(path), load, parse = std::move(parse), succeeded = std::move(succeeded)] {
    std::string error;
    auto text = Content::Read(path, &error);
    json::Report report;
    if (text) {
      parse(*text, path, report);
      if (!report.Ok()) error = report.Text();
    }
    MainThread::Post([load, error, succeeded] {
      // An empty `error` is the sign of success. `succeeded` runs before `Complete`, so its
      // effects are in place when the operation is marked finished.
      if (error.empty()) {
        succeeded();
      } else {
        Log::Error("{}", error);
      }
      load->Complete(error);
    });
  });
}

// On return the jobs have posted their results, but the posted closures may still be waiting to
// run.
void DataAssets::WaitAll() { Background().WaitIdle(); }

}  // namespace engine

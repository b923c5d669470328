#include "services/server/store_thread.hpp"

#include <pthread.h>

#include <chrono>
#include <iterator>

namespace services::server {
namespace {
constexpr size_t kMaxBatch = 4096;
/// A transaction takes no more jobs once it has run this long, so that a slow store (a remote database under
/// load, a batch of heavy writes) still answers the first jobs of a long queue soon.
constexpr auto kMaxBatchTime = std::chrono::milliseconds(20);
}  // namespace

StoreThread::StoreThread(std::unique_ptr<Store> store) : store_(std::move(store)), kind_(store_->Kind()) {
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "store");
    Loop();
  });
}

StoreThread::~StoreThread() { Stop(); }

void StoreThread::Post(Job job) {
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      queue_.push_back(std::move(job));
      wake_.notify_one();
      return;
    }
  }
  if (job.done) job.done("stopping");
}

void StoreThread::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
    wake_.notify_one();
  }
  if (thread_.joinable()) thread_.join();
}

size_t StoreThread::Queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void StoreThread::Loop() {
  while (true) {
    std::deque<Job> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(std::move(queue_.front()));
        queue_.pop_front();
      }
    }
    size_t ran = RunBatch(batch);
    if (ran < batch.size()) {
      // What the transaction had no time for goes first into the next one, in the order it was posted.
      std::lock_guard lock(mutex_);
      queue_.insert(queue_.begin(), std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(ran)),
                    std::make_move_iterator(batch.end()));
    }
  }
}

size_t StoreThread::RunBatch(std::deque<Job>& batch) {
  std::vector<std::string> errors(batch.size());
  std::string failure;
  size_t ran = 0;
  auto deadline = std::chrono::steady_clock::now() + kMaxBatchTime;
  try {
    store_->Begin();
    while (ran < batch.size() && (ran == 0 || std::chrono::steady_clock::now() < deadline)) {
      size_t i = ran++;
      if (!batch[i].run) continue;
      store_->Savepoint();
      try {
        batch[i].run(*store_);
        store_->ReleaseSavepoint();
      } catch (const StoreError& e) {
        errors[i] = e.what();
        if (errors[i].empty()) errors[i] = "store";
        store_->RollbackToSavepoint();
      }
    }
    store_->Commit();
  } catch (const StoreError& e) {
    // A transaction that fails fails every job taken for it.
    failure = e.what();
    ran = batch.size();
    try {
      store_->Rollback();
    } catch (const StoreError&) {
    }
  }
  for (size_t i = 0; i < ran; ++i) {
    if (!batch[i].done) continue;
    batch[i].done(!failure.empty() ? "store: " + failure : errors[i]);
  }
  return ran;
}

}  // namespace services::server

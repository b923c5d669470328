#include "services/server/store_thread.hpp"

namespace services::server {
namespace {
constexpr size_t kMaxBatch = 4096;
}

StoreThread::StoreThread(std::unique_ptr<Store> store) : store_(std::move(store)), kind_(store_->Kind()) {
  thread_ = std::thread([this] { Loop(); });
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
    RunBatch(batch);
  }
}

void StoreThread::RunBatch(std::deque<Job>& batch) {
  std::vector<std::string> errors(batch.size());
  std::string failure;
  try {
    store_->Begin();
    for (size_t i = 0; i < batch.size(); ++i) {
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
    failure = e.what();
    try {
      store_->Rollback();
    } catch (const StoreError&) {
    }
  }
  for (size_t i = 0; i < batch.size(); ++i) {
    if (!batch[i].done) continue;
    batch[i].done(!failure.empty() ? "store: " + failure : errors[i]);
  }
}

}  // namespace services::server

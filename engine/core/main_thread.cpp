/*
 * Carries work from any thread to the one that calls Drain, which runs it in the order posted, and
 * tells callbacks when an asynchronous operation ends.
 */
#include "engine/core/main_thread.hpp"

#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

struct Queue {
  std::mutex mutex;
  std::vector<std::function<void()>> work;
  std::thread::id owner = std::this_thread::get_id();
};

Queue& State() {
  static Queue queue;
  return queue;
}

}  // namespace

void MainThread::Post(std::function<void()> work) {
  auto& q = State();
  std::lock_guard lock(q.mutex);
  q.work.push_back(std::move(work));
}

void MainThread::Drain() {
  std::vector<std::function<void()>> batch;
  {
    auto& q = State();
    std::lock_guard lock(q.mutex);
    // Swapped out so that the work runs unlocked and may itself call Post.
    batch.swap(q.work);
  }
  for (auto& work : batch) work();
}

bool MainThread::IsMainThread() { return std::this_thread::get_id() == State().owner; }
void MainThread::Claim() { State().owner = std::this_thread::get_id(); }

void AsyncOperation::OnCompleted(Action<> action) {
  if (done_) {
    action();
    return;
  }
  completed_.Add(std::move(action));
}

void AsyncOperation::Complete(std::string error) {
  if (done_) return;
  error_ = std::move(error);
  // Set before the callbacks run, so an action added from inside one runs at once.
  done_ = true;
  progress_ = 1;
  auto completed = std::move(completed_);
  completed.Raise();
}

}  // namespace engine

#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/action.hpp"

namespace engine {

/// Work handed to the main thread from any thread; the loop runs it once per frame, before the frame calls.
class MainThread {
 public:
  static void Post(std::function<void()> work);
  /// Runs what was posted before this call; what those posts add waits for the next frame.
  static void Drain();
  static bool IsMainThread();
  /// The loop's thread claims the role once at start.
  static void Claim();
};

/// A request that completes later, always on the main thread and never inside the call that made it.
class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  float Progress() const { return done_ ? 1.0f : progress_; }
  /// Runs when the operation completes; added after completion, it runs at once.
  void OnCompleted(Action<> action);

  /// The side that carries out the work.
  void SetProgress(float progress) { progress_ = progress; }
  void Complete(std::string error = {});

 private:
  bool done_ = false;
  float progress_ = 0;
  std::string error_;
  Event<> completed_;
};

}  // namespace engine

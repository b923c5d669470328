#pragma once
#include <coroutine>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/core/life.hpp"
#include "engine/core/main_thread.hpp"

namespace engine {

class RoutineHost;

namespace routine_detail {

enum class Wait { None, Frame, EndOfFrame, PhysicsStep, Seconds, RealSeconds, Condition, Routine, Operation };

struct State {
  std::coroutine_handle<> handle;
  Wait wait = Wait::None;
  std::int64_t suspendedFrame = 0;
  double until = 0;
  std::function<bool()> condition;
  std::shared_ptr<State> awaited;
  std::shared_ptr<AsyncOperation> operation;
  std::weak_ptr<Life> owner;
  bool hasOwner = false;
  std::weak_ptr<Life> host;
  RoutineHost* hostObject = nullptr;
  bool started = false, finished = false, stopped = false, running = false;

  State() = default;
  State(const State&) = delete;
  ~State();
};

/// Sets what the suspended routine waits for; false when it should go on at once.
bool Suspend(State& state, Wait wait);

/// Memory for routines' frames and states: blocks let go are kept, a bounded number of each size, and handed out
/// again by the thread that let them go, since routines start and end all through a fight.
void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;

}  // namespace routine_detail

/// A timed sequence: a coroutine that waits for frames, steps, seconds, conditions, loads or other routines.
/// Started on a host it runs inside the start call up to its first wait. It ends when its host is deactivated or
/// destroyed, and when the object whose member it is has gone. Dropping a handle does not stop it; stopping an
/// empty or finished one is harmless; one that stops itself runs on to its next wait. Parameters are taken by value.
class Routine {
 public:
  struct promise_type {
    routine_detail::State* state = nullptr;
    std::weak_ptr<Life> owner;
    bool hasOwner = false;

    promise_type() = default;
    /// A member routine is handed its object first; a `Referable` one becomes the routine's owner.
    template <class First, class... Rest>
    explicit promise_type(First& first, Rest&...) {
      if constexpr (std::is_base_of_v<Referable, std::remove_cvref_t<First>>) {
        owner = static_cast<const Referable&>(first).LifeToken();
        hasOwner = true;
      }
    }

    static void* operator new(std::size_t size) { return routine_detail::TakeBlock(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { routine_detail::GiveBlock(frame, size); }

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept;
    void return_void() {}
    void unhandled_exception();
  };

  Routine() = default;

  bool Empty() const { return !state_; }
  /// Started and neither finished nor stopped.
  bool IsRunning() const;
  /// Finished or stopped (an empty handle counts as done).
  bool IsDone() const;
  void Stop() const;
  bool operator==(const Routine& other) const { return state_ == other.state_; }

  /// Awaiting a routine waits until it ends; one not yet started is first started on the awaiting routine's host.
  struct Awaiter {
    std::shared_ptr<routine_detail::State> other;
    bool await_ready() const noexcept;
    bool await_suspend(std::coroutine_handle<promise_type> handle);
    void await_resume() const noexcept {}
  };
  Awaiter operator co_await() const { return {state_}; }

 private:
  friend class RoutineHost;
  friend class Routines;
  explicit Routine(std::shared_ptr<routine_detail::State> state) : state_(std::move(state)) {}
  std::shared_ptr<routine_detail::State> state_;
};

/// An object that routines run on.
class RoutineHost : public Referable {
 public:
  /// Runs the routine at once up to its first wait; returns the same handle.
  Routine StartRoutine(Routine routine);
  void StopRoutine(const Routine& routine) { routine.Stop(); }
  /// Stops every routine that runs on this host.
  void StopAllRoutines();
  /// False while routines must not go on (an inactive object).
  virtual bool RoutinesMayRun() const { return true; }

  ~RoutineHost() override;
};

/// The loop's side of routines, and a host that is always active for routines that belong to nothing.
class Routines {
 public:
  static RoutineHost& Global();
  static void RunPhysicsStepWaiters();
  static void RunFrameWaiters();
  static void RunEndOfFrameWaiters();
  /// Frees the frames of finished and stopped routines; the loop calls it where none is running.
  static void Reap();
  static std::size_t LiveCount();
};

namespace routine_detail {
template <Wait kind>
struct SimpleWait {
  double until = 0;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> handle) {
    handle.promise().state->until = until;
    return Suspend(*handle.promise().state, kind);
  }
  void await_resume() const noexcept {}
};

struct ConditionWait {
  std::function<bool()> condition;
  bool await_ready() const { return !condition || condition(); }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> handle) {
    handle.promise().state->condition = std::move(condition);
    return Suspend(*handle.promise().state, Wait::Condition);
  }
  void await_resume() const noexcept {}
};

struct OperationWait {
  std::shared_ptr<AsyncOperation> operation;
  bool await_ready() const { return !operation || operation->IsDone(); }
  bool await_suspend(std::coroutine_handle<Routine::promise_type> handle) {
    handle.promise().state->operation = operation;
    return Suspend(*handle.promise().state, Wait::Operation);
  }
  void await_resume() const noexcept {}
};
}  // namespace routine_detail

/// Resumes in the next frame, after the frame calls.
inline routine_detail::SimpleWait<routine_detail::Wait::Frame> NextFrame() { return {}; }
/// Resumes after this frame has been drawn.
inline routine_detail::SimpleWait<routine_detail::Wait::EndOfFrame> EndOfFrame() { return {}; }
/// Resumes after the next physics step (or the current one, when called from its step calls).
inline routine_detail::SimpleWait<routine_detail::Wait::PhysicsStep> NextPhysicsStep() { return {}; }
/// Resumes once that many seconds of scaled game time have passed; at least one frame.
routine_detail::SimpleWait<routine_detail::Wait::Seconds> Seconds(float seconds);
/// The same in real, unscaled time.
routine_detail::SimpleWait<routine_detail::Wait::RealSeconds> RealSeconds(float seconds);
namespace routine_detail {
/// What a wait may be handed inside `co_await`: a named condition, or a closure that owns nothing (one that captures
/// only pointers, numbers or `this`). GCC 12 destroys a closure written inside the awaited expression twice, so one
/// that holds a `Ref`, a string or a function there releases what it holds twice; name such a condition first.
template <class F>
concept AwaitableCondition = std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>;
}  // namespace routine_detail

/// Goes on at once when the condition holds; otherwise checks it once each frame.
template <class F>
requires routine_detail::AwaitableCondition<F> routine_detail::ConditionWait Until(F&& condition) {
  return {std::function<bool()>(std::forward<F>(condition))};
}
template <class F>
requires routine_detail::AwaitableCondition<F> routine_detail::ConditionWait While(F&& condition) {
  return {[holds = std::function<bool()>(std::forward<F>(condition))] { return !holds(); }};
}
/// Waits for a load or any other request.
inline routine_detail::OperationWait WaitFor(std::shared_ptr<AsyncOperation> operation) {
  return {std::move(operation)};
}

}  // namespace engine

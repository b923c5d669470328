#include "engine/core/routine.hpp"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

#include "engine/core/borrowed_list.hpp"
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"

namespace engine {
namespace {

using routine_detail::State;
using routine_detail::Wait;

struct Scheduler {
  std::vector<std::shared_ptr<State>> live;
  int depth = 0;
  /// The memory of the last reaping's list of the ended.
  std::vector<std::shared_ptr<State>> reaped;
};

Scheduler& Sched() {
  // Never destroyed: objects that a scene still holds at exit stop their routines after the other statics are gone.
  static Scheduler* scheduler = new Scheduler;
  return *scheduler;
}

bool MayGoOn(const State& state) {
  if (state.stopped || state.finished) return false;
  if (state.hasOwner) {
    auto owner = state.owner.lock();
    if (!owner || !owner->alive) return false;
  }
  auto host = state.host.lock();
  if (!host || !host->alive) return false;
  return state.hostObject->RoutinesMayRun();
}

void Resume(const std::shared_ptr<State>& state) {
  if (!MayGoOn(*state)) {
    state->stopped = true;
    return;
  }
  state->wait = Wait::None;
  state->condition = nullptr;
  state->awaited.reset();
  state->operation.reset();
  state->running = true;
  ++Sched().depth;
  state->handle.resume();
  --Sched().depth;
  state->running = false;
}

/// Starts a routine that has not run yet on the given host.
void Launch(const std::shared_ptr<State>& state, RoutineHost& host) {
  state->started = true;
  state->host = host.LifeToken();
  state->hostObject = &host;
  Sched().live.push_back(state);
  Resume(state);
}

template <class Ready>
void RunWaiters(Ready ready) {
  // The copy of the live list takes the memory of the last one (a pass reached from inside a routine finds none
  // and makes its own), so that a frame of waiting routines allocates nothing.
  static std::vector<std::shared_ptr<State>> spare;
  std::vector<std::shared_ptr<State>> snapshot;
  snapshot.swap(spare);
  snapshot.assign(Sched().live.begin(), Sched().live.end());
  for (auto& state : snapshot) {
    if (state->finished || state->stopped || state->running) continue;
    if (!MayGoOn(*state)) {
      state->stopped = true;
      continue;
    }
    if (ready(*state)) Resume(state);
  }
  snapshot.clear();
  spare.swap(snapshot);
}

}  // namespace

namespace routine_detail {

State::~State() {
  if (handle) handle.destroy();
}

bool Suspend(State& state, Wait wait) {
  if (state.stopped) {
    state.wait = Wait::None;
    return true;
  }
  state.wait = wait;
  state.suspendedFrame = Time::FrameCount();
  return true;
}

namespace {

/// Blocks of up to this size are kept, in sizes that are multiples of the grain, at most so many of each size.
constexpr std::size_t kBlockGrain = 64, kLargestKept = 4096, kKeptOfEachSize = 256;
constexpr std::size_t kBlockSizes = kLargestKept / kBlockGrain;

/// A thread's kept blocks: each size's blocks in a list through their first bytes.
struct KeptBlocks {
  std::array<void*, kBlockSizes> first{};
  std::array<std::size_t, kBlockSizes> count{};
  ~KeptBlocks();
};

/// True once the thread's kept blocks are gone (at its end), so that blocks let go later are freed at once.
thread_local bool keptBlocksGone = false;
thread_local KeptBlocks keptBlocks;

KeptBlocks::~KeptBlocks() {
  keptBlocksGone = true;
  for (void* block : first) {
    while (block) {
      void* next = *static_cast<void**>(block);
      ::operator delete(block);
      block = next;
    }
  }
}

/// The kept size a block of `size` bytes is taken from; `kBlockSizes` for one too large to keep.
std::size_t SizeClass(std::size_t size) {
  std::size_t index = (std::max<std::size_t>(size, 1) + kBlockGrain - 1) / kBlockGrain - 1;
  return std::min(index, kBlockSizes);
}

/// Keeping blocks would hide from the address checker a frame used after it ended.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif

}  // namespace

void* TakeBlock(std::size_t size) {
  std::size_t index = SizeClass(size);
  if (!kKeepBlocks || index == kBlockSizes) return ::operator new(size);
  if (!keptBlocksGone) {
    if (void* block = keptBlocks.first[index]) {
      keptBlocks.first[index] = *static_cast<void**>(block);
      --keptBlocks.count[index];
      return block;
    }
  }
  return ::operator new((index + 1) * kBlockGrain);
}

void GiveBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  std::size_t index = SizeClass(size);
  if (!kKeepBlocks || index == kBlockSizes || keptBlocksGone || keptBlocks.count[index] >= kKeptOfEachSize) {
    ::operator delete(block);
    return;
  }
  *static_cast<void**>(block) = keptBlocks.first[index];
  keptBlocks.first[index] = block;
  ++keptBlocks.count[index];
}

/// Hands a shared state its memory from the kept blocks.
template <class T>
struct BlockAllocator {
  using value_type = T;
  BlockAllocator() = default;
  template <class U>
  BlockAllocator(const BlockAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
  void deallocate(T* block, std::size_t n) noexcept { GiveBlock(block, n * sizeof(T)); }
  template <class U>
  bool operator==(const BlockAllocator<U>&) const {
    return true;
  }
};

}  // namespace routine_detail

Routine Routine::promise_type::get_return_object() {
  auto shared = std::allocate_shared<State>(routine_detail::BlockAllocator<State>());
  shared->handle = std::coroutine_handle<promise_type>::from_promise(*this);
  shared->owner = owner;
  shared->hasOwner = hasOwner;
  state = shared.get();
  return Routine(std::move(shared));
}

std::suspend_always Routine::promise_type::final_suspend() noexcept {
  state->finished = true;
  return {};
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& error) {
    Log::Error("A routine failed: {}", error.what());
  } catch (...) {
    Log::Error("A routine failed");
  }
  state->finished = true;
}

bool Routine::IsRunning() const { return state_ && state_->started && !state_->finished && !state_->stopped; }
bool Routine::IsDone() const { return !state_ || state_->finished || state_->stopped; }
void Routine::Stop() const {
  if (state_) state_->stopped = true;
}

bool Routine::Awaiter::await_ready() const noexcept { return !other || other->finished || other->stopped; }

bool Routine::Awaiter::await_suspend(std::coroutine_handle<promise_type> handle) {
  State& self = *handle.promise().state;
  if (!other->started) {
    auto host = self.host.lock();
    if (!host || !host->alive) return false;
    Launch(other, *self.hostObject);
    if (other->finished || other->stopped) return false;
  }
  self.awaited = other;
  return routine_detail::Suspend(self, Wait::Routine);
}

routine_detail::SimpleWait<Wait::Seconds> Seconds(float seconds) { return {Time::NowPrecise() + seconds}; }
routine_detail::SimpleWait<Wait::RealSeconds> RealSeconds(float seconds) {
  return {static_cast<double>(Time::UnscaledNow()) + seconds};
}

Routine RoutineHost::StartRoutine(Routine routine) {
  if (!routine.state_) return routine;
  if (routine.state_->started) {
    Log::Warning("A routine was started twice; the second start is ignored");
    return routine;
  }
  if (!IsAlive() || !RoutinesMayRun()) {
    routine.state_->started = true;
    routine.state_->stopped = true;
    return routine;
  }
  Launch(routine.state_, *this);
  return routine;
}

void RoutineHost::StopAllRoutines() {
  for (auto& state : Sched().live)
    if (state->hostObject == this) state->stopped = true;
}

RoutineHost::~RoutineHost() { StopAllRoutines(); }

RoutineHost& Routines::Global() {
  static RoutineHost host;
  return host;
}

void Routines::RunPhysicsStepWaiters() {
  RunWaiters([](const State& state) { return state.wait == Wait::PhysicsStep; });
}

void Routines::RunFrameWaiters() {
  std::int64_t frame = Time::FrameCount();
  double now = Time::NowPrecise();
  double realNow = Time::UnscaledNow();
  RunWaiters([&](const State& state) {
    if (state.suspendedFrame >= frame) {
      // Waits begun in this very frame resume in a later one.
      return false;
    }
    switch (state.wait) {
      case Wait::Frame: return true;
      case Wait::Seconds: return now >= state.until;
      case Wait::RealSeconds: return realNow >= state.until;
      case Wait::Condition: return !state.condition || state.condition();
      case Wait::Routine: return !state.awaited || state.awaited->finished || state.awaited->stopped;
      case Wait::Operation: return !state.operation || state.operation->IsDone();
      default: return false;
    }
  });
}

void Routines::RunEndOfFrameWaiters() {
  RunWaiters([](const State& state) { return state.wait == Wait::EndOfFrame; });
}

void Routines::Reap() {
  auto& scheduler = Sched();
  if (scheduler.depth != 0) return;
  BorrowedList<std::shared_ptr<State>> borrowed(scheduler.reaped);
  auto& ended = *borrowed;
  std::erase_if(scheduler.live, [&](const std::shared_ptr<State>& state) {
    if (!state->finished && !state->stopped) return false;
    ended.push_back(state);
    return true;
  });
  // Destroying a frame runs its destructors, which may start or stop other routines.
  for (auto& state : ended) {
    if (state->handle && !state->running) {
      auto handle = state->handle;
      state->handle = nullptr;
      handle.destroy();
    }
  }
  // The frames' destructors may have reaped too (their list is then the kept one); the larger memory is kept.
}

std::size_t Routines::LiveCount() { return Sched().live.size(); }

}  // namespace engine

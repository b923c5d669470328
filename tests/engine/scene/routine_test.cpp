/*
 * Starts coroutines on a host object and steps the scene loop by hand, to show when each kind of
 * wait ends and what ends a routine early. The routines at the top write to a log as they pass
 * each point, and the tests compare that log after a counted number of frames. A routine runs
 * inside its start up to its first wait and goes on only as frames are run, so the frame counts
 * are part of what is checked.
 */
#include "engine/core/routine.hpp"

#include "engine/core/main_thread.hpp"
#include "engine/scene/object.hpp"
#include "tests/engine/allocations/counted_new.hpp"
#include "tests/engine/scene/scene_fixture.hpp"

using namespace engine;

namespace {

struct Walker : Referable {
  std::vector<std::string>* log = nullptr;
  // Holds the handle of the routine made by StopsItself, which stops itself through it.
  Routine self;

  // Reads the log through the walker after each wait, so it must not be resumed once the walker is
  // destroyed.
  Routine Steps(int count) {
    for (int i = 0; i < count; ++i) {
      log->push_back("step " + std::to_string(i));
      co_await NextFrame();
    }
    log->push_back("done");
  }
  Routine StopsItself() {
    log->push_back("before");
    // Stopping from inside does not cut the routine off at this line: it runs on to its next wait
    // and is not resumed from there.
    self.Stop();
    log->push_back("runs on to its wait");
    co_await NextFrame();
    log->push_back("never");
  }
};

Routine DestroysHost(Object* host, std::vector<std::string>* log) {
  log->push_back("start");
  Object::Destroy(host);
  // The log comes in as a pointer of its own and not through the host, so it can be written after
  // the host is destroyed.
  log->push_back("after destroy");
  co_await NextFrame();
  log->push_back("never");
}

Routine Waits(std::vector<std::string>* log, float seconds) {
  co_await Seconds(seconds);
  log->push_back("seconds");
}

Routine WaitsRealSeconds(std::vector<std::string>* log, float seconds) {
  co_await RealSeconds(seconds);
  log->push_back("real seconds");
}

Routine Inner(std::vector<std::string>* log) {
  log->push_back("inner");
  co_await NextPhysicsStep();
  log->push_back("inner done");
}

Routine Outer(std::vector<std::string>* log) {
  // The inner routine starts at once and runs to its own first wait; this one goes on when the
  // inner one has finished.
  co_await Inner(log);
  log->push_back("outer done");
}

Routine WaitsWhilePresent(Ref<Walker> target, std::vector<std::string>* log) {
  // The copied reference makes this closure own something, so it is given a name before it is
  // awaited; the note further down tells why.
  auto present = [target] { return static_cast<bool>(target); };
  co_await While(present);
  log->push_back("gone");
}

/// A condition that owns something.
struct Owning {
  // A string has a destructor with work to do, unlike the raw pointer or the empty capture of the
  // closures that are taken as temporaries.
  std::string held;
  bool operator()() const { return held.empty(); }
};
template <class F>
concept TakenByUntil = requires(F&& condition) {
  Until(std::forward<F>(condition));
};
// Made inside an awaited expression such a closure would be destroyed twice; only a named one is taken.
static_assert(!TakenByUntil<Owning>);
static_assert(TakenByUntil<Owning&>);
static_assert(TakenByUntil<decltype([] { return true; })>);

Routine WaitsForAConditionThenALoad(const bool* open, std::shared_ptr<AsyncOperation> load,
                                    std::vector<std::string>* log) {
  // `open` is read again whenever the condition is asked, so the flag must outlive the routine.
  // Capturing a raw pointer owns nothing, so an unnamed closure will do.
  co_await Until([open] { return *open; });
  log->push_back("open");
  co_await While([open] { return *open; });
  log->push_back("shut");
  co_await WaitFor(load);
  log->push_back(load->Failed() ? "load failed" : "loaded");
}

Routine CountsTwice(int* count) {
  ++*count;
  co_await NextFrame();
  ++*count;
}

}  // namespace

using RoutineTest = SceneTest;

TEST_F(RoutineTest, RoutinesStartedAndEndedOverAndOverTakeNoNewMemory) {
  Object* host = Object::Create("host");
  int count = 0;
  auto round = [&] {
    for (int i = 0; i < 3; ++i) host->StartRoutine(CountsTwice(&count));
    // Two frames let all three routines finish, so the next round can use their memory again.
    RunFrames(2);
  };
  round();  // the first ones take their memory
  std::uint64_t before = engine_test::AllocationsSoFar();
  for (int i = 0; i < 4; ++i) round();
  if (engine_test::AllocationsCounted()) {
    EXPECT_EQ(engine_test::AllocationsSoFar() - before, 0u);
  }
  // Five rounds of three routines, each counting twice, make 30.
  EXPECT_EQ(count, 30);
}

TEST_F(RoutineTest, AConditionsCapturesAreReleasedOnceWhenItsRoutineEnds) {
  std::vector<std::string> log;
  auto walker = std::make_unique<Walker>();
  // The weak pointer sees the walker's life token without keeping it. It expires when the last Ref
  // lets go, and so shows whether the closure's copies were released.
  std::weak_ptr<Life> token = walker->LifeToken();
  Object* host = Object::Create("host");
  Routine routine = host->StartRoutine(WaitsWhilePresent(Ref<Walker>(*walker), &log));
  RunFrames(2);
  EXPECT_TRUE(log.empty());
  walker.reset();
  RunFrames(3);  // it goes on, ends, and its frame is freed
  EXPECT_EQ(log, (std::vector<std::string>{"gone"}));
  EXPECT_TRUE(routine.IsDone());
  // The test's own handle goes first, so nothing is held here when the token is checked.
  routine = Routine();
  EXPECT_TRUE(token.expired()) << "the handles it held still count, until the last is dropped";
}

TEST_F(RoutineTest, RunsInsideItsStartUpToTheFirstWait) {
  std::vector<std::string> log;
  Walker walker;
  walker.log = &log;
  Object* host = Object::Create("host");
  Routine routine = host->StartRoutine(walker.Steps(2));
  EXPECT_EQ(log, (std::vector<std::string>{"step 0"}));
  EXPECT_TRUE(routine.IsRunning());
  // After "step 0" the routine has to be resumed twice, for "step 1" and for "done"; three frames
  // leave one in which nothing more may come.
  RunFrames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"step 0", "step 1", "done"}));
  EXPECT_TRUE(routine.IsDone());
  routine.Stop();  // harmless once finished
  // A handle with no routine behind it can be stopped as well.
  Routine().Stop();
}

TEST_F(RoutineTest, OneThatStopsItselfRunsOnToItsNextWait) {
  std::vector<std::string> log;
  Walker walker;
  walker.log = &log;
  Object* host = Object::Create("host");
  // The handle is stored before the start, because the body runs inside StartRoutine and uses
  // `self` there.
  walker.self = walker.StopsItself();
  host->StartRoutine(walker.self);
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "runs on to its wait"}));
}

TEST_F(RoutineTest, OneThatDestroysItsHostEnds) {
  std::vector<std::string> log;
  Object* host = Object::Create("host");
  host->StartRoutine(DestroysHost(host, &log));
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "after destroy"}));
}

TEST_F(RoutineTest, EndsWhenItsOwnerIsGoneOrItsHostIsDeactivated) {
  std::vector<std::string> log;
  auto walker = std::make_unique<Walker>();
  walker->log = &log;
  Object* host = Object::Create("host");
  Routine routine = host->StartRoutine(walker->Steps(5));
  walker.reset();
  RunFrames(2);
  // The one line is "step 0" from inside the start; nothing follows once the walker is gone.
  EXPECT_EQ(log.size(), 1u);
  EXPECT_TRUE(routine.IsDone());

  Walker second;
  second.log = &log;
  Routine other = host->StartRoutine(second.Steps(5));
  // Off and on again with no frame between is enough to end the routine; activation does not take
  // it up again. The log's second line is this walker's own "step 0".
  host->SetActive(false);
  host->SetActive(true);
  RunFrames(2);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_TRUE(other.IsDone());
}

TEST_F(RoutineTest, WaitsForSecondsOfGameTimeAndForOtherRoutines) {
  std::vector<std::string> log;
  Object* host = Object::Create("host");
  host->StartRoutine(Waits(&log, 0.1f));
  // At 0.02 s a frame, four frames make 0.08 s, short of the 0.1 s asked for; two more go past it.
  RunFrames(4);
  EXPECT_TRUE(log.empty());
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"seconds"}));
  log.clear();
  host->StartRoutine(Outer(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer done"}));
}

TEST_F(RoutineTest, RealSecondsPassWhileGameTimeStandsStill) {
  std::vector<std::string> log;
  Object* host = Object::Create("host");
  // The time scale is global, and is set back to 1 further down. The wait in game time then starts
  // to count, and six frames give it 0.12 s.
  Time::SetTimeScale(0);
  host->StartRoutine(Waits(&log, 0.1f));
  host->StartRoutine(WaitsRealSeconds(&log, 0.1f));
  RunFrames(4);
  EXPECT_TRUE(log.empty()) << "0.08 s have passed";
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"real seconds"})) << "game time is paused, so only the real wait ends";
  Time::SetTimeScale(1);
  RunFrames(6);
  EXPECT_EQ(log, (std::vector<std::string>{"real seconds", "seconds"}));
}

TEST_F(RoutineTest, WaitsForAConditionAndForALoadThatFails) {
  std::vector<std::string> log;
  bool open = false;
  auto load = std::make_shared<AsyncOperation>();
  Object* host = Object::Create("host");
  host->StartRoutine(WaitsForAConditionThenALoad(&open, load, &log));
  RunFrames(2);
  EXPECT_TRUE(log.empty());
  open = true;
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"open"}));
  open = false;
  RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "shut"}));
  // Completing with an error text marks the load as failed. The waiting routine is resumed all the
  // same and has to ask which way it went.
  load->Complete("no such file");
  RunFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"open", "shut", "load failed"}));
}

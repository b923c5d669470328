/*
 * Keeps one process-wide record of game time, which the loop advances and the rest of the game
 * reads. BeginFrame adds a frame's seconds to a scaled and an unscaled total. Between
 * BeginPhysicsStep and EndPhysicsStep, DeltaTime and NowPrecise answer from the fixed step and its
 * own total instead.
 */
#include "engine/core/time.hpp"

#include <chrono>

namespace engine {
namespace {

struct TimeState {
  std::shared_ptr<Clock> clock = std::make_shared<SteadyClock>();
  float frameDelta = 0;
  float unscaledFrameDelta = 0;
  double now = 0;
  double unscaledNow = 0;
  double physicsNow = 0;
  std::int64_t frames = 0;
  bool inPhysics = false;
  float scale = 1;
};

TimeState& State() {
  static TimeState state;
  return state;
}

}  // namespace

double SteadyClock::Now() {
  using namespace std::chrono;
  // Set on the first call and shared by every SteadyClock, so replacing the clock object does not
  // restart the count.
  static const auto start = steady_clock::now();
  return duration<double>(steady_clock::now() - start).count();
}

float Time::DeltaTime() {
  auto& s = State();
  return s.inPhysics ? kFixedStep : s.frameDelta;
}
float Time::UnscaledDeltaTime() { return State().inPhysics ? kFixedStep : State().unscaledFrameDelta; }
float Time::Now() { return static_cast<float>(NowPrecise()); }
double Time::NowPrecise() {
  auto& s = State();
  return s.inPhysics ? s.physicsNow : s.now;
}
float Time::UnscaledNow() { return static_cast<float>(State().unscaledNow); }
double Time::RealNow() { return State().clock->Now(); }
std::int64_t Time::FrameCount() { return State().frames; }
bool Time::InPhysicsStep() { return State().inPhysics; }
float Time::TimeScale() { return State().scale; }
// A negative scale becomes 0, which halts scaled frame time while unscaled time runs on.
void Time::SetTimeScale(float scale) { State().scale = scale < 0 ? 0 : scale; }

void Time::SetClock(std::shared_ptr<Clock> clock) { State().clock = std::move(clock); }
Clock& Time::GetClock() { return *State().clock; }

void Time::BeginFrame(float unscaledSeconds) {
  auto& s = State();
  s.unscaledFrameDelta = unscaledSeconds;
  // With a scale of 0.5, a 0.1 second frame adds 0.05 to now and 0.1 to unscaledNow.
  s.frameDelta = unscaledSeconds * s.scale;
  s.unscaledNow += unscaledSeconds;
  s.now += s.frameDelta;
  ++s.frames;
}

void Time::BeginPhysicsStep() {
  auto& s = State();
  s.inPhysics = true;
  s.physicsNow += kFixedStep;
}

void Time::EndPhysicsStep() { State().inPhysics = false; }

}  // namespace engine

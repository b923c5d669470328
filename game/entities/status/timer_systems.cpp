/*
 * Stopwatches store the clock reading at their start, so elapsed time is a difference between two
 * readings of one shared clock.
 */
#include "game/entities/status/timer_systems.hpp"

#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"

TARNMAIN_COMPONENT(TimerSystems);

namespace {
std::string Text(const TimerSystems::Key& key) {
  if (auto* number = std::get_if<int>(&key)) return std::to_string(*number);
  return std::get<std::string>(key);
}
}  // namespace

void TimerSystems::OnCreate() { engine::Object::KeepAlive(GetObject().Root()); }

void TimerSystems::ChangeGlobal(float value) {
  _globalTimer = value;
  lockTimer = false;
}

void TimerSystems::AddTimer(const Key& key) {
  if (_timers.count(key)) {
    engine::Log::Warning("Timer with {} already exists", Text(key));
    return;
  }
  _timers[key] = _globalTimer;
}

// Reading ends the stopwatch: started at 12 and read at 15.5 it gives 3.5, a second read gives 0,
// and the key is free for AddTimer again.
float TimerSystems::GetTimerValue(const Key& key) {
  auto found = _timers.find(key);
  if (found == _timers.end()) return 0;
  float start = found->second;
  _timers.erase(found);
  return _globalTimer - start;
}

void TimerSystems::OnApplicationPause(bool paused) {
  float real = static_cast<float>(engine::Time::RealNow());
  if (paused) {
    _pausedDelta = real;
  } else {
    // The time away is added at once and in real seconds, whatever lockTimer says.
    _globalTimer += real - _pausedDelta;
  }
}

void TimerSystems::LateUpdate() {
  if (!lockTimer) _globalTimer += engine::Time::DeltaTime();
}

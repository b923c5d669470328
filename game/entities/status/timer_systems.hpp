#pragma once
#include <map>
#include <string>
#include <variant>

#include "game/app/singleton.hpp"

/// The game clock in seconds, advanced after each frame by the scaled frame time; time spent in the background
/// counts as game time. It also keeps named stopwatches, keyed by an int or a text (5 and "5" are apart).
class TimerSystems : public Singleton<TimerSystems> {
 public:
  using Key = std::variant<int, std::string>;

  float _globalTimer = 0;
  /// Real time since start-up when the application was last paused.
  float _pausedDelta = 0;
  std::map<Key, float> _timers;
  /// While set the clock does not advance; nothing sets it.
  bool lockTimer = false;

  float GlobalTimer() const { return _globalTimer; }
  void ChangeGlobal(float value);
  void CreateSystemTimer() {}
  /// Starts a stopwatch; a running one keeps its start and a warning is logged.
  void AddTimer(const Key& key);
  /// Elapsed time of the stopwatch, which is forgotten; 0 for one not running.
  float GetTimerValue(const Key& key);
  /// The application goes to the background (true) or comes back (false).
  void OnApplicationPause(bool paused);

  /// The clock lives for the process: its object outlasts every scene.
  void OnCreate() override;
  void Start() override { lockTimer = false; }
  void LateUpdate() override;
};

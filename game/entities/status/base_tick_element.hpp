#pragma once
#include "engine/core/action.hpp"

/// A bounded integer value that regenerates on the physics-step clock: health, mana, stamina or balance. Adds and
/// spends keep `Current` within 0 and `Max` and tell `Changed` the new fraction when something changed.
class BaseTickElement {
 public:
  // What a tick reads comes first, beside the count of owners that a shared record keeps before it: a tick with
  // nothing to add reads one line of each value.
  /// While set, regeneration stops: the wait does not advance and nothing is added.
  bool freeze = false;
  /// Seconds gathered towards the next regeneration; negative after a spend with a negative delay.
  float lastTick = 0;
  /// Given to `lastTick` by every spend.
  float TickDelayAfterRemove = 0;
  /// Seconds between regeneration ticks.
  float RegenRate = 1;
  /// Told `Current` / `Max` after a change; the HUD bars listen.
  engine::Event<float> Changed;
  /// Added at each regeneration tick.
  int RegenValue = 0;
  int Current = 0;
  int Max = 0;
  /// `Current` as last reported to `Changed`.
  int prevcallbackval = 0;
  /// `Max` as set by the last `ChangeMaxValue`.
  int preabmax = 0;

  /// `Current` / `Max`; 0 while the maximum is 0.
  float Percent() const;
  void SetTickRate(float regenRate) { RegenRate = regenRate; }
  void Freeze(bool frozen) { freeze = frozen; }
  void SetTickDelayRemove(float delay) { TickDelayAfterRemove = delay; }
  /// Sets the maximum without clamping the current value or telling anyone.
  void ChangeMaxValue(int max);
  /// `Current` := the truncated share of `Max`, then `Changed` is told.
  void SetPercentValue(float percent);
  void SetRegenValue(int regenValue) { RegenValue = regenValue; }
  /// Truncates toward zero.
  void SetRegenValue(float regenValue);
  /// `Current` := the truncated percentage of `Max`; nothing is told.
  void SetCurrentPercent(int percent);
  /// Unclamped; nothing is told.
  void SetCurrent(int value) { Current = value; }
  void AddCurrent(int amount);
  /// Every spend restarts the regeneration wait, even a spend of 0.
  void RemoveCurrent(int amount);
  /// Advances the regeneration wait by the step, in seconds.
  void Tick(float tickTime);

 private:
  void Notify();
};

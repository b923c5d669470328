#pragma once
#include "engine/core/action.hpp"

/// One bounded integer value that regenerates on the physics-step clock: an entity's health, mana, stamina or
/// balance. The HUD bars listen to `Changed`; combat spends and restores through `RemoveCurrent` and `AddCurrent`.
class BaseTickElement {
 public:
  /// Told `Current` / `Max` after a change of the current value or of the maximum.
  engine::Action<float> Changed;
  /// While true, regeneration stops: `lastTick` does not advance and nothing is added.
  bool freeze = false;
  /// Seconds gathered towards the next regeneration tick; negative after a spend with a negative delay.
  float lastTick = 0;
  /// What every spend sets `lastTick` to; a negative value postpones regeneration by that many seconds.
  float TickDelayAfterRemove = 0;
  /// Seconds between regeneration ticks.
  float RegenRate = 1;
  /// Amount added at each regeneration tick.
  int RegenValue = 0;
  /// Kept within 0 and `Max` by adds and spends (a lowered maximum takes effect at the next of them).
  int Current = 0;
  int Max = 0;
  /// `Current` as last reported to `Changed`.
  int prevcallbackval = 0;
  /// `Max` as the last `ChangeMaxValue` set it.
  int preabmax = 0;

  /// `Current` / `Max`; 0 while the maximum is 0 or below, so that no caller ever reads a fraction that is not a
  /// number.
  float Percent() const;
  void SetTickRate(float regenRate) { RegenRate = regenRate; }
  void Freeze(bool frozen) { freeze = frozen; }
  void SetTickDelayRemove(float tickDelayRemove) { TickDelayAfterRemove = tickDelayRemove; }
  /// Sets the maximum; the current value is neither clamped nor reported.
  void ChangeMaxValue(int max);
  /// `Current` := the truncation of `Max` × percent, then reports it (without remembering it as reported).
  void SetPercentValue(float percent);
  void SetRegenValue(int regenValue) { RegenValue = regenValue; }
  /// Truncates toward zero.
  void SetRegenValue(float regenValue);
  /// `Current` := the truncation of percent / 100 × `Max`; nothing is reported.
  void SetCurrentPercent(int currentHealthPercent);
  /// Unclamped and unreported.
  void SetCurrent(int newCurrent) { Current = newCurrent; }
  /// Adds, clamps to 0..`Max` and reports a change.
  void AddCurrent(int amount);
  /// Removes, clamps, restarts the regeneration wait (even for a spend of 0) and reports a change.
  void RemoveCurrent(int decreaseValue);
  /// One regeneration step of `tickTime` seconds.
  void Tick(float tickTime);

 private:
  void ReportChange();
};

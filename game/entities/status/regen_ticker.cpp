/*
 * Advances regenerating values on the physics step: RegenTicker passes the step to each element,
 * which gathers time up to RegenRate and then adds RegenValue through AddCurrent. Adds and spends
 * are clamped and reported through Notify. The ticker shares ownership, so a listed element stays
 * alive until it is removed.
 */
#include "game/entities/status/regen_ticker.hpp"

#include <algorithm>

#include "engine/core/borrowed_list.hpp"
#include "engine/core/math.hpp"
#include "engine/core/time.hpp"

namespace {
// Takes a long long so that the callers' sums cannot overflow int before they are clamped.
int Clamp(long long value, int max) {
  if (value < 0) return 0;
  return value > max ? max : static_cast<int>(value);
}
}  // namespace

float BaseTickElement::Percent() const {
  return Max != 0 ? static_cast<float>(Current) / static_cast<float>(Max) : 0.0f;
}

void BaseTickElement::ChangeMaxValue(int max) {
  Max = max;
  preabmax = max;
}

void BaseTickElement::SetPercentValue(float percent) {
  Current = engine::TruncToInt(static_cast<float>(Max) * percent);
  Changed.Raise(Percent());
}

void BaseTickElement::SetRegenValue(float regenValue) { RegenValue = engine::TruncToInt(regenValue); }

void BaseTickElement::SetCurrentPercent(int percent) {
  // 33 percent of a Max of 50 is 16.5 and becomes 16.
  Current = engine::TruncToInt(static_cast<float>(percent) / 100.0f * static_cast<float>(Max));
}

void BaseTickElement::AddCurrent(int amount) {
  Current = Clamp(static_cast<long long>(Current) + amount, Max);
  Notify();
}

void BaseTickElement::RemoveCurrent(int amount) {
  Current = Clamp(static_cast<long long>(Current) - amount, Max);
  // With RegenRate 1 and a delay of -2, three seconds must gather before regeneration is due.
  lastTick = TickDelayAfterRemove;
  Notify();
}

void BaseTickElement::Notify() {
  if (Current == prevcallbackval && preabmax == Max) return;
  prevcallbackval = Current;
  Changed.Raise(Percent());
}

// The step that completes the wait only gathers time; the value is added on the next unfrozen one.
void BaseTickElement::Tick(float tickTime) {
  if (lastTick < RegenRate) {
    if (!freeze) lastTick += tickTime;
    return;
  }
  if (freeze) return;
  lastTick = 0;
  AddCurrent(RegenValue);
}

void RegenTicker::AddTickElements(const std::vector<std::shared_ptr<BaseTickElement>>& added) {
  elements.insert(elements.end(), added.begin(), added.end());
}

void RegenTicker::RemoveTickElement(const std::shared_ptr<BaseTickElement>& element) {
  auto found = std::find(elements.begin(), elements.end(), element);
  // Removes one entry; an element added twice stays listed once.
  if (found != elements.end()) elements.erase(found);
}

void RegenTicker::Tick() {
  // A tick may remove elements (a death clears an entity): walk a copy, kept in the memory of the last one (a tick
  // reached from inside a tick makes its own).
  engine::BorrowedList<std::shared_ptr<BaseTickElement>> snapshot(walked);
  snapshot->assign(elements.begin(), elements.end());
  for (auto& element : *snapshot) element->Tick(engine::Time::FixedStep());
}

/*
 * Lets the player step a count up or down within a limit and hands the result to the callback
 * given to Show. Update turns a held button into repeated steps, and Step moves the count,
 * shortens the interval and redraws. Buy, SClose and Close all end in Answer, which gives up the
 * callback as it uses it.
 */
#include "game/ui/windows/count_selection_pop_up.hpp"

#include <algorithm>

#include "engine/core/time.hpp"
#include "engine/widgets/label.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

TARNMAIN_COMPONENT(CountSelectionPopUp);
TARNMAIN_UI_OPERATION(CountSelectionPopUp, AddValue);
TARNMAIN_UI_OPERATION(CountSelectionPopUp, RemoveValue);
TARNMAIN_UI_OPERATION(CountSelectionPopUp, ScrollValue);
TARNMAIN_UI_OPERATION(CountSelectionPopUp, Buy);
TARNMAIN_UI_OPERATION(CountSelectionPopUp, SClose);

void CountSelectionPopUp::Fields(engine::FieldVisitor& v) {
  UIWindow::Fields(v);
  v("currentValue", currentValue);
  v("nextValue", nextValue);
  v("prevValue", prevValue);
  v("upBUTT", upBUTT);
  v("dwBUTT", dwBUTT);
  v("scrollvalue", scrollvalue);
  v("sOneArg", sOneArg);
  v("sSecondArg", sSecondArg);
  v("sTwoArg", sTwoArg);
  v("ticknessTime", ticknessTime);
}

// With a limit of 5, 7 becomes 5 and 0 becomes 1. Show sets the starting 0 directly, so after a
// step the count is at least 1 if the limit allows, even when the first step goes down.
int CountSelectionPopUp::Clamp(int value) const {
  // With nothing to choose from (an empty stack) the count stays 0 rather than offering a unit not held.
  if (value < 1) return std::min(1, std::max(_limit, 0));
  return value > _limit ? std::max(_limit, 0) : value;
}

// Update multiplies ticknessTime by this factor: at 0.276 s, a factor of 0.5 gives a step about
// every 0.138 s. The thresholds run from high to low so that the fastest one reached wins.
float CountSelectionPopUp::Factor(int steps, float current) {
  if (steps >= 99) return 0.05f;
  if (steps >= 29) return 0.1f;
  if (steps >= 14) return 0.3f;
  if (steps >= 3) return 0.5f;
  return current;
}

void CountSelectionPopUp::Show(int limit, engine::Action<int> ready) {
  stateUp = stateDown = 1;
  scrollvalue = 1;
  _count = 0;
  // Must be set before Redraw, which clamps the neighbouring values by it.
  _limit = limit;
  _ready = std::move(ready);
  Redraw();
  UISingleton::PlaySound("popup");
}

void CountSelectionPopUp::Redraw() {
  if (currentValue) currentValue->SetText(std::to_string(_count));
  if (nextValue) nextValue->SetText(std::to_string(Clamp(_count + scrollvalue)));
  if (prevValue) prevValue->SetText(std::to_string(Clamp(_count - scrollvalue)));
}

void CountSelectionPopUp::Step(int direction, int& counter, float& factor) {
  // The counter is passed before it grows, so the first three steps of a hold keep the factor and
  // the fourth, passing 3, halves it.
  factor = Factor(counter++, factor);
  ticknessUp = 0;
  _count = Clamp(_count + direction * scrollvalue);
  Redraw();
}

void CountSelectionPopUp::AddValue() { Step(1, counterU, stateUp); }
void CountSelectionPopUp::RemoveValue() { Step(-1, counterD, stateDown); }

void CountSelectionPopUp::ScrollValue(int scrollVal) {
  scrollvalue = scrollVal;
  Redraw();
}

void CountSelectionPopUp::Update() {
  float dt = engine::Time::DeltaTime();
  // Both buttons share one timer, which only a step resets.
  if (upBUTT && upBUTT->Held()) {
    if (ticknessUp > ticknessTime * stateUp) AddValue();
    ticknessUp += dt;
  } else {
    // Letting go ends the hold, so the next one starts again at the slow interval.
    stateUp = 1;
    counterU = 0;
  }
  if (dwBUTT && dwBUTT->Held()) {
    if (ticknessUp > ticknessTime * stateDown) RemoveValue();
    ticknessUp += dt;
  } else {
    stateDown = 1;
    counterD = 0;
  }
}

void CountSelectionPopUp::Answer(int value) {
  // Taken out before the call: the answer may show this pop-up again with a new one.
  auto ready = std::move(_ready);
  _ready = nullptr;
  ready(value);
}

void CountSelectionPopUp::Buy() {
  int chosen = _count;
  // Calls the base Close, because this class's own would answer 0 and use up the callback before
  // the chosen number is delivered.
  UIWindow::Close();
  Answer(chosen);
}

void CountSelectionPopUp::SClose() {
  UIWindow::Close();
  Answer(0);
}

UIWindow* CountSelectionPopUp::Close() {
  // Closed from outside (every window closing at once), the caller still hears that nothing was chosen.
  auto* window = UIWindow::Close();
  Answer(0);
  return window;
}

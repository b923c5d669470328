/*
 * Lets a player add points to one stat and take them back, reporting each step through Changed.
 * Prepare picks the stat and zeroes the counter, then Add and Remove move it by one. No upper
 * limit is kept here: the owner sets it by calling CantPlus and lifts it with CanFull. A second,
 * simpler button mirrors its pressed state onto an object.
 */
#include "game/ui/framework/widgets/plus_minus_buttons.hpp"

#include "engine/scene/object.hpp"
#include "engine/widgets/widget.hpp"
#include "game/ui/framework/widgets/simple_button.hpp"

void ShowInfoButton::Fields(engine::FieldVisitor& v) { v("showedObject", showedObject); }

void ShowInfoButton::OnPress(bool pressed) { Draw(pressed); }

void ShowInfoButton::Draw(bool dw) {
  if (auto* shown = showedObject.Get()) shown->SetActive(dw);
}

void PlusMinusButtons::Fields(engine::FieldVisitor& v) {
  v("minusButton", minusButton);
  v("plusButton", plusButton);
  v("widget", widget);
}

void PlusMinusButtons::Initialize() {
  plus = 1;
  minus = -1;
  // Both handlers ignore the value the button sends; the step comes from plus or minus and the
  // stat from indexStat.
  if (plusButton) plusButton->Pressed.Add(engine::Action<int>(this, &PlusMinusButtons::Add));
  if (minusButton) minusButton->Pressed.Add(engine::Action<int>(this, &PlusMinusButtons::Remove));
}

void PlusMinusButtons::Prepare(int index) {
  if (plusButton) plusButton->SetEnable(true);
  if (widget) widget->SetAlpha(1);
  indexStat = index;
  countOfPluses = 0;
  if (minusButton) minusButton->SetEnable(false);
}

void PlusMinusButtons::Disable() {
  countOfPluses = 0;
  if (plusButton) plusButton->SetEnable(false);
  if (minusButton) minusButton->SetEnable(false);
}

void PlusMinusButtons::Add(int) {
  // Counted before Changed is raised, so a listener that calls CanFull already sees the new point.
  ++countOfPluses;
  Changed(indexStat, plus);
  if (minusButton) minusButton->SetEnable(true);
}

void PlusMinusButtons::Remove(int) {
  // Points the stat had before Prepare cannot be taken here. Add, Add, Remove, Remove reports +1,
  // +1, -1, -1, and the last one hides the minus button.
  if (countOfPluses <= 0) return;
  --countOfPluses;
  Changed(indexStat, minus);
  if (countOfPluses == 0 && minusButton) minusButton->SetEnable(false);
}

void PlusMinusButtons::CanFull() {
  if (plusButton) plusButton->SetEnable(true);
  if (minusButton) minusButton->SetEnable(countOfPluses > 0);
}

void PlusMinusButtons::ClearMinus() {
  // Changed is not raised: the added points stand and can no longer be taken back.
  countOfPluses = 0;
  if (minusButton) minusButton->SetEnable(false);
}

void PlusMinusButtons::CantPlus() {
  if (plusButton) plusButton->SetEnable(false);
}

TARNMAIN_COMPONENT(ShowInfoButton);
TARNMAIN_COMPONENT(PlusMinusButtons);

/*
 * Moves bars that show one value of the main character, in two stages. `ReDraw`, run by the
 * value's change event, stores the new fraction in `recievedValue`, and `LUpdate` then brings the
 * displayed value to it. The derived bars override these steps to add a trailing bar or a text.
 * The element is looked up again on each use, so a missing character leaves the bar as it is.
 */
#include "game/ui/hud/windows/tick_value_slider.hpp"

#include <string>

#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/widget.hpp"
#include "game/app/entity_manager.hpp"
#include "game/entities/character_entity.hpp"
#include "game/entities/components/stat_component.hpp"
#include "game/entities/status/base_tick_element.hpp"
#include "game/progression/player_entity.hpp"

TARNMAIN_COMPONENT(TickValueSlider);
TARNMAIN_COMPONENT(TickValueSliderWithLerpSecondarySlider);
TARNMAIN_COMPONENT(TickValueSliderWithMaxMinText);

namespace {

int CurrentOf(const BaseTickElement& element) { return element.Current; }
int MaxOf(const BaseTickElement& element) { return element.Max; }

}  // namespace

void TickValueSlider::Fields(engine::FieldVisitor& v) {
  engine::ProgressBar::Fields(v);
  v("indexTickElements", indexTickElements);
  v("wantLerp", wantLerp);
  v("widget", widget);
}

BaseTickElement* TickValueSlider::Element() const {
  auto* entity = EntityManager::Current()->GetCharacterEntity(PlayerEntity::MainCharacterGUID());
  if (!entity || !entity->StatComponent) return nullptr;
  auto& elements = entity->StatComponent->BaseTickElements;
  // An index outside the list gives null, which the callers treat as nothing to show.
  if (indexTickElements < 0 || indexTickElements >= static_cast<int>(elements.size())) return nullptr;
  return elements[indexTickElements].get();
}

void TickValueSlider::Subscribe() {
  subcribed = true;
  auto* element = Element();
  if (!element) return;
  int max = MaxOf(*element);
  // A maximum of 0 gives an empty bar instead of a division by zero. The call is virtual, so a
  // derived bar's own `ReDraw` handles this first value too.
  ReDraw(max != 0 ? static_cast<float>(CurrentOf(*element)) / static_cast<float>(max) : 0.0f);
  element->Changed += engine::Action<float>(this, &TickValueSlider::ReDraw);
}

void TickValueSlider::LUpdate() {
  lerpTime = engine::Time::DeltaTime();
  // The glide covers a share of the remaining gap: a frame of 0.02 s closes 0.02 * 5 = 10% of it,
  // so the bar slows as it nears the target.
  SetValueWithoutNotify(wantLerp ? engine::LerpUnclamped(Value(), recievedValue, lerpTime * 5) : recievedValue);
}

void TickValueSlider::ReDraw(float vall) { recievedValue = vall; }

void TickValueSlider::UnSubscribe() {
  if (!subcribed) return;
  if (auto* element = Element()) element->Changed -= engine::Action<float>(this, &TickValueSlider::ReDraw);
}

void TickValueSlider::ReSize(int fill) {
  if (!widget) return;
  widget->SetWidth(static_cast<float>(fill));
  auto& object = widget->GetObject();
  auto at = object.LocalPosition();
  object.SetLocalPosition({static_cast<float>(fill / 2), at.y, at.z});
}

void TickValueSliderWithLerpSecondarySlider::Fields(engine::FieldVisitor& v) {
  TickValueSlider::Fields(v);
  v("lerpSlider", lerpSlider);
  v("timeOutedColorA", timeOutedColorA);
  v("timeOutedColorB", timeOutedColorB);
}

engine::Widget* TickValueSliderWithLerpSecondarySlider::Trail() const {
  return lerpSlider ? lerpSlider->foreground.Get() : nullptr;
}

void TickValueSliderWithLerpSecondarySlider::ReDraw(float vall) {
  // Compares with the previous target, not with the displayed value, so `recievedValue` may be
  // overwritten only after this test.
  if (vall < recievedValue) {
    if (auto* trail = Trail()) trail->SetColor(timeOutedColorA);
    timeOut = 0.5f;
    secondaryTimeOut = 0.25f;
  } else {
    timeOut = 0;
    // An unchanged or higher value ends the hold and puts the trail at the main bar's displayed
    // length.
    if (lerpSlider) lerpSlider->SetValueWithoutNotify(Value());
  }
  recievedValue = vall;
}

void TickValueSliderWithLerpSecondarySlider::LUpdate() {
  // Runs first because it sets `lerpTime`, which the timers below count down with.
  TickValueSlider::LUpdate();
  if (timeOut > 0) {
    timeOut -= lerpTime;
    return;
  }
  // After a drop the trail stands still for 0.5 s, then just its colour fades for 0.25 s, and then
  // its length follows while the fade goes on.
  if (secondaryTimeOut > 0)
    secondaryTimeOut -= lerpTime;
  else if (lerpSlider)
    lerpSlider->SetValueWithoutNotify(engine::LerpUnclamped(lerpSlider->Value(), recievedValue, lerpTime * 5));
  if (auto* trail = Trail()) trail->SetColor(engine::Lerp(trail->GetColor(), timeOutedColorB, lerpTime));
}

void TickValueSliderWithMaxMinText::Fields(engine::FieldVisitor& v) {
  TickValueSlider::Fields(v);
  v("LabelValue", LabelValue);
  v("max", max);
  v("TrackCharacteristicIndex", TrackCharacteristicIndex);
}

int TickValueSliderWithMaxMinText::PrintedMax(const BaseTickElement& element) const {
  return max > 0 ? max : MaxOf(element);
}

void TickValueSliderWithMaxMinText::Subscribe() {
  TickValueSlider::Subscribe();
  // Drops a maximum set earlier through `SetMax`, so the text drawn next prints the element's own.
  max = 0;
  if (auto* element = Element()) ReDraw(element->Percent());
}

void TickValueSliderWithMaxMinText::ReDraw(float vall) {
  if (auto* element = Element(); element && LabelValue)
    LabelValue->SetText(std::to_string(CurrentOf(*element)) + " / " + std::to_string(PrintedMax(*element)));
  recievedValue = vall;
}

void TickValueSliderWithMaxMinText::Redraw() {
  auto* element = Element();
  if (!element) return;
  int printed = PrintedMax(*element);
  if (LabelValue) LabelValue->SetText(std::to_string(CurrentOf(*element)) + " / " + std::to_string(printed));
  // Measures against the printed maximum: a current value of 50 with `SetMax(200)` fills 0.25,
  // even if the element's own maximum is 100.
  recievedValue = printed != 0 ? static_cast<float>(CurrentOf(*element)) / static_cast<float>(printed) : 0.0f;
}

/*
 * Keeps sliders, number fields and a preview swatch in step and reports the colour picked. In the
 * RGB picker the sliders hold the colour as fractions: a slider move rewrites the fields, a field
 * edit rewrites the sliders, and both end in Report with the colour read back from the sliders.
 * The widgets are updated through their silent setters, so one edit does not set off the other
 * handler. The skin-tone slider and the swatch each raise one float to their listeners.
 */
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"

#include <algorithm>
#include <charconv>

#include "engine/scene/object.hpp"
#include "engine/widgets/input_field.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "engine/widgets/raw_image.hpp"
#include "engine/widgets/sprite.hpp"
#include "game/ui/framework/ui_operation.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {

constexpr int kChannelMax = 255;

int WholeChannel(float value) { return engine::TruncToInt(value * kChannelMax); }

/// The number a field holds, if it holds one.
bool ReadChannel(const std::string& text, int& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (begin < end && *begin == ' ') ++begin;
  // An empty or blank field counts as no number, so its channel is left as it was.
  if (begin == end) return false;
  auto [at, error] = std::from_chars(begin, end, value);
  // The whole rest of the text must be the number: "12a" stops before the end and is refused, as
  // is a value too large for an int. "-5" is accepted here and clamped by the caller.
  return error == std::errc() && at == end;
}

}  // namespace

// ColorRGBSlidersWidget

void ColorRGBSlidersWidget::Fields(engine::FieldVisitor& v) {
  v("sliderRGB", sliderRGB);
  v("inputRGB", inputRGB);
  v("previewColor", previewColor);
}

void ColorRGBSlidersWidget::Init(engine::Action<engine::Color> action, engine::Color color) {
  // The listener is detached while the widgets are set up and attached last, so showing the
  // starting colour is not reported as a choice.
  colorChanged = nullptr;
  for (auto& slider : sliderRGB) {
    if (!slider) continue;
    // Init may run again on the same widget; clearing first keeps one handler per slider, so one
    // move gives one report.
    slider->changed.Clear();
    slider->changed.Add(engine::Action<float>(this, &ColorRGBSlidersWidget::ColorChanged));
  }
  for (auto& field : inputRGB) {
    if (!field) continue;
    field->changed.Clear();
    field->changed.Add(engine::Action<const std::string&>(this, &ColorRGBSlidersWidget::InputFieldChanged));
  }
  SetColorValues(color);
  colorChanged = std::move(action);
}

void ColorRGBSlidersWidget::SetColorValues(engine::Color color) {
  const float channels[3] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i) {
    if (sliderRGB[i]) sliderRGB[i]->SetValueWithoutNotify(channels[i]);
    if (inputRGB[i]) inputRGB[i]->SetValueSilently(std::to_string(WholeChannel(channels[i])));
  }
  if (previewColor) previewColor->SetColor({color.r, color.g, color.b, 1});
}

engine::Color ColorRGBSlidersWidget::FromSliders() const {
  float c[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (sliderRGB[i]) c[i] = sliderRGB[i]->Value();
  return {c[0], c[1], c[2], 1};
}

void ColorRGBSlidersWidget::Report(const engine::Color& color) {
  if (previewColor) previewColor->SetColor(color);
  // Calls a copy, because the listener may call Init on this widget and replace colorChanged while
  // it is still running.
  auto listener = colorChanged;
  listener(color);
}

void ColorRGBSlidersWidget::ColorChanged(float) {
  // The argument is only the moved slider's value, so the full colour is read from all three. A
  // missing slider counts as 0.
  engine::Color color = FromSliders();
  const float channels[3] = {color.r, color.g, color.b};
  for (int i = 0; i < 3; ++i)
    if (inputRGB[i]) inputRGB[i]->SetValueSilently(std::to_string(WholeChannel(channels[i])));
  Report(color);
}

void ColorRGBSlidersWidget::InputFieldChanged(const std::string&) {
  // The handler is not told which field changed, so all three are read again.
  for (int i = 0; i < 3; ++i) {
    auto* field = inputRGB[i].Get();
    int value = 0;
    if (!field || !ReadChannel(field->Value(), value)) continue;
    // An entry of 300 becomes 255 and puts the slider at 1.0; an entry of -5 becomes 0. The
    // clamped number is written back so that field and slider agree.
    value = std::clamp(value, 0, kChannelMax);
    field->SetValueSilently(std::to_string(value));
    if (sliderRGB[i]) sliderRGB[i]->SetValueWithoutNotify(static_cast<float>(value) / kChannelMax);
  }
  Report(FromSliders());
}

// Reports the present colour again without any move; the 0 is ignored by ColorChanged.
void ColorRGBSlidersWidget::ReInvoke() { ColorChanged(0); }

// SkinColorGradient

void SkinColorGradient::Fields(engine::FieldVisitor& v) {
  v("slider", slider);
  v("skinGradient", skinGradient);
}

void SkinColorGradient::Init(engine::Action<float> action) {
  if (slider) slider->changed.Add(engine::Action<float>(this, &SkinColorGradient::ChangedColor));
  changedColor.Add(std::move(action));
}

void SkinColorGradient::SetSliderValue(float value) {
  if (slider) slider->SetValueWithoutNotify(value);
}

void SkinColorGradient::SetColorByValue(float value) { SetSliderValue(value); }

void SkinColorGradient::SetTexture(const std::string& picture) {
  if (skinGradient) skinGradient->LoadPicture(picture);
}

void SkinColorGradient::ChangedColor(float value) { changedColor.Raise(value); }

// ColorButton

void ColorButton::Fields(engine::FieldVisitor& v) {
  v("colorButton", colorButton);
  v("fillValue", fillValue);
}

void ColorButton::OnCreate() {
  if (!colorButton) colorButton.Reset(GetObject().GetComponent<engine::Sprite>());
  GetObject().GetOrAddComponent<engine::HitBox>();
}

void ColorButton::OnPress(bool pressed) {
  if (pressed) {
    // Each press starts with a clear flag, so an earlier drag cannot swallow this tap. The choice
    // is made on release, when it is known whether a drag came between.
    _dragged = false;
    return;
  }
  if (_dragged) {
    _dragged = false;
    return;
  }
  UISingleton::PlaySound("Click_Sound_3");
  selectedColor.Raise(fillValue);
}

void ColorButton::OnDrag(const engine::Vec2& delta) {
  // Compares squared lengths, which spares a square root. Each step is judged alone: (3, 1) gives
  // 10 and still counts as a tap, (3, 2) gives 13 and marks a drag.
  if (delta.x * delta.x + delta.y * delta.y > kDragLimit) _dragged = true;
}

TARNMAIN_COMPONENT(ColorRGBSlidersWidget);
TARNMAIN_COMPONENT(SkinColorGradient);
TARNMAIN_COMPONENT(ColorButton);
TARNMAIN_UI_OPERATION(ColorRGBSlidersWidget, ReInvoke);

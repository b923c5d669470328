/*
 * Builds a list of face shape sliders from a template and carries values between them and the
 * preview character's skin. A finger on a slider raises OnChange, which InitShapes has wired to
 * the creation window's ChangeBlendShape. In the other direction the window's WrapperChanged event
 * makes the tab read the skin's values back into the sliders. The coloured tabs add a colour
 * picker and a strength slider on the same base, and each derived tab only supplies which colour
 * to read and which window methods to call.
 */
#include "game/ui/framework/frontend/blend_shape_tab.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/object.hpp"
#include "engine/scene/template.hpp"
#include "engine/widgets/grid.hpp"
#include "engine/widgets/label.hpp"
#include "engine/widgets/scroll_view.hpp"
#include "engine/widgets/widgets.hpp"
#include "game/data/appearance/character_view_data_storage.hpp"
#include "game/data/appearance/character_wrapper_data.hpp"
#include "game/data/stats/character_static_info.hpp"
#include "game/motion/skin_component.hpp"
#include "game/ui/framework/frontend/character_creation_window.hpp"
#include "game/ui/framework/frontend/color_rgb_sliders_widget.hpp"
#include "game/ui/framework/ui_singleton.hpp"

namespace {
// The low end is 1, so a slider pushed fully left still reports 1 and not 0.
constexpr float kShapeMin = 1;
// Serves both directions: ShapeValue multiplies by it and UpdateShapes divides by it, so the two
// must keep using the same number.
constexpr float kShapeMax = 100;
}  // namespace

// The slider.

void BlendShapeSlider::Fields(engine::FieldVisitor& v) {
  engine::Slider::Fields(v);
  v("uILabel", uILabel);
  v("dragScroll", dragScroll);
}

// There is no rounding: 0.374 gives 37.4, while 0.004 gives 0.4 and is raised to 1.
float BlendShapeSlider::ShapeValue() const { return std::clamp(Value() * kShapeMax, kShapeMin, kShapeMax); }

// Runs again for each slider in RedrawShapes, so it must stay repeatable: it looks up only the
// links that are still unset, and it adds no handlers.
void BlendShapeSlider::Init(int id, const std::string& caption, engine::ScrollView* view) {
  index = id;
  if (!dragScroll) dragScroll.Reset(GetObject().GetComponent<engine::DragScrollView>());
  if (!uILabel) uILabel.Reset(GetObject().GetComponentInChildren<engine::Label>(true));
  if (dragScroll) dragScroll->scrollView.Reset(view);
  if (uILabel) uILabel->SetText(caption);
}

void BlendShapeSlider::OnBackgroundPress(const engine::Vec2&) {
  // Undoes the switch-off made by a drag, so the list can scroll again from the next press.
  if (dragScroll) dragScroll->SetEnabled(true);
}

void BlendShapeSlider::OnPress(bool down) {
  if (down) {
    engine::Slider::OnPress(true);
    return;
  }
  // When changeEnabled is false, one release is swallowed: it neither moves the slider nor
  // reports, and it turns changes back on for the next one.
  if (!changeEnabled) {
    changeEnabled = true;
    return;
  }
  // With no current pointer the slider stays where it is, and that value is still reported.
  if (auto pointer = engine::Widgets::CurrentPointer()) SetValue(ValueAt(pointer->position));
  OnChange.Raise(index, ShapeValue());
}

void BlendShapeSlider::OnBackgroundDrag(const engine::Vec2& screen) {
  // The value before this step is the one reported.
  OnChange.Raise(index, ShapeValue());
  SetValue(ValueAt(screen));
  if (dragScroll) dragScroll->SetEnabled(false);
}

// The shape tab.

void BlendShapeTab::Fields(engine::FieldVisitor& v) {
  ContextTab::Fields(v);
  v("blendShapesIDs", blendShapesIDs);
  v("grid", grid);
  v("scrollView", scrollView);
  v("sliderTemplate", sliderTemplate);
}

std::string BlendShapeTab::Caption(int id) const {
  auto& shapes = CharacterStaticInfo::Default_Shapes;
  // An id outside the shape table gives an empty caption instead of an access past its end.
  if (id < 0 || id >= static_cast<int>(shapes.size())) return std::string();
  return engine::Widgets::Text(shapes[id].name);
}

void BlendShapeTab::Init() {
  // The window has to be found before InitShapes runs, because the sliders are connected to it
  // there.
  ccWindow.Reset(UISingleton::Current()->GetWindow<CharacterCreationWindow>());
  if (ccWindow) ccWindow->WrapperChanged.Add(engine::Action<>(this, &BlendShapeTab::ChangedCharacter));
  InitShapes();
  ContextTab::Init();
}

void BlendShapeTab::InitShapes() {
  length = static_cast<std::int32_t>(blendShapesIDs.size());
  auto* parent = grid ? &grid->GetObject() : &GetObject();
  for (int id : blendShapesIDs) {
    auto* object = engine::Templates::Instantiate(sliderTemplate, parent);
    auto* slider = object ? object->GetComponent<BlendShapeSlider>() : nullptr;
    if (!slider) {
      engine::Log::Error("{}: the template {} makes no shape slider", GetObject().Path(), sliderTemplate);
      // The sliders share one template, so a failure would repeat for each remaining id. Sliders
      // made earlier stay, and shapesSliders can then be shorter than length.
      break;
    }
    slider->Init(id, Caption(id), scrollView.Get());
    if (ccWindow)
      slider->OnChange.Add(engine::Action<int, float>(ccWindow.Get(), &CharacterCreationWindow::ChangeBlendShape));
    shapesSliders.emplace_back(slider);
  }
  // Laid out once after the loop, when the sliders exist, and only then is the scroll position
  // reset.
  if (grid) grid->Reposition();
  if (scrollView) scrollView->ResetPosition();
}

void BlendShapeTab::SetEnable(bool enable) {
  if (enable) {
    if (grid) grid->Reposition();
    if (scrollView) scrollView->ResetPosition();
    // Refreshes captions only. The values follow WrapperChanged, whether or not the tab is on
    // show.
    RedrawShapes();
  }
  ContextTab::SetEnable(enable);
}

void BlendShapeTab::RedrawShapes() {
  for (auto& slider : shapesSliders)
    if (slider) slider->Init(slider->index, Caption(slider->index), scrollView.Get());
}

void BlendShapeTab::UpdateShapes() {
  // Values go from 1..100 to the slider's 0..1, so 37 becomes 0.37. OnChange is raised only by the
  // press and drag handlers, so nothing is written back to the skin from here.
  auto* skin = CharacterCreationWindow::Skin();
  if (!skin) return;
  for (auto& slider : shapesSliders)
    if (slider) slider->SetValueWithoutNotify(skin->GetBlendShapeValue(slider->index) / kShapeMax);
}

void BlendShapeTab::ChangedCharacter() { UpdateShapes(); }

// The coloured tabs.

void ColoredShapeTab::Fields(engine::FieldVisitor& v) {
  BlendShapeTab::Fields(v);
  v("colorRGBSlidersWidget", colorRGBSlidersWidget);
  v("saturateSlider", saturateSlider);
  v("saturateSliderPosition", saturateSliderPosition);
}

void ColoredShapeTab::SetEnable(bool enable) {
  auto* skin = CharacterCreationWindow::Skin();
  if (enable && skin && ccWindow) {
    // The picker and the strength slider are seeded from the look at each showing, so they pick up
    // changes made while the tab was hidden.
    engine::Color color = ReadColor(*skin);
    if (colorRGBSlidersWidget)
      colorRGBSlidersWidget->Init(engine::Action<engine::Color>(ccWindow.Get(), ColorSetter()), color);
    if (auto* slider = saturateSlider.Get()) {
      // Cleared before the handler is added again, otherwise each showing would leave one more
      // SaturateSliderChanged call per move. This also drops handlers added elsewhere.
      slider->changed.Clear();
      slider->SetValueWithoutNotify(color.a);
      slider->changed.Add(engine::Action<float>(this, &ColoredShapeTab::SaturateSliderChanged));
      slider->GetObject().SetLocalPosition(saturateSliderPosition);
    }
  }
  BlendShapeTab::SetEnable(enable);
}

void ColoredShapeTab::SaturateSliderChanged(float value) {
  // Calls through the member pointer the derived tab returns; on the lip tab this ends in
  // ChangeLipColorSaturate.
  if (ccWindow) (ccWindow.Get()->*SaturateSetter())(value);
}

engine::Color AreaAroundEyeShapeColoredTab::ReadColor(const SkinComponent& skin) const {
  // Black stands in while the skin has no look data yet.
  return skin.characterWrapperData ? skin.characterWrapperData->EyeShadowColor : engine::Color::Black();
}
ColoredShapeTab::ColorOperation AreaAroundEyeShapeColoredTab::ColorSetter() const {
  return &CharacterCreationWindow::ChangeEyeShadowColor;
}
ColoredShapeTab::SaturateOperation AreaAroundEyeShapeColoredTab::SaturateSetter() const {
  return &CharacterCreationWindow::ChangeEyeShadowColorSaturate;
}

engine::Color EyeIrisShapeColoredTab::ReadColor(const SkinComponent& skin) const {
  return skin.characterWrapperData ? skin.characterWrapperData->EyeColor : engine::Color::Black();
}
ColoredShapeTab::ColorOperation EyeIrisShapeColoredTab::ColorSetter() const {
  return &CharacterCreationWindow::ChangeEyeIrisColor;
}
ColoredShapeTab::SaturateOperation EyeIrisShapeColoredTab::SaturateSetter() const {
  return &CharacterCreationWindow::ChangeEyeIrisColorSaturate;
}

engine::Color LipShapeColoredTab::ReadColor(const SkinComponent& skin) const {
  return skin.characterWrapperData ? skin.characterWrapperData->LipColor : engine::Color::Black();
}
ColoredShapeTab::ColorOperation LipShapeColoredTab::ColorSetter() const {
  return &CharacterCreationWindow::ChangeLipColor;
}
ColoredShapeTab::SaturateOperation LipShapeColoredTab::SaturateSetter() const {
  return &CharacterCreationWindow::ChangeLipColorSaturate;
}

// ColoredShapeTab is left out because its pure virtual methods make it impossible to instantiate.
TARNMAIN_COMPONENT(BlendShapeSlider);
TARNMAIN_COMPONENT(BlendShapeTab);
TARNMAIN_COMPONENT(AreaAroundEyeShapeColoredTab);
TARNMAIN_COMPONENT(EyeIrisShapeColoredTab);
TARNMAIN_COMPONENT(LipShapeColoredTab);

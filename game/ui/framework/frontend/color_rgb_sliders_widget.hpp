#pragma once
#include <array>
#include <string>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {
class InputField;
class RawImage;
class Slider;
class Sprite;
}  // namespace engine

/// A red-green-blue picker: three sliders, three number fields (0 to 255) and a preview. It reports whole numbers
/// from 0 to 255 per channel, divided by 255, always with alpha 1, to its one listener (the last `Init`'s).
///
/// Authored fields: "sliderRGB" (red, green, blue), "inputRGB", "previewColor".
class ColorRGBSlidersWidget : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init(engine::Action<engine::Color> action, engine::Color color);
  /// Shows a colour without reporting it.
  void SetColorValues(engine::Color color);
  /// A slider moved.
  void ColorChanged(float);
  /// A field was edited: its number is kept within 0 to 255; a field that holds no number keeps its channel.
  void InputFieldChanged(const std::string&);
  void ReInvoke();

  std::array<engine::Ref<engine::Slider>, 3> sliderRGB;
  std::array<engine::Ref<engine::InputField>, 3> inputRGB;
  engine::Ref<engine::Sprite> previewColor;
  engine::Action<engine::Color> colorChanged;

 private:
  engine::Color FromSliders() const;
  void Report(const engine::Color& color);
};

/// The skin-tone slider over the skin strip.
///
/// Authored fields: "slider", "skinGradient" (the strip's picture).
class SkinColorGradient : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init(engine::Action<float> action);
  void SetSliderValue(float value);
  void SetColorByValue(float value);
  /// The strip's picture, by content path.
  void SetTexture(const std::string& picture);
  void ChangedColor(float value);

  engine::Ref<engine::Slider> slider;
  engine::Ref<engine::RawImage> skinGradient;
  engine::Event<float> changedColor;
};

/// A skin-tone swatch: a tap sets the preview's skin tone to `fillValue`; a drag over it (to scroll) does not.
///
/// Authored fields: "colorButton", "fillValue".
class ColorButton : public engine::Component, public engine::PointerHandler {
 public:
  /// Squared screen pixels of one drag step past which the press is a scroll.
  static constexpr float kDragLimit = 10;

  void Fields(engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnPress(bool pressed) override;
  void OnDrag(const engine::Vec2& delta) override;

  engine::Ref<engine::Sprite> colorButton;
  float fillValue = 0.5f;
  engine::Event<float> selectedColor;
  bool _dragged = false;
};

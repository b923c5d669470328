#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/widgets/progress_bar.hpp"
#include "game/ui/framework/widgets/context_tab.hpp"

namespace engine {
class DragScrollView;
class Grid;
class Label;
class ScrollView;
}  // namespace engine
class CharacterCreationWindow;
class ColorRGBSlidersWidget;
class SkinComponent;

/// One face shape's slider, 0 to 1 on the screen, 1 to 100 in the look. A press alone does not move it; a release
/// reports the value where the finger left it, and each drag step reports the value it had before the step. While
/// dragged it does not scroll its list.
///
/// Authored fields beside the slider's: "uILabel" (caption; the first label below when not set), "dragScroll"
/// (the link to the list; the one on the slider when not set).
class BlendShapeSlider : public engine::Slider {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void OnPress(bool down) override;

  void Init(int id, const std::string& caption, engine::ScrollView* view);
  /// The slider's value as a shape value, 1 to 100.
  float ShapeValue() const;

  std::int32_t index = 0;
  engine::Event<int, float> OnChange;
  engine::Ref<engine::Label> uILabel;
  engine::Ref<engine::DragScrollView> dragScroll;
  bool changeEnabled = true;

 protected:
  void OnBackgroundPress(const engine::Vec2& screen) override;
  void OnBackgroundDrag(const engine::Vec2& screen) override;
};

/// A tab of face shape sliders, one per id of its list; the sliders follow the look whenever it is replaced.
///
/// Authored fields: "blendShapesIDs", "grid", "scrollView", "sliderTemplate".
class BlendShapeTab : public ContextTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Init() override;
  void SetEnable(bool enable) override;
  void InitShapes();
  /// The captions again, in the current language.
  void RedrawShapes();
  void UpdateShapes();
  void ChangedCharacter();

  std::vector<std::int32_t> blendShapesIDs;
  engine::Ref<engine::Grid> grid;
  engine::Ref<engine::ScrollView> scrollView;
  std::string sliderTemplate;

  engine::Ref<CharacterCreationWindow> ccWindow;
  std::int32_t length = 0;
  std::vector<engine::Ref<BlendShapeSlider>> shapesSliders;

 private:
  std::string Caption(int id) const;
};

/// A shape tab with one face colour: a picker for its red, green and blue and a slider for its strength (the
/// colour's alpha).
///
/// Authored fields beside the shape tab's: "colorRGBSlidersWidget", "saturateSlider", "saturateSliderPosition".
class ColoredShapeTab : public BlendShapeTab {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void SetEnable(bool enable) override;
  void SaturateSliderChanged(float value);

  engine::Ref<ColorRGBSlidersWidget> colorRGBSlidersWidget;
  engine::Ref<engine::Slider> saturateSlider;
  engine::Vec3 saturateSliderPosition{0};

 protected:
  /// The colour of this tab as the look holds it.
  virtual engine::Color ReadColor(const SkinComponent& skin) const = 0;
  using ColorOperation = void (CharacterCreationWindow::*)(engine::Color);
  using SaturateOperation = void (CharacterCreationWindow::*)(float);
  virtual ColorOperation ColorSetter() const = 0;
  virtual SaturateOperation SaturateSetter() const = 0;
};

/// The eye shadow.
class AreaAroundEyeShapeColoredTab : public ColoredShapeTab {
 protected:
  engine::Color ReadColor(const SkinComponent& skin) const override;
  ColorOperation ColorSetter() const override;
  SaturateOperation SaturateSetter() const override;
};

/// The iris.
class EyeIrisShapeColoredTab : public ColoredShapeTab {
 protected:
  engine::Color ReadColor(const SkinComponent& skin) const override;
  ColorOperation ColorSetter() const override;
  SaturateOperation SaturateSetter() const override;
};

/// The lips.
class LipShapeColoredTab : public ColoredShapeTab {
 protected:
  engine::Color ReadColor(const SkinComponent& skin) const override;
  ColorOperation ColorSetter() const override;
  SaturateOperation SaturateSetter() const override;
};

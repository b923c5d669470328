#pragma once
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/widgets/progress_bar.hpp"

namespace engine {
class Label;
class Widget;
}  // namespace engine
class BaseTickElement;

/// A bar of one bounded value of the main character (0 health, 1 mana, 2 stamina, 3 balance): it follows the
/// value's change event between `Subscribe` and `UnSubscribe`, and the host moves it once a frame with `LUpdate`,
/// gliding when `wantLerp` is set. Values are set without the bar's own change notification.
///
/// Authored fields beside the bar's: "indexTickElements", "wantLerp", "widget".
class TickValueSlider : public engine::ProgressBar {
 public:
  void Fields(engine::FieldVisitor& v) override;

  virtual void Subscribe();
  virtual void LUpdate();
  virtual void ReDraw(float vall);
  virtual void UnSubscribe();
  /// Sets the widget's width to `fill` and moves it to x = fill / 2.
  void ReSize(int fill);

  int indexTickElements = 0;
  float lerpTime = 0;
  float recievedValue = 1;
  bool subcribed = false;
  engine::Ref<engine::Widget> widget;
  bool wantLerp = true;

 protected:
  /// The main character's element this bar shows, or null.
  BaseTickElement* Element() const;
};

/// The HUD's bar: behind the main bar a trailing bar keeps the old length for a moment after a drop, fades its
/// colour and then follows; after a rise it snaps to the main bar.
///
/// Authored fields beside the base's: "lerpSlider", "timeOutedColorA", "timeOutedColorB".
class TickValueSliderWithLerpSecondarySlider : public TickValueSlider {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void LUpdate() override;
  void ReDraw(float vall) override;

  engine::Ref<engine::ProgressBar> lerpSlider;
  engine::Color timeOutedColorA = engine::Color::White();
  engine::Color timeOutedColorB{1, 1, 1, 0};
  float timeOut = 0;
  float secondaryTimeOut = 0;

 private:
  engine::Widget* Trail() const;
};

/// The bar of the attribute windows: it prints "current / maximum" beside the bar.
///
/// Authored fields beside the base's: "LabelValue", "max", "TrackCharacteristicIndex".
class TickValueSliderWithMaxMinText : public TickValueSlider {
 public:
  void Fields(engine::FieldVisitor& v) override;
  void Subscribe() override;
  void ReDraw(float vall) override;
  /// The text again, and the fill by the printed maximum.
  void Redraw();
  void SetMax(int value) { max = value; }

  engine::Ref<engine::Label> LabelValue;
  int max = 0;
  int TrackCharacteristicIndex = 0;

 private:
  int PrintedMax(const BaseTickElement& element) const;
};

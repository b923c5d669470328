#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/operations.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {

class Widget;

enum class BarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value 0..1 shown by a foreground widget: a filled sprite's fill amount, or else the foreground's size along
/// the bar's direction (a fraction of the background's size). `numberOfSteps` above 1 snaps the value to that many
/// evenly spaced values.
///
/// Authored fields: "value" (1), "foreground" (a widget), "background" (a widget), "thumb" (a widget placed at the
/// value), "direction" (int, `BarDirection`), "numberOfSteps" (0), "onChange" (operation bindings).
class ProgressBar : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void OnEnable() override;

  Ref<Widget> foreground;
  Ref<Widget> background;
  Ref<Widget> thumb;
  BarDirection direction = BarDirection::LeftToRight;
  int numberOfSteps = 0;
  std::vector<OperationBinding> onChange;
  /// Raised with the new value whenever `SetValue` (or a drag) changes it.
  Event<float> changed;

  float Value() const { return value_; }
  /// Clamped to 0..1 (and snapped to the steps); raises `changed` when it changed.
  void SetValue(float value);
  /// Sets and shows the value without raising `changed` or running `onChange`.
  void SetValueWithoutNotify(float value);
  /// Redraws the foreground and the thumb from the value.
  void ForceUpdate();

 protected:
  float Snap(float value) const;
  virtual void Show();

  float value_ = 1;
};

/// A progress bar the player drags: a press on the bar (or its thumb) moves the value to the finger, and the drag
/// follows it. The press and the drag can be overridden by a class that wants other behaviour.
///
/// Authored fields beside the bar's: "interactive" (true).
class Slider : public ProgressBar {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

  bool interactive = true;
  Event<> dragStarted;
  Event<> dragEnded;

  /// The value under a screen point along the bar, 0..1.
  float ValueAt(const Vec2& screen) const;

  void OnPress(bool down) override;
  void OnDragStart() override;
  void OnDrag(const Vec2& delta) override;
  void OnDragEnd() override;

 protected:
  /// A press on the background (or the thumb): the value jumps to the finger.
  virtual void OnBackgroundPress(const Vec2& screen);
  /// The finger moved while held: the value follows it.
  virtual void OnBackgroundDrag(const Vec2& screen);
  /// Shows the value, and makes the box that takes the presses reach as far as the thumb does.
  void Show() override;
};

}  // namespace engine

#pragma once
#include "engine/core/action.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"
#include "engine/tween/tween.hpp"

namespace engine {

/// An authored animation of one property of its object between `from` and `to`, on the tweening library. Enabling
/// the component plays it forward from where it stands; `PlayForward`, `PlayReverse` and `ResetToBeginning`
/// control it from code (a finished one stays at its end and can be played again). Disabling pauses it.
///
/// Authored fields: "duration" (1 s), "delay" (0), "ease" (int, `Ease`, Linear), "style" (int, `Style`),
/// "playOnEnable" (true), "ignoreTimeScale" (true), and "from" / "to" of the property's type.
class WidgetTween : public Component {
 public:
  enum class Style { Once, Loop, PingPong };

  ~WidgetTween() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  Style style = Style::Once;
  bool playOnEnable = true;
  bool ignoreTimeScale = true;
  /// Raised when a play (forward or back) reaches its end (for `Once`).
  Event<> finished;

  /// Plays toward `to` from where it is now.
  void PlayForward();
  /// Plays toward `from` from where it is now.
  void PlayReverse();
  /// Back to `from` (the property is set now), paused.
  void ResetToBeginning();
  /// Jumps to a fraction 0..1 between `from` and `to` (eased) and sets the property.
  void Sample(float fraction);
  /// 0 at `from`, 1 at `to`.
  float Fraction() const { return fraction_; }
  bool IsPlaying() const;

 protected:
  /// Sets the property for an eased fraction (0 at `from`, 1 at `to`).
  virtual void Apply(float fraction) = 0;
  virtual void FieldsOfValue(FieldVisitor& v) = 0;

 private:
  void Play(bool forward);
  Tween tween_;
  float fraction_ = 0;
  bool forward_ = true;
};

/// Fades the alpha of the widget (or panel) on its object.
class TweenAlpha : public WidgetTween {
 public:
  float from = 1, to = 1;

 protected:
  void Apply(float fraction) override;
  void FieldsOfValue(FieldVisitor& v) override;
};

/// Scales the object (local scale).
class TweenScale : public WidgetTween {
 public:
  Vec3 from{1}, to{1};

 protected:
  void Apply(float fraction) override;
  void FieldsOfValue(FieldVisitor& v) override;
};

/// Moves the object (local position, design pixels under a UI root).
class TweenPosition : public WidgetTween {
 public:
  Vec3 from{0}, to{0};

 protected:
  void Apply(float fraction) override;
  void FieldsOfValue(FieldVisitor& v) override;
};

/// Colours the widget on its object.
class TweenColor : public WidgetTween {
 public:
  Color from = Color::White(), to = Color::White();

 protected:
  void Apply(float fraction) override;
  void FieldsOfValue(FieldVisitor& v) override;
};

}  // namespace engine

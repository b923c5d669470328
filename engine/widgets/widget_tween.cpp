/*
 * Drives one property from a fraction between 0 and 1. Play starts a tween whose callback stores
 * the raw fraction and hands the eased one to the subclass's Apply, which blends `from` and `to`.
 * That stored fraction is what the next `Once` play starts from, so reversing halfway does not
 * jump. A new play kills the tween before it, and enabling resumes a paused one.
 */
#include "engine/widgets/widget_tween.hpp"

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/widget.hpp"

namespace engine {

TARNMAIN_COMPONENT(TweenAlpha);
TARNMAIN_COMPONENT(TweenScale);
TARNMAIN_COMPONENT(TweenPosition);
TARNMAIN_COMPONENT(TweenColor);

// The tween's callbacks capture `this`, so it must not go on running after the component is gone.
WidgetTween::~WidgetTween() { tween_.Kill(); }

void WidgetTween::Fields(FieldVisitor& v) {
  v("duration", duration);
  v("delay", delay);
  v("ease", ease);
  v("style", style);
  v("playOnEnable", playOnEnable);
  v("ignoreTimeScale", ignoreTimeScale);
  FieldsOfValue(v);
}

void WidgetTween::OnEnable() {
  // A tween cut short by OnDisable goes on where it paused, even with `playOnEnable` off.
  // Otherwise a new play starts in the last direction used.
  if (tween_.IsActive() && !tween_.IsComplete()) {
    tween_.Play();
    return;
  }
  if (playOnEnable) Play(forward_);
}

void WidgetTween::OnDisable() { tween_.Pause(); }
void WidgetTween::OnDestroy() { tween_.Kill(); }

void WidgetTween::Sample(float fraction) {
  fraction_ = Clamp01(fraction);
  Apply(Evaluate(ease, fraction_));
}

bool WidgetTween::IsPlaying() const { return tween_.IsPlaying(); }

void WidgetTween::Play(bool forward) {
  tween_.Kill();
  forward_ = forward;
  float target = forward ? 1.0f : 0.0f;
  float remaining = std::abs(target - fraction_);
  // Already at the target: `finished` is raised at once, with no tween and no delay.
  if (style == Style::Once && remaining <= 0) {
    Sample(target);
    finished();
    return;
  }
  // `Once` covers just the distance left at the same pace: with duration 2 and fraction 0.25,
  // playing forward runs from 0.25 to 1 in 1.5 s. The looping styles start at the opposite end and
  // take the whole duration.
  float seconds = style == Style::Once ? duration * remaining : duration;
  float start = style == Style::Once ? fraction_ : 1.0f - target;
  tween_ = Tweens::Value(start, target, seconds,
                         [this](float f) {
                           fraction_ = f;
                           Apply(Evaluate(ease, f));
                         })
               .SetDelay(delay)
               .SetUnscaled(ignoreTimeScale)
               .SetTarget(*this)
               .SetAutoKill(false);
  if (style == Style::Loop) tween_.SetLoops(-1, LoopType::Restart);
  if (style == Style::PingPong) tween_.SetLoops(-1, LoopType::Yoyo);
  tween_.OnComplete([this] { finished(); });
  // A play asked for while disabled waits here until OnEnable resumes it.
  if (!IsActiveAndEnabled()) tween_.Pause();
}

void WidgetTween::PlayForward() { Play(true); }
void WidgetTween::PlayReverse() { Play(false); }

void WidgetTween::ResetToBeginning() {
  tween_.Kill();
  forward_ = true;
  Sample(0);
}

void TweenAlpha::Apply(float fraction) {
  float value = from + (to - from) * fraction;
  Object& object = GetObject();
  // The widget comes first; a panel on the same object is faded only when there is no widget.
  if (auto* widget = object.GetComponent<Widget>()) {
    widget->SetAlpha(value);
  } else if (auto* panel = object.GetComponent<Panel>()) {
    panel->SetAlpha(value);
  }
}
void TweenAlpha::FieldsOfValue(FieldVisitor& v) {
  v("from", from);
  v("to", to);
}

void TweenScale::Apply(float fraction) { GetObject().SetLocalScale(from + (to - from) * fraction); }
void TweenScale::FieldsOfValue(FieldVisitor& v) {
  v("from", from);
  v("to", to);
}

void TweenPosition::Apply(float fraction) { GetObject().SetLocalPosition(from + (to - from) * fraction); }
void TweenPosition::FieldsOfValue(FieldVisitor& v) {
  v("from", from);
  v("to", to);
}

void TweenColor::Apply(float fraction) {
  if (auto* widget = GetObject().GetComponent<Widget>())
    widget->SetColor({from.r + (to.r - from.r) * fraction, from.g + (to.g - from.g) * fraction,
                      from.b + (to.b - from.b) * fraction, from.a + (to.a - from.a) * fraction});
}
void TweenColor::FieldsOfValue(FieldVisitor& v) {
  v("from", from);
  v("to", to);
}

}  // namespace engine

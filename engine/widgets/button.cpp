/*
 * Turns pointer callbacks into button and toggle behaviour: flags change first, the look is
 * redrawn from them, and then operations and events run. Button tints its target from a base
 * colour captured once, so repeated redraws never compound. Toggle sends each value change through
 * one function, which also switches off the rest of its group.
 */
#include "engine/widgets/button.hpp"

#include "engine/core/fields.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/widget.hpp"

namespace engine {

TARNMAIN_COMPONENT(Button);
TARNMAIN_COMPONENT(Toggle);

void Button::Fields(FieldVisitor& v) {
  v("target", target);
  v("normalColor", normalColor);
  v("hoverColor", hoverColor);
  v("pressedColor", pressedColor);
  v("disabledColor", disabledColor);
  v("normalSprite", normalSprite);
  v("pressedSprite", pressedSprite);
  v("disabledSprite", disabledSprite);
  v("onClick", onClick);
  v("isEnabled", enabled_);
  v("holdSeconds", holdSeconds);
}

void Button::OnCreate() {
  GetObject().GetOrAddComponent<HitBox>();
  // The base colour must be read before SetIsEnabled below applies the first tint; otherwise the
  // tinted colour would be taken as the authored one.
  if (Widget* widget = Target()) {
    baseColor_ = widget->GetColor();
    baseTaken_ = true;
  }
  SetIsEnabled(enabled_);
}

void Button::OnEnable() { ApplyLook(); }

void Button::OnDisable() {
  down_ = false;
  hover_ = false;
  ApplyLook();
}

Widget* Button::Target() const {
  if (Widget* widget = target.Get()) return widget;
  return GetObject().GetComponent<Widget>();
}

void Button::SetIsEnabled(bool enabled) {
  enabled_ = enabled;
  if (auto* box = GetObject().GetComponent<HitBox>()) box->SetEnabled(enabled);
  // Dropping the press here keeps Update from raising held on a disabled button.
  if (!enabled) down_ = false;
  ApplyLook();
}

void Button::ApplyLook() {
  Widget* widget = Target();
  if (!widget) return;
  if (!baseTaken_) {
    baseColor_ = widget->GetColor();
    baseTaken_ = true;
  }
  // Disabled wins over pressed, and pressed over hover. Each channel is multiplied: a base red of
  // 0.5 under a pressed tint of 0.8 gives 0.4.
  const Color& tint = !enabled_ ? disabledColor : down_ ? pressedColor : hover_ ? hoverColor : normalColor;
  widget->SetColor({baseColor_.r * tint.r, baseColor_.g * tint.g, baseColor_.b * tint.b, baseColor_.a * tint.a});
  if (auto* sprite = dynamic_cast<Sprite*>(widget)) {
    const std::string& name = !enabled_ && !disabledSprite.empty() ? disabledSprite
                              : down_ && !pressedSprite.empty()    ? pressedSprite
                                                                   : normalSprite;
    if (!name.empty()) sprite->SetSpriteName(name);
  }
}

// Does not look at enabled_, so a call from code also runs on a disabled button; OnClick makes
// that check for pointer clicks.
void Button::Click() {
  auto bindings = onClick;  // a bound operation may change the list
  // An operation may destroy this object, so the reference is tested before each binding and
  // before touching clicked.
  Ref<Object> self(&GetObject());
  for (auto& binding : bindings) {
    if (!self) return;
    binding.Invoke(*self);
  }
  if (self) clicked();
}

void Button::OnPress(bool down) {
  if (!enabled_) return;
  down_ = down;
  if (down) {
    holdRaised_ = false;
    pressedAt_ = Time::UnscaledNow();
    ApplyLook();
    pressed();
  } else {
    ApplyLook();
    released();
  }
}

void Button::OnClick() {
  if (enabled_) Click();
}

void Button::OnHover(bool over) {
  hover_ = over;
  ApplyLook();
}

void Button::Update() {
  // Unscaled time keeps holds working at any time scale. With holdSeconds 0.5, a press at 10.0
  // raises held in the first update at or after 10.5, once until the next press.
  if (down_ && !holdRaised_ && Time::UnscaledNow() - pressedAt_ >= holdSeconds) {
    holdRaised_ = true;
    held();
  }
}

void Toggle::Fields(FieldVisitor& v) {
  v("value", value_);
  v("group", group);
  v("checkmark", checkmark);
  v("onChange", onChange);
}

void Toggle::OnCreate() {
  GetObject().GetOrAddComponent<HitBox>();
  Apply(value_, false);
}
void Toggle::OnEnable() { Apply(value_, false); }
void Toggle::OnDisable() {}

void Toggle::SetValue(bool value) { Apply(value, true); }
void Toggle::SetValueWithoutNotify(bool value) { Apply(value, false); }

void Toggle::OnClick() {
  if (group != 0 && value_) return;
  SetValue(!value_);
}

// The value is stored before the group is walked, and the others are applied with false, so the
// calls cannot recurse back. With notify, they report their change before this toggle does.
void Toggle::Apply(bool value, bool notify) {
  bool changedNow = value != value_;
  value_ = value;
  if (Widget* mark = checkmark.Get()) mark->SetAlpha(value ? 1.0f : 0.0f);
  if (value && group != 0) {
    // The others of the group, under the same parent panel tree.
    Object* top = &GetObject();
    while (top->Parent()) top = top->Parent();
    for (Toggle* other : top->GetComponentsInChildren<Toggle>(true)) {
      if (other != this && other->group == group && other->value_) other->Apply(false, notify);
    }
  }
  if (!notify || !changedNow) return;
  Ref<Object> self(&GetObject());
  for (auto binding : onChange) {
    if (!self) return;
    // The binding is a copy, so the filled-in argument does not stick to the authored one, which
    // stays empty for the next change.
    if (binding.argument.empty()) binding.argument = value ? "true" : "false";
    binding.Invoke(*self);
  }
  if (self) changed(value);
}

}  // namespace engine

/*
 * Keeps a value between 0 and 1, shows it through a foreground and a thumb, and lets a slider set
 * it from the finger. Each change passes through Snap, is stored, and is then drawn by the virtual
 * Show, which the slider extends to widen its hit box around the thumb. SetValue also notifies,
 * first the authored bindings and then the changed event. Pointer events reach it through ValueAt,
 * which maps a screen point back to a fraction of the bar.
 */
#include "engine/widgets/progress_bar.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/core/text.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/pointer.hpp"
#include "engine/widgets/sprite.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"

namespace engine {

TARNMAIN_COMPONENT(ProgressBar);
TARNMAIN_COMPONENT(Slider);

void ProgressBar::Fields(FieldVisitor& v) {
  v("value", value_);
  v("foreground", foreground);
  v("background", background);
  v("thumb", thumb);
  v("direction", direction);
  v("numberOfSteps", numberOfSteps);
  v("onChange", onChange);
}

void ProgressBar::OnCreate() {
  value_ = Snap(value_);
  Show();
}
void ProgressBar::OnEnable() { Show(); }

float ProgressBar::Snap(float value) const {
  // NaN is replaced by 0 first, as clamping cannot be relied on to remove it.
  float v = Clamp01(std::isnan(value) ? 0.0f : value);
  if (numberOfSteps > 1) {
    float steps = static_cast<float>(numberOfSteps - 1);
    // The end points count as steps: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    v = std::round(v * steps) / steps;
  }
  return v;
}

void ProgressBar::SetValue(float value) {
  float snapped = Snap(value);
  // Compares after snapping, so a drag within the same step notifies nobody.
  if (snapped == value_) return;
  value_ = snapped;
  Show();
  // A binding may destroy this object, so the reference is checked before each further use of the
  // members.
  Ref<Object> self(&GetObject());
  // The binding is copied on purpose: the value filled into an empty argument must not stay in the
  // authored one, or later changes would send the old number.
  for (auto binding : onChange) {
    if (!self) return;
    if (binding.argument.empty()) binding.argument = text::FromFloat(value_);
    binding.Invoke(*self);
  }
  if (self) changed(value_);
}

void ProgressBar::SetValueWithoutNotify(float value) {
  value_ = Snap(value);
  Show();
}

void ProgressBar::ForceUpdate() { Show(); }

namespace {
bool Horizontal(BarDirection d) { return d == BarDirection::LeftToRight || d == BarDirection::RightToLeft; }
bool Inverted(BarDirection d) { return d == BarDirection::RightToLeft || d == BarDirection::TopToBottom; }
}  // namespace

void ProgressBar::Show() {
  Widget* fg = foreground.Get();
  Widget* bg = background.Get();
  if (!bg) bg = GetObject().GetComponent<Widget>();
  if (auto* sprite = dynamic_cast<Sprite*>(fg); sprite && sprite->Type() == SpriteType::Filled) {
    sprite->SetFillDirection(Horizontal(direction) ? FillDirection::Horizontal : FillDirection::Vertical);
    sprite->SetInvertFill(Inverted(direction));
    sprite->SetFillAmount(value_);
  } else if (fg && bg && fg != bg) {
    if (Horizontal(direction)) {
      fg->SetWidth(bg->Width() * value_);
    } else {
      fg->SetHeight(bg->Height() * value_);
    }
  }
  if (Widget* t = thumb.Get(); t && bg) {
    Vec4 r = bg->LocalRect();
    float f = Inverted(direction) ? 1 - value_ : value_;
    Vec3 local = Horizontal(direction) ? Vec3(r.x + r.z * f, r.y + r.w / 2, 0) : Vec3(r.x + r.z / 2, r.y + r.w * f, 0);
    Vec3 world = bg->GetObject().TransformPoint(local);
    Object& thumbObject = t->GetObject();
    // The thumb may hang under any parent, so the point goes from the bar's space through world
    // space into that parent's space. Its own z is kept.
    Vec3 inParent = thumbObject.Parent() ? thumbObject.Parent()->InverseTransformPoint(world) : world;
    inParent.z = thumbObject.LocalPosition().z;
    thumbObject.SetLocalPosition(inParent);
  }
}

void Slider::Fields(FieldVisitor& v) {
  ProgressBar::Fields(v);
  v("interactive", interactive);
}

void Slider::OnCreate() {
  // The box has to exist before the base class calls Show, which sets the box's margin.
  GetObject().GetOrAddComponent<HitBox>();
  ProgressBar::OnCreate();
}

// The thumb is centred on the value, so at either end half of it stands past the bar, and it may be taller than the
// bar: a press on any part of it must still reach the slider.
void Slider::Show() {
  ProgressBar::Show();
  auto* box = GetObject().GetComponent<HitBox>();
  auto* own = GetObject().GetComponent<Widget>();
  Widget* t = thumb.Get();
  if (!box || !own || !t) return;
  Vec4 r = t->LocalRect();
  Object& from = t->GetObject();
  // Two opposite corners of the thumb are brought into the slider's space, so the thumb's scale
  // counts; the absolute value below allows for mirrored axes.
  Vec3 a = GetObject().InverseTransformPoint(from.TransformPoint(Vec3(r.x, r.y, 0)));
  Vec3 b = GetObject().InverseTransformPoint(from.TransformPoint(Vec3(r.x + r.z, r.y + r.w, 0)));
  Vec2 half = glm::abs(Vec2(b - a)) / 2.0f;
  Vec4 bar = own->LocalRect();
  // Along the bar the margin is half the thumb; across it, only what stands out beyond the bar. A
  // 40 by 40 thumb on a horizontal bar 20 high gives margins of 20 and 10.
  if (Horizontal(direction))
    box->margin = Vec2(half.x, std::max(0.0f, half.y - bar.w / 2));
  else
    box->margin = Vec2(std::max(0.0f, half.x - bar.z / 2), half.y);
}

float Slider::ValueAt(const Vec2& screen) const {
  Widget* bg = background.Get();
  if (!bg) bg = GetObject().GetComponent<Widget>();
  UIRoot* root = bg ? bg->Root() : nullptr;
  if (!bg || !root) return value_;
  Vec3 local = bg->GetObject().InverseTransformPoint(root->ScreenToWorld(screen));
  Vec4 r = bg->LocalRect();
  // With r.x = -100 and r.z = 200, a local x of 50 gives 0.75, or 0.25 for an inverted bar. A bar
  // without length gives 0 before the inversion.
  float f = Horizontal(direction) ? (r.z > 0 ? (local.x - r.x) / r.z : 0) : (r.w > 0 ? (local.y - r.y) / r.w : 0);
  f = Clamp01(f);
  return Inverted(direction) ? 1 - f : f;
}

void Slider::OnPress(bool down) {
  if (!interactive || !down) return;
  if (auto pointer = Widgets::CurrentPointer()) OnBackgroundPress(pointer->position);
}

void Slider::OnDragStart() {
  if (interactive) dragStarted();
}

void Slider::OnDrag(const Vec2&) {
  if (!interactive) return;
  if (auto pointer = Widgets::CurrentPointer()) OnBackgroundDrag(pointer->position);
}

void Slider::OnDragEnd() {
  if (interactive) dragEnded();
}

void Slider::OnBackgroundPress(const Vec2& screen) { SetValue(ValueAt(screen)); }
void Slider::OnBackgroundDrag(const Vec2& screen) { SetValue(ValueAt(screen)); }

}  // namespace engine

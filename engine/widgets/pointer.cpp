/*
 * Turns a press into event lists with a hold timer, and defines the rectangle in which an object
 * takes touches. A hit box is registered with the toolkit only between enable and disable, while
 * the press state set by OnPress is what Update later reads to raise the hold.
 */
#include "engine/widgets/pointer.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/core/time.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(PointerEvents);
TARNMAIN_COMPONENT(HitBox);

void PointerEvents::Fields(FieldVisitor& v) { v("holdSeconds", holdSeconds); }

void PointerEvents::OnPress(bool pressed) {
  held_ = pressed;
  if (pressed) {
    holdRaised_ = false;
    pressedAt_ = Time::UnscaledNow();
    onPress();
  } else {
    onRelease();
  }
}

void PointerEvents::Update() {
  // Unscaled time keeps the hold running when game time is slowed or stopped. The flag is set
  // before the event, so one press raises it once.
  if (held_ && !holdRaised_ && Time::UnscaledNow() - pressedAt_ >= holdSeconds) {
    holdRaised_ = true;
    onHold();
  }
}

void HitBox::Fields(FieldVisitor& v) {
  v("autoSize", autoSize);
  v("center", center);
  v("size", size);
}

void HitBox::OnEnable() { widgets_internal::AddHitBox(this); }
void HitBox::OnDisable() { widgets_internal::RemoveHitBox(this); }

Vec4 HitBox::LocalRect() const {
  if (autoSize) {
    if (auto* widget = GetObject().GetComponent<Widget>()) {
      Vec4 r = widget->LocalRect();
      // A margin of 10 makes a 100 wide widget take touches over 120 units.
      return {r.x - margin.x, r.y - margin.y, r.z + 2 * margin.x, r.w + 2 * margin.y};
    }
  }
  return {center.x - size.x / 2, center.y - size.y / 2, size.x, size.y};
}

bool HitBox::Contains(const Vec3& world) const {
  Vec3 local = GetObject().InverseTransformPoint(world);
  Vec4 r = LocalRect();
  return local.x >= r.x && local.y >= r.y && local.x <= r.x + r.z && local.y <= r.y + r.w;
}

}  // namespace engine

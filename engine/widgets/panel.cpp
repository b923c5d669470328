/*
 * Stores a panel's depth, alpha and clip rectangle, and works out on request what they mean inside
 * the object tree. Nothing is cached: the setters only store, and alpha and visibility are found
 * by walking up the parents at each call, so a change above a panel counts from the next query.
 */
#include "engine/widgets/panel.hpp"

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"

namespace engine {

TARNMAIN_COMPONENT(Panel);

void Panel::Fields(FieldVisitor& v) {
  v("depth", depth_);
  v("alpha", alpha_);
  v("clipping", clipping_);
  v("clipOffset", clipOffset_);
  v("clipSize", clipSize_);
}

void Panel::OnEnable() {}
void Panel::OnDisable() {}

void Panel::SetDepth(int depth) { depth_ = depth; }
void Panel::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

// Starts at the panel's own object, so a widget beside it counts as well, and includes the UI
// root's object before stopping. A panel at 0.5 under a widget with alpha 0.5 and an opaque colour
// gives 0.25.
float Panel::FinalAlpha() const {
  float alpha = 1;
  for (const Object* at = &GetObject(); at; at = at->Parent()) {
    for (auto& component : at->Components()) {
      if (auto* widget = dynamic_cast<const Widget*>(component.get())) {
        alpha *= widget->Alpha() * widget->GetColor().a;
      } else if (auto* panel = dynamic_cast<const Panel*>(component.get())) {
        alpha *= panel->alpha_;
      }
    }
    if (at->GetComponent<UIRoot>()) break;
  }
  return alpha;
}

void Panel::SetClipping(bool clipping) { clipping_ = clipping; }
void Panel::SetClipOffset(const Vec2& offset) { clipOffset_ = offset; }
void Panel::SetClipSize(const Vec2& size) { clipSize_ = glm::max(size, Vec2(0)); }

Vec4 Panel::LocalClipRect() const {
  return {clipOffset_.x - clipSize_.x / 2, clipOffset_.y - clipSize_.y / 2, clipSize_.x, clipSize_.y};
}

bool Panel::IsVisible(const Vec3& world) const {
  for (const Panel* panel = this; panel; panel = panel->ParentPanel()) {
    // A panel that does not clip is skipped, yet the panels above it are still tested.
    if (!panel->clipping_) continue;
    Vec3 local = panel->GetObject().InverseTransformPoint(world);
    Vec4 r = panel->LocalClipRect();
    if (local.x < r.x || local.y < r.y || local.x > r.x + r.z || local.y > r.y + r.w) return false;
  }
  return true;
}

Panel* Panel::ParentPanel() const {
  Object* parent = GetObject().Parent();
  return parent ? parent->GetComponentInParent<Panel>() : nullptr;
}

}  // namespace engine

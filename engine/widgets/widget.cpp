/*
 * Holds a rectangle's size, pivot, tint, stacking and screen anchor, and turns them into local and
 * world geometry. Changes of size or look raise a version counter, while making, freeing, reading
 * in or re-siding a widget reports a layout change. The layout pass of `UIRoot` compares that
 * layout version before it replays its kept list of widget pointers. Anchoring runs from setters,
 * from enabling and from each pass, and may itself resize a stretched widget.
 */
#include "engine/widgets/widget.hpp"

#include <algorithm>

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(Widget);

// The return after the switch catches a value outside the enum and treats it as the centre.
Vec2 PivotFraction(Pivot pivot) {
  switch (pivot) {
    case Pivot::BottomLeft: return {0, 0};
    case Pivot::Bottom: return {0.5f, 0};
    case Pivot::BottomRight: return {1, 0};
    case Pivot::Left: return {0, 0.5f};
    case Pivot::Center: return {0.5f, 0.5f};
    case Pivot::Right: return {1, 0.5f};
    case Pivot::TopLeft: return {0, 1};
    case Pivot::Top: return {0.5f, 1};
    case Pivot::TopRight: return {1, 1};
  }
  return {0.5f, 0.5f};
}

Widget::Widget() { widgets_internal::LayoutChanged(); }
Widget::~Widget() { widgets_internal::LayoutChanged(); }

void Widget::Fields(FieldVisitor& v) {
  // The anchor may be read in.
  widgets_internal::LayoutChanged();
  v("width", width_);
  v("height", height_);
  v("pivot", pivot_);
  v("depth", depth_);
  v("color", color_);
  v("alpha", alpha_);
  v("anchor", anchor_);
  v("anchorOffset", anchorOffset_);
  v("stretchInsets", stretchInsets_);
}

void Widget::OnEnable() {
  MarkChanged();
  // The layout passes skip what is switched off, so a widget shown again takes its anchor now.
  ApplyAnchor();
}
void Widget::OnDisable() { MarkChanged(); }

// A NaN passes through `glm::max` here, because its comparisons are false, so the negated tests
// turn it into 0. An unchanged size returns early: a stretched widget comes here on each layout
// pass and must not be rebuilt each time.
void Widget::SetSize(const Vec2& size) {
  Vec2 clamped = glm::max(size, Vec2(0));
  if (!(clamped.x >= 0)) clamped.x = 0;  // NaN
  if (!(clamped.y >= 0)) clamped.y = 0;
  if (clamped.x == width_ && clamped.y == height_) return;
  width_ = clamped.x;
  height_ = clamped.y;
  MarkChanged();
  OnSizeChanged();
}

void Widget::SetPivot(Pivot pivot) {
  pivot_ = pivot;
  MarkChanged();
}

// The pivot is the local origin, so a 100 x 40 widget pivoted at its centre gives (-50, -20, 100,
// 40).
Vec4 Widget::LocalRect() const {
  Vec2 fraction = PivotFraction(pivot_);
  return {-fraction.x * width_, -fraction.y * height_, width_, height_};
}

void Widget::WorldCorners(Vec3 corners[4]) const {
  Vec4 r = LocalRect();
  const Object& o = GetObject();
  corners[0] = o.TransformPoint({r.x, r.y, 0});
  corners[1] = o.TransformPoint({r.x, r.y + r.w, 0});
  corners[2] = o.TransformPoint({r.x + r.z, r.y + r.w, 0});
  corners[3] = o.TransformPoint({r.x + r.z, r.y, 0});
}

Vec3 Widget::WorldCenter() const {
  Vec4 r = LocalRect();
  return GetObject().TransformPoint({r.x + r.z / 2, r.y + r.w / 2, 0});
}

void Widget::SetAnchor(AnchorSide side, const Vec2& offset) {
  // Only a new side alters which widgets the layout pass lists. The offset is read afresh on each
  // `ApplyAnchor`, so a kept list stays valid when it changes.
  if (side != anchor_) widgets_internal::LayoutChanged();
  anchor_ = side;
  anchorOffset_ = offset;
  ApplyAnchor();
}

void Widget::SetStretchInsets(const Vec4& insets) {
  stretchInsets_ = insets;
  ApplyAnchor();
}

void Widget::SetColor(const Color& color) {
  if (color == color_) return;
  color_ = color;
  MarkChanged();
}

void Widget::SetAlpha(float alpha) {
  float clamped = Clamp01(alpha);
  if (clamped == alpha_) return;
  alpha_ = clamped;
  MarkChanged();
}

float Widget::FinalAlpha() const {
  float alpha = 1;
  for (const Object* at = &GetObject(); at; at = at->Parent()) {
    for (auto& component : at->Components()) {
      if (auto* widget = dynamic_cast<const Widget*>(component.get())) {
        alpha *= widget->alpha_ * widget->color_.a;
      } else if (auto* panel = dynamic_cast<const Panel*>(component.get())) {
        alpha *= panel->Alpha();
      }
    }
    // Tested after this object's components are multiplied in, so a panel or widget on the root's
    // own object still counts.
    if (at->GetComponent<UIRoot>()) break;
  }
  return alpha;
}

void Widget::SetDepth(int depth) {
  if (depth == depth_) return;
  depth_ = depth;
  MarkChanged();
}

Panel* Widget::GetPanel() const { return GetObject().GetComponentInParent<Panel>(); }

UIRoot* Widget::Root() const { return GetObject().GetComponentInParent<UIRoot>(); }

void Widget::MarkChanged() { ++version_; }

void Widget::ApplyAnchor() {
  if (anchor_ == AnchorSide::None) return;
  ApplyAnchor(Root());
}

void Widget::ApplyAnchor(UIRoot* root) {
  if (anchor_ == AnchorSide::None || !root) return;
  Object& object = GetObject();
  // A widget on the root's object stays put, since that object defines the screen centre the
  // anchors are measured from.
  if (&root->GetObject() == &object) return;
  Vec2 screen = root->ScreenSizeInDesignPixels();
  Vec2 half = screen / 2.0f;
  Vec2 point{0};
  switch (anchor_) {
    case AnchorSide::BottomLeft: point = {-half.x, -half.y}; break;
    case AnchorSide::Bottom: point = {0, -half.y}; break;
    case AnchorSide::BottomRight: point = {half.x, -half.y}; break;
    case AnchorSide::Left: point = {-half.x, 0}; break;
    case AnchorSide::Center: point = {0, 0}; break;
    case AnchorSide::Right: point = {half.x, 0}; break;
    case AnchorSide::TopLeft: point = {-half.x, half.y}; break;
    case AnchorSide::Top: point = {0, half.y}; break;
    case AnchorSide::TopRight: point = {half.x, half.y}; break;
    case AnchorSide::Stretch: {
      // On a 1920 x 1080 screen, insets (10, 20, 30, 40) give min (-950, -520) and max (930, 500):
      // a size of 1880 x 1020, with a centre pivot at (-10, -10).
      Vec2 min{-half.x + stretchInsets_.x, -half.y + stretchInsets_.y};
      Vec2 max{half.x - stretchInsets_.z, half.y - stretchInsets_.w};
      SetSize(max - min);
      Vec2 fraction = PivotFraction(pivot_);
      point = min + (max - min) * fraction;
      break;
    }
    case AnchorSide::None: return;
  }
  if (anchor_ != AnchorSide::Stretch) point += anchorOffset_;
  Object& rootObject = root->GetObject();
  // The point is in the root's space but the position is stored in the parent's, so it goes
  // through world space. The object keeps its own z, and an unchanged position is not written
  // again.
  Vec3 world = rootObject.TransformPoint({point.x, point.y, 0});
  Vec3 local = object.Parent() ? object.Parent()->InverseTransformPoint(world) : world;
  local.z = object.LocalPosition().z;
  if (local != object.LocalPosition()) object.SetLocalPosition(local);
}

}  // namespace engine

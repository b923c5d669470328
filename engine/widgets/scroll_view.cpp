/*
 * Moves a content object behind a clipping panel in answer to drags, the wheel and passing time.
 * The pointer calls move the content at once and leave a velocity or a spring flag behind, which
 * `Update` works off once the press has ended. Every content move goes through `MoveRelative`,
 * which drops the locked axis, converts from the view's space to the content parent's space and
 * raises `moved`. Bounds are measured afresh from the widgets' corners whenever they are needed,
 * so a correction sees the position just set. `SpringPosition` is a separate spring that moves its
 * own object and keeps its own state.
 */
#include "engine/widgets/scroll_view.hpp"

#include <cmath>

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/panel.hpp"
#include "engine/widgets/ui_root.hpp"
#include "engine/widgets/widget.hpp"
#include "engine/widgets/widgets.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(ScrollView);
TARNMAIN_COMPONENT(DragScrollView);
TARNMAIN_COMPONENT(SpringPosition);

namespace {
// Decay rate of the glide per second: after 0.1 s, exp(-0.9), about 41% of the speed, is left.
constexpr float kMomentumDamping = 9;
// Distance at which both springs in this file count as arrived; an exponential approach would
// otherwise go on closing an ever smaller gap.
constexpr float kRest = 0.01f;

Object* ContentOf(const ScrollView& view) {
  if (Object* content = view.content.Get()) return content;
  auto& children = view.GetObject().Children();
  return children.empty() ? nullptr : children.front();
}

/// Widget bounds under `object`, in the space of `frame` (skipping subtrees switched off by themselves).
void Gather(const Object& object, const Object& frame, Vec2& lo, Vec2& hi, bool& any) {
  // Only the object's own flag is tested, so a switched-off ancestor of the view does not empty
  // the bounds.
  if (!object.ActiveSelf()) return;
  for (auto& component : object.Components()) {
    auto* widget = dynamic_cast<const Widget*>(component.get());
    if (!widget) continue;
    Vec3 corners[4];
    widget->WorldCorners(corners);
    // All four corners are needed: under rotation or mirroring any of them can be the lowest or
    // highest in the frame's space.
    for (const Vec3& corner : corners) {
      Vec3 local = frame.InverseTransformPoint(corner);
      // The first corner replaces the starting zeros instead of merging with them; otherwise
      // content lying at 100..200 would be measured as 0..200.
      lo = any ? glm::min(lo, Vec2(local)) : Vec2(local);
      hi = any ? glm::max(hi, Vec2(local)) : Vec2(local);
      any = true;
    }
  }
  for (Object* child : object.Children()) Gather(*child, frame, lo, hi, any);
}
}  // namespace

void ScrollView::Fields(FieldVisitor& v) {
  v("content", content);
  v("movement", movement);
  v("dragEffect", dragEffect);
  v("momentum", momentum);
  v("scrollWheelFactor", scrollWheelFactor);
  v("springStrength", springStrength);
  v("restrictWithinPanel", restrictWithinPanel);
}

void ScrollView::OnCreate() {
  Panel* panel = GetObject().GetOrAddComponent<Panel>();
  // A panel that already clips keeps its size. One switched to clipping here takes the widget's
  // size, but only if it has none of its own.
  if (!panel->Clipping()) {
    panel->SetClipping(true);
    if (panel->ClipSize() == Vec2(0)) {
      if (auto* widget = GetObject().GetComponent<Widget>()) panel->SetClipSize(widget->Size());
    }
  }
  GetObject().GetOrAddComponent<HitBox>();
}

Panel* ScrollView::ClipPanel() const { return GetObject().GetComponent<Panel>(); }

// Gives a zero rectangle at the origin when there is no content or no active widget in it.
Vec4 ScrollView::ContentBounds() const {
  Object* c = ContentOf(*this);
  if (!c) return {0, 0, 0, 0};
  Vec2 lo{0}, hi{0};
  bool any = false;
  Gather(*c, GetObject(), lo, hi, any);
  return any ? Vec4(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y) : Vec4(0);
}

// Content 500 high in a view 300 high gives 200; content 200 high gives 0, not -100.
Vec2 ScrollView::Overflow() const {
  Panel* panel = ClipPanel();
  Vec4 b = ContentBounds();
  Vec2 view = panel ? panel->ClipSize() : Vec2(0);
  return glm::max(Vec2(b.z, b.w) - view, Vec2(0));
}

/// How far the content must move (in the view's space) to sit inside the clip rectangle.
Vec3 ScrollView::ConstrainOffset() const {
  Panel* panel = ClipPanel();
  if (!panel) return Vec3(0);
  Vec4 clip = panel->LocalClipRect();
  Vec4 b = ContentBounds();
  Vec3 offset{0};
  // Works on one axis; y passes `topFirst` because its start is the high edge. Example: the clip
  // runs -150..150 and the content -400..100. The low end is covered, the top falls 50 short of
  // 150, so the result is +50.
  auto axis = [](float lo, float size, float clipLo, float clipSize, bool topFirst) {
    if (size <= clipSize) {
      // Content smaller than the view rests at its start.
      return topFirst ? (clipLo + clipSize) - (lo + size) : clipLo - lo;
    }
    // Content larger than the view can leave a gap at one end only, so the order of these two
    // tests does not matter.
    if (lo > clipLo) return clipLo - lo;
    if (lo + size < clipLo + clipSize) return clipLo + clipSize - (lo + size);
    return 0.0f;
  };
  if (movement != Movement::Vertical) offset.x = axis(b.x, b.z, clip.x, clip.z, false);
  if (movement != Movement::Horizontal) offset.y = axis(b.y, b.w, clip.y, clip.w, true);
  return offset;
}

void ScrollView::MoveRelative(const Vec3& offset) {
  Object* c = ContentOf(*this);
  if (!c) return;
  Vec3 move = offset;
  if (movement == Movement::Horizontal) move.y = 0;
  if (movement == Movement::Vertical) move.x = 0;
  move.z = 0;
  // The offset is in the view's space; the content may be scaled.
  Vec3 world = GetObject().TransformVector(move);
  // A local position is measured in the parent's space, so the move goes there through world
  // space. Under a parent at twice the view's scale, 10 units become 5.
  Vec3 local = c->Parent() ? c->Parent()->InverseTransformVector(world) : world;
  c->SetLocalPosition(c->LocalPosition() + local);
  // Only `Momentum` stops hard at an end here. The other effects let the content pass it and leave
  // the return to `RestrictWithinBounds` and `Update`.
  if (restrictWithinPanel && dragEffect == DragEffect::Momentum) {
    Vec3 fix = ConstrainOffset();
    if (fix != Vec3(0)) {
      Vec3 w = GetObject().TransformVector(fix);
      c->SetLocalPosition(c->LocalPosition() + (c->Parent() ? c->Parent()->InverseTransformVector(w) : w));
    }
  }
  // Raised for a zero offset too, and before callers such as `SetDragAmount` have put
  // `restrictWithinPanel` back.
  moved();
}

void ScrollView::ResetPosition() {
  velocity_ = Vec3(0);
  springing_ = false;
  dragging_ = false;
  // Put the content's start edge at the view's start edge, then settle.
  Vec3 fix = ConstrainOffset();
  Panel* panel = ClipPanel();
  Vec4 b = ContentBounds();
  if (panel) {
    Vec4 clip = panel->LocalClipRect();
    if (movement != Movement::Vertical) fix.x = clip.x - b.x;
    // Lines up the top edges: with the view's top at 150 and the content's at 0, the content moves
    // up by 150.
    if (movement != Movement::Horizontal) fix.y = (clip.y + clip.w) - (b.y + b.w);
  }
  // The offset is already exact, so the clamp in `MoveRelative` is switched off for this one call.
  bool restrict = restrictWithinPanel;
  restrictWithinPanel = false;
  MoveRelative(fix);
  restrictWithinPanel = restrict;
}

// Amount 0 is the left or top end, 1 the right or bottom. With a clip of -150..150 and content 500
// high, y = 0.5 puts the content's top at 150 + 100 = 250 and its bottom at -250. A glide or
// spring under way is not stopped.
void ScrollView::SetDragAmount(float x, float y) {
  Panel* panel = ClipPanel();
  if (!panel) return;
  Vec4 clip = panel->LocalClipRect();
  Vec4 b = ContentBounds();
  Vec2 over = Overflow();
  Vec3 fix{0};
  if (movement != Movement::Vertical) fix.x = (clip.x - Clamp01(x) * over.x) - b.x;
  if (movement != Movement::Horizontal) fix.y = (clip.y + clip.w + Clamp01(y) * over.y) - (b.y + b.w);
  bool restrict = restrictWithinPanel;
  restrictWithinPanel = false;
  MoveRelative(fix);
  restrictWithinPanel = restrict;
}

void ScrollView::RestrictWithinBounds(bool instant) {
  Vec3 fix = ConstrainOffset();
  if (fix == Vec3(0)) return;
  if (instant) {
    bool restrict = restrictWithinPanel;
    restrictWithinPanel = false;
    MoveRelative(fix);
    restrictWithinPanel = restrict;
    return;
  }
  // Only sets the flag; `Update` does the moving over the next frames, and not while the view is
  // pressed.
  springing_ = true;
}

void ScrollView::OnPress(bool down) {
  pressed_ = down;
  if (down) {
    // A press catches gliding content. The release leaves the velocity alone, and that is what
    // `Update` glides on with.
    velocity_ = Vec3(0);
    springing_ = false;
  } else {
    if (dragging_) {
      dragging_ = false;
      dragFinished();
    }
    if (restrictWithinPanel) RestrictWithinBounds(false);
  }
}

void ScrollView::OnDrag(const Vec2& delta) {
  UIRoot* root = GetObject().GetComponentInParent<UIRoot>();
  if (!root) return;
  // The drag starts with the first movement, not with the press, so a plain tap raises neither
  // drag event.
  if (!dragging_) {
    dragging_ = true;
    dragStarted();
  }
  // Screen pixels to the view's own units.
  Vec3 a = GetObject().InverseTransformPoint(root->ScreenToWorld({0, 0}));
  // Subtracting two transformed points cancels the origin, leaving only the scale and rotation
  // applied to the delta.
  Vec3 b = GetObject().InverseTransformPoint(root->ScreenToWorld(delta));
  Vec3 move = b - a;
  if (restrictWithinPanel && dragEffect == DragEffect::MomentumAndSpring) {
    // Past an end the content follows the finger at half the speed.
    Vec3 fix = ConstrainOffset();
    // `fix` points back inside. A move against it is halved, while a move the same way keeps its
    // full speed.
    if (fix.x != 0 && (fix.x > 0) != (move.x > 0)) move.x *= 0.5f;
    if (fix.y != 0 && (fix.y > 0) != (move.y > 0)) move.y *= 0.5f;
  }
  MoveRelative(move);
  // The floor keeps the division below finite when the frame time is zero.
  float dt = std::max(widgets_internal::FrameSeconds(), 1e-3f);
  // Averages the old speed with the new to smooth uneven input: from rest, 10 units in 0.02 s (500
  // per second) gives 250, and the same again gives 375.
  velocity_ = glm::mix(velocity_, move / dt, 0.5f);
}

void ScrollView::OnScroll(const Vec2& delta) {
  Vec3 move{0};
  if (movement == Movement::Horizontal) {
    // A horizontal list has its x driven by the ordinary vertical wheel. In the other modes both
    // axes are passed on, and `MoveRelative` drops x for a vertical list.
    move.x = -delta.y * scrollWheelFactor;
  } else {
    move.y = -delta.y * scrollWheelFactor;
    move.x = delta.x * scrollWheelFactor;
  }
  velocity_ = Vec3(0);
  MoveRelative(move);
  if (restrictWithinPanel) RestrictWithinBounds(dragEffect != DragEffect::MomentumAndSpring);
}

void ScrollView::Update() {
  float dt = widgets_internal::FrameSeconds();
  // While pressed the pointer alone moves the content; a glide or spring would pull against it.
  if (dt <= 0 || pressed_) return;
  // Below one unit per second the glide counts as over and the rest of the speed is dropped.
  if (momentum && glm::length(velocity_) > 1) {
    MoveRelative(velocity_ * dt);
    velocity_ *= std::exp(-kMomentumDamping * dt);
    if (restrictWithinPanel && ConstrainOffset() != Vec3(0)) {
      // Past an end the speed also halves each frame, so that the spring soon outweighs it.
      velocity_ *= 0.5f;
      springing_ = true;
    }
  } else {
    velocity_ = Vec3(0);
  }
  if (springing_) {
    Vec3 fix = ConstrainOffset();
    if (glm::length(fix) < kRest) {
      springing_ = false;
      if (fix != Vec3(0)) RestrictWithinBounds(true);
      return;
    }
    // The share of the remaining way covered this frame: at strength 13 and 1/60 s about 0.195.
    // The exponential makes the path independent of the frame rate.
    float f = 1 - std::exp(-springStrength * dt);
    // With the restriction on, `Momentum` mode would clamp inside `MoveRelative` and jump the
    // whole way at once.
    bool restrict = restrictWithinPanel;
    restrictWithinPanel = false;
    MoveRelative(fix * f);
    restrictWithinPanel = restrict;
  }
}

void DragScrollView::Fields(FieldVisitor& v) { v("scrollView", scrollView); }

void DragScrollView::OnCreate() { GetObject().GetOrAddComponent<HitBox>(); }

// The search starts at the parent, and its result is stored in `scrollView`, so later calls skip
// it. When nothing is found the reference stays empty and the next call searches again.
ScrollView* DragScrollView::View() {
  if (ScrollView* view = scrollView.Get()) return view;
  Object* parent = GetObject().Parent();
  ScrollView* found = parent ? parent->GetComponentInParent<ScrollView>() : nullptr;
  scrollView = Ref<ScrollView>(found);
  return found;
}

void DragScrollView::OnPress(bool down) {
  if (ScrollView* view = View()) view->OnPress(down);
}
void DragScrollView::OnDrag(const Vec2& delta) {
  if (ScrollView* view = View()) view->OnDrag(delta);
}
void DragScrollView::OnScroll(const Vec2& delta) {
  if (ScrollView* view = View()) view->OnScroll(delta);
}

void SpringPosition::Fields(FieldVisitor& v) {
  v("target", target);
  v("strength", strength);
  v("worldSpace", worldSpace);
}

SpringPosition* SpringPosition::Begin(Object& object, const Vec3& target, float strength) {
  auto* spring = object.GetOrAddComponent<SpringPosition>();
  spring->target = target;
  spring->strength = strength;
  // `Step` disables the component on arrival, so a reused one must be enabled again. `worldSpace`
  // is left as it was and decides how `target` is read.
  spring->SetEnabled(true);
  return spring;
}

void SpringPosition::Update() { Step(widgets_internal::FrameSeconds()); }

void SpringPosition::Step(float seconds) {
  Object& object = GetObject();
  Vec3 now = worldSpace ? object.Position() : object.LocalPosition();
  // At strength 10, a step of 0.1 s covers 1 - exp(-1), about 63% of the way that is left.
  Vec3 next = now + (target - now) * (1 - std::exp(-strength * seconds));
  // Snapping makes `next` equal the target exactly, which the arrival test below relies on.
  if (Distance(next, target) < kRest) next = target;
  if (worldSpace) {
    object.SetPosition(next);
  } else {
    object.SetLocalPosition(next);
  }
  if (next == target) {
    // Disabled before the event, so a handler that calls `Begin` for the next slide leaves the
    // spring enabled.
    SetEnabled(false);
    finished();
  }
}

}  // namespace engine

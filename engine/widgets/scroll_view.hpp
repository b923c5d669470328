#pragma once
#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/scene/component.hpp"
#include "engine/widgets/pointer.hpp"

namespace engine {

class Panel;

/// A clipped window onto a larger content: a drag (on the view's own hit box or on any entry that carries a
/// `DragScrollView` pointing at it) moves the content, the mouse wheel scrolls it, and when let go the content
/// glides on and then springs back so that it never shows empty space past its ends. The scroll view's object
/// carries a clipping `Panel` (added when missing); the content is its child object `content` (the first child when
/// not set), whose widgets make the bounds.
///
/// Authored fields: "content" (an object), "movement" (int, `Movement`), "dragEffect" (int, `DragEffect`),
/// "momentum" (true), "scrollWheelFactor" (design pixels per wheel step, 60), "springStrength" (per second, 13),
/// "restrictWithinPanel" (true).
class ScrollView : public Component, public PointerHandler {
 public:
  enum class Movement { Horizontal, Vertical, Unrestricted };
  /// What a drag past an end does: nothing special, pull with resistance and spring back, or stop at the end.
  enum class DragEffect { None, MomentumAndSpring, Momentum };

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
  void Update() override;

  Ref<Object> content;
  Movement movement = Movement::Vertical;
  DragEffect dragEffect = DragEffect::MomentumAndSpring;
  bool momentum = true;
  float scrollWheelFactor = 60;
  float springStrength = 13;
  bool restrictWithinPanel = true;
  Event<> dragStarted;
  Event<> dragFinished;
  /// Raised each frame the content moved.
  Event<> moved;

  /// Back to the start: the content's top-left (or left, or top) edge at the view's edge.
  void ResetPosition();
  /// Moves the content by a design-pixel offset (clamped to the ends when `restrictWithinPanel`).
  void MoveRelative(const Vec3& offset);
  /// Moves the content so that the view shows the given position of the scroll range (0..1 on each axis).
  void SetDragAmount(float x, float y);
  /// Springs the content back inside the ends now.
  void RestrictWithinBounds(bool instant = false);
  /// The content's extent past the view (design pixels, positive when it sticks out) on each axis.
  Vec2 Overflow() const;
  bool IsDragging() const { return dragging_; }
  /// The content's widgets' bounds relative to the view's object, x, y, width, height (design pixels).
  Vec4 ContentBounds() const;

  // Pointer calls, also forwarded by `DragScrollView` entries.
  void OnPress(bool down) override;
  void OnDrag(const Vec2& delta) override;
  void OnScroll(const Vec2& delta) override;

 private:
  Panel* ClipPanel() const;
  Vec3 ConstrainOffset() const;

  Vec3 velocity_{0};
  bool pressed_ = false;
  bool dragging_ = false;
  bool springing_ = false;
  Vec3 springTarget_{0};
};

/// Lets a drag on an entry scroll the list it sits in. Needs a `HitBox` on the entry (its own buttons keep
/// working: a tap still clicks them).
///
/// Authored field: "scrollView" (the list; the nearest one above when not set).
class DragScrollView : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

  Ref<ScrollView> scrollView;

  void OnPress(bool down) override;
  void OnDrag(const Vec2& delta) override;
  void OnScroll(const Vec2& delta) override;

 private:
  ScrollView* View();
};

/// Moves its object's local position toward `target` each frame, faster the farther it is (`strength` per second,
/// frame-rate independent), and stops there exactly. Scroll views use it to spring back; the game uses it to slide
/// panels into place. It keeps going while its object is switched off and on.
///
/// Authored fields: "target", "strength" (10), "worldSpace" (false).
class SpringPosition : public Component {
 public:
  void Fields(FieldVisitor& v) override;
  void Update() override;

  Vec3 target{0};
  float strength = 10;
  bool worldSpace = false;
  /// Raised once when the target is reached.
  Event<> finished;

  /// Starts (or retargets) the spring of `object`, adding the component when missing.
  static SpringPosition* Begin(Object& object, const Vec3& target, float strength);
  /// Advances by `seconds` now (what `Update` does with the frame time).
  void Step(float seconds);
};

}  // namespace engine

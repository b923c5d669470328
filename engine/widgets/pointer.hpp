#pragma once
#include <memory>

#include "engine/core/action.hpp"
#include "engine/core/life.hpp"
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Object;

/// One finger (or the mouse, which is one more finger) as the widgets see it. The record is live: the toolkit
/// updates the same record every frame from the press to the release, wherever the finger goes, so a widget that
/// keeps it (`Widgets::CurrentPointer`) reads where the finger is now, also outside the widget. After the release
/// `down` turns false and the record is updated no more.
struct Pointer {
  /// The input's finger id (the mouse's is -1).
  int id = 0;
  bool isMouse = false;
  /// True from the press to the release.
  bool down = false;
  /// Screen pixels, origin at the bottom left.
  Vec2 position{0};
  /// Movement in the last frame, screen pixels.
  Vec2 delta{0};
  /// Where the press began, screen pixels.
  Vec2 pressPosition{0};
  /// Movement since the press, screen pixels.
  Vec2 totalDelta{0};
  /// Seconds (unscaled) at the press.
  double pressTime = 0;
  /// True once the finger moved far enough (`Widgets::kDragThreshold`) to count as a drag.
  bool dragging = false;
  /// The object that took the press; it receives the drag and the release wherever the finger goes.
  Ref<Object> pressed;
  /// The topmost pressable object under the finger now (null over empty space).
  Ref<Object> hovered;
  /// The UI root whose widgets were hit.
  Ref<Object> root;
};

/// Implemented by components that want pointer events on their object. The toolkit calls every component of the
/// pressed (or hovered) object that implements it, in component order. Only objects with an enabled `HitBox`
/// under the finger are pressed, and the pressed object keeps the pointer until the release.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  /// `true` at the press, `false` at the release (wherever the release happens; compare `hovered` to know
  /// whether it was over the object).
  virtual void OnPress(bool /*pressed*/) {}
  /// Released over the object it was pressed on, without a drag having begun... or after one: see
  /// `Widgets::kClickAfterDrag`.
  virtual void OnClick() {}
  /// A click within `Widgets::kDoubleClickSeconds` of the previous click on the same object.
  virtual void OnDoubleClick() {}
  /// The finger moved far enough to count as a drag.
  virtual void OnDragStart() {}
  /// Movement in this frame, screen pixels; sent to the pressed object while held.
  virtual void OnDrag(const Vec2& /*delta*/) {}
  virtual void OnDragEnd() {}
  /// The mouse wheel over the object: +y away from the player.
  virtual void OnScroll(const Vec2& /*delta*/) {}
  /// The finger (or mouse) entered (true) or left (false) the object.
  virtual void OnHover(bool /*over*/) {}
  /// The object became (true) or stopped being (false) the selected one: the last pressed, which text fields
  /// take as keyboard focus.
  virtual void OnSelect(bool /*selected*/) {}
};

/// Pointer events of an object as event lists, for code that binds callbacks instead of deriving. Needs a `HitBox`
/// on the same object to be pressed.
///
/// Authored field: "holdSeconds" (0.5): how long a press must last for `onHold`.
class PointerEvents : public Component, public PointerHandler {
 public:
  void Fields(FieldVisitor& v) override;
  void Update() override;

  Event<> onPress;
  /// Raised at every release, over the object or not.
  Event<> onRelease;
  Event<> onClick;
  Event<> onDoubleClick;
  /// Once per press, when it has been held `holdSeconds`.
  Event<> onHold;
  Event<const Vec2&> onDrag;
  Event<const Vec2&> onScroll;

  float holdSeconds = 0.5f;
  /// True while pressed.
  bool IsHeld() const { return held_; }

  void OnPress(bool pressed) override;
  void OnClick() override { onClick(); }
  void OnDoubleClick() override { onDoubleClick(); }
  void OnDrag(const Vec2& delta) override { onDrag(delta); }
  void OnScroll(const Vec2& delta) override { onScroll(delta); }

 private:
  bool held_ = false;
  bool holdRaised_ = false;
  double pressedAt_ = 0;
};

/// The area that takes touches for its object: the rectangle of the widget on the same object (or, with
/// `autoSize` off, `size` around `center`), in the object's local units. A disabled hit box takes no touch and lets
/// the ones below have it. The topmost enabled box under a finger (panel depth, then widget depth, then tree order)
/// is pressed; boxes whose final alpha is 0, or that lie outside a clipping panel, are passed over.
///
/// Authored fields: "autoSize" (true), "center", "size".
class HitBox : public Component {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  bool autoSize = true;
  Vec2 center{0};
  Vec2 size{100, 100};
  /// How far a box that takes its widget's size reaches past it on each side, in local units: a slider's box reaches
  /// as far as its thumb, which stands half past the bar at either end.
  Vec2 margin{0};

  /// The area in local units: x, y of the bottom-left corner, width, height.
  Vec4 LocalRect() const;
  /// True when the world point (on the UI plane) lies inside the box.
  bool Contains(const Vec3& world) const;
};

}  // namespace engine

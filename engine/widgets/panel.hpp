#pragma once
#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

/// A layer of widgets: everything below it (down to the next panel) draws with this panel's depth, multiplied by its
/// alpha, and optionally clipped to a rectangle. Panels stack by `depth` (higher on top, and first to take touches),
/// whatever their place in the tree; widgets inside one panel stack by their own depth. A nested panel multiplies
/// its alpha by its parents' and is clipped by their clip rectangles too.
///
/// Clipping cuts drawing and presses alike: a press outside the clip rectangle never reaches the widgets inside.
///
/// Authored fields: "depth" (int, 0), "alpha" (0..1, 1), "clipping" (bool, false), "clipOffset" (x, y design pixels
/// from the object's position to the rectangle's centre), "clipSize" (width, height, design pixels; 0 means none
/// drawn inside).
class Panel : public Component {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  int Depth() const { return depth_; }
  void SetDepth(int depth);
  float Alpha() const { return alpha_; }
  /// 0..1, clamped.
  void SetAlpha(float alpha);
  /// This panel's alpha times every panel's and widget's above it.
  float FinalAlpha() const;

  bool Clipping() const { return clipping_; }
  void SetClipping(bool clipping);
  Vec2 ClipOffset() const { return clipOffset_; }
  /// Moves the clip rectangle (scroll views move it against their content).
  void SetClipOffset(const Vec2& offset);
  Vec2 ClipSize() const { return clipSize_; }
  void SetClipSize(const Vec2& size);
  /// The clip rectangle in the object's local units: x, y of the bottom-left corner, width, height.
  Vec4 LocalClipRect() const;
  /// True when `world` (a point on the UI plane) lies inside the clip rectangles of this panel and of every
  /// clipping panel above it.
  bool IsVisible(const Vec3& world) const;

  /// The nearest panel above this one, or null.
  Panel* ParentPanel() const;

 private:
  int depth_ = 0;
  float alpha_ = 1;
  bool clipping_ = false;
  Vec2 clipOffset_{0};
  Vec2 clipSize_{0};
};

}  // namespace engine

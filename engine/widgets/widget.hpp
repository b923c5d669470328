#pragma once
#include <cstdint>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Panel;
class UIRoot;
struct WidgetMesh;

/// Where a widget is pinned on the screen. The screen is the design screen of the UI root (1920 x 1080 fitted both
/// ways, so a 20:9 window is 2400 x 1080 design pixels and a 4:3 one 1920 x 1440). `Stretch` makes the widget
/// cover the whole screen (less its offsets on each side).
enum class AnchorSide { None, BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight, Stretch };

/// Where a widget's own point sits inside its rectangle, as fractions of its size from the bottom left.
enum class Pivot { BottomLeft, Bottom, BottomRight, Left, Center, Right, TopLeft, Top, TopRight };
Vec2 PivotFraction(Pivot pivot);

/// The base of everything a UI root shows: a rectangle of `width` x `height` design pixels around its object's
/// position (placed by `pivot`), with a colour and an alpha. Positions, sizes and offsets are in the local units of
/// the object, which under a UI root are design pixels (the root scales them to 2 world units per screen height),
/// +x right and +y up.
///
/// The alpha seen on the screen is the product of this widget's colour alpha and `alpha` with every ancestor
/// widget's and panel's alpha: an alpha-0 widget hides its subtree, and nothing in a subtree whose alpha is 0 takes
/// presses. Widgets draw in the order of their panel's depth, then of their own `depth`, then of the tree (later on
/// top). Everything set on an inactive widget is kept and shown when it is activated.
///
/// Authored fields: "width", "height", "pivot" (int, `Pivot`), "depth", "color", "alpha", "anchor" (int,
/// `AnchorSide`), "anchorOffset" (x, y design pixels from the anchor point; for `Stretch`: left, bottom, right, top
/// insets as a Vec4 in "stretchInsets").
class Widget : public Component {
 public:
  Widget();
  ~Widget() override;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Size and placement.
  float Width() const { return width_; }
  float Height() const { return height_; }
  Vec2 Size() const { return {width_, height_}; }
  /// Design pixels; negative values read as 0.
  void SetSize(const Vec2& size);
  void SetWidth(float width) { SetSize({width, height_}); }
  void SetHeight(float height) { SetSize({width_, height}); }
  Pivot GetPivot() const { return pivot_; }
  void SetPivot(Pivot pivot);
  /// The rectangle in the object's local units: x, y of the bottom-left corner, then width and height.
  Vec4 LocalRect() const;
  /// The four corners in world space: bottom left, top left, top right, bottom right.
  void WorldCorners(Vec3 corners[4]) const;
  /// The centre of the rectangle in world space.
  Vec3 WorldCenter() const;
  /// Sets the size to the natural size of the content (a sprite's pixels, a label's text); widgets without one
  /// keep their size.
  virtual void MakePixelPerfect() {}

  // Anchoring.
  AnchorSide Anchor() const { return anchor_; }
  /// Pins the widget: each layout pass puts its object at the anchor point plus `offset` (design pixels).
  void SetAnchor(AnchorSide side, const Vec2& offset = {0, 0});
  /// For `Stretch`: insets from the left, bottom, right and top screen edges.
  void SetStretchInsets(const Vec4& insets);

  // Look.
  Color GetColor() const { return color_; }
  /// The tint; its alpha multiplies `alpha`.
  void SetColor(const Color& color);
  float Alpha() const { return alpha_; }
  /// 0..1 (clamped); also hides the subtree and stops its presses at 0.
  void SetAlpha(float alpha);
  /// The alpha on the screen: own colour alpha x `alpha` x every ancestor's.
  float FinalAlpha() const;
  int Depth() const { return depth_; }
  /// Stacking within the panel: a higher depth draws on top and takes the touch first.
  void SetDepth(int depth);

  /// The nearest panel at or above this object (the root's own when there is no other); null outside a UI root.
  Panel* GetPanel() const;
  UIRoot* Root() const;

  /// Asks for the content to be rebuilt before the next draw (what the setters do).
  void MarkChanged();
  std::uint64_t Version() const { return version_; }

  /// Layout: moves an anchored widget into place for the current screen. Called by the layout pass.
  void ApplyAnchor();
  /// The same, where `root` is known to be `Root()` (the layout pass carries it down the tree).
  void ApplyAnchor(UIRoot* root);
  /// Drawing: adds this widget's quads (in its local units) to `mesh`. Nothing by default.
  virtual void Fill(WidgetMesh& /*mesh*/) {}

 protected:
  /// Called when the size changed (labels re-wrap, grids re-lay out).
  virtual void OnSizeChanged() {}

 private:
  float width_ = 100;
  float height_ = 100;
  Pivot pivot_ = Pivot::Center;
  Color color_ = Color::White();
  float alpha_ = 1;
  int depth_ = 0;
  AnchorSide anchor_ = AnchorSide::None;
  Vec2 anchorOffset_{0};
  Vec4 stretchInsets_{0};
  std::uint64_t version_ = 1;
};

}  // namespace engine

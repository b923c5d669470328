#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/scene/component.hpp"

namespace engine {

class Object;
class Widget;

/// The top of a widget tree: it scales its object so that the design screen is 2 world units high, shows its
/// widgets over the 3D picture, and carries the event camera that turns touches into presses.
///
/// The design screen is `designWidth` x `designHeight` (1920 x 1080) fitted both ways: the whole design area is
/// always on screen, and the longer side of the window grows it (20:9 gives 2400 x 1080 design pixels, 4:3 gives
/// 1920 x 1440). The root's object is the centre of the screen, x right, y up; a child at local (960, 540) sits in
/// the top-right corner of a 16:9 window. The root's local scale is set to 2 / screen height in design pixels, so
/// one screen height is always 2 world units and a drag tolerance of 0.2 world units is a tenth of the screen.
///
/// The event camera starts disabled: until `SetEventsEnabled(true)` touches reach no widget. Touches are read once
/// a frame in the Input stage (`Widgets::Install`); layout and hit tests need no display.
///
/// Authored fields: "designWidth" (1920), "designHeight" (1080), "fitWidth" (true), "fitHeight" (true),
/// "eventsEnabled" (false).
class UIRoot : public Component {
 public:
  UIRoot();
  ~UIRoot() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float designWidth = 1920;
  float designHeight = 1080;
  bool fitWidth = true;
  bool fitHeight = true;

  bool EventsEnabled() const { return eventsEnabled_; }
  /// Lets touches reach this root's widgets (the game enables it once its UI is loaded).
  void SetEventsEnabled(bool enabled) { eventsEnabled_ = enabled; }

  /// The visible design area for the current window, in design pixels (at least the design size on both sides when
  /// fitting both ways).
  Vec2 ScreenSizeInDesignPixels() const;
  /// World units per design pixel (2 / screen height in design pixels).
  float PixelSizeInWorld() const;
  /// Window pixels per design pixel: how big a design pixel is drawn, for sharp text.
  float PixelDensity() const;

  // Conversions between screen points (window pixels, origin bottom left) and the UI's world plane (z of the root).
  Vec3 ScreenToWorld(const Vec2& screen) const;
  Vec2 WorldToScreen(const Vec3& world) const;
  /// A screen point in design pixels relative to the root's centre.
  Vec2 ScreenToDesign(const Vec2& screen) const;
  Vec2 DesignToScreen(const Vec2& design) const;

  /// Runs the layout pass now: scale, anchors, grids and tables that asked to be laid out. The pass walks the whole
  /// tree when its shape may have changed and keeps the list of what it did there (the anchored widgets in tree
  /// order, each grid after its cells); while no object's activity or parent changes in the root's own tree (the
  /// effects and bodies of a fight elsewhere do not count) and no widget, grid or root is made, freed or anchored
  /// anew, the next passes do that list alone.
  void UpdateLayout();

  /// One thing the layout pass does: anchor `widget` under `root` (its nearest root, when it was walked), or, with
  /// no widget, lay out the grid of `object` if it asked.
  struct LayoutStep {
    Widget* widget = nullptr;
    UIRoot* root = nullptr;
    Object* object = nullptr;
  };

  /// The roots with an active object, in the order they were enabled.
  static const std::vector<UIRoot*>& All();
  /// The first active root (the game's UI), or null.
  static UIRoot* Main();

 private:
  bool eventsEnabled_ = false;
  std::vector<LayoutStep> layout_;
  bool layoutKept_ = false;
  std::uint64_t layoutActivity_ = 0;
  std::uint64_t layoutWidgets_ = 0;
};

}  // namespace engine

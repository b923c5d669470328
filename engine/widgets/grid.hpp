#pragma once
#include <vector>

#include "engine/core/action.hpp"
#include "engine/scene/component.hpp"

namespace engine {

/// Lays out the children of its object in cells, in child order: `maxPerLine` cells along the first direction
/// (0: one line), then the next line. The first cell is at the object's position; rows go down (-y) and columns
/// right (+x). Only active children are placed (inactive ones keep their place) unless `hideInactive` is off.
/// The layout runs when asked (`Reposition`, or `repositionNow`), not by itself: moving children in and out and
/// then asking once is how lists are sorted. Works on an inactive object too; the request is kept and run at the
/// next layout pass.
///
/// Authored fields: "arrangement" (int, `Arrangement`), "cellWidth" (200), "cellHeight" (200), "maxPerLine" (0),
/// "hideInactive" (true), "repositionNow" (false), "centered" (false: the block of cells is centred on the
/// object).
class Grid : public Component {
 public:
  enum class Arrangement { Horizontal, Vertical };

  Grid();
  ~Grid() override;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;

  Arrangement arrangement = Arrangement::Horizontal;
  float cellWidth = 200;
  float cellHeight = 200;
  int maxPerLine = 0;
  bool hideInactive = true;
  bool centered = false;
  /// Set to lay out at the next layout pass; cleared when done.
  bool repositionNow = false;
  /// Raised after each layout.
  Event<> repositioned;

  /// Lays out the children now.
  void Reposition();
  /// The extent of the placed cells, design pixels (width, height).
  Vec2 Extent() const;
  /// The children that are placed, in order.
  std::vector<Object*> PlacedChildren() const;
};

}  // namespace engine

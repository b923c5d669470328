/*
 * Places an object's children in grid cells by writing their local positions. A set repositionNow
 * is a stored request that OnEnable or Update turns into one Reposition call. PlacedChildren
 * decides which children count, and both Extent and Reposition use it, so size and placement
 * agree.
 */
#include "engine/widgets/grid.hpp"

#include "engine/core/fields.hpp"
#include "engine/scene/object.hpp"
#include "engine/widgets/widgets_internal.hpp"

namespace engine {

TARNMAIN_COMPONENT(Grid);

Grid::Grid() { widgets_internal::LayoutChanged(); }
Grid::~Grid() { widgets_internal::LayoutChanged(); }

void Grid::Fields(FieldVisitor& v) {
  v("arrangement", arrangement);
  v("cellWidth", cellWidth);
  v("cellHeight", cellHeight);
  v("maxPerLine", maxPerLine);
  v("hideInactive", hideInactive);
  v("centered", centered);
  v("repositionNow", repositionNow);
}

void Grid::OnEnable() {
  if (repositionNow) Reposition();
}

void Grid::Update() {
  if (repositionNow) Reposition();
}

std::vector<Object*> Grid::PlacedChildren() const {
  std::vector<Object*> placed;
  for (Object* child : GetObject().Children()) {
    if (child->IsDestroyed()) continue;
    if (hideInactive && !child->ActiveSelf()) continue;
    placed.push_back(child);
  }
  return placed;
}

namespace {
Vec2 CellOf(int index, int perLine, Grid::Arrangement arrangement) {
  int line = perLine > 0 ? index / perLine : 0;
  int inLine = perLine > 0 ? index % perLine : index;
  return arrangement == Grid::Arrangement::Horizontal ? Vec2(inLine, line) : Vec2(line, inLine);
}
}  // namespace

Vec2 Grid::Extent() const {
  auto count = static_cast<int>(PlacedChildren().size());
  if (count == 0) return {0, 0};
  int along = maxPerLine > 0 ? std::min(maxPerLine, count) : count;
  // Rounds up so a part-filled line counts: 7 children at 3 per line give (7 + 2) / 3 = 3.
  int lines = maxPerLine > 0 ? (count + maxPerLine - 1) / maxPerLine : 1;
  return arrangement == Arrangement::Horizontal
             ? Vec2(static_cast<float>(along) * cellWidth, static_cast<float>(lines) * cellHeight)
             : Vec2(static_cast<float>(lines) * cellWidth, static_cast<float>(along) * cellHeight);
}

void Grid::Reposition() {
  // Cleared before the event below, so a handler can request another layout.
  repositionNow = false;
  auto placed = PlacedChildren();
  Vec2 offset{0};
  if (centered && !placed.empty()) {
    Vec2 extent = Extent();
    // Children sit at cell centres: three cells of width 200 span 600, so x starts at -200.
    offset = {-(extent.x - cellWidth) / 2, (extent.y - cellHeight) / 2};
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    Vec2 cell = CellOf(static_cast<int>(i), maxPerLine, arrangement);
    Object* child = placed[i];
    Vec3 position{offset.x + cell.x * cellWidth, offset.y - cell.y * cellHeight, child->LocalPosition().z};
    child->SetLocalPosition(position);
  }
  repositioned();
}

}  // namespace engine

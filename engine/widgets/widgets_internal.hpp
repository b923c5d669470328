#pragma once
#include <cstdint>
#include <string>

#include "engine/core/math.hpp"

namespace engine {

class HitBox;
class Label;
class Object;

/// Toolkit internals shared between its files.
namespace widgets_internal {

void AddHitBox(HitBox* box);
void RemoveHitBox(HitBox* box);
void AddLabel(Label* label);
void RemoveLabel(Label* label);

/// The seconds of the current frame (unscaled), as the toolkit's Update was given them.
float FrameSeconds();

/// Grows whenever a widget, grid or root is made or freed, or a widget's anchor is set: with the objects' activity
/// count, what tells the layout pass that its list of work may be out of date.
std::uint64_t LayoutVersion();
void LayoutChanged();

/// A new GL texture, bound, that samples linearly and clamps at its edges: what the atlases, the glyphs and the
/// raw images upload into. Only with a graphics context.
std::uint32_t NewTexture();

}  // namespace widgets_internal
}  // namespace engine

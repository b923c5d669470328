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

}  // namespace widgets_internal
}  // namespace engine

#pragma once
#include <string>

#include "game/motion/appearance/entity_wrapper.hpp"

/// A construction object placed in a scene.
class InteractiveConstruction : public EntityWrapper {};
